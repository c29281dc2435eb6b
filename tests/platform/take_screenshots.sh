#!/bin/sh
# Screenshots of the real window under Xvfb, saved as PNG in docs/.
#   tests/platform/take_screenshots.sh BUILD_DIR [OUT_DIR]
set -eu
build=${1:?build directory}
out=${2:-$(dirname "$0")/../../docs}
tool="$build/tests/platform/ironwake_screenshot"
mkdir -p "$out"

display=:99
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1

shoot() {
    scene=$1
    file=$2
    shift 2
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    DISPLAY=$display QT_QPA_PLATFORM=xcb "$tool" "$scene" "$@" >"$fifo" 2>/dev/null </dev/null &
    pid=$!
    # "ready WxH+X+Y" once the window is up and painted.
    read -r word geometry <"$fifo"
    rm -f "$fifo"
    [ "$word" = ready ]
    sleep 0.3
    DISPLAY=$display import -window root -crop "$geometry" +repage "$out/$file"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$out/$file"
}

shoot lobby lobby.png
shoot placement placement-dragging.png
shoot battle battle.png
shoot battle battle-coordinates.png --coordinates
shoot waiting battle-another-turn.png
shoot revealed fair-play-revealed.png
shoot hints first-match-hints.png
# The end of a match: the winner's window beside the loser's.
shoot won .room-match-won.png >/dev/null
shoot lost .room-match-lost.png >/dev/null
convert "$out/.room-match-won.png" "$out/.room-match-lost.png" +append "$out/room-match.png"
rm -f "$out/.room-match-won.png" "$out/.room-match-lost.png"
echo "$out/room-match.png"
# The battle at 100 % beside the same at 200 %.
shoot battle .zoom-100.png >/dev/null
shoot battle .zoom-200.png --zoom 200 >/dev/null
convert "$out/.zoom-100.png" "$out/.zoom-200.png" -background white -gravity north +append +repage \
    "$out/zoom-100-200.png"
rm -f "$out/.zoom-100.png" "$out/.zoom-200.png"
echo "$out/zoom-100-200.png"

# The room window refusing what cannot work: it saves its own picture.
DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/tests/room_window/room_window_picture" \
    "$out/room-window-online.png" 2>/dev/null
echo "$out/room-window-online.png"
# And bringing a friend: open rooms, the room's link, an invitation.
DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/tests/room_window/room_window_picture" \
    "$out/room-window-friend.png" friend 2>/dev/null
echo "$out/room-window-friend.png"

# The match viewer at the end of a recorded match of three.
DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/tests/replay/replay_picture" "$out/replay.png" \
    2>/dev/null
echo "$out/replay.png"
