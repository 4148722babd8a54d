#!/bin/bash
# CPU use of the real PC while a game runs: the game in a window under a virtual X server, a
# scripted stretch of play (a key every 0.4 s), and the process's CPU time (all its threads,
# from /proc/PID/stat) per wall-clock second. The goal is below 0.05.
# Usage: bench/sdl_cpu.sh BUILD_DIR [SECONDS]   (default 60; SOURCE_DIR is this script's parent)
# SDL_RENDER_DRIVER=software (or opengl, ...) picks the renderer; SDL_AUDIODRIVER defaults to
# dummy, which still runs the audio thread and renders every sample.
BUILD=$(cd "$1" && pwd)
SECONDS_TO_PLAY=${2:-60}
SRC=$(cd "$(dirname "$0")/.." && pwd)
. "$SRC/tests/sdl_common.bash"
need_tools
start_x

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

fresh_data
start_game --scale 3 --seed 1
keys c Return
wait_picture
keys Return
sleep 1
game0=$(ticks "$GAME_PID")
x0=$(ticks "$XVFB_PID")
t0=$(date +%s.%N)
moves=(Left Right Left space Right Right Left space Left Right Down)
end=$(($(date +%s) + SECONDS_TO_PLAY))
i=0
while [ "$(date +%s)" -lt "$end" ]; do
  xdotool key "${moves[i % ${#moves[@]}]}"
  i=$((i + 1))
  sleep 0.4
done
game1=$(ticks "$GAME_PID")
x1=$(ticks "$XVFB_PID")
t1=$(date +%s.%N)
shot "$WORK/end.png"
cp "$WORK/end.png" "${TMPDIR:-/tmp}/zoks-sdl-cpu-end.png"
close_window
wait_game 10
awk -v g0="$game0" -v g1="$game1" -v x0="$x0" -v x1="$x1" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
  -v keys="$i" 'BEGIN {
    wall = t1 - t0
    printf "wall %.1f s, %d keys\n", wall, keys
    printf "zoks: %.2f CPU s = %.4f CPU s per wall s (goal below 0.05)\n", (g1 - g0) / hz, (g1 - g0) / hz / wall
    printf "Xvfb (drawing the window): %.4f CPU s per wall s\n", (x1 - x0) / hz / wall
  }'
echo "last picture: ${TMPDIR:-/tmp}/zoks-sdl-cpu-end.png; game exit status $STATUS"
