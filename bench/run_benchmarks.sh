#!/usr/bin/env bash
# Builds the release programs and runs the benchmarks of the real game and
# host: the processor time of a shot's pause, the relay through zorvex-host,
# and the start-up beside knavalbattle (apt-get install knavalbattle first;
# without it that row is left out). Figures: docs/performance.md.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" \
    --target ironwake zorvex-host pause_cpu_bench relay_bench startup_bench >/dev/null
echo "machine: $(nproc) cores,$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2)"
echo
echo "== pause of a shot (game offscreen)"
build/release/bench/pause_cpu_bench
echo
echo "== relay through zorvex-host, five members"
build/release/bench/relay_bench
echo
echo "== start-up under Xvfb"
build/release/bench/startup_bench
