#!/bin/bash
# Sharp scaling in the window: at 4:3 in 960 x 720 every one of the screen's 200 rows is shown
# 3.6 window rows tall (no row 3 and its neighbour 4), and every column 3 wide, measured from a
# picture of the window against the game's own screenshot; likewise in a 1000 x 700 window, where
# the picture fills the height. Each way the game can draw: its own choice (here, without
# graphics hardware, straight into the window's pixels, which knows no vsync) and SDL's OpenGL
# (with vsync, the default, and without) and software renderers. With --filter nearest the same measure finds the uneven
# rows. Each part is a test of its own (run_parts). Args: BUILD_DIR SOURCE_DIR [PART].
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"

# Measures the rows and columns of the window's rectangle WxH+X+Y against the screenshot $1.
even() {
  local size=$2 at=$3
  shot "$WORK/window.png"
  "$CONVERT" "$1" -colorspace gray -depth 8 "$WORK/screen.pgm"
  "$CONVERT" "$WORK/window.png" -crop "$size$at" +repage -colorspace gray -depth 8 "$WORK/window.pgm"
  "$PYTHON" "$SRC/tests/window_rows.py" "$WORK/screen.pgm" "$WORK/window.pgm" >"$WORK/rows.log"
}

check() {
  how=$1
  shift
  fresh_data
  start_game --scale 3 --monitor C "$@"
  [ "$(geometry)" = 960x720 ] ||
    fail "$how: --scale 3 did not open a window of 960 x 720"
  wait_picture
  f12_screenshot "$WORK/title.png"
  even "$WORK/title.png" 960x720 +0+0 || fail "$how: rows or columns of uneven size at 960 x 720: $(cat "$WORK/rows.log")"
  grep -q '^rows: .* (ideal 3.60)' "$WORK/rows.log" || fail "$how: not measured at 3.6 rows: $(cat "$WORK/rows.log")"
  echo "$how, 960 x 720: $(tr '\n' ';' <"$WORK/rows.log")"
  xdotool windowsize "$GAME_WID" 1000 700
  sized() { [ "$(geometry)" = 1000x700 ]; }
  until_true 30 sized || fail "$how: the window could not be resized to 1000 x 700"
  until_true 30 even "$WORK/title.png" 933x700 +33+0 || fail "$how: rows or columns of uneven size at 1000 x 700: $(cat "$WORK/rows.log")"
  echo "$how, 1000 x 700: $(tr '\n' ';' <"$WORK/rows.log")"
  leave_from_title "$how"
}

part_window_pixels() {
  unset SDL_RENDER_DRIVER
  check "the window's pixels"
}
part_opengl() { SDL_RENDER_DRIVER=opengl check "OpenGL"; }
part_opengl_without_vsync() { SDL_RENDER_DRIVER=opengl check "OpenGL without vsync" --vsync off; }
part_software() { SDL_RENDER_DRIVER=software check "the software renderer"; }

# Nearest at 4:3 repeats every fifth row: the measure sees rows of 3 and 4.
part_nearest() {
  unset SDL_RENDER_DRIVER
  how=nearest
  fresh_data
  start_game --scale 3 --monitor C --filter nearest
  wait_picture
  f12_screenshot "$WORK/title.png"
  if even "$WORK/title.png" 960x720 +0+0; then fail "nearest: the measure found even rows: $(cat "$WORK/rows.log")"; fi
  grep -q '^rows: .* 3.00 to 4.00 window pixels' "$WORK/rows.log" || fail "nearest: not rows of 3 and 4: $(cat "$WORK/rows.log")"
  keys Escape
  wait_game 10
}

run_parts "$3"
