#!/bin/bash
# Without a sound device the game says so in one line of its own and plays on silently: none of
# the sound library's own complaints reach the player. A device that cannot be opened (ALSA told
# to use a card that does not exist) gives exactly that line; the machine's own choice of driver
# gives that line or, where there is sound, nothing.
# Args: BUILD_DIR SOURCE_DIR.
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"
start_whole
fresh_data

# Runs the game to its title and leaves; the messages it wrote are in $WORK/game.log.
run_to_title() {
  start_game --scale 2 --monitor C
  wait_picture
  leave_from_title "$1"
}

SDL_AUDIODRIVER=alsa AUDIODEV=hw:99 run_to_title "no such card"
lines=$(grep -c '' "$WORK/game.log")
grep -qx 'zoks: no sound (.*); the game runs silently' "$WORK/game.log" && [ "$lines" -eq 1 ] ||
  fail "no such card: the messages were not the game's one line: $(cat "$WORK/game.log")"

unset SDL_AUDIODRIVER
run_to_title "the machine's own driver"
[ ! -s "$WORK/game.log" ] ||
  { grep -qx 'zoks: no sound (.*); the game runs silently' "$WORK/game.log" && [ "$(grep -c '' "$WORK/game.log")" -eq 1 ]; } ||
  fail "the machine's own driver: more than the game's one line: $(cat "$WORK/game.log")"
echo "ok"
