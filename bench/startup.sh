#!/bin/bash
# Start-up time of the window under a virtual X server: from exec to the window, and to the
# first lit frame in it (the start-up question's text), the median of several runs started one
# after another (bench/startup.py). The sound driver is the caller's SDL_AUDIODRIVER, dummy
# when it is not set, as in the window tests; SDL_RENDER_DRIVER picks a renderer.
# Usage: bench/startup.sh BUILD_DIR [RUNS] [-- GAME OPTIONS]   (default 15 runs)
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$(dirname "$0")/.." && pwd)
. "$SRC/tests/sdl_common.bash"
RUNS=${2:-15}
shift $(($# < 2 ? $# : 2))
[ "${1:-}" = -- ] && shift
need_tools
start_x
fresh_data
echo "SDL_AUDIODRIVER=$SDL_AUDIODRIVER SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-} $*"
"$PYTHON" "$SRC/bench/startup.py" "$RUNS" -- "$ZOKS" --data "$WORK/data" "$@" | tail -n 3
