#!/bin/bash
# Every demo game shipped with the artwork replays in the window as on the headless PC, where
# its replay is a golden run (tests/golden/demo-N): each `zoks --replay DemoN.keys`, run at four
# times the pace, ends by itself with status 0, and its pictures at the golden run's moments and
# at its last key (the score board with the final table) are the headless replay's, whose saved
# table is the golden run's. The demos replay side by side, each in a window of its own.
# Args: BUILD_DIR SOURCE_DIR.
BUILD=$1
SRC=$2
# The longest demo lasts eight minutes of the game's time: two at four times the pace.
export ZOKS_SDL_TEST_LIMIT=${ZOKS_SDL_TEST_LIMIT:-600}
. "$SRC/tests/sdl_common.bash"
start_whole

demos=("$BUILD"/data/Demo*.keys)
[ -f "${demos[0]}" ] || fail "no demo games in $BUILD/data"

# A recording's note "# NAME: VALUE".
note() { sed -n "s/^# $2: //p" "$1" | head -n 1; }

launch_demo() {
  (cd "$DIR" && exec "$ZOKS" --data "$DIR" "$@") >"$WORK/$NAME.log" 2>&1 &
  GAME_PID=$!
}
said_demo() { cat "$WORK/$NAME.log"; }

pids=()
names=()
# Every window's game ends with the test, however it ends.
end_demos() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  cleanup
}
trap end_demos EXIT
for keys in "${demos[@]}"; do
  NAME=$(basename "$keys" .keys)
  n=${NAME#Demo}
  run="$SRC/tests/golden/demo-$n.run"
  [ -f "$run" ] || fail "$NAME is shipped without the golden run demo-$n"
  # The moments: the golden run's shots, and the last key, when the board asks to play again.
  moments=($(sed -n 's/^shot \([0-9.]*\) .*/\1/p' "$run") $(grep -v '^#' "$keys" | tail -n 1 | cut -d' ' -f1))
  [ ${#moments[@]} -ge 2 ] || fail "demo-$n has no moments to compare"
  printf '%s\n' "${moments[@]}" >"$WORK/$NAME.moments"

  # On the headless PC: the recording's seed and answer, no table before it.
  DIR="$WORK/headless-$NAME"
  mkdir -p "$DIR"
  cp "$BUILD"/data/*.pac "$BUILD"/data/*.pat "$DIR/"
  shots=()
  for i in "${!moments[@]}"; do shots+=(--screenshot-at "${moments[$i]}:$WORK/$NAME-headless-$i.png"); done
  (cd "$DIR" && timeout 60 "$ZOKS" --headless --data "$DIR" --seed "$(note "$keys" seed)" \
    --monitor "$(note "$keys" monitor)" --keys "$keys" "${shots[@]}") >"$WORK/$NAME-headless.log" 2>&1 ||
    fail "the headless replay of $NAME ended with status $?"
  want=$(sed -n 's/^score //p' "$SRC/tests/golden/demo-$n.golden")
  [ "$(xxd -p "$DIR/Score.dat" | tr -d '\n')" = "$want" ] ||
    fail "the headless replay of $NAME saved another table than the golden run demo-$n"

  # In a window of its own, at four times the pace from its start; it keeps running without the
  # focus while the next window takes it.
  DIR="$WORK/window-$NAME"
  mkdir -p "$DIR"
  cp "$BUILD"/data/*.pac "$BUILD"/data/*.pat "$DIR/"
  shots=()
  for i in "${!moments[@]}"; do shots+=(--screenshot-at "${moments[$i]}:$WORK/$NAME-window-$i.png"); done
  open_window launch_demo said_demo --scale 1 --no-pause --replay "$keys" "${shots[@]}"
  focus_window
  keys 4
  fast() { [ "$(xdotool getwindowname "$GAME_WID" 2>/dev/null)" = "zoks (4x)" ]; }
  until_true 30 fast || fail "4 did not speed up the replay of $NAME"
  pids+=("$GAME_PID")
  names+=("$NAME")
done

# Each window's pictures as they are taken, then its end: a replay that went otherwise than the
# headless one is told by its first picture that differs, not by a window that never ends. A
# picture is written whole once the next one is begun; the last, at the last key, once the game
# has ended, which that key ends.
for k in "${!pids[@]}"; do
  NAME=${names[$k]}
  GAME_PID=${pids[$k]}
  mapfile -t moments <"$WORK/$NAME.moments"
  last=$((${#moments[@]} - 1))
  for i in "${!moments[@]}"; do
    picture="$WORK/$NAME-window-$i.png"
    [ "$i" -eq "$last" ] && next=$picture || next="$WORK/$NAME-window-$((i + 1)).png"
    begun() { [ -e "$next" ] || ! kill -0 "$GAME_PID" 2>/dev/null; }
    until_true 400 begun || fail "the replay of $NAME took no picture at ${moments[$i]} s in time"
    [ "$i" -eq "$last" ] && expect_exit 0 "the replay of $NAME in the window" 30
    [ -s "$picture" ] || fail "the replay of $NAME ended before ${moments[$i]} s"
    same "$WORK/$NAME-headless-$i.png" "$picture" ||
      fail "the replay of $NAME in the window differs from the headless one at ${moments[$i]} s"
  done
done
echo "ok"
