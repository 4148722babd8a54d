#!/bin/bash
# The remembered window under a window manager (openbox), which puts a frame with a title bar
# around it: run after run it opens at the very place it was left, and a place remembered from
# a larger display of the same name opens wholly on this one. Args: BUILD_DIR SOURCE_DIR [PART].
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"

STATE="$CONFIG/window.state"
# The place window.state holds, as X,Y WIDTHxHEIGHT.
remembered() {
  local x y w h
  x=$(sed -n 's/^x = //p' "$STATE")
  y=$(sed -n 's/^y = //p' "$STATE")
  w=$(sed -n 's/^width = //p' "$STATE")
  h=$(sed -n 's/^height = //p' "$STATE")
  echo "$x,$y ${w}x$h"
}

# A window manager on the part's X server, ready once it has said so on the root window.
start_window_manager() {
  command -v openbox >/dev/null 2>&1 || fail "openbox is missing (make test installs it)"
  start_openbox
}

# Where the window's inside lies on the screen, X,Y. (xdotool adds the frame's edges twice under
# a window manager that puts the window into a frame; xwininfo gives the place itself.)
inside() {
  xwininfo -id "$GAME_WID" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x "," y }'
}

part_the_same_place_ten_runs() {
  start_window_manager
  fresh_data
  rm -f "$STATE"
  start_game --monitor C
  close_window
  expect_exit 0
  [ -f "$STATE" ] || fail "no window.state was written"
  local first
  first=$(remembered)
  for run in 2 3 4 5 6 7 8 9 10; do
    start_game --monitor C
    close_window
    expect_exit 0
    [ "$(remembered)" = "$first" ] ||
      fail "run $run remembered the window at $(remembered), the first run at $first"
  done
}

part_wholly_on_the_display() {
  start_window_manager
  fresh_data
  # The display's name as the game remembers it.
  start_game --monitor C
  close_window
  expect_exit 0
  local display
  display=$(sed -n 's/^display = //p' "$STATE")
  [ -n "$display" ] || fail "window.state names no display: $(cat "$STATE")"
  # Places from a wider and a taller display of that name: the middle lies on this one (1280 x
  # 1024), most of the window does not.
  for place in "-1000 100 3000 480" "-5000 100 12000 480" "100 -3000 640 8000"; do
    read -r x y w h <<<"$place"
    printf 'display = %s\nx = %s\ny = %s\nwidth = %s\nheight = %s\nfullscreen = no\n' \
      "$display" "$x" "$y" "$w" "$h" >"$STATE"
    start_game --monitor C
    local size at
    size=$(geometry)
    at=$(inside)
    close_window
    expect_exit 0
    local sw=${size%x*} sh=${size#*x} ax=${at%,*} ay=${at#*,}
    [ "$sw" -le 1280 ] && [ "$sh" -le 1024 ] || fail "the place $place opened $size, larger than the display"
    [ "$ax" -ge 0 ] && [ "$ay" -ge 0 ] && [ $((ax + sw)) -le 1280 ] && [ $((ay + sh)) -le 1024 ] ||
      fail "the place $place opened at $at ($size), not wholly on the 1280 x 1024 display"
  done
}

run_parts "${3:-}"
