# The Qt window: the canvas, the board surface, the controls and menu, and
# the game's platform on Qt.
add_library(ironwake_window STATIC
    ${CMAKE_CURRENT_LIST_DIR}/qt_game_media.h
    ${CMAKE_CURRENT_LIST_DIR}/qt_canvas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_dialog_template.h
    ${CMAKE_CURRENT_LIST_DIR}/qt_dialog_font.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_dialog_font.h
    ${CMAKE_CURRENT_LIST_DIR}/qt_flat_button.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_flat_button.h
    ${CMAKE_CURRENT_LIST_DIR}/qt_chat_edit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_chat_edit.h
    ${CMAKE_CURRENT_LIST_DIR}/qt_log_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_log_view.h
    ${CMAKE_CURRENT_LIST_DIR}/qt_player_list_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_player_list_view.h
    ${CMAKE_CURRENT_LIST_DIR}/qt_board_surface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_board_surface.h
    ${CMAKE_CURRENT_LIST_DIR}/qt_game_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_game_window.h
    ${CMAKE_CURRENT_LIST_DIR}/qt_game_platform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_game_platform.h
    ${CMAKE_CURRENT_LIST_DIR}/qt_game_session.h
    ${CMAKE_CURRENT_LIST_DIR}/qt_game_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_game_run.h
    ${CMAKE_CURRENT_LIST_DIR}/qt_trace.cpp)
target_link_libraries(ironwake_window PUBLIC ironwake_core ironwake_transport ironwake_sodium
    Qt6::Widgets)
target_compile_options(ironwake_window PRIVATE ${IRONWAKE_WARNINGS})
