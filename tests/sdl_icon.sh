#!/bin/bash
# The window carries the game's icon, drawn from the zoks of the artwork it plays with: a
# 64 x 64 _NET_WM_ICON whose middle is opaque and whose top-left corner (an empty cell) is clear.
# Args: BUILD_DIR SOURCE_DIR.
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"
start_whole
command -v xprop >/dev/null 2>&1 || fail "xprop is missing (x11-utils)"
fresh_data
start_game --scale 2 --monitor C
icon=$(xprop -id "$GAME_WID" -notype 32c _NET_WM_ICON 2>/dev/null)
# "_NET_WM_ICON = 64, 64, pixel, pixel, ..." with pixels as ARGB numbers, top row first.
"$PYTHON" - "$icon" <<'PY' || fail "the window's icon: ${icon:0:200}"
import sys
text = sys.argv[1]
assert '=' in text, 'the window has no icon'
values = [int(v) for v in text.split('=', 1)[1].replace(' ', '').split(',') if v]
w, h, pixels = values[0], values[1], values[2:]
assert (w, h) == (64, 64), (w, h)
assert len(pixels) >= w * h, len(pixels)
alpha = lambda x, y: (pixels[y * w + x] >> 24) & 0xFF
assert alpha(10, 10) == 0, 'the empty cell is drawn'
assert alpha(32, 32) == 255, 'the middle zok is not opaque'
assert alpha(10, 53) == 255, 'the bottom-left zok is not opaque'
PY
# Esc on the title ends the run; while the title still fades in it is swallowed, and the window
# is closed instead.
keys Escape
sleep 0.5
if kill -0 "$GAME_PID" 2>/dev/null; then close_window; fi
expect_exit 0
echo "ok"
