# Pictures, sounds, cursor and icon as embedded, their loader, the sound player.
ironwake_add_test(media_tests
    ${CMAKE_CURRENT_LIST_DIR}/media_test_support.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_resources_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wave_resources_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cursor_icon_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_player_test.cpp
)
target_link_libraries(media_tests PRIVATE ironwake_media)
target_compile_definitions(media_tests PRIVATE IRONWAKE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# The committed res/ must be exactly what the generator writes (a fraction of
# a second: it only compares bytes).
if(TARGET ironwake-resgen)
    add_test(NAME resgen_output_matches_res
        COMMAND ironwake-resgen --check ${PROJECT_SOURCE_DIR}/res)
endif()
