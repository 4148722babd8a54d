#!/bin/bash
# Peak memory (the most resident memory at any moment, VmHWM) of the game, against the goals:
# - headless: a scripted 600-second run (games played to their end, score boards, names typed,
#   play again) on the simulated PC, goal below 16 MiB;
# - in a window under a virtual X server: 20 seconds of a game at --scale 3, against the minimal
#   window program (bench/sdl_minimal_loop.cc) drawing through the same screen code, so on the
#   same renderer, for as long, with as many keys; goal within 10 % of it.
# Usage: bench/window-memory.sh BUILD_DIR [SECONDS]  (SDL_RENDER_DRIVER picks a renderer)
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$(dirname "$0")/.." && pwd)
. "$SRC/tests/sdl_common.bash"
. "$SRC/bench/minimal_window.bash"
SECONDS_TO_PLAY=${2:-20}
need_tools
MINIMAL="$BUILD/sdl_minimal_loop"
[ -x "$MINIMAL" ] || fail "no $MINIMAL: build with ZOKS_BENCH=ON"

peak_kib() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$1/status"; }

# Headless: the keys of a long stretch of play, a key every 0.35 s from the title on.
fresh_data
awk 'BEGIN {
  print "2.0 Enter"
  split("Left Right Down Space Left Down Right Down y Enter Down Down", k, " ")
  for (i = 0; 2.5 + i * 0.35 < 600; i++) printf "%.2f %s\n", 2.5 + i * 0.35, k[i % 12 + 1]
}' >"$WORK/long.keys"
/usr/bin/time -f '%M' -o "$WORK/headless.kib" "$ZOKS" --headless --data "$WORK/data" --seed 1 \
  --monitor C --keys "$WORK/long.keys" --until 600 --screenshot-at "599:$WORK/end.png" \
  >"$WORK/headless.log" 2>&1
status=$?
[ "$status" -eq 124 ] || fail "the headless run ended with status $status, not 124 (switched off)"
headless=$(tail -n 1 "$WORK/headless.kib")
games=$(grep -c . "$WORK/long.keys")
echo "headless, 600 simulated seconds ($games key moments): peak $headless KiB = $(awk -v k="$headless" 'BEGIN { printf "%.1f", k / 1024 }') MiB (goal below 16 MiB)"

start_x
play_keys() {
  local moves=(Left Right Down space Left Right Down) end=$(($(date +%s) + SECONDS_TO_PLAY)) i=0
  while [ "$(date +%s)" -lt "$end" ]; do
    xdotool key "${moves[i % ${#moves[@]}]}"
    i=$((i + 1))
    sleep 0.3
  done
}

fresh_data
start_game --scale 3 --seed 1 --monitor C
wait_picture
keys Return
play_keys
game=$(peak_kib "$GAME_PID")
close_window
wait_game 10

start_minimal "$MINIMAL" "$WORK/minimal.log" --scale 3
play_keys
minimal=$(peak_kib "$MIN_PID")
kill "$MIN_PID"
wait "$MIN_PID" 2>/dev/null

echo "window ($(head -n 1 "$WORK/minimal.log" | sed 's/^sdl_minimal_loop: //')): zoks peak $game KiB, minimal program $minimal KiB: $(awk -v g="$game" -v m="$minimal" 'BEGIN { printf "%+.1f %%", (g - m) * 100 / m }') (goal within 10 %)"
