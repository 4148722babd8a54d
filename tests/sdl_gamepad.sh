#!/bin/bash
# A gamepad on the real PC: tests/sdl_gamepad.cc, built here against the game's libraries, plugs
# SDL's virtual gamepad into a running PC and presses its buttons. The d-pad gives the arrows
# (E0h with their scan codes, which the poll gives as 0 and the scan code), A Space, B Esc, Start
# Enter, Back the sound switch's S, Y and X the answers y and n, Guide F1, the shoulders the help's
# pages; a held d-pad repeats. Bound as the settings bind them (pad.drop = a), the buttons do
# their new actions and the old ones no longer. Args: BUILD_DIR SOURCE_DIR.
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"
need_tools
[ -f "$BUILD/libzoks_sdl.a" ] || fail "no libzoks_sdl.a in $BUILD"
flags=()
grep -q '^ZOKS_SANITIZE:BOOL=ON' "$BUILD/CMakeCache.txt" 2>/dev/null &&
  flags=(-fsanitize=address,undefined -fno-omit-frame-pointer)
# shellcheck disable=SC2046
c++ -std=c++20 "${flags[@]}" -I"$SRC" $(pkg-config --cflags sdl2) "$SRC/tests/sdl_gamepad.cc" \
  "$BUILD/libzoks_sdl.a" "$BUILD/libzoks_platform.a" $(pkg-config --libs sdl2 libpng) \
  -o "$WORK/gamepad" 2>"$WORK/build.log" || fail "the gamepad check does not build: $(head -n 5 "$WORK/build.log")"
start_x
(cd "$WORK" && timeout 60 ./gamepad) >"$WORK/gamepad.log" 2>&1 || fail "the gamepad check failed: $(cat "$WORK/gamepad.log")"
want='plugged in: none
A: 20
B: 1B
Start: 0D
Up: 0048
Down: 0050
Left: 004B
Right: 004D
X: 6E
Y: 79
Back: 73
Guide: 003B
LeftShoulder: 70
RightShoulder: 6E
Misc1: none'
got=$(grep -v '^held\|^released' "$WORK/gamepad.log")
[ "$got" = "$want" ] || fail "gamepad keys:
$got
wanted:
$want"
held=$(sed -n 's/^held Left: //p' "$WORK/gamepad.log")
case "$held" in 004B\ 004B*) ;; *) fail "a held d-pad does not repeat: $held" ;; esac
[ -z "$(echo "$held" | tr ' ' '\n' | grep -v '^004B$')" ] || fail "a held d-pad gave other keys: $held"
grep -qx 'released: none' "$WORK/gamepad.log" || fail "the d-pad repeats after it was let go"

# A pad SDL does not know, mapped in the player's gamecontrollerdb.txt: its buttons give the keys
# of the buttons they are mapped to, the file's bad line is named, and the lines taken counted.
(cd "$WORK" && timeout 60 ./gamepad --mapped "$WORK/gamecontrollerdb.txt") >"$WORK/mapped.log" 2>&1 ||
  fail "the mapped gamepad check failed: $(cat "$WORK/mapped.log")"
for line in 'known before: no' 'button 0: 20' 'button 1: 1B' \
  "zoks: $WORK/gamecontrollerdb.txt:2: not a mapping (GUID,name,button:input,...); the line is skipped" \
  "zoks: $WORK/gamecontrollerdb.txt: 1 gamepad mappings taken"; do
  grep -qxF "$line" "$WORK/mapped.log" || fail "mapped pad: no '$line' in $(cat "$WORK/mapped.log")"
done
# A folder in the file's place is named; the pad stays unknown.
mkdir "$WORK/folder.txt"
(cd "$WORK" && timeout 60 ./gamepad --mapped "$WORK/folder.txt") >"$WORK/folder.log" 2>&1 ||
  fail "the gamepad check with a folder failed: $(cat "$WORK/folder.log")"
grep -qxF "zoks: the gamepad mappings $WORK/folder.txt is a folder; it is not used" "$WORK/folder.log" ||
  fail "a folder in the mappings' place was not named: $(cat "$WORK/folder.log")"
grep -qx 'button 0: none' "$WORK/folder.log" || fail "an unmapped pad gave keys: $(cat "$WORK/folder.log")"

# Bound otherwise: A drops, the d-pad's down turns, Misc1 answers yes; a drop held on A repeats.
(cd "$WORK" && timeout 60 ./gamepad pad.drop=a pad.rotate=dpdown pad.yes=misc1) >"$WORK/bound.log" 2>&1 ||
  fail "the gamepad check failed: $(cat "$WORK/bound.log")"
for line in 'A: 0050' 'Down: 20' 'Misc1: 79' 'Y: none' 'B: 1B'; do
  grep -qx "$line" "$WORK/bound.log" || fail "bound buttons: no '$line' in $(cat "$WORK/bound.log")"
done
echo "ok"
