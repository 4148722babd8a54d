#!/bin/bash
# Key to screen in the window, under a virtual X server: XTEST presses Right on the level-select
# screen (the cursor moves, nothing else there changes by itself) and XGetImage watches the
# cursor's row until its pixels change; the same against the minimal window program
# (bench/sdl_minimal_loop.cc: polls every 1 ms, shows the next 70 Hz frame), in interleaved
# rounds. From the game's present log: key to present, and the spread of present intervals over
# the fades of a few games started and left (the picture changes at every refresh there).
# Usage: bench/window-latency.sh BUILD_DIR [ROUNDS] [PRESSES] [-- GAME OPTIONS]
# (default 3 rounds of 40 presses). SDL_RENDER_DRIVER=opengl or software picks a renderer; the
# game's own choice without graphics hardware is drawing into the window's pixels. A virtual X
# server has no refresh to wait for: with vsync the game keeps to a 60 Hz cadence of its own.
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$(dirname "$0")/.." && pwd)
ZOKS_SDL_TEST_LIMIT=${ZOKS_SDL_TEST_LIMIT:-1800}
. "$SRC/tests/sdl_common.bash"
. "$SRC/bench/minimal_window.bash"
ROUNDS=${2:-3}
PRESSES=${3:-40}
shift $(($# < 3 ? $# : 3))
[ "${1:-}" = -- ] && shift
need_tools
MINIMAL="$BUILD/sdl_minimal_loop"
[ -x "$MINIMAL" ] || fail "no $MINIMAL: build with ZOKS_BENCH=ON"
start_x
LAT="$PYTHON $SRC/bench/window_latency.py"
# The cursor row of the level-select screen at --scale 3 (960 x 720): screen x 99 to 218,
# y 119 to 142.
AREA="297 428 363 87"

for round in $(seq "$ROUNDS"); do
  fresh_data
  ZOKS_PRESENT_LOG="$WORK/present-$round.log" start_game --scale 3 --monitor C "$@"
  wait_picture
  $LAT measure "$GAME_WID" Right "$PRESSES" $AREA >"$WORK/game-$round.txt" || fail "no measure of the game"
  # Fades: a game started (the level's palette fades in), left with Esc (the title fades in).
  for _ in 1 2 3; do
    keys Return
    sleep 3
    keys Escape
    # The game-over picture holds two seconds; then the title fades in.
    sleep 4
    wait_picture
  done
  close_window
  wait_game 10

  start_minimal "$MINIMAL" "$WORK/minimal.log" --scale 3
  sleep 0.5
  $LAT measure "$MIN_WID" Right "$PRESSES" $AREA >"$WORK/minimal-$round.txt" || fail "no measure of the minimal program"
  kill "$MIN_PID"
  wait "$MIN_PID" 2>/dev/null
done
cat "$WORK"/game-*.txt >"$WORK/game.txt"
cat "$WORK"/minimal-*.txt >"$WORK/minimal.txt"
cat "$WORK"/present-*.log >"$WORK/present.log"
head -n 1 "$WORK/minimal.log"
$LAT report "minimal loop" "$WORK/minimal.txt"
$LAT report "zoks" "$WORK/game.txt" "$WORK/present.log"
