# The real window on the offscreen platform, and the trace it can print.
ironwake_add_test(window_tests
    ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_fixture.h
    ${CMAKE_CURRENT_LIST_DIR}/keyboard_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zoom_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trace_test.cpp)
target_link_libraries(window_tests PRIVATE ironwake_window Qt6::Test)

# The frame on a screen of twice the pixels per point.
add_test(NAME window_at_scale_factor_2
    COMMAND window_tests --gtest_filter=Zoom.TheFrameIsDrawnInTheScreensPixels)
set_tests_properties(window_at_scale_factor_2 PROPERTIES LABELS platform
    ENVIRONMENT QT_SCALE_FACTOR=2)

# Shows the window in a set scene for the screenshots in docs/ (not a test).
add_executable(ironwake_screenshot ${CMAKE_CURRENT_LIST_DIR}/screenshot_tool.cpp)
target_link_libraries(ironwake_screenshot PRIVATE ironwake_window ironwake_media ironwake_match_loader)

# The real window through AT-SPI, as a screen reader reads it, on a private
# virtual screen and accessibility bus.
add_test(NAME atspi_window_test
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/atspi_test.sh $<TARGET_FILE:ironwake_screenshot>)
set_tests_properties(atspi_window_test PROPERTIES LABELS platform SKIP_RETURN_CODE 77 TIMEOUT 60)
