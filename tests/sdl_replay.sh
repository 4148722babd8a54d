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

# Steering a replay: each key and what the window then says in its title and in the tab at
# its top right corner (REPLAY, wider with the pace: REPLAY 2x, REPLAY 4x). The pause key, P
# and Space pause it, any key goes on, 1, 2 and 4 set its pace; Esc and Q leave it at once with
# status 0. With square pixels and whole multiples the window is the game's 640 x 400 frame,
# whose tab has a grey edge along its bottom row (y 20) to the right edge.
tab_width() {
  "$CONVERT" "$1" -crop 640x1+0+20 +repage txt:- |
    sed -n 's/^\([0-9]*\),0: .*#909090.*/\1/ip' | sort -rn |
    awk 'BEGIN { x = 640 } $1 == x - 1 { x = $1 } END { print 640 - x }'
}
steps=(
  "p|zoks (paused)|short"
  "x|zoks|short"
  "space|zoks (paused)|short"
  "x|zoks|short"
  "Pause|zoks (paused)|short"
  "x|zoks|short"
  "2|zoks (2x)|long"
  "4|zoks (4x)|long"
  "F3|zoks (paused)|long"
  "x|zoks (4x)|long"
  "1|zoks|short"
)
for leave in Escape q; do
  fresh_data
  start_game --scale 2 --aspect off --filter nearest --replay "$WORK/keys.txt"
  shot "$WORK/steer.png"
  short=$(tab_width "$WORK/steer.png")
  [ "$short" -gt 0 ] || fail "the replay's window shows no REPLAY tab"
  for step in "${steps[@]}"; do
    IFS='|' read -r key title tab <<<"$step"
    keys "$key"
    shows() {
      [ "$(xdotool getwindowname "$GAME_WID" 2>/dev/null)" = "$title" ] || return 1
      shot "$WORK/steer.png"
      local width
      width=$(tab_width "$WORK/steer.png")
      if [ "$tab" = short ]; then [ "$width" -eq "$short" ]; else [ "$width" -gt "$short" ]; fi
    }
    until_true 10 shows ||
      fail "after $key the replay's window is \"$(xdotool getwindowname "$GAME_WID")\" with a tab $(tab_width "$WORK/steer.png") wide, not \"$title\" with a $tab one"
  done
  keys "$leave"
  expect_exit 0 "$leave in the replay" 10
done
echo "ok"
