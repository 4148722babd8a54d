#!/usr/bin/env bash
# An install from a build folder in the state `make play` leaves it (the game and its artwork
# built, not the icons or the manual pages): `cmake --install` builds what is missing and puts
# everything in place, the programs stripped; the package made from the same folder leaves the
# install's manifest as it was; `make uninstall` takes back every file and every folder the
# install made, and leaves a folder that holds someone else's file with that file.
# Exit status 77: skipped, with the reason. Args: BUILD_DIR SOURCE_DIR.
set -uo pipefail
src=$(cd "$2" && pwd)
skip() {
  echo "skipped: $*"
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
grep -q '^ZOKS_SANITIZE:BOOL=ON' "$1/CMakeCache.txt" 2>/dev/null &&
  skip "a sanitizer build installs nothing; the plain build's run of this test covers it"
for tool in make cpack readelf; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
work=$(mktemp -d "${TMPDIR:-/tmp}/zoks-fresh.XXXXXX")
trap 'rm -rf "$work"' EXIT
build="$work/build"

# The build as `make play` leaves it (its own step, without starting the game).
make -C "$src" build-game BUILD="$build" JOBS=2 >"$work/play.log" 2>&1 ||
  fail "make build-game: $(tail -n 20 "$work/play.log")"
[[ -x $build/zoks && -f $build/data/Pic1.pac ]] || fail "make build-game built no game or artwork"
[[ ! -e $build/icons ]] || fail "make build-game drew the icons: this test needs a folder without them"

# Someone else's file in a folder the install shares.
prefix="$work/prefix with space"
mkdir -p "$prefix/share/applications"
echo "[Desktop Entry]" >"$prefix/share/applications/other.desktop"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install right after make play: $(tail -n 20 "$work/install.log")"
for f in bin/zoks bin/zoks-art share/games/zoks/Pic1.pac share/icons/hicolor/256x256/apps/zoks.png \
  share/man/man6/zoks.6.gz share/doc/zoks/changelog.gz share/applications/zoks.desktop; do
  [[ -f "$prefix/$f" ]] || fail "the install has no $f"
done
# Stripped: no symbol table, no debugging sections (the build's own programs keep theirs).
for program in zoks zoks-art; do
  sections=$(readelf -S -W "$prefix/bin/$program") || fail "readelf $program"
  grep -qE '\.symtab|\.debug_' <<<"$sections" && fail "the installed $program is not stripped"
  # (Read whole before grep looks: grep -q stopping early would fail readelf under pipefail.)
  sections=$(readelf -S -W "$build/$program") || fail "readelf $build/$program"
  grep -q '\.debug_info' <<<"$sections" || fail "the build's $program has no debugging sections"
done
HOME="$work/home" "$prefix/bin/zoks" --version >/dev/null || fail "the stripped zoks does not run"

# The package from the same folder: the install's manifest stays the install's.
manifest="$build/install_manifest.txt"
cp "$manifest" "$work/manifest.before" || fail "the install wrote no $manifest"
grep -q "^$prefix/bin/zoks\$" "$manifest" || fail "the manifest does not name $prefix/bin/zoks"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -n 20 "$work/cpack.log")"
cmp -s "$manifest" "$work/manifest.before" ||
  fail "making the package replaced the install's manifest: $(head -n 3 "$manifest")"

# Uninstall: every file and every folder the install made; the folders that were there before,
# and one the install made that someone has put a file of their own into since, stay with those.
echo "mine" >"$prefix/share/games/zoks/notes.txt"
make -C "$src" uninstall BUILD="$build" >"$work/uninstall.log" 2>&1 ||
  fail "make uninstall: $(cat "$work/uninstall.log")"
left=$(cd "$prefix" && find . -mindepth 1 | sort)
want=$'./share\n./share/applications\n./share/applications/other.desktop\n./share/games\n./share/games/zoks\n./share/games/zoks/notes.txt'
[[ $left == "$want" ]] || fail "make uninstall left: $left"
grep -q 'kept .*share/games/zoks: it holds other files' "$work/uninstall.log" ||
  fail "make uninstall did not say which folder it kept: $(cat "$work/uninstall.log")"
# A second time there is nothing left to take back, and it says so.
make -C "$src" uninstall BUILD="$build" >"$work/again.log" 2>&1 || fail "make uninstall again: $(cat "$work/again.log")"
grep -q 'nothing to remove' "$work/again.log" || fail "make uninstall again said: $(cat "$work/again.log")"

# A prefix the install made whole goes whole.
cmake --install "$build" --prefix "$work/new/prefix" >"$work/install2.log" 2>&1 ||
  fail "cmake --install into a new prefix: $(tail -n 20 "$work/install2.log")"
make -C "$src" uninstall BUILD="$build" >"$work/uninstall2.log" 2>&1 ||
  fail "make uninstall of the new prefix: $(cat "$work/uninstall2.log")"
[[ ! -e $work/new ]] || fail "make uninstall left of the new prefix: $(cd "$work/new" && find . | head)"
echo "install from a fresh build: ok"
