# The computer player's platform: no window, no sound; the host channel, the
# nested pause and the trace on a QCoreApplication.
add_library(ironwake_headless STATIC
    ${CMAKE_CURRENT_LIST_DIR}/headless_platform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/headless_platform.h
    ${CMAKE_CURRENT_LIST_DIR}/qt_bot_timer.h
    # The same run and trace as the window's, without the window's library.
    ${CMAKE_CURRENT_LIST_DIR}/qt_game_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_game_run.h
    ${CMAKE_CURRENT_LIST_DIR}/qt_trace.cpp)
target_link_libraries(ironwake_headless PUBLIC ironwake_bot_player ironwake_transport ironwake_sodium
    Qt6::Core)
target_compile_options(ironwake_headless PRIVATE ${IRONWAKE_WARNINGS})
