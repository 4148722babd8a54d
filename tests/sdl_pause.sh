#!/bin/bash
# The simulated PC stands still while its window has lost the focus, and goes on where it was
# when the focus comes back; with --no-pause it keeps running. Seen in a recorded run: the
# simulated time between two keys typed around a three-second absence.
# Each part is a test of its own (run_parts).
# Args: BUILD_DIR SOURCE_DIR [PART].
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"

# Sets GAP: simulated seconds between the "c" and the Enter typed around an absence of three seconds.
gap() {
  local root
  root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$root" ] || fail "no root window id"
  fresh_data
  start_game --scale 2 --record "$WORK/keys.txt" "$@"
  keys c
  xdotool windowfocus "$root"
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

part_paused() {
  gap
  echo "simulated gap while paused: $GAP s"
  awk -v p="$GAP" 'BEGIN { exit !(p > 0 && p < 1.5) }' ||
    fail "the clock ran on while the window had no focus (gap $GAP s)"
}

part_no_pause() {
  gap --no-pause
  echo "simulated gap with --no-pause: $GAP s"
  awk -v r="$GAP" 'BEGIN { exit !(r >= 3) }' ||
    fail "with --no-pause the clock stood still (gap $GAP s)"
}

run_parts "$3"
