#!/bin/bash
# What the window shows with --filter nearest: the screen's pixels through the palette, 320 x 200
# at 4:3 (or square with --aspect off), scaled by nearest neighbour so every pixel stays hard: the
# window is, pixel for pixel, the F12 screenshot (the exact one) enlarged with a point filter, by
# whole multiples across and down that come as near 4:3 as they can, letterboxed; the text screen
# is shown the same way. All of it drawn
# each way the game can draw: its own choice (here, without graphics hardware, straight into the
# window's pixels) and SDL's OpenGL and software renderers. With a window manager running
# (openbox, if installed), --fullscreen and Alt+Enter fill the desktop, and a minimised window
# pauses the game. Each part is a test of its own (run_parts).
# Args: BUILD_DIR SOURCE_DIR [PART].
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"

# Whether the window's rectangle WxH+X+Y is the screenshot $1 enlarged to WxH by a point filter,
# and everything around it black.
shows() {
  local picture=$1 size=$2 at=$3 window=$WORK/window.png
  shot "$window"
  "$CONVERT" "$picture" -filter point -resize "$size!" "$WORK/want.png"
  "$CONVERT" "$window" -crop "$size$at" +repage "$WORK/got.png"
  same "$WORK/want.png" "$WORK/got.png" || return 1
  # Outside the picture: black. Paint the picture's place black and look at the brightest pixel.
  local w=${size%x*} h=${size#*x} x y
  x=$(echo "$at" | cut -d+ -f2)
  y=$(echo "$at" | cut -d+ -f3)
  [ "$("$CONVERT" "$window" -fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" \
    -format '%[fx:maxima]' info:)" = 0 ]
}

# Draws the way SDL_RENDER_DRIVER says (empty: the game's own choice); sets how.
renderer() {
  how=${1:-default}
  if [ -n "$1" ]; then export SDL_RENDER_DRIVER=$1; else unset SDL_RENDER_DRIVER; fi
}

# The window's pictures: the text screen at the question, then the title, at 4:3.
at_four_by_three() {
  renderer "$1"
  fresh_data
  start_game --scale 2 --filter nearest --screenshot exact
  [ "$(geometry)" = 640x480 ] || fail "$how: --scale 2 opened a window of $(geometry), not 640x480"
  keys c
  # The answer's letter right after the question, which starts in row 12 (y 176..191 of 400),
  # column 21 (x 160): x 448..455, and in the window (480 rows) from y 212, above the cursor's
  # rows at the foot of the cell.
  answered() {
    shot "$WORK/answer.png"
    "$CONVERT" "$WORK/answer.png" -crop 8x14+448+212 -format '%[fx:maxima.r>0.5]' info: | grep -q 1
  }
  until_true 30 answered || fail "$how: the typed C is not on the text screen"
  f12_screenshot "$WORK/text.png"
  [ "$("$CONVERT" "$WORK/text.png" -format '%wx%h' info:)" = 640x400 ] || fail "$how: the text screenshot's size"
  # The cursor blinks: look until the window shows it as the screenshot has it, at moments that
  # do not keep step with the blinking.
  shows_text() { shows "$WORK/text.png" 640x400 +0+40 || { sleep "0.0$((RANDOM % 10))"; false; }; }
  until_true 30 shows_text || fail "$how: the text screen is not the screenshot at 640x400, letterboxed"
  keys Return
  wait_picture
  f12_screenshot "$WORK/title.png"
  [ "$("$CONVERT" "$WORK/title.png" -format '%wx%h' info:)" = 320x200 ] || fail "$how: the title screenshot's size"
  # Whole multiples in each direction as near 4:3 as they come: twice each way in 640 x 480.
  shows "$WORK/title.png" 640x400 +0+40 || fail "$how: the title is not the screenshot doubled, letterboxed"
  # A resized window: three times each way in 1000 x 700 (960 x 600), centred. Moved to the
  # screen's corner first, so that all of it is on the screen.
  xdotool windowmove "$GAME_WID" 0 0
  xdotool windowsize "$GAME_WID" 1000 700
  sized() { [ "$(geometry)" = "$1" ]; }
  until_true 30 sized 1000x700 || fail "$how: the window could not be resized"
  until_true 30 shows "$WORK/title.png" 960x600 +20+50 ||
    fail "$how: the resized window does not letterbox the title"
  # One multiple each way: the screen's own pixels, one window pixel each.
  xdotool windowsize "$GAME_WID" 320 200
  until_true 30 sized 320x200 || fail "$how: the window could not be made 320 x 200"
  until_true 30 shows "$WORK/title.png" 320x200 +0+0 ||
    fail "$how: the small window does not show the title pixel for pixel"
  leave_from_title "$how"
}

# Square pixels.
with_square_pixels() {
  renderer "$1"
  fresh_data
  start_game --scale 2 --aspect off --monitor C --filter nearest --screenshot exact
  [ "$(geometry)" = 640x400 ] || fail "$how: --aspect off opened a window of $(geometry), not 640x400"
  wait_picture
  f12_screenshot "$WORK/title.png"
  shows "$WORK/title.png" 640x400 +0+0 || fail "$how: with --aspect off the title is not doubled"
  keys Escape
  wait_game 10
  unset SDL_RENDER_DRIVER
}

part_default_4_3() { at_four_by_three; }
part_default_square() { with_square_pixels; }
part_opengl_4_3() { at_four_by_three opengl; }
part_opengl_square() { with_square_pixels opengl; }
part_software_4_3() { at_four_by_three software; }
part_software_square() { with_square_pixels software; }

# Full screen needs a window manager to grant it.
part_full_screen() {
  if ! command -v openbox >/dev/null 2>&1; then
    echo "full screen and minimising not tried: no window manager (openbox) installed"
    return 0
  fi
  how="full screen"
  start_openbox
  trap 'kill "$WM_PID" 2>/dev/null; cleanup' EXIT
  fresh_data
  start_game --fullscreen --monitor C --filter nearest --screenshot exact
  sized() { [ "$(geometry)" = "$1" ]; }
  unsized() { [ "$(geometry)" != "$1" ]; }
  named() { xdotool getwindowname "$GAME_WID" | grep -qx "$1"; }
  until_true 30 sized 1280x1024 || fail "$how: --fullscreen gave a window of $(geometry), not the desktop's 1280x1024"
  wait_picture
  f12_screenshot "$WORK/title.png"
  until_true 30 shows "$WORK/title.png" 1280x1000 +0+12 ||
    fail "$how: full screen does not show the title at 4 x 5, letterboxed"
  keys alt+Return
  until_true 30 unsized 1280x1024 || fail "$how: Alt+Enter did not leave full screen"
  keys alt+Return
  until_true 30 sized 1280x1024 || fail "$how: Alt+Enter did not go back to full screen"
  xdotool windowminimize "$GAME_WID"
  until_true 30 named 'zoks (paused)' || fail "$how: a minimised window does not pause"
  xdotool windowactivate "$GAME_WID" 2>/dev/null
  until_true 30 named zoks || fail "$how: the game does not go on when its window comes back"
  leave_from_title "$how"
  kill "$WM_PID" 2>/dev/null
  wait "$WM_PID" 2>/dev/null
  trap cleanup EXIT
}

run_parts "$3"
