#!/bin/bash
# The attract mode in the window: on an idle title a demo game plays itself after --attract
# seconds, a key brings the very same title back (the key not given to the game), and the demo
# leaves no trace in the saved table. Over the demo the window shows DEMO in a tab at its top
# right corner, over the picture and not in it: F12's exact picture never has it, a picture as
# the window shows it does.
# Args: BUILD_DIR SOURCE_DIR.
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"
start_whole

fresh_data
cp "$BUILD/data/Demo3.keys" "$WORK/data/"
start_game --scale 2 --monitor C --attract 4
wait_picture
shot "$WORK/title.png"

# The well's inside, black in play, is part of the picture on the title.
playing() {
  shot "$WORK/now.png"
  ! same "$WORK/title.png" "$WORK/now.png" && [ "$(game_pixel "$WORK/now.png" 160 100)" = 0,0,0 ]
}
[ "$(game_pixel "$WORK/title.png" 160 100)" != 0,0,0 ] || fail "the title is black where the well is"
until_true 20 playing || fail "no demo game began on the idle title"
sleep 2
playing || fail "the demo did not go on"

# A key ends it: the title as it was (without the DEMO tab), the cursor on level 1.
keys x
title_back() {
  shot "$WORK/now.png"
  same "$WORK/title.png" "$WORK/now.png"
}
until_true 10 title_back || fail "the title did not come back after the key"
# Still the title a moment later: the key was not taken as a choice.
sleep 1
title_back || fail "the key went on to the game"
leave_from_title
[ -f "$WORK/data/Score.dat" ] || fail "no table saved"
! grep -q Demo "$WORK/data/Score.dat" || fail "the demo's game was ranked"

# F12, then a look at the window: $WORK/f12.png and $WORK/look.png.
f12_and_look() {
  f12_screenshot "$WORK/f12.png"
  shot "$WORK/look.png"
}
# Whether the pictures $1 and $2 differ and every pixel that differs is in a tab hanging from
# the top right corner of a picture $3 pixels wide: a box at most 80 x 24 touching its top
# and right edges. Sets TAB to that box (WxH+X+Y).
differ_in_tab() {
  local box
  box=$("$CONVERT" "$1" "$2" -compose difference -composite -threshold 0 -format '%@' info:)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  [ "$w" -gt 0 ] && [ "$w" -le 80 ] && [ "$h" -le 24 ] && [ "$y" -eq 0 ] && [ $((x + w)) -eq "$3" ] &&
    TAB=$box
}

# With square pixels, whole multiples and no smoothing, the window (640 x 400) shows the exact
# screen doubled. While the demo plays, F12's exact picture doubled is the window's picture but
# for the tab, where they differ: tried until the demo's picture stood still between the F12
# and the look.
fresh_data
cp "$BUILD/data/Demo3.keys" "$WORK/data/"
start_game --scale 2 --aspect off --filter nearest --monitor C --attract 4 --screenshot exact
[ "$(geometry)" = 640x400 ] || fail "the window is $(geometry), not 640x400"
exact_but_tab() {
  f12_and_look
  "$CONVERT" "$WORK/f12.png" -scale 200% "$WORK/f12x2.png"
  differ_in_tab "$WORK/f12x2.png" "$WORK/look.png" 640
}
until_true 60 exact_but_tab ||
  fail "the demo's window is not its exact picture with a DEMO tab in the top right corner"
keys x
wait_picture
leave_from_title

# F12 as the window shows it: the picture saved is the window's size, with the very tab the
# window showed in the run above (the demo's sky under it stays as it is in play). The rest of
# it is compared with a look at the window once the title is back and still: while the demo
# plays its columns fall between the F12 and the look, and on a busy machine the two would
# seldom agree.
"$CONVERT" "$WORK/look.png" -crop "$TAB" +repage "$WORK/tab.png"
fresh_data
cp "$BUILD/data/Demo3.keys" "$WORK/data/"
start_game --scale 2 --aspect off --filter nearest --monitor C --attract 4 --screenshot window
shown_with_tab() {
  f12_screenshot "$WORK/f12.png"
  [ "$("$CONVERT" "$WORK/f12.png" -format '%wx%h' info:)" = 640x400 ] &&
    "$CONVERT" "$WORK/f12.png" -crop "$TAB" +repage "$WORK/f12-tab.png" &&
    same "$WORK/tab.png" "$WORK/f12-tab.png"
}
until_true 60 shown_with_tab || fail "F12 as the window shows it did not save the window's DEMO tab"
keys x
wait_picture
title_shown() {
  f12_and_look
  same "$WORK/f12.png" "$WORK/look.png"
}
until_true 20 title_shown || fail "F12 as the window shows it did not save the window's picture"
leave_from_title
echo "ok"
