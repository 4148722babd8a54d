#!/bin/bash
# Without --data the window's run keeps the player's files in the XDG folder: F12's picture in
# $XDG_DATA_HOME/zoks/screenshots/, made for its owner alone on the first picture, and the score
# table in $XDG_DATA_HOME/zoks/Score.dat; the folder the game was started in and its artwork
# folder get nothing. Each message names the picture by its full path.
# Args: BUILD_DIR SOURCE_DIR.
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"
start_whole
fresh_data
export ZOKS_DATA="$WORK/data" XDG_DATA_HOME="$WORK/xdg"
mkdir -p "$WORK/elsewhere"
START_DIR=$WORK/elsewhere start_game --scale 2 --monitor C
wait_picture
shots="$XDG_DATA_HOME/zoks/screenshots"
[ ! -e "$shots" ] || fail "the screenshot folder was made before the first picture"
keys F12
written() { ls "$shots"/zoks-*.png >/dev/null 2>&1; }
until_true 30 written || true
picture=$(ls "$shots"/zoks-*.png 2>/dev/null | head -n 1)
[ -n "$picture" ] || fail "F12 wrote no picture into $shots"
[ "$(stat -c %a "$shots")" = 700 ] || fail "the screenshot folder's mode is $(stat -c %a "$shots"), not 700"
leave_from_title
grep -qx "zoks: screenshot $picture" "$WORK/game.log" || fail "the message does not name $picture: $(cat "$WORK/game.log")"
whole_table "$XDG_DATA_HOME/zoks/Score.dat" || fail "no $TABLE_BYTES-byte Score.dat in $XDG_DATA_HOME/zoks"
[ -z "$(ls -A "$WORK/elsewhere")" ] || fail "the game wrote into the folder it was started in"
extra=$(ls "$WORK/data" | grep -vE '\.(pac|pat)$')
[ -z "$extra" ] || fail "the game wrote into its artwork folder: $extra"

# A file where the screenshot folder should be: F12 says so, naming it, and the game goes on.
rm -rf "$XDG_DATA_HOME/zoks/screenshots"
: >"$XDG_DATA_HOME/zoks/screenshots"
START_DIR=$WORK/elsewhere start_game --scale 2 --monitor C
wait_picture
keys F12
sleep 0.5
leave_from_title "with no screenshot folder"
grep -qx "zoks: no screenshot: cannot create the folder $XDG_DATA_HOME/zoks/screenshots: Not a directory" \
  "$WORK/game.log" || fail "with no screenshot folder: $(cat "$WORK/game.log")"
echo "ok"
