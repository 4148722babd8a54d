#!/bin/bash
# The real PC in a window under a virtual X server, driven as a player would: the start-up
# question, the title, the help page, and each way of ending a run (Esc, closing the window,
# Ctrl+C, SIGTERM), each of which must leave the score table saved and exit 0.
# Each part is a test of its own (run_parts).
# Args: BUILD_DIR SOURCE_DIR [PART].
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"

# No display: one line that points to --headless, status 1.
part_no_display() {
  local out status
  fresh_data
  out=$(cd "$WORK" && DISPLAY=:nothing-here timeout 20 "$ZOKS" --data "$WORK/data" 2>&1)
  status=$?
  [ $status -eq 1 ] || fail "without a display the status was $status, not 1"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "without a display: more than one line: $out"
  case "$out" in *--headless*) ;; *) fail "without a display the message does not name --headless: $out" ;; esac
}

# 1. Question, title, F1 for the help page, Esc twice; started elsewhere with --data.
part_question_help() {
  fresh_data
  mkdir -p "$WORK/elsewhere"
  START_DIR=$WORK/elsewhere start_game --scale 2 --data "$WORK/data"
  # The question's first letter "C" lies in row 12 (y 176..191 of 400), column 21 (x 160..167).
  # A busy machine may show the window a moment before its first picture: look for a while.
  asked() {
    shot "$WORK/question.png"
    "$CONVERT" "$WORK/question.png" -crop 640x40+0+208 -format '%[fx:maxima.r>0.5]' info: | grep -q 1
  }
  until_true 30 asked || fail "the start-up question is not on the text screen"
  answer_colour
  keys F1
  # The help page is a box of colour 1 (dark blue) from (8, 8) to (305, 190) with a black shadow
  # to its right and below, over the title picture.
  help_shown() {
    shot "$WORK/help.png"
    [ "$(game_pixel "$WORK/help.png" 9 100)" = "0,0,170" ] &&
      [ "$(game_pixel "$WORK/help.png" 290 180)" = "0,0,170" ] &&
      [ "$(game_pixel "$WORK/help.png" 308 193)" = "0,0,0" ]
  }
  until_true 15 help_shown || fail "F1 did not show the help page"
  for p in "9 100" "290 180" "150 168" "20 20"; do
    # shellcheck disable=SC2086
    got=$(game_pixel "$WORK/help.png" $p)
    [ "$got" = "0,0,170" ] || fail "help page: pixel ($p) is $got, not the box's dark blue"
  done
  for p in "308 193" "307 150"; do
    # shellcheck disable=SC2086
    got=$(game_pixel "$WORK/help.png" $p)
    [ "$got" = "0,0,0" ] || fail "help page: pixel ($p) is $got, not the shadow's black"
  done
  keys Escape
  help_closed() { shot "$WORK/back.png"; [ "$(game_pixel "$WORK/back.png" 20 100)" != "0,0,170" ]; }
  until_true 15 help_closed || fail "Esc did not close the help page"
  leave_from_title "Esc on the title"
  whole_table "$WORK/data/Score.dat" || fail "Score.dat is not $TABLE_BYTES bytes"
  [ ! -e "$WORK/elsewhere/Score.dat" ] || fail "--data: Score.dat was written where the game was started"
}

# 2. to 4. A game is played for a few seconds and then ended from outside: the window's close
# button, Ctrl+C in the window, SIGTERM. Each saves the table (a new file renamed over the old
# one) and exits 0.
ended_from_outside() {
  local way=$1
  fresh_data
  start_game --scale 2
  answer_colour
  before=$(inode "$WORK/data/Score.dat")
  [ -n "$before" ] || fail "$way: the score table was not made at the start"
  keys Return
  sleep 2
  keys Left Left space Right Down
  sleep 2
  case $way in
    close) close_window ;;
    ctrl-c) keys ctrl+c ;;
    term) kill -TERM "$GAME_PID" ;;
  esac
  expect_exit 0 "$way"
  whole_table "$WORK/data/Score.dat" || fail "$way: Score.dat is not $TABLE_BYTES bytes"
  expect_saved_since "$before" "$way"
}
part_close() { ended_from_outside close; }
part_ctrl_c() { ended_from_outside ctrl-c; }
part_term() { ended_from_outside term; }

# 5. Closed at the start-up question, before the table was read: nothing to save, status 0.
part_closed_at_question() {
  fresh_data
  start_game --scale 2
  close_window
  expect_exit 0 "closed at the question"
  [ ! -e "$WORK/data/Score.dat" ] || fail "closed at the question, yet Score.dat was written"
}

# 6. Closed during the name entry: the name typed so far is kept in the saved table.
part_closed_in_name_entry() {
  fresh_data
  low_table
  start_game --scale 2 --seed 42 --monitor C
  wait_picture
  play_to_full_well
  type_name Tes
  sleep 0.5
  close_window
  expect_exit 0 "closed in the name entry"
  expect_first_name "$WORK/data/Score.dat" Tes "closed in the name entry: the first name is not Tes"
}

run_parts "$3"
