# Shared by the real PC's script tests (tests/sdl_*.sh): a virtual X server of their own, the
# game started in a copy of the data folder, keys typed into its window, pictures of it.
# Source it with BUILD and SRC set; it sets ZOKS, WORK, and cleans up on exit.

# The whole test runs under a time limit: `timeout` sends SIGTERM, which fails it cleanly.
if [ -z "${ZOKS_SDL_TIMED:-}" ]; then
  ZOKS_SDL_TIMED=1 exec timeout -k 10 "${ZOKS_SDL_TEST_LIMIT:-300}" bash "$0" "$@"
fi

BUILD=$(cd "$BUILD" && pwd)
ZOKS="$BUILD/zoks"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zoks-sdl.XXXXXX")
XVFB_PID=
GAME_PID=
GAME_WID=
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The player's own folders of a run without --data are the test's, never the real ones: the
# scores, the settings file and the remembered window of these runs only.
export HOME="$WORK/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME ZOKS_DATA
# F12's notice would stand over the picture the tests compare with F12's pictures: none, but
# where a test looks at it.
export ZOKS_NOTICE_SECONDS=0
CONFIG="$HOME/.config/zoks"
mkdir -p "$CONFIG"
# In sanitizer builds: the system's X, GL and D-Bus libraries that SDL loads (and unloads again)
# leave allocations behind at exit that are not the game's; the other checks stay on.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Real ImageMagick, not a stand-in earlier on PATH.
CONVERT=/usr/bin/convert
IMPORT=/usr/bin/import
COMPARE=/usr/bin/compare
[ -x "$COMPARE" ] || COMPARE=compare
[ -x "$CONVERT" ] || CONVERT=convert
[ -x "$IMPORT" ] || IMPORT=import
PYTHON=/usr/bin/python3
[ -x "$PYTHON" ] || PYTHON=python3

cleanup() {
  [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
# No run may hang a test session: after this long the test fails and cleans up.
trap 'fail "timed out"' TERM

fail() {
  echo "FAIL: $*" >&2
  for f in "$WORK"/*.log; do
    [ -f "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }
  done
  exit 1
}

need_tools() {
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "skipped: Xvfb is not installed (make test installs it)"
    exit 0
  fi
  for tool in xdotool "$IMPORT" "$CONVERT"; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing"
  done
  [ -x "$ZOKS" ] || fail "no game at $ZOKS"
  [ -f "$BUILD/data/Pal.pat" ] || fail "no artwork in $BUILD/data"
}

# Starts a virtual X server on a display number nobody else uses: the server itself picks a
# free one and tells it through a file descriptor, so runs side by side never meet.
start_x() {
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local n=
  named() {
    n=$(head -n 1 "$WORK/display" 2>/dev/null)
    [ -n "$n" ] || ! kill -0 "$XVFB_PID" 2>/dev/null
  }
  until_true 60 named || fail "Xvfb named no display within 60 s"
  [ -n "$n" ] || fail "Xvfb did not start: $(tail -n 3 "$WORK/xvfb.log")"
  export DISPLAY=":$n"
  xdotool getmouselocation >/dev/null 2>&1 || fail "Xvfb does not answer on $DISPLAY"
}

# A script in one piece (without parts): the tools it needs and an X server of its own.
start_whole() {
  need_tools
  start_x
}

# Stops the test's X server (and with it whatever still draws on it).
stop_x() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}

# A script made of independent parts, each a function part_NAME: CTest runs every part as a
# test of its own (script.FILE.NAME, with NAME as the script's third argument), side by side
# with the others; without a name the script runs all its parts in turn, as by hand. Each part
# has an X server of its own.
run_parts() {
  local only=${1:-} names=() name
  mapfile -t names < <(sed -n 's/^part_\([a-z0-9_]*\)() *{.*/\1/p' "$0")
  [ ${#names[@]} -gt 0 ] || fail "$0 has no parts"
  if [ -n "$only" ]; then
    printf '%s\n' "${names[@]}" | grep -qx -- "$only" || fail "$0 has no part $only"
    names=("$only")
  fi
  need_tools
  for name in "${names[@]}"; do
    start_x
    "part_$name"
    [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
    GAME_PID=
    stop_x
  done
  echo "ok"
}

# A fresh copy of the artwork alone: whatever else a player left in the build's data folder
# (scores, screenshots) stays out of the test.
fresh_data() {
  rm -rf "$WORK/data"
  mkdir -p "$WORK/data"
  cp "$BUILD"/data/*.pac "$BUILD"/data/*.pat "$WORK/data/"
}

# A pause that starts no process. The waits below look many times a second; were each look's
# pause a `sleep` of its own, this shell would start thousands of processes in a long test, and
# on a busy machine (process ids run to 32768 and start again) one of them would sooner or later
# get the very id of a game still running in the background: the shell then forgets that game,
# and its exit status with it ("wait: pid ... is not a child of this shell").
exec {NAP_FD}<> <(:)
nap() { read -r -t "$1" -u "$NAP_FD" _ || true; }

# Runs the command (its arguments after the first) again and again until it succeeds, for at
# most $1 seconds of the wall clock however slowly each try goes; fails when time is up.
# A loaded machine makes each try slow, not the wait shorter: what is waited for is what the
# test checks, never a span of time.
until_true() {
  local limit=$1
  shift
  local end=$((${EPOCHREALTIME//[!0-9]/} + limit * 1000000))
  until "$@"; do
    [ "${EPOCHREALTIME//[!0-9]/}" -lt "$end" ] || return 1
    nap 0.05
  done
}

# Waits for the window of the game GAME_PID and sets GAME_WID; empty when the game ended first.
# The window counts once X has mapped it and the game has drawn into it: a window that is there
# and visible, found by the game's own process id and its title.
found_window() {
  GAME_WID=$(xdotool search --all --onlyvisible --pid "$GAME_PID" --name '^zoks( [(]paused[)])?$' 2>/dev/null | tail -n 1)
  [ -n "$GAME_WID" ] || ! kill -0 "$GAME_PID" 2>/dev/null
}
wait_window() {
  GAME_WID=
  until_true 60 found_window || true
}

# Gives the window the focus and waits until X says it has it (the game then gets its keys). A
# window can be made anew while the game starts (SDL does so when the renderer needs another
# kind): focusing the old one then fails, and the game's window is looked for again.
focus_window() {
  for _ in 1 2 3 4 5; do
    if timeout 5 xdotool windowfocus --sync "$GAME_WID" 2>/dev/null; then
      for _ in $(seq 50); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((GAME_WID))" ] && return 0
        nap 0.1
      done
    fi
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its window took the focus"
    wait_window
    [ -n "$GAME_WID" ] || fail "the game's window went away"
  done
  fail "the window does not take the focus"
}

# Waits until the game has taken in the focus and runs again: its title loses "(paused)".
wait_running() {
  running() { [ "$(xdotool getwindowname "$GAME_WID" 2>/dev/null)" = zoks ]; }
  until_true 30 running || fail "the game stayed paused"
}

# Starts openbox on the test's X server and waits until it manages the windows (sets WM_PID).
# Like the game, it is started once more, up to three times, when the X server refused it.
start_openbox() {
  local attempt
  managing() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || ! kill -0 "$WM_PID" 2>/dev/null
  }
  for attempt in 1 2 3; do
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    until_true 60 managing || fail "openbox did not start within 60 s"
    kill -0 "$WM_PID" 2>/dev/null && return 0
    grep -q 'Failed to open the display' "$WORK/openbox.log" || fail "openbox ended: $(cat "$WORK/openbox.log")"
    echo "note: the X server refused openbox ($(tail -n 1 "$WORK/openbox.log")); starting it again" >&2
    sleep 1
  done
  fail "openbox found no display three times"
}

# Starts the game with the given options in the background (GAME_PID), its messages in
# $WORK/game.log: in the data copy, which is then its one folder for everything (--data), or in
# START_DIR with the options alone.
launch_game() {
  local where=("--data" "$WORK/data")
  [ -n "${START_DIR:-}" ] && where=()
  (cd "${START_DIR:-$WORK/data}" && exec "$ZOKS" "${where[@]}" "$@") >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
}

# What a game started by launch_game said before it ended.
said_in_log() { cat "$WORK/game.log"; }

# open_window LAUNCH SAID [OPTIONS...]: starts the game through the function LAUNCH with the
# options and waits for its window (sets GAME_WID). A busy machine now and then refuses a new X
# connection for a moment: the game then says (the function SAID prints what it said) that there
# is no display, and is started once more, up to three times.
open_window() {
  local launch=$1 said=$2 attempt words
  shift 2
  for attempt in 1 2 3; do
    "$launch" "$@"
    wait_window
    [ -n "$GAME_WID" ] && return 0
    if kill -0 "$GAME_PID" 2>/dev/null; then
      fail "no window appeared within 60 s; the X server's windows named zoks: $(xwininfo -root -tree 2>/dev/null | grep -i zoks | tr -s ' ' | head -n 5)"
    fi
    wait "$GAME_PID"
    GAME_PID=
    words=$("$said")
    grep -q '^zoks: no display' <<<"$words" || fail "the game ended before its window opened: $words"
    echo "note: the X server refused the game ($words); starting it again" >&2
    sleep 1
  done
  fail "the game found no display three times"
}

# Starts the game as launch_game does, waits for its window, gives it the focus and waits until
# it has drawn.
start_game() {
  open_window launch_game said_in_log "$@"
  focus_window
  wait_drawn
}

# Waits until the game has drawn into its window: something on it is not black (the start-up
# question's text, or the title fading in).
wait_drawn() {
  local limit=${1:-30}
  drawn() {
    shot "$WORK/drawn.png"
    [ "$("$CONVERT" "$WORK/drawn.png" -format '%[fx:maxima.r+maxima.g+maxima.b>0]' info:)" = 1 ]
  }
  until_true "$limit" drawn || fail "the window stayed black for $limit s"
}

keys() { xdotool key --delay 120 "$@"; }

# The window's size as WxH.
geometry() { xdotool getwindowgeometry "$GAME_WID" | sed -n 's/.*Geometry: //p'; }

# Answers the start-up question with C (colour) and waits for the title's picture.
answer_colour() {
  keys c Return
  wait_picture
}

# From the title: starts level 1 and drops every column straight down the middle, which fills
# the well's middle within seconds; returns once the score board asks a name.
play_to_full_well() {
  keys Return
  drop_to_full_well
}

# In play: drops columns straight down, which fills the well, until the score board asks the
# name of a new best score; fails after $1 seconds (120 when not given).
drop_to_full_well() {
  drop_and_look() {
    keys Down
    name_cursor_at 0
  }
  until_true "${1:-120}" drop_and_look || fail "the score board did not ask a name"
}

# Whether the score board (a 640 x 480 picture) shows its name cursor "*" in cell $1 (from 0)
# of its first row, where a new best score is named: the board risen whole (its gold frame at
# the top of the screen, the game's pixel (160, 2), and its navy field at (160, 100)), and the
# cursor's light blue in the cell (the game's x 40 + 8 * $1, y 95).
name_cursor_at() {
  shot "$WORK/board.png"
  local x=$((2 * (40 + 8 * $1)))
  "$CONVERT" "$WORK/board.png" -format '%[fx:p{321,6}.r>0.5 && p{321,6}.b<0.45 &&
    p{321,241}.b>0.2 && p{321,241}.b<0.4 && p{321,241}.r<0.12]' info: | grep -qx 1 &&
    "$CONVERT" "$WORK/board.png" -crop "16x19+$x+229" -format '%[fx:maxima.b>0.6]' info: |
    grep -qx 1
}

# Whether the score board (a 640 x 480 picture) asks whether to play again: its question, which
# the game writes in changing colours at the game's (39, 169) once it takes the answer, is on
# the field below the table.
asks_play_again() {
  shot "$WORK/question.png"
  "$CONVERT" "$WORK/question.png" -crop 500x36+80+410 -format '%[fx:maxima>0.5]' info: | grep -qx 1
}

# Types a name into the score board's first row letter by letter, as a player does, and waits
# until the board has taken every letter: its cursor stands after them.
type_name() {
  xdotool type --delay 150 "$1"
  until_true 30 name_cursor_at "${#1}" || fail "the score board did not take the name $1"
}

# Waits for the game to end; sets STATUS. Fails after the given seconds.
wait_game() {
  local limit=${1:-20}
  ended() { ! kill -0 "$GAME_PID" 2>/dev/null; }
  until_true "$limit" ended || fail "the game did not end within $limit s"
  wait "$GAME_PID"
  STATUS=$?
  GAME_PID=
}

# Waits for the game to end (within $3 seconds, 30 when not given) and fails unless it ended
# with the status $1; $2, when given, names what was tried in the message.
expect_exit() {
  wait_game "${3:-30}"
  [ "$STATUS" -eq "$1" ] || fail "${2:+$2: }status $STATUS"
}

# Esc on the title: the run ends with status 0. $1 as for expect_exit.
leave_from_title() {
  keys Escape
  expect_exit 0 "${1:-}"
}

# The score table as Score.dat holds it: five records of 14 bytes, each a score (two bytes, low
# first) and a name of 12 characters filled up with blanks.
TABLE_BYTES=70

# Writes into the folder $1 (the data copy when not given) a table of five entries below any
# game's score, so a game played always enters it and the board asks its name.
low_table() {
  "$PYTHON" -c 'import struct, sys
sys.stdout.buffer.write(b"".join(struct.pack("<h", -1 - k) + b"Nobody      " for k in range(5)))' \
    >"${1:-$WORK/data}/Score.dat"
}

# Whether the file $1 is a whole table of five records and nothing more.
whole_table() { [ "$(stat -c %s "$1" 2>/dev/null)" = "$TABLE_BYTES" ]; }

# The first record of the table $1 as "SCORE NAME", the name without the blanks that fill it up.
first_entry() {
  "$PYTHON" -c 'import struct, sys
d = open(sys.argv[1], "rb").read()
print(struct.unpack("<h", d[:2])[0], d[2:14].decode("latin-1").rstrip(" "))' "$1"
}

# Fails with the message $3 (and the table's first bytes) unless the first entry of the table $1
# is named $2.
expect_first_name() {
  head -c 14 "$1" | tail -c 12 | grep -q "^$2 *\$" || fail "$3: $(xxd "$1" | head -n 1)"
}

# Fails unless the data copy's Score.dat was saved since its inode was $1: a save writes a new
# file and renames it over the old one. $2 names what was tried in the message.
expect_saved_since() {
  [ "$(inode "$WORK/data/Score.dat")" != "$1" ] || fail "$2: the score table was not saved"
}

# Sets AT: the simulated moment of the F12 screenshot that the key script $1 noted.
screenshot_moment() {
  AT=$(sed -n 's/^# screenshot at \([0-9.]*\) .*/\1/p' "$1")
  [ -n "$AT" ] || fail "the screenshot's moment is not in the key script"
}

# The game on the headless PC in the data copy with the given options (a recorded key script,
# its seed, when to stop, what to write): its messages go to $WORK/replay.log; gives its status.
replay_headless() {
  (cd "$WORK/data" && timeout 60 "$ZOKS" --headless --data "$WORK/data" "$@") >"$WORK/replay.log" 2>&1
}

# A picture of the game's window.
shot() { "$IMPORT" -window "$GAME_WID" "$1" 2>/dev/null || fail "no picture of the window"; }

# The colour of a window pixel as "r,g,b" (0 to 255).
pixel() {
  "$CONVERT" "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:
}

# Window pixel of the centre of the game's pixel (x, y), for a 640 x 480 window (--scale 2).
wx() { echo $(($1 * 2 + 1)); }
wy() { echo $((($1 * 480 + 240) / 200)); }
game_pixel() { pixel "$1" "$(wx "$2")" "$(wy "$3")"; }

# Waits until the game's pixel (x, y) is not black; fails after the given seconds.
wait_lit() {
  local x=$1 y=$2 limit=${3:-15}
  for _ in $(seq $((limit * 4))); do
    shot "$WORK/wait.png"
    [ "$(game_pixel "$WORK/wait.png" "$x" "$y")" != "0,0,0" ] && return 0
    nap 0.25
  done
  fail "pixel ($x, $y) stayed black for $limit s"
}

# Asks the window to close, as a window manager does when its close button is pressed.
close_window() {
  "$PYTHON" - "$GAME_WID" <<'PY' || fail "could not send the close request"
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class Message(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("message", Message), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("cannot open the display")
window = int(sys.argv[1], 0)
e = Event()
e.message.type = 33  # ClientMessage
e.message.window = window
e.message.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.message.format = 32
e.message.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, window, 0, 0, ctypes.byref(e))
x.XFlush(d)
x.XCloseDisplay(d)
PY
}

# Waits until the window shows a picture (its mean level above 2 %) that has stopped changing
# (a fade has ended): two pictures a quarter second apart are the same.
wait_picture() {
  local limit=${1:-15}
  shot "$WORK/wait0.png"
  for _ in $(seq $((limit * 4))); do
    nap 0.25
    shot "$WORK/wait.png"
    if [ "$("$CONVERT" "$WORK/wait.png" -format '%[fx:mean>0.02]' info:)" = 1 ] &&
      same "$WORK/wait0.png" "$WORK/wait.png"; then
      return 0
    fi
    mv "$WORK/wait.png" "$WORK/wait0.png"
  done
  fail "the window showed no still picture within $limit s"
}

# F12, and the picture it wrote, moved to $1 once the game has said that it is written whole.
f12_screenshot() {
  local before
  before=$(grep -c '^zoks: screenshot ' "$WORK/game.log")
  rm -f "$WORK"/data/zoks-*.png
  keys F12
  told() { [ "$(grep -c '^zoks: screenshot ' "$WORK/game.log")" -gt "$before" ]; }
  until_true 30 told || true
  mv "$WORK"/data/zoks-*.png "$1" 2>/dev/null || fail "${how:-}: F12 wrote no picture"
}

# Whether two pictures have the same pixels.
same() {
  [ "$("$COMPARE" -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}

# The inode of a file: a file saved through a renamed temporary file gets a new one.
inode() { stat -c %i "$1" 2>/dev/null; }
