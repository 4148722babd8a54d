#!/bin/bash
# A whole game played in the window with --record, from the title to the play-again question,
# replayed headless from the recorded key script: the same screen at the moment of an F12
# screenshot, and the same score table written at the end.
# Args: BUILD_DIR SOURCE_DIR.
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"
start_whole

# A table of five entries below zero, so even a game without a line reaches it: the run goes
# through the name entry.
fresh_data
low_table
start_game --scale 2 --seed 42 --monitor C --screenshot exact --record "$WORK/keys.txt"
wait_picture
play_to_full_well
type_name Tester
keys Return
until_true 30 asks_play_again || fail "the board did not ask whether to play again"
keys F12
keys n
expect_exit 0 "the recorded run" 20
cp "$WORK/data/Score.dat" "$WORK/recorded.dat"
picture=$(ls "$WORK/data" | grep -E '^zoks-.*\.png$' | head -n 1)
[ -n "$picture" ] || fail "F12 took no picture"
mv "$WORK/data/$picture" "$WORK/recorded.png"
screenshot_moment "$WORK/keys.txt"
expect_first_name "$WORK/recorded.dat" Tester "the recorded run did not put Tester first"

# The replay, on the headless PC.
fresh_data
low_table
seed=$(sed -n 's/^# zoks key script, seed \([0-9]*\)$/\1/p' "$WORK/keys.txt")
[ "$seed" = 42 ] || fail "the key script names seed '$seed', not 42"
replay_headless --seed "$seed" --monitor C --keys "$WORK/keys.txt" --screenshot-at "$AT:$WORK/replayed.png"
status=$?
[ $status -eq 0 ] || fail "the replay ended with status $status"
cmp -s "$WORK/recorded.dat" "$WORK/data/Score.dat" ||
  fail "the replay wrote another score table: $(xxd "$WORK/data/Score.dat" | head -n 2)"
[ -f "$WORK/replayed.png" ] || fail "the replay took no picture"
same "$WORK/recorded.png" "$WORK/replayed.png" || fail "the replayed screen differs from the recorded one"
echo "ok"
