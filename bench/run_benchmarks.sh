#!/usr/bin/env bash
# Builds the release programs and runs the benchmarks of the real game and
# host: the processor time of a shot's pause, the relay through zorvex-host,
# the start-up beside a bare Qt window and beside knavalbattle (apt-get
# install knavalbattle first; without it that row is left out), the first
# sound, the three programs at rest, and the computer player's shots.
# Figures: docs/performance.md.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" \
    --target ironwake zorvex-host ironwake-bot pause_cpu_bench relay_bench startup_bench \
    startup_ratio_bench sound_start_bench rest_bench ironwake_bot_simulation answer_check_bench \
    catch_up_bench >/dev/null
echo "machine: $(nproc) cores,$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2)"
echo
echo "== pause of a shot (game offscreen)"
build/release/bench/pause_cpu_bench
echo
echo "== relay through zorvex-host, five members"
build/release/bench/relay_bench
echo
echo "== start-up under Xvfb beside a bare Qt window"
build/release/bench/startup_ratio_bench 15
echo
echo "== start-up under Xvfb beside knavalbattle"
build/release/bench/startup_bench
echo
echo "== the first sound"
build/release/bench/sound_start_bench 10 2>/dev/null
echo
echo "== at rest, a waiting room"
build/release/bench/rest_bench 60
echo
echo "== checking one answer against a cell commitment"
build/release/bench/answer_check_bench
echo "== a late game catching up with a battle of 50"
build/release/bench/catch_up_bench
echo
echo "== the computer player's shots"
build/release/bench/ironwake_bot_simulation --threads "$(nproc)"
build/release/bench/ironwake_bot_simulation --threads "$(nproc)" --uniform 1
