#!/bin/bash
# The simulated PC stands still while its window has lost the focus, and goes on where it was
# when the focus comes back; with --no-pause it keeps running. Seen in a recorded run: the
# simulated time between two keys typed around a three-second absence. The pause key (Pause,
# and F3) stops it the same way in play: the column stays put, the window shows "PAUSED" over
# the dimmed picture, and any key goes on without reaching the game.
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
  expect_exit 0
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

part_key() {
  mean() { "$CONVERT" "$1" -crop 640x150+0+300 -format '%[fx:mean]' info:; }
  title() { xdotool getwindowname "$GAME_WID"; }
  title_is() { [ "$(title)" = "$1" ]; }
  fresh_data
  start_game --scale 2 --seed 42 --monitor C --record "$WORK/keys.txt"
  wait_picture
  keys Return
  sleep 2.5
  keys Right
  local first_right second_right paused_at resumed_at
  first_right=$(date +%s.%N)
  sleep 0.3
  shot "$WORK/playing.png"
  paused_at=$(date +%s.%N)
  keys Pause
  until_true 15 title_is "zoks (paused)" || fail "after Pause the window is called '$(title)'"
  # "PAUSED" in white across the middle (the word's cells are 3 x 3 of the game's pixels), the
  # picture around it at a third of its brightness.
  word_shown() {
    shot "$WORK/paused.png"
    "$CONVERT" "$WORK/paused.png" -crop 288x58+176+211 -format '%[fx:maxima]' info: | grep -qx 1
  }
  until_true 15 word_shown || fail "no white word over the middle of the paused picture"
  awk -v a="$(mean "$WORK/playing.png")" -v b="$(mean "$WORK/paused.png")" \
    'BEGIN { exit !(a > 0.02 && b < a * 0.45 && b > a * 0.2) }' ||
    fail "the paused picture is not the dimmed one: mean $(mean "$WORK/paused.png") against $(mean "$WORK/playing.png")"
  # The pause lasts three and a half seconds of the wall clock however long the looks took, so
  # that its seconds stand out from the clock's: the picture stays as it was all that time.
  sleep "$(awk -v a="$paused_at" -v n="$(date +%s.%N)" 'BEGIN { d = a + 3.5 - n; print (d > 0 ? d : 0) }')"
  shot "$WORK/still.png"
  same "$WORK/paused.png" "$WORK/still.png" || fail "the picture moved on while paused"
  keys x
  resumed_at=$(date +%s.%N)
  until_true 15 title_is zoks || fail "a key did not end the pause: the window is called '$(title)'"
  moved_on() { shot "$WORK/resumed.png"; ! same "$WORK/paused.png" "$WORK/resumed.png"; }
  until_true 15 moved_on || fail "the window still shows the paused picture"
  keys Right
  second_right=$(date +%s.%N)
  # F3 pauses too; Space goes on and is not given to the game.
  keys F3
  until_true 15 title_is "zoks (paused)" || fail "after F3 the window is called '$(title)'"
  keys space
  until_true 15 title_is zoks || fail "Space did not end the pause"
  close_window
  expect_exit 0
  # The keys that ended the pauses never reached the game.
  local got gap pause wall
  got=$(grep -v '^#' "$WORK/keys.txt" | awk '{print $2}' | tr '\n' ' ')
  [ "$got" = "Enter Right Right " ] || fail "keys that reached the game: $got"
  # Simulated time between the two Rights: the paused seconds did not count (on a busy machine
  # the pictures around them take a while, so the wall-clock time outside the pause is the
  # measure).
  gap=$(grep -v '^#' "$WORK/keys.txt" | awk '$2 == "Right" { t[n++] = $1 } END { printf "%.3f", t[1] - t[0] }')
  pause=$(awk -v a="$paused_at" -v b="$resumed_at" 'BEGIN { printf "%.3f", b - a }')
  wall=$(awk -v a="$first_right" -v b="$second_right" 'BEGIN { printf "%.3f", b - a }')
  echo "around the pause key: simulated gap $gap s, wall-clock $wall s of which $pause s paused"
  awk -v g="$gap" -v w="$wall" -v p="$pause" 'BEGIN { exit !(p >= 3 && g > 0 && g < w - p + 0.5) }' ||
    fail "the clock ran on while paused (gap $gap s in $wall s, $pause s of them paused)"
}

run_parts "$3"
