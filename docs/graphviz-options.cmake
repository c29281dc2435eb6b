# Options for CMake's --graphviz when it draws docs/targets.png: the
# programs and libraries only, without outside libraries, tests and benchmarks.
set(GRAPHVIZ_GRAPH_NAME "Ironwake targets")
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_CUSTOM_TARGETS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS
    ".*_tests$" "^ironwake_test_.*" "^traced_bot$" "^room_e2e_game$"
    "^zorvex_fake_game$" "^xmpp_plain_client$" "^room_load$" "^bare_window$" "^ironwake_screenshot$" "^host_text_fuzzer$"
    ".*_bench$" "^room_latency$" "^room_cut$" "^ironwake_bot_simulation$" "_resources_[0-9]+$"
    ".*_picture$" "^bot_room_cost$" "^room_answer$" "^watch_late$" "^ironwake_match_loader$")
