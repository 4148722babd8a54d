#!/bin/bash
# Keys bound in the settings file move the column in the window: with key.left = A, the key A
# moves it left and the left arrow no longer does; at the score board the same A still types
# its letter into the name. Args: BUILD_DIR SOURCE_DIR.
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"
start_whole

# Whether the well's column k (0 to 6) holds any zok in the picture $1: the cells' area
# (x 146 + 15k .. + 14, y 12 .. 191 of the game's 320 x 200) is not all black.
column_lit() {
  local x=$((2 * (146 + 15 * $2) + 2)) y=$(((12 * 480 + 240) / 200 + 2))
  [ "$("$CONVERT" "$1" -crop "26x420+$x+$y" -format '%[fx:maxima>0]' info:)" = 1 ]
}

printf 'key.left = A\n' >"$CONFIG/zoks.conf"
fresh_data
low_table
start_game --scale 2 --seed 42 --monitor C
wait_picture
keys Return
# The play screen at its start: a column in the middle of the well, the column left of it
# empty (on the title, fading out, both are lit).
spawned() { shot "$WORK/spawned.png" && column_lit "$WORK/spawned.png" 3 && ! column_lit "$WORK/spawned.png" 2; }
until_true 30 spawned || fail "no column in the middle of an empty well"
keys Left
sleep 0.5
shot "$WORK/left.png"
column_lit "$WORK/left.png" 3 || fail "the left arrow, bound to nothing now, moved the column"
keys a
moved_left() { shot "$WORK/a.png" && column_lit "$WORK/a.png" 2 && ! column_lit "$WORK/a.png" 3; }
until_true 15 moved_left || fail "A, bound to left, did not move the column left out of the middle"
# Drop the columns down the middle until the well is full and the board asks a name.
drop_to_full_well
type_name aba
keys Return
sleep 1
close_window
expect_exit 0
expect_first_name "$WORK/data/Score.dat" aba "A did not type its letter into the name"
echo "ok"
