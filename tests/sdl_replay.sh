#!/bin/bash
# A game played in the window with --record, then replayed in the window with --replay: the
# replay takes pictures at the moments of the recording run's F12 screenshots and they are the
# same, as is the headless replay's; the replay plays on a copy of the recorded score table and
# leaves the player's own untouched. Then the replay's own keys: P pauses it, 4 runs it faster,
# Esc leaves it.
# Args: BUILD_DIR SOURCE_DIR.
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"
start_whole

# A table of five entries below zero: the game goes through the name entry.
fresh_data
low_table
cp "$WORK/data/Score.dat" "$WORK/low.dat"
start_game --scale 2 --seed 7 --monitor C --screenshot exact --record "$WORK/keys.txt"
wait_picture
keys Return
sleep 2
keys Left Up
sleep 1.5
keys F12
sleep 0.5
drop_to_full_well 10
type_name Replay
keys Return
sleep 2
keys F12
sleep 0.5
keys n
expect_exit 0 "the recorded run" 20
pictures=($(ls "$WORK/data" | grep -E '^zoks-.*\.png$' | sort))
[ ${#pictures[@]} -eq 2 ] || fail "F12 took ${#pictures[@]} pictures, not 2"
moments=($(sed -n 's/^# screenshot at \([0-9.]*\) .*/\1/p' "$WORK/keys.txt"))
[ ${#moments[@]} -eq 2 ] || fail "the key script names ${#moments[@]} screenshot moments, not 2"
grep -q '^# game: level ' "$WORK/keys.txt" || fail "the key script does not note the game's start"
for i in 0 1; do mv "$WORK/data/${pictures[$i]}" "$WORK/recorded-$i.png"; done
cp "$WORK/data/Score.dat" "$WORK/recorded.dat"

# The replay in the window, over a player's table that is not the recorded one.
fresh_data
printf 'not a table' >"$WORK/data/Score.dat"
start_game --scale 2 --replay "$WORK/keys.txt" \
  --screenshot-at "${moments[0]}:$WORK/window-0.png" --screenshot-at "${moments[1]}:$WORK/window-1.png"
expect_exit 0 "the replay in the window" 60
[ "$(cat "$WORK/data/Score.dat")" = 'not a table' ] || fail "the replay wrote the player's table"
for i in 0 1; do
  [ -f "$WORK/window-$i.png" ] || fail "the replay took no picture at ${moments[$i]} s"
  same "$WORK/recorded-$i.png" "$WORK/window-$i.png" ||
    fail "the window's replay differs from the recorded run at ${moments[$i]} s"
done

# The same recording on the headless PC, from the same table the recording began with.
fresh_data
cp "$WORK/low.dat" "$WORK/data/Score.dat"
replay_headless --seed 7 --monitor C --keys "$WORK/keys.txt" \
  --screenshot-at "${moments[1]}:$WORK/headless-1.png"
status=$?
[ $status -eq 0 ] || fail "the headless replay ended with status $status: $(cat "$WORK/replay.log")"
same "$WORK/recorded-1.png" "$WORK/headless-1.png" || fail "the headless replay differs"
cmp -s "$WORK/recorded.dat" "$WORK/data/Score.dat" || fail "the headless replay saved another table"

# Steering a replay: P pauses it (the window says so), any key goes on, 4 runs it at four times
# the pace, Esc leaves it at once with status 0.
fresh_data
start_game --scale 2 --replay "$WORK/keys.txt"
keys p
for _ in $(seq 50); do
  [ "$(xdotool getwindowname "$GAME_WID" 2>/dev/null)" = "zoks (paused)" ] && break
  sleep 0.1
done
[ "$(xdotool getwindowname "$GAME_WID")" = "zoks (paused)" ] || fail "P did not pause the replay"
keys x
keys 4
for _ in $(seq 50); do
  [ "$(xdotool getwindowname "$GAME_WID" 2>/dev/null)" = "zoks (4x)" ] && break
  sleep 0.1
done
[ "$(xdotool getwindowname "$GAME_WID")" = "zoks (4x)" ] || fail "4 did not speed the replay up"
keys Escape
expect_exit 0 "Esc in the replay" 10
echo "ok"
