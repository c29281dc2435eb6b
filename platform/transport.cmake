# The host channel (POSIX endpoint and its Qt event-loop link) and the
# registry file; the host stand-in uses the same code.
add_library(ironwake_transport STATIC
    ${CMAKE_CURRENT_LIST_DIR}/runtime_dir.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datagram_endpoint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_link.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_link.h
    ${CMAKE_CURRENT_LIST_DIR}/registry_file.cpp)
target_link_libraries(ironwake_transport PUBLIC ironwake_core Qt6::Core)
target_compile_options(ironwake_transport PRIVATE ${IRONWAKE_WARNINGS})
