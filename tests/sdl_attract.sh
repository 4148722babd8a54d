#!/bin/bash
# The attract mode in the window: on an idle title a demo game plays itself after --attract
# seconds, a key brings the very same title back (the key not given to the game), and the demo
# leaves no trace in the saved table.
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

# A key ends it: the title as it was, the cursor on level 1.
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
echo "ok"
