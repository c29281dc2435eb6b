# The real window on the offscreen platform, and the trace it can print.
ironwake_add_test(window_tests
    ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trace_test.cpp)
target_link_libraries(window_tests PRIVATE ironwake_window Qt6::Test)
