#!/bin/bash
# Sharp scaling in the window: at 4:3 in 960 x 720 every one of the screen's 200 rows is shown
# 3.6 window rows tall (no row 3 and its neighbour 4), and every column 3 wide, measured from a
# picture of the window against the game's own screenshot; likewise in a 1000 x 700 window, where
# the picture fills the height. Each way the game can draw: its own choice (here, without
# graphics hardware, straight into the window's pixels, which knows no vsync) and SDL's OpenGL
# (with vsync, the default, and without) and software renderers. With --filter nearest the same
# measure finds rows and columns of three in 960 x 600, letterboxed. F12 saves the picture at
# 1280 x 960, as evenly scaled, and names it in a line over the picture. Each part is a test of its own (run_parts). Args: BUILD_DIR SOURCE_DIR [PART].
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
  start_game --scale 3 --monitor C --screenshot exact "$@"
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

# Nearest at 4:3 takes whole multiples in each direction: in 960 x 720 three each way, 960 x 600
# letterboxed, every row and column 3 window pixels.
part_nearest() {
  unset SDL_RENDER_DRIVER
  how=nearest
  fresh_data
  start_game --scale 3 --monitor C --filter nearest --screenshot exact
  wait_picture
  f12_screenshot "$WORK/title.png"
  even "$WORK/title.png" 960x600 +0+60 || fail "nearest: rows or columns of uneven size: $(cat "$WORK/rows.log")"
  grep -q '^rows: .* 3.00 to 3.00 window pixels' "$WORK/rows.log" || fail "nearest: not rows of 3: $(cat "$WORK/rows.log")"
  grep -q '^columns: .* 3.00 to 3.00 window pixels' "$WORK/rows.log" || fail "nearest: not columns of 3: $(cat "$WORK/rows.log")"
  echo "nearest, 960 x 720: $(tr '\n' ';' <"$WORK/rows.log")"
  keys Escape
  wait_game 10
}

# F12 saves what the player sees: by default 1280 x 960, sharp-scaled, every row and column as
# tall and wide as the next; with --screenshot window the picture as large as the window shows
# it. A line over the picture names the file, and goes after a moment.
part_screenshot() {
  unset SDL_RENDER_DRIVER
  how=screenshot
  fresh_data
  start_game --scale 3 --monitor C --screenshot exact
  wait_picture
  f12_screenshot "$WORK/exact.png"
  keys Escape
  wait_game 10
  fresh_data
  ZOKS_NOTICE_SECONDS= start_game --scale 3 --monitor C
  wait_picture
  shot "$WORK/before.png"
  f12_screenshot "$WORK/large.png"
  local name
  name=$(sed -n 's|^zoks: screenshot .*/\(zoks-[0-9-]*\.png\)$|\1|p' "$WORK/game.log" | tail -n 1)
  [ -n "$name" ] || fail "screenshot: no file named in $(cat "$WORK/game.log")"
  [ "$("$CONVERT" "$WORK/large.png" -format '%wx%h' info:)" = 1280x960 ] ||
    fail "screenshot: F12 saved $("$CONVERT" "$WORK/large.png" -format '%wx%h' info:), not 1280x960"
  "$CONVERT" "$WORK/exact.png" -colorspace gray -depth 8 "$WORK/screen.pgm"
  "$CONVERT" "$WORK/large.png" -colorspace gray -depth 8 "$WORK/window.pgm"
  "$PYTHON" "$SRC/tests/window_rows.py" "$WORK/screen.pgm" "$WORK/window.pgm" >"$WORK/rows.log" ||
    fail "screenshot: uneven rows or columns in the 1280 x 960 picture: $(cat "$WORK/rows.log")"
  grep -q '^rows: .* (ideal 4.80)' "$WORK/rows.log" || fail "screenshot: not measured at 4.8 rows: $(cat "$WORK/rows.log")"
  # The notice: the bottom of the window darkened, with the file's name in white over it.
  local white
  for _ in $(seq 30); do
    shot "$WORK/notice.png"
    white=$("$CONVERT" "$WORK/notice.png" -crop 960x30+0+690 +repage -fill black +opaque white -format '%[fx:mean>0]' info:)
    [ "$white" = 1 ] && break
    sleep 0.1
  done
  [ "$white" = 1 ] || fail "screenshot: no notice along the bottom of the window"
  [ "$("$CONVERT" "$WORK/before.png" -crop 960x30+0+690 +repage -fill black +opaque white -format '%[fx:mean>0]' info:)" = 0 ] ||
    fail "screenshot: the title had white along the bottom already"
  # It goes: the window shows the title as before.
  local gone=
  for _ in $(seq 60); do
    shot "$WORK/after.png"
    same "$WORK/after.png" "$WORK/before.png" && { gone=1; break; }
    sleep 0.1
  done
  [ -n "$gone" ] || fail "screenshot: the notice stayed over the picture"
  echo "F12: $name at 1280 x 960: $(tr '\n' ';' <"$WORK/rows.log")"
  keys Escape
  wait_game 10
  fresh_data
  start_game --scale 2 --monitor C --screenshot window
  wait_picture
  f12_screenshot "$WORK/window-size.png"
  [ "$("$CONVERT" "$WORK/window-size.png" -format '%wx%h' info:)" = 640x480 ] ||
    fail "screenshot: --screenshot window saved $("$CONVERT" "$WORK/window-size.png" -format '%wx%h' info:), not 640x480"
  keys Escape
  wait_game 10
}

run_parts "$3"
