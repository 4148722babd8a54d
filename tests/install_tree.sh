#!/usr/bin/env bash
# `cmake --install` into a folder of its own: every file in its place, the menu entry, the
# AppStream metainfo and the manual pages pass their validators, and the installed game plays
# from any current folder, finding its artwork beside itself and keeping the scores in the
# player's XDG folder. The build's own program, run from /, finds its artwork too.
# Args: BUILD_DIR SOURCE_DIR.
set -uo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zoks-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
prefix="$work/prefix with space"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(tail -n 20 "$work/install.log")"

want=(bin/zoks bin/zoks-art share/applications/zoks.desktop share/man/man6/zoks.6.gz
  share/man/man1/zoks-art.1.gz share/doc/zoks/copyright share/doc/zoks/changelog.gz)
for f in Pal.pat Pic1.pac Pic2.pac Pic3.pac Pic4.pac Pic5.pac Pic6.pac Ball.pac Ball26.pac Box.pac \
  Gscr.pac Sboard.pac; do
  want+=("share/games/zoks/$f")
done
# The demo games the idle title plays go with the artwork.
src=$(cd "$2" && pwd)
for demo in "$src"/demos/Demo*.keys; do want+=("share/games/zoks/$(basename "$demo")"); done
for size in 16 22 24 32 48 64 128 256; do want+=("share/icons/hicolor/${size}x${size}/apps/zoks.png"); done
for f in "${want[@]}"; do [[ -f "$prefix/$f" ]] || fail "the install has no $f"; done
# Only the artwork goes with it: nothing a player left in the build's data folder.
extra=$(ls "$prefix/share/games/zoks" | grep -vE '^(Pal\.pat|Pic[1-6]\.pac|Ball(26)?\.pac|Box\.pac|Gscr\.pac|Sboard\.pac|Demo[0-9]+\.keys)$')
[[ -z $extra ]] || fail "the artwork folder also holds: $extra"
for size in 16 22 24 32 48 64 128 256; do
  got=$(python3 - "$prefix/share/icons/hicolor/${size}x${size}/apps/zoks.png" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
w, h, depth, colour = struct.unpack('>IIBB', data[16:26])
print(f"{w}x{h} {depth} {colour}")
PY
  )
  [[ $got == "${size}x${size} 8 6" ]] || fail "the ${size} px icon is $got, not ${size}x${size} RGBA"
done

desktop-file-validate "$prefix/share/applications/zoks.desktop" || fail "desktop-file-validate"
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[[ -f ${metainfo[0]} ]] || fail "no metainfo in share/metainfo"
appstreamcli validate --no-net --pedantic "${metainfo[0]}" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli: $(cat "$work/appstream.log")"
grep -q '<screenshot' "${metainfo[0]}" || fail "the metainfo has no screenshot"
grep -q '<launchable type="desktop-id">zoks.desktop</launchable>' "${metainfo[0]}" ||
  fail "the metainfo does not launch zoks.desktop"
for page in man6/zoks.6.gz man1/zoks-art.1.gz; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/$page" 2>"$work/man.err") ||
    fail "man -l $page failed: $(cat "$work/man.err")"
  [[ -s $work/man.err ]] && fail "man -l $page warns: $(cat "$work/man.err")"
  grep -q '^NAME' <<<"$out" || fail "man -l $page shows no NAME section"
done
out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man6/zoks.6.gz" 2>/dev/null)
for section in OPTIONS KEYS FILES 'EXIT STATUS' 'BAD INPUT'; do
  grep -q "^$section" <<<"$out" || fail "zoks.6 has no $section section"
done

# The installed game from another folder, in a fresh home.
mkdir -p "$work/elsewhere" "$work/home"
printf '3 Esc\n' >"$work/keys.txt"
status=0
(cd "$work/elsewhere" && env -u ZOKS_DATA -u XDG_DATA_HOME HOME="$work/home" \
  "$prefix/bin/zoks" --headless --monitor C --keys "$work/keys.txt") >"$work/run.log" 2>&1 || status=$?
[[ $status -eq 0 ]] || fail "the installed zoks ended with status $status: $(cat "$work/run.log")"
[[ ! -s $work/run.log ]] || fail "the installed zoks said: $(cat "$work/run.log")"
[[ $(stat -c %s "$work/home/.local/share/zoks/Score.dat" 2>/dev/null) -eq 70 ]] ||
  fail "no 70-byte Score.dat in the home's .local/share/zoks"
[[ -z $(ls -A "$work/elsewhere") ]] || fail "the game wrote into the folder it was started in"
# XDG_DATA_HOME moves it.
status=0
(cd / && env -u ZOKS_DATA HOME="$work/home" XDG_DATA_HOME="$work/xdg" \
  "$prefix/bin/zoks" --headless --monitor C --keys "$work/keys.txt") >"$work/run.log" 2>&1 || status=$?
[[ $status -eq 0 && -f $work/xdg/zoks/Score.dat ]] || fail "with XDG_DATA_HOME: status $status, $(cat "$work/run.log")"

# The build's program from /, its artwork beside it; switched off before anything is saved.
status=0
(cd / && env -u ZOKS_DATA -u XDG_DATA_HOME HOME="$work/home2" \
  "$build/zoks" --headless --monitor C --until 3) >"$work/run.log" 2>&1 || status=$?
[[ $status -eq 124 ]] || fail "build/zoks from /: status $status: $(cat "$work/run.log")"
grep -q 'cannot read\|no artwork' "$work/run.log" && fail "build/zoks from / found no artwork: $(cat "$work/run.log")"
echo "install: ok"
