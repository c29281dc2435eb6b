#!/bin/sh
# Runs atspi_test.py on a private session bus. What the machine lacks skips
# the test (77) or, under IRONWAKE_REQUIRE_ALL, fails it.
#   tests/platform/atspi_test.sh SCENE_TOOL
set -u
missing=""
for tool in dbus-run-session Xvfb xdotool /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing="$missing python3-pyatspi"
if [ -n "$missing" ]; then
    echo "cannot run: missing$missing" >&2
    case "${IRONWAKE_REQUIRE_ALL:-}" in
        "" | 0) exit 77 ;;
        *) echo "(IRONWAKE_REQUIRE_ALL is set: this test may not skip)" >&2; exit 1 ;;
    esac
fi
# dbus-daemon may say it cannot raise its file limit; that is harmless.
exec dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/atspi_test.py" "$1"
