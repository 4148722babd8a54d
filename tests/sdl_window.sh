#!/bin/bash
# The window remembers where it was: resized and moved, it opens the next run at that place and
# size (window.state beside the settings file); a size given by --scale wins over it; and a
# remembered display that is no longer there is not used. Args: BUILD_DIR SOURCE_DIR.
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"
start_whole

position() { xdotool getwindowgeometry "$GAME_WID" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p'; }
STATE="$CONFIG/window.state"

fresh_data
start_game --monitor C
first=$(geometry)
xdotool windowsize "$GAME_WID" 700 500
xdotool windowmove "$GAME_WID" 123 77
placed() { [ "$(geometry)" = 700x500 ] && [ "$(position)" = 123,77 ]; }
until_true 30 placed || fail "the X server did not resize and move the window: $(geometry) at $(position)"
close_window
expect_exit 0
[ -f "$STATE" ] || fail "no window.state was written"

start_game --monitor C
[ "$(geometry)" = 700x500 ] || fail "the next run opened at $(geometry), not the 700x500 it had"
[ "$(position)" = 123,77 ] || fail "the next run opened at $(position), not at 123,77"
close_window
wait_game 10

# --scale wins over the remembered size, and the place is remembered from that run in turn.
start_game --monitor C --scale 1
[ "$(geometry)" = 320x240 ] || fail "--scale 1 opened $(geometry)"
close_window
wait_game 10
grep -qx 'width = 320' "$STATE" || fail "the --scale run's size was not remembered: $(cat "$STATE")"

# A display that is gone: the window opens as on a first run.
sed -i 's/^display = .*/display = A screen long gone/' "$STATE"
start_game --monitor C
[ "$(geometry)" = "$first" ] || fail "a window of a display that is gone opened at $(geometry), not $first"
close_window
wait_game 10
# A damaged file is named and does no harm.
printf 'display = x\nwidth = wide\n' >"$STATE"
start_game --monitor C
[ "$(geometry)" = "$first" ] || fail "a damaged window.state opened $(geometry)"
close_window
wait_game 10
grep -q "window.state:2: width cannot be 'wide'" "$WORK/game.log" || fail "the damaged line was not named: $(cat "$WORK/game.log")"
echo "ok"
