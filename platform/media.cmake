# Pictures, sounds, cursor and icon: loading them from the embedded resources
# and playing the sounds through SDL.
add_library(ironwake_media STATIC
    ${CMAKE_CURRENT_LIST_DIR}/cursor_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resource_loader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_player.cpp
)
target_include_directories(ironwake_media PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ironwake_media PUBLIC Qt6::Gui ironwake_res PRIVATE SDL2::SDL2)
target_compile_options(ironwake_media PRIVATE ${IRONWAKE_WARNINGS})
