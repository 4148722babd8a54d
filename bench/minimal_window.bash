# The minimal window program (bench/sdl_minimal_loop.cc), the yardstick of the window benchmarks,
# started under the benchmark's X server. Sourced after tests/sdl_common.bash.

# start_minimal PROGRAM LOG [ARGS...]: starts it, waits for its window and gives it the focus;
# sets MIN_PID and MIN_WID.
start_minimal() {
  local program=$1 log=$2
  shift 2
  "$program" "$@" >"$log" 2>&1 &
  MIN_PID=$!
  MIN_WID=
  for _ in $(seq 100); do
    MIN_WID=$(xdotool search --all --onlyvisible --pid "$MIN_PID" --name '^minimal$' 2>/dev/null | tail -n 1)
    [ -n "$MIN_WID" ] && break
    sleep 0.1
  done
  [ -n "$MIN_WID" ] || fail "the minimal program opened no window"
  xdotool windowfocus --sync "$MIN_WID"
}
