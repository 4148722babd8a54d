#!/bin/bash
# The window on Wayland, under a compositor of the test's own: weston, drawing its output into a
# window on the test's X server, so that a picture of that window is the output's real pixels,
# and keys typed into it reach the game. At output scale 2 the picture fills the drawable's real
# pixels, twice the window's size; and the compositor stopped while a new high score's name is
# being typed leaves the table saved with that name, as the X server's end does.
# Each part is a test of its own (run_parts). Skipped (77) without weston.
# Args: BUILD_DIR SOURCE_DIR [PART].
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"

if ! command -v weston >/dev/null 2>&1; then
  echo "skipped: weston is not installed (make test installs it)"
  exit 77
fi

# The compositor's runtime folder is the test's own: CI may have none, and tests side by side
# must not meet in one. A socket's path holds at most 107 characters: under a long TMPDIR the
# folder is made in /tmp.
export XDG_RUNTIME_DIR="$WORK/runtime"
if [ ${#XDG_RUNTIME_DIR} -le 80 ]; then
  mkdir -p "$XDG_RUNTIME_DIR"
else
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/zoks-wayland.XXXXXX) || fail "no runtime folder in /tmp"
fi
chmod 700 "$XDG_RUNTIME_DIR"

WESTON_PID=
# Weston does not end when its X server does: it is stopped with the test, however that ends.
eval "previous_exit=$(trap -p EXIT | sed "s/^trap -- //; s/ EXIT$//")"
trap 'stop_weston; rm -rf "$XDG_RUNTIME_DIR"; '"$previous_exit" EXIT
# No window decorations: the window's pixels are the picture alone.
export SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR=0
unset WAYLAND_SOCKET

# Starts weston with one output of W x H in the compositor's units at the given scale (so
# W * SCALE x H * SCALE real pixels), on a black desktop without a panel or animations: a window
# the output's size lies at its top left corner. GAME_WID is then weston's X window, the output's
# pixels, where keys are typed and pictures taken.
start_weston() {
  local scale=$1 w=$2 h=$3
  cat >"$WORK/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff000000
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
INI
  export WAYLAND_DISPLAY="zoks-$scale"
  weston --backend=x11-backend.so --use-pixman --width="$w" --height="$h" --scale="$scale" \
    --socket="$WAYLAND_DISPLAY" --config="$WORK/weston.ini" --log="$WORK/weston.log" \
    >"$WORK/weston-out.log" 2>&1 &
  WESTON_PID=$!
  GAME_WID=
  weston_up() {
    kill -0 "$WESTON_PID" 2>/dev/null || fail "weston did not start"
    GAME_WID=$(xwininfo -root -children 2>/dev/null | awk '/"Weston Compositor/ {print $1; exit}')
    [ -n "$GAME_WID" ] && [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]
  }
  until_true 60 weston_up || fail "weston opened no window on the X server within 60 s"
  timeout 30 xdotool windowfocus --sync "$GAME_WID" 2>/dev/null || fail "weston's window takes no focus"
  # Weston draws its pointer over whatever is under it, where it last saw it: on the output's
  # last pixel, the arrow's tip alone shows.
  xdotool mousemove --window "$GAME_WID" $((w * scale - 1)) $((h * scale - 1))
}

stop_weston() {
  [ -n "$WESTON_PID" ] && kill "$WESTON_PID" 2>/dev/null && wait "$WESTON_PID" 2>/dev/null
  WESTON_PID=
}

# Starts the game on the compositor, in the data copy, and waits until it has drawn.
start_wayland_game() {
  (cd "$WORK/data" && SDL_VIDEODRIVER=wayland exec "$ZOKS" --data "$WORK/data" "$@") \
    >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
  wait_drawn
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended at once on Wayland"
}

# The pixels of two pictures of one size that differ by more than 2 % of the full level.
differing() { "$COMPARE" -metric AE -fuzz 2% "$1" "$2" null: 2>&1; }

# 1. The title in a 640 x 480 window (--scale 2) on an output at scale 1 and at scale 2. The
# game's own picture of its screen (F12), enlarged as sharp scaling does (by the whole number
# with nearest pixels, then the last fraction linear) to the drawable's real pixels, is what the
# output shows: at scale 2 to 1280 x 960, not to 640 x 480 doubled by the compositor.
part_hidpi() {
  local scale
  for scale in 1 2; do
    fresh_data
    start_weston "$scale" 640 480
    ZOKS_PRESENT_LOG="$WORK/present-$scale.log" start_wayland_game --scale 2 --monitor C --screenshot exact
    wait_picture
    shot "$WORK/output-$scale.png"
    f12_screenshot "$WORK/frame-$scale.png"
    kill -TERM "$GAME_PID"
    expect_exit 0 "scale $scale"
    stop_weston
  done
  grep -qx '# drawn at 640 x 480 pixels in a window of 640 x 480' "$WORK/present-1.log" ||
    fail "scale 1: the drawable is not the window's size: $(grep '^#' "$WORK/present-1.log")"
  grep -qx '# drawn at 1280 x 960 pixels in a window of 640 x 480' "$WORK/present-2.log" ||
    fail "scale 2: the drawable is not twice the window's size: $(grep '^#' "$WORK/present-2.log")"
  [ "$("$CONVERT" "$WORK/output-2.png" -format %wx%h info:)" = 1280x960 ] ||
    fail "the scale 2 output is not 1280 x 960 real pixels"
  # Sharp scaling of 320 x 200 to 640 x 480: twice with nearest pixels, then 400 rows to 480.
  "$CONVERT" "$WORK/frame-1.png" -filter point -resize 640x400! -filter triangle -resize 640x480! \
    "$WORK/sharp-640.png"
  "$CONVERT" "$WORK/frame-2.png" -filter point -resize 1280x800! -filter triangle \
    -resize 1280x960! "$WORK/sharp-1280.png"
  "$CONVERT" "$WORK/frame-2.png" -filter point -resize 640x400! -filter triangle -resize 640x480! \
    -filter point -resize 1280x960! "$WORK/doubled.png"
  # The few pixels of the pointer's tip in the output's corner differ.
  local one two doubled
  one=$(differing "$WORK/output-1.png" "$WORK/sharp-640.png")
  two=$(differing "$WORK/output-2.png" "$WORK/sharp-1280.png")
  doubled=$(differing "$WORK/output-2.png" "$WORK/doubled.png")
  echo "pixels unlike sharp scaling: scale 1 $one of 640 x 480; scale 2 $two of 1280 x 960" \
    "($doubled unlike the 640 x 480 picture doubled)"
  [ "$one" -le 150 ] 2>/dev/null || fail "scale 1: $one pixels are not the sharp 640 x 480 picture"
  [ "$two" -le 600 ] 2>/dev/null || fail "scale 2: $two pixels are not the sharp 1280 x 960 picture"
  [ "$doubled" -gt 10000 ] 2>/dev/null ||
    fail "scale 2: the output is much like a 640 x 480 picture doubled ($doubled pixels differ)"
}

# 2. The compositor ends (SIGTERM, as when the session ends) during the name entry of a new high
# score: the table is saved with the name typed so far, and the game says so as it does when the
# X server goes, status 1.
part_compositor_gone() {
  fresh_data
  low_table
  start_weston 1 640 480
  start_wayland_game --scale 2 --seed 42 --monitor C
  wait_picture
  play_to_full_well
  type_name Way
  sleep 0.5
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before the compositor went"
  kill -TERM "$WESTON_PID"
  wait "$WESTON_PID" 2>/dev/null
  WESTON_PID=
  expect_exit 1 "compositor gone"
  grep -q '^zoks: the display went away; the scores were saved$' "$WORK/game.log" ||
    fail "compositor gone: no word of it: $(cat "$WORK/game.log")"
  expect_first_name "$WORK/data/Score.dat" Way "compositor gone: the first name is not Way"
}

run_parts "$3"
