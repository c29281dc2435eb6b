ironwake_add_test(transport_tests
    ${CMAKE_CURRENT_LIST_DIR}/runtime_dir_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datagram_endpoint_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_link_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/registry_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/secret_files_test.cpp)
target_link_libraries(transport_tests PRIVATE ironwake_transport ironwake_sodium)
