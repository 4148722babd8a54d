#!/bin/bash
# The real PC ended in the ways a player's session ends it: the terminal closed (SIGHUP), the
# error stream a closed pipe, the X server gone, and the window closed while GAME OVER is on the
# screen. Each must leave the table saved, the game just played in it where it was ranked.
# Each part is a test of its own (run_parts).
# Args: BUILD_DIR SOURCE_DIR [PART].
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"

# Starts a game at level 1 from the question, and waits until the play screen is still. The
# title fading out can look still for a moment in a slow build: the well's top row, lit on the
# title and empty in play, must first be dark.
into_a_game() {
  answer_colour
  keys Return
  until_true 30 well_top_is dark || fail "the play screen did not come within 30 s"
  wait_picture
}

# Whether the well's top row (the game's pixel (153, 19)) is dark (as in play) or lit (as on
# the title, or once GAME OVER's fill has covered it).
well_top_is() {
  shot "$WORK/top.png"
  local got
  got=$(game_pixel "$WORK/top.png" 153 19)
  if [ "$1" = dark ]; then [ "$got" = "0,0,0" ]; else [ "$got" != "0,0,0" ]; fi
}

# 1. SIGHUP (the terminal was closed, the player logged out) during a game: saved, status 0.
part_sighup() {
  fresh_data
  start_game --scale 2
  into_a_game
  before=$(inode "$WORK/data/Score.dat")
  kill -HUP "$GAME_PID"
  expect_exit 0 SIGHUP
  expect_saved_since "$before" SIGHUP
  whole_table "$WORK/data/Score.dat" || fail "SIGHUP: Score.dat is not $TABLE_BYTES bytes"
}

# 2. The error stream is a pipe nobody reads any more: F12's line meets the closed pipe. The
# message is lost, nothing else: the game goes on, and closing it saves the table.
# The game with its error stream into the pipe $WORK/err, which this script holds open on
# descriptor 9 until the window is there.
launch_into_pipe() {
  (cd "$WORK/data" && exec "$ZOKS" --data "$WORK/data" "$@" 9>&- 2>"$WORK/err") >"$WORK/game.log" &
  GAME_PID=$!
}

# What a game started by launch_into_pipe said before it ended: its lines in the pipe.
said_into_pipe() {
  local line
  while read -r -t 2 -u 9 line; do echo "$line"; done
}

part_closed_pipe() {
  fresh_data
  rm -f "$WORK/err"
  mkfifo "$WORK/err"
  exec 9<>"$WORK/err"
  open_window launch_into_pipe said_into_pipe --scale 2
  exec 9>&-
  focus_window
  wait_drawn
  into_a_game
  before=$(inode "$WORK/data/Score.dat")
  keys F12
  # The screenshot is written before its line: once it is there, the line has been tried.
  written_or_ended() { ls "$WORK/data"/*.png >/dev/null 2>&1 || ! kill -0 "$GAME_PID" 2>/dev/null; }
  until_true 30 written_or_ended || fail "closed pipe: F12 wrote no screenshot within 30 s"
  sleep 0.5
  kill -0 "$GAME_PID" 2>/dev/null || { wait "$GAME_PID"; fail "closed pipe: the game ended with status $? after F12"; }
  close_window
  expect_exit 0 "closed pipe"
  expect_saved_since "$before" "closed pipe"
}

# 3. The X server goes away during a game: the table is saved before the program ends, status 1.
part_x_server_gone() {
  fresh_data
  start_game --scale 2
  into_a_game
  before=$(inode "$WORK/data/Score.dat")
  kill "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
  expect_exit 1 "X server gone"
  grep -q '^zoks: the display went away; the scores were saved$' "$WORK/game.log" ||
    fail "X server gone: no word of it: $(cat "$WORK/game.log")"
  expect_saved_since "$before" "X server gone"
}

# 4. The window closed while GAME OVER is shown (the fill and the two seconds' hold): the game
# was ranked before the fill, so it is in the saved table, under the default name.
part_closed_at_game_over() {
  fresh_data
  low_table
  start_game --scale 2 --seed 42
  into_a_game
  # Columns dropped down the middle until GAME OVER: its fill's first pass covers the top row,
  # which those drops never reach.
  drop_and_look() {
    keys Down
    well_top_is lit
  }
  until_true 90 drop_and_look || fail "the well never filled"
  close_window
  expect_exit 0 "closed at GAME OVER"
  read -r score name < <(first_entry "$WORK/data/Score.dat")
  [ "$name" = Noname ] || fail "closed at GAME OVER: the first entry is '$score $name', not the game's"
  [ "$score" -ge 0 ] || fail "closed at GAME OVER: the first entry's score is $score"
}

run_parts "$3"
