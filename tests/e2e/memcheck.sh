#!/usr/bin/env bash
# The real game under valgrind's memcheck through two end-to-end runs: a flood
# of junk then chat (offscreen), and placement, painting and a flood of shots
# judged one at a time (on Xvfb). Every game process must end with a report of no
# errors. Usage: tests/e2e/memcheck.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/dev}
logs=$(mktemp -d)
trap '[ -n "${KEEP_LOGS:-}" ] || rm -rf "$logs"' EXIT; echo "memcheck logs: $logs"

export ROOM_E2E_LAUNCHER="valgrind --tool=memcheck --error-exitcode=1 --leak-check=no \
--num-callers=30 --child-silent-after-fork=yes --suppressions=$PWD/tests/e2e/memcheck.supp --log-file=$logs/memcheck.%p.log"
"$build/tests/e2e/fault_e2e_tests" --gtest_filter='GameWithTestHost.*'

status=0
count=0
for log in "$logs"/memcheck.*.log; do
    [ -e "$log" ] || break
    count=$((count + 1))
    if ! grep -q 'ERROR SUMMARY: 0 errors' "$log"; then
        echo "memcheck: $(basename "$log") reports errors or no summary:" >&2
        cat "$log" >&2
        status=1
    fi
done
if [ "$count" -eq 0 ]; then
    echo "memcheck: no game ran under valgrind" >&2
    status=1
fi
[ "$status" -eq 0 ] && echo "memcheck: $count game runs, no errors"
exit "$status"
