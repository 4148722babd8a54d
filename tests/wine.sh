#!/usr/bin/env bash
# zoks for Windows under Wine: the unit tests built for Windows, the golden runs replayed by
# zoks.exe, a game in its window, the installer and its uninstaller, and the bad input Windows
# can give (a read-only table, two games at once). Usage: wine.sh BUILD SRC [PART], BUILD being
# the native build (its zoks is the yardstick); the Windows build is $ZOKS_WINDOWS_BUILD (make
# test sets it to build-win). Skipped (status 77), saying why, where there is no Windows build
# or no Wine.
#
# Every part shares one Wine prefix in BUILD/wine (made once, offline, under a lock) and one
# wineserver kept alive for the run; the player's home there is the test's own, with a null
# sound device. Wine's output goes to files: its helper processes keep a pipe open.
set -uo pipefail
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
PART=${3:-}

if [ -z "${ZOKS_WINE_TIMED:-}" ]; then
  ZOKS_WINE_TIMED=1 exec timeout -k 10 "${ZOKS_WINE_TEST_LIMIT:-600}" bash "$0" "$@"
fi

skip() {
  echo "skipped: $*"
  exit 77
}

WIN=${ZOKS_WINDOWS_BUILD:-}
[ -n "$WIN" ] || skip "no Windows build is configured (make windows builds one; make test sets ZOKS_WINDOWS_BUILD)"
[ -x "$WIN/zoks.exe" ] || skip "no zoks.exe in $WIN (make windows builds it)"
WINE=$(command -v wine || true)
[ -n "$WINE" ] || skip "Wine is not installed (make test installs it)"
PYTHON=/usr/bin/python3
[ -x "$PYTHON" ] || PYTHON=python3

WORK=$(mktemp -d "${TMPDIR:-/tmp}/zoks-wine.XXXXXX")
GAME_PID=
XVFB_PID=
OWN_PREFIX=
cleanup() {
  [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
  # A prefix of the part's own goes with its wineserver.
  [ -n "$OWN_PREFIX" ] && WINEPREFIX="$OWN_PREFIX" wineserver -k >/dev/null 2>&1 </dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'fail "timed out"' TERM

fail() {
  echo "FAIL: $*" >&2
  for f in "$WORK"/*.log; do
    [ -f "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }
  done
  exit 1
}

# --- The prefix ----------------------------------------------------------------------------------

WINE_DIR="$BUILD/wine"
export WINEPREFIX="$WINE_DIR/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="$WINE_DIR/home"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"

# Makes the prefix once (the parts wait for each other here) and starts the one wineserver,
# which stays a minute after its last program so that the parts that follow find it running.
prepare_prefix() {
  printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
  (
    flock 9
    if [ ! -e "$WINE_DIR/.ready" ]; then
      rm -rf "$WINEPREFIX"
      "$WINE" wineboot -i >"$WINE_DIR/boot.log" 2>&1 </dev/null || exit 1
      wineserver -w >/dev/null 2>&1 </dev/null
      touch "$WINE_DIR/.ready"
    fi
  ) 9>"$WINE_DIR.lock" || fail "Wine could not make its prefix; see $WINE_DIR/boot.log"
  wineserver -p60 >/dev/null 2>&1 </dev/null
  APPDATA_DIR=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | grep -v /Public/ | head -n 1)
  [ -n "$APPDATA_DIR" ] || fail "the prefix has no user profile"
  LOCAL_DIR=$(dirname "$APPDATA_DIR")/Local
}

# Runs a Windows program under Wine with its output in the file $1; gives its exit status.
run_wine() {
  local log=$1
  shift
  "$WINE" "$@" >"$log" 2>&1 </dev/null
}

# A fresh copy of the artwork alone in $1.
fresh_data() {
  rm -rf "$1"
  mkdir -p "$1"
  cp "$BUILD"/data/*.pac "$BUILD"/data/*.pat "$1/"
}

TABLE_BYTES=70

# A table of the records "SCORE:NAME ..." (five at most; the places left are zero bytes) into $1.
write_table() {
  local file=$1
  shift
  "$PYTHON" -c 'import struct, sys
out = b"".join(struct.pack("<h", int(e.split(":")[0])) + e.split(":", 1)[1].encode().ljust(12)
               for e in sys.argv[2:])
open(sys.argv[1], "wb").write(out.ljust(70, b"\0"))' "$file" "$@"
}

hex_of() { "$PYTHON" -c 'import sys; print(open(sys.argv[1], "rb").read().hex() or "-")' "$1"; }

# The 64-bit FNV-1a of a file, as the golden runs keep the WAV's.
fnv_of() {
  "$PYTHON" -c 'import sys
h = 0xcbf29ce484222325
for b in open(sys.argv[1], "rb").read():
    h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff
print("%016x" % h)' "$1"
}

golden_value() { sed -n "s/^$2 //p" "$SRC/tests/golden/$1.golden"; }

# --- The parts -----------------------------------------------------------------------------------

# The unit tests that are not about Linux, built for Windows.
part_unit() {
  [ -x "$WIN/zoks_tests.exe" ] || fail "no zoks_tests.exe in $WIN"
  (cd "$WIN" && run_wine "$WORK/unit.log" ./zoks_tests.exe --gtest_brief=1)
  local status=$?
  grep -E '^\[  (PASSED|FAILED) ' "$WORK/unit.log"
  [ "$status" -eq 0 ] || fail "zoks_tests.exe: status $status"
}

# A golden run replayed by zoks.exe --headless, and by the native zoks: the table, the sound and
# the exit status are those the recording keeps, and every screenshot is the native one, byte
# for byte. $1 the run, $2 its seed, $3 its --monitor answer (- for none), $4 when to switch off,
# $5 the moments of the screenshots, then the table it starts with.
golden() {
  local name=$1 seed=$2 monitor=$3 until=$4 moments=$5
  shift 5
  local options=(--headless --seed "$seed" --until "$until" --keys "$SRC/tests/golden/$name.keys"
    --wav sound.wav)
  [ "$monitor" != - ] && options+=(--monitor "$monitor")
  local at
  for at in $moments; do options+=(--screenshot-at "$at:shot-$at.png"); done
  local side
  for side in native windows; do
    fresh_data "$WORK/$side"
    [ $# -gt 0 ] && write_table "$WORK/$side/Score.dat" "$@"
  done
  (cd "$WORK/native" && timeout 120 "$BUILD/zoks" --data . "${options[@]}") >"$WORK/native.log" 2>&1
  local native=$?
  (cd "$WORK/windows" && run_wine "$WORK/windows.log" "$WIN/zoks.exe" --data . "${options[@]}")
  local windows=$?
  [ "$windows" -eq "$(golden_value "$name" exit)" ] ||
    fail "$name: zoks.exe ended with status $windows, the recording with $(golden_value "$name" exit)"
  [ "$native" -eq "$windows" ] || fail "$name: the native zoks ended with $native, zoks.exe with $windows"
  local score=-
  [ -e "$WORK/windows/Score.dat" ] && score=$(hex_of "$WORK/windows/Score.dat")
  [ "$score" = "$(golden_value "$name" score)" ] ||
    fail "$name: Score.dat is $score, the recording has $(golden_value "$name" score)"
  [ "$(fnv_of "$WORK/windows/sound.wav")" = "$(golden_value "$name" wav)" ] ||
    fail "$name: the WAV differs from the recording's"
  for at in $moments; do
    cmp -s "$WORK/native/shot-$at.png" "$WORK/windows/shot-$at.png" ||
      fail "$name: the screenshot at $at s differs from the native one"
  done
  diff "$WORK/native.log" "$WORK/windows.log" >/dev/null ||
    fail "$name: zoks.exe said other things than the native zoks"
  echo "$name: status $windows, table, sound and $(wc -w <<<"$moments") screenshots as recorded"
}

part_golden_title_help() { golden title-help 1 - 60 "0.5 2.9 3.6 4.6 7.0"; }
part_golden_mono_chains_name() { golden mono-chains-name 11 - 260 "20.0 31.8 178.0 185.0 193.0"; }
part_golden_levels_esc() {
  golden levels-esc 23 C 200 "20.0 40.5 80.0 96.0" 3000:Ada 2000:Grace 500:Bo 100:Cy 50:Di
}
part_golden_long_600() { golden long-600 600 C 610 "50.0 300.0 598.0"; }

# A read-only Score.dat is read, named as not writable at once, and left as it was; status 1.
part_read_only_table() {
  fresh_data "$WORK/data"
  write_table "$WORK/data/Score.dat" 900:Ann 800:Bo 700:Cy 600:Di 500:Ed
  chmod a-w "$WORK/data/Score.dat"
  local before
  before=$(hex_of "$WORK/data/Score.dat")
  (cd "$WORK/data" && run_wine "$WORK/game.log" "$WIN/zoks.exe" --data . --headless --seed 11 \
    --keys "$SRC/tests/golden/mono-chains-name.keys" --until 260)
  local status=$?
  [ "$status" -eq 1 ] || fail "status $status, not 1"
  grep -q 'Score.dat is not writable' "$WORK/game.log" || fail "no warning that Score.dat is read-only"
  grep -q 'cannot save the scores' "$WORK/game.log" || fail "no message that the scores were not saved"
  [ "$(hex_of "$WORK/data/Score.dat")" = "$before" ] || fail "the read-only table changed"
  echo "read-only table: status 1, named, unchanged"
}

# Two games saving into one folder at the same moment: both entries are kept.
part_two_games_at_once() {
  fresh_data "$WORK/data"
  write_table "$WORK/data/Score.dat" -5:A -6:B -7:C -8:D -9:E
  local a b
  (cd "$WORK/data" && run_wine "$WORK/one.log" "$WIN/zoks.exe" --data . --headless --seed 11 \
    --keys "$SRC/tests/golden/mono-chains-name.keys" --until 260) &
  a=$!
  (cd "$WORK/data" && run_wine "$WORK/two.log" "$WIN/zoks.exe" --data . --headless --seed 11 \
    --keys "$SRC/tests/golden/mono-chains-name.keys" --until 260) &
  b=$!
  wait "$a" || fail "the first game: status $?"
  wait "$b" || fail "the second game: status $?"
  local names
  names=$("$PYTHON" -c 'import sys
d = open(sys.argv[1], "rb").read()
print(len(d), sum(d[i + 2:i + 14].rstrip(b" ") == b"Ann Lee" for i in range(0, 70, 14)))' \
    "$WORK/data/Score.dat")
  [ "$names" = "70 2" ] || fail "the table after two games (bytes, entries of Ann Lee): $names"
  ls "$WORK/data" | grep -q 'tmp-' && fail "a temporary file was left: $(ls "$WORK/data")"
  echo "two games at once: both entries kept"
}

# The installer installs silently for this user alone; the installed game plays a headless game
# into %APPDATA%\zoks; the uninstaller removes everything it installed and leaves the scores.
part_installer() {
  local setup
  setup=$(ls "$WIN"/zoks-*-setup.exe 2>/dev/null | head -n 1)
  [ -n "$setup" ] || fail "no installer in $WIN (make windows makes it)"
  local installed="$LOCAL_DIR/Programs/zoks" menu="$APPDATA_DIR/Microsoft/Windows/Start Menu/Programs"
  rm -rf "$installed" "$APPDATA_DIR/zoks" "$menu/zoks.lnk"
  run_wine "$WORK/setup.log" "$setup" /S || fail "the installer: status $?"
  local file
  for file in zoks.exe zoks-art.exe README.txt uninstall.exe data/Pal.pat data/Sboard.pac; do
    [ -f "$installed/$file" ] || fail "the installer put no $file into $installed"
  done
  [ -f "$menu/zoks.lnk" ] || fail "no Start-menu entry"
  run_wine "$WORK/reg.log" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\zoks' ||
    fail "zoks is not among this user's installed programs"
  (cd "$WORK" && run_wine "$WORK/game.log" "$installed/zoks.exe" --headless --seed 11 \
    --keys "$SRC/tests/golden/mono-chains-name.keys" --until 260) ||
    fail "the installed game: status $?"
  [ "$(hex_of "$APPDATA_DIR/zoks/Score.dat")" = "$(golden_value mono-chains-name score)" ] ||
    fail "the installed game's table in %APPDATA%\\zoks is not the recorded one"
  # The uninstaller copies itself away and ends at once; what it removes goes a moment later.
  run_wine "$WORK/uninstall.log" "$installed/uninstall.exe" /S || fail "the uninstaller: status $?"
  for _ in $(seq 100); do
    [ -e "$installed" ] || break
    sleep 0.1
  done
  [ -e "$installed" ] && fail "the uninstaller left $(find "$installed" | tr '\n' ' ')"
  [ -e "$menu/zoks.lnk" ] && fail "the uninstaller left the Start-menu entry"
  run_wine "$WORK/reg.log" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\zoks' &&
    fail "the uninstaller left zoks among the installed programs"
  [ "$(hex_of "$APPDATA_DIR/zoks/Score.dat")" = "$(golden_value mono-chains-name score)" ] ||
    fail "the uninstaller did not leave the scores as they were"
  echo "installer: installed, played, uninstalled; the scores stay"
}

# Waits (up to 30 s) until the window $1 shows a picture that is not all black and has not
# changed for half a second.
wait_still() {
  local last= now
  for _ in $(seq 150); do
    now=$(/usr/bin/import -window "$1" rgb:- 2>/dev/null | md5sum | cut -c1-32)
    if [ -n "$last" ] && [ "$now" = "$last" ] &&
      /usr/bin/import -window "$1" -format '%[fx:maxima.r+maxima.g+maxima.b>0]' info: 2>/dev/null |
      grep -q 1; then
      return 0
    fi
    last=$now
    sleep 0.5
  done
  return 1
}

# The game in its window on a virtual X server: a game played with xdotool's keys and recorded,
# an F12 screenshot equal to the one the headless replay of the recording takes at that moment,
# and the table saved in %APPDATA%\zoks.
part_window() {
  command -v Xvfb >/dev/null || skip "Xvfb is not installed (make test installs it)"
  command -v xdotool >/dev/null || skip "xdotool is not installed (make test installs it)"
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local n=
  for _ in $(seq 100); do
    n=$(head -n 1 "$WORK/display" 2>/dev/null)
    [ -n "$n" ] && break
    sleep 0.1
  done
  [ -n "$n" ] || fail "Xvfb named no display"
  export DISPLAY=":$n"
  # Wine's desktop belongs to its wineserver and shows on the display of the program that started
  # it: the window needs a server of its own, so a copy of the prefix of its own.
  # The parts beside this one change the shared prefix while it is copied: the unit tests' scratch
  # folders come and go in Temp, the installer's part installs and removes zoks and its menu
  # entry, the golden parts save their tables. None of that belongs in this part's prefix, and a
  # file that goes away while it is copied is left out rather than failing the copy.
  OWN_PREFIX="$WORK/prefix"
  mkdir -p "$OWN_PREFIX"
  # tar says 1 for a file that changed while it was read, which is what is expected here.
  (
    tar -C "$WINEPREFIX" -cf - --ignore-failed-read --warning=no-file-changed \
      --warning=no-file-removed --exclude='./drive_c/users/*/Temp/*' \
      --exclude='./drive_c/users/*/AppData/Roaming/zoks' \
      --exclude='./drive_c/users/*/AppData/Local/Programs/zoks' \
      --exclude='./drive_c/users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/zoks.lnk' \
      . 2>"$WORK/prefix-copy.log" | tar -C "$OWN_PREFIX" -xf - 2>>"$WORK/prefix-copy.log"
    status=("${PIPESTATUS[@]}")
    [ "${status[0]}" -le 1 ] && [ "${status[1]}" -eq 0 ]
  ) || fail "cannot copy the Wine prefix: $(tail -n 3 "$WORK/prefix-copy.log")"
  APPDATA_DIR=$OWN_PREFIX${APPDATA_DIR#"$WINEPREFIX"}
  export WINEPREFIX="$OWN_PREFIX"
  wineserver -p >/dev/null 2>&1 </dev/null
  rm -rf "$APPDATA_DIR/zoks"
  mkdir -p "$APPDATA_DIR/zoks"
  write_table "$APPDATA_DIR/zoks/Score.dat" -1:Nobody -2:Nobody -3:Nobody -4:Nobody -5:Nobody
  fresh_data "$WORK/data"
  cp "$WIN/zoks.exe" "$WORK/"
  (cd "$WORK" && exec "$WINE" ./zoks.exe --seed 42 --monitor C --scale 2 --no-pause --screenshot exact \
    --record keys.txt) >"$WORK/game.log" 2>&1 </dev/null &
  GAME_PID=$!
  local wid=
  for _ in $(seq 300); do
    wid=$(xdotool search --onlyvisible --name '^zoks$' 2>/dev/null | tail -n 1)
    [ -n "$wid" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its window opened"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window appeared"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  # The title, a game of level 1 with every column dropped down the middle until the well is
  # full, the name, a picture of the play-again question, and no. The title is there once the
  # window shows a picture that is not black and stays the same for a moment.
  wait_still "$wid" || fail "the title did not come up"
  xdotool key Return
  sleep 2
  local i
  for i in $(seq 10); do
    xdotool key Down
    sleep 1
  done
  sleep 3
  xdotool type --delay 150 "Wine"
  xdotool key Return
  sleep 2
  xdotool key F12
  sleep 1
  xdotool key n
  for _ in $(seq 200); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "the game did not end after the last question"
  wait "$GAME_PID"
  local status=$?
  GAME_PID=
  [ "$status" -eq 0 ] || fail "the window's game ended with status $status"
  local table="$APPDATA_DIR/zoks/Score.dat"
  head -c 14 "$table" | tail -c 12 | grep -q '^Wine *$' ||
    fail "the table in %APPDATA%\\zoks has no Wine first: $(xxd "$table" | head -n 1)"
  local shot
  shot=$(ls "$APPDATA_DIR"/zoks/screenshots/zoks-*.png 2>/dev/null | head -n 1)
  [ -n "$shot" ] || fail "F12 saved no screenshot in %APPDATA%\\zoks\\screenshots"
  local at
  at=$(sed -n 's/^# screenshot at \([0-9.]*\) .*/\1/p' "$WORK/keys.txt")
  [ -n "$at" ] || fail "the recording does not say when the screenshot was taken"
  write_table "$WORK/data/Score.dat" -1:Nobody -2:Nobody -3:Nobody -4:Nobody -5:Nobody
  (cd "$WORK/data" && timeout 60 "$BUILD/zoks" --headless --data . --seed 42 --monitor C \
    --keys "$WORK/keys.txt" --screenshot-at "$at:headless.png") >"$WORK/replay.log" 2>&1 ||
    fail "the headless replay of the recording: status $?"
  cmp -s "$table" "$WORK/data/Score.dat" || fail "the headless replay saved another table"
  cmp -s "$shot" "$WORK/data/headless.png" ||
    fail "the F12 screenshot differs from the headless one at $at s"
  echo "window: a game played and saved in %APPDATA%\\zoks; F12 at $at s as headless"
}

# --- Running -------------------------------------------------------------------------------------

mapfile -t NAMES < <(sed -n 's/^part_\([a-z0-9_]*\)() *{.*/\1/p' "$0")
if [ -n "$PART" ]; then
  printf '%s\n' "${NAMES[@]}" | grep -qx -- "$PART" || fail "$0 has no part $PART"
  NAMES=("$PART")
fi
prepare_prefix
for name in "${NAMES[@]}"; do "part_$name"; done
echo "ok"
