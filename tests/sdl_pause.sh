#!/bin/bash
# The simulated PC stands still while its window has lost the focus, and goes on where it was
# when the focus comes back; with --no-pause it keeps running. Seen in a recorded run: the
# simulated time between two keys typed around a three-second absence.
# Args: BUILD_DIR SOURCE_DIR.
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"
need_tools
start_x
ROOT=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
[ -n "$ROOT" ] || fail "no root window id"

# Sets GAP: simulated seconds between the "c" and the Enter typed around an absence of three seconds.
gap() {
  fresh_data
  start_game --scale 2 --record "$WORK/keys.txt" "$@"
  keys c
  xdotool windowfocus "$ROOT"
  sleep 3
  focus_window
  wait_running
  keys Return
  wait_picture
  close_window
  wait_game 10
  [ "$STATUS" -eq 0 ] || fail "status $STATUS"
  GAP=$(grep -v '^#' "$WORK/keys.txt" | awk 'NR == 1 { c = $1 } NR == 2 { printf "%.3f", $1 - c }')
}

gap
paused=$GAP
gap --no-pause
running=$GAP
echo "simulated gap: paused $paused s, with --no-pause $running s"
awk -v p="$paused" 'BEGIN { exit !(p > 0 && p < 1.5) }' ||
  fail "the clock ran on while the window had no focus (gap $paused s)"
awk -v r="$running" 'BEGIN { exit !(r >= 3) }' ||
  fail "with --no-pause the clock stood still (gap $running s)"
echo "ok"
