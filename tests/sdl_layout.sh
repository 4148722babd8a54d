#!/bin/bash
# The window on a French keyboard (setxkbmap fr): what the player types is what the keys show.
# The start-up question takes the key marked M (where the US keyboard has ";") as M, and the
# name typed at the score board is saved as typed, while the arrows play as anywhere. A
# recorded run names the keys that entered the queue.
# Args: BUILD_DIR SOURCE_DIR.
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"
start_whole
command -v setxkbmap >/dev/null 2>&1 || { echo "skipped: setxkbmap is not installed"; exit 77; }
fresh_data
low_table
start_game --scale 2 --seed 7 --record "$WORK/keys.txt"
# The layout goes to the X server's keyboards while the game's window has the focus, after a key
# of xdotool's (the server's test keyboard) so that its keys are French too; the game hears of the
# new layout as any X client does.
xdotool key shift
setxkbmap fr || fail "the X server took no French layout"
xdotool key shift
# The US ";" key is M's.
xkbcomp -w0 "$DISPLAY" - 2>/dev/null | grep -A 4 'key <AC10>' | grep -q '\[ *m, *M,' ||
  fail "the X server's keyboard is not French: $(xkbcomp -w0 "$DISPLAY" - 2>/dev/null | grep -A 4 "key <AC10>")"
# The keys by their X key codes, as a French keyboard has them: 47, the US ";" key, shows m;
# 10, the top row's first key, shows & and with Shift the digit 1.
keys 47 shift+10 10
keys BackSpace BackSpace
keys Return
wait_picture
play_to_full_well
type_name Mamie
keys Return
sleep 4
keys n
expect_exit 0 "N after the name" 20

got=$(grep -v '^#' "$WORK/keys.txt" | awk '{print $2}' | head -n 6 | tr '\n' ' ')
want='"m" "1" "&" Backspace Backspace Enter '
[ "$got" = "$want" ] || fail "the question's keys recorded as: $got
                                               wanted: $want"
grep -v '^#' "$WORK/keys.txt" | awk '{print $2}' | grep -q '^Down$' ||
  fail "the arrows did not play on the French layout"
expect_first_name "$WORK/data/Score.dat" Mamie "the name typed on the French layout"
echo "ok"
