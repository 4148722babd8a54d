#!/bin/bash
# A game played in the window with --record-games is kept when its name is settled, in the
# recordings folder under its date, score and name; --replay of that one file plays the game by
# itself in the window from the title and ends with it, keeping nothing, and its picture at a
# moment is the headless replay's of the same file.
# Args: BUILD_DIR SOURCE_DIR.
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"
start_whole

# A table of five entries below zero: the game goes through the name entry.
fresh_data
low_table
start_game --scale 2 --monitor C --record-games
wait_picture
play_to_full_well
type_name "Kim Lee"
keys Return
until_true 30 asks_play_again || fail "the board did not ask to play again"
keys n
expect_exit 0 "the played run" 20
kept=($(ls "$WORK/data/recordings" 2>/dev/null))
[ ${#kept[@]} -eq 1 ] || fail "the recordings folder holds ${#kept[@]} files, not 1: ${kept[*]}"
cp "$WORK/data/recordings/${kept[0]}" "$WORK/kept.keys"
score=$(sed -n 's/^# score: //p' "$WORK/kept.keys")
[[ $score =~ ^[0-9]+$ ]] || fail "the kept file notes no score"
[[ ${kept[0]} =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}_$(printf %06d "$score")_KimLee\.keys$ ]] ||
  fail "the kept file's name ${kept[0]} is not its date, its score $score and KimLee"
grep -qx '# holds: one game' "$WORK/kept.keys" || fail "the kept file does not say it holds one game"
[ "$(grep -c '^# game: ' "$WORK/kept.keys")" -eq 1 ] || fail "the kept file holds more than its game"

# A moment in the middle of the replayed game: it begins as soon as the title is up (within the
# first 3.5 s of the run) and lasts as long as it did.
length=$(awk '/^# game: /{start=$12/1e6} /^# over: /{over=$3} END{print over-start}' "$WORK/kept.keys")
moment=$(awk -v l="$length" 'BEGIN{print 3.5 + l/2}')
awk -v l="$length" 'BEGIN{exit !(l > 2)}' || fail "the kept game lasted $length s, too short to look at"

# The replay in the window: the title, the game from its start, and the end with the game.
fresh_data
start_game --scale 2 --record-games --replay "$WORK/kept.keys" \
  --screenshot-at "$moment:$WORK/window.png"
expect_exit 0 "the replay in the window" 240
[ -f "$WORK/window.png" ] || fail "the replay took no picture at $moment s"
[ -e "$WORK/data/recordings" ] && fail "the replay kept a recording"

# The same file on the headless PC: the same picture at the same moment.
fresh_data
replay_headless --keys "$WORK/kept.keys" --screenshot-at "$moment:$WORK/headless.png"
status=$?
[ $status -eq 0 ] || fail "the headless replay ended with status $status: $(cat "$WORK/replay.log")"
same "$WORK/window.png" "$WORK/headless.png" || fail "the window's replay differs from the headless one"
echo "ok"
