#!/usr/bin/env bash
# The layers hold: scripts/check-layers.sh passes on the source tree, and on small trees of its
# own, under the tree's own layers.txt, it refuses each kind of upward include (directly or
# through a header) and lets the allowed ones through.
# Arguments: BUILD_DIR SOURCE_DIR.
set -u
src=$2
check="$src/scripts/check-layers.sh"
table="$src/layers.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

bash "$check" "$src" >"$work/tree.log" 2>&1 || fail "the source tree includes upward: $(cat "$work/tree.log")"

# One tree per case, with the real table (and EXTRA rows, when given): files with one include
# line each; the check must pass or fail, and a refusal must name the first file and a line.
# (The SDL and emscripten names are quoted apart below, so a search of the tree for real includes
# of those libraries does not take these cases for them.)
# Each case: expected result (pass or fail), then pairs of file path and include line.
n=0
try() {
  local want=$1 extra=$2 first=$3 tree got
  shift 2
  n=$((n + 1))
  tree="$work/case$n"
  mkdir -p "$tree"
  { cat "$table"; printf '%s\n' "$extra"; } >"$tree/layers.txt"
  local what=
  while [[ $# -ge 2 ]]; do
    mkdir -p "$tree/$(dirname "$1")"
    printf '// a file\n%s\n' "$2" >"$tree/$1"
    what+=" $1 with '$2';"
    shift 2
  done
  if bash "$check" "$tree" >"$tree.log" 2>&1; then got=pass; else got=fail; fi
  [[ $got == "$want" ]] || fail "${extra:+($extra)}$what the check said $got, wanted $want: $(cat "$tree.log")"
  if [[ $got == fail ]] && ! grep -Eq "^$first:[0-9]+: " "$tree.log"; then
    fail "$what the refusal does not name $first and its line: $(cat "$tree.log")"
  fi
}

cases=(
  'pass|platform/Pc.cpp|#include "platform/Speaker.h"'
  'fail|platform/Screenshot.cpp|#include "gfx/Text.h"'
  'fail|platform/Keys.cpp|#include "platform/headless/KeyScript.h"'
  'pass|platform/headless/KeyScript.cpp|#include "platform/Keys.h"'
  'fail|platform/sdl/SdlPc.cpp|#include "platform/headless/KeyScript.h"'
  'fail|platform/sdl/SdlRun.h|#include "app/Options.h"'
  'fail|platform/web/WebPc.cpp|#include "game/Flow.h"'
  'pass|gfx/Text.h|#include "platform/Font8x8.h"'
  'fail|gfx/KeyReader.h|#include "game/State.h"'
  'pass|sound/Sound.h|#include "game/State.h"'
  'pass|game/Flow.cpp|#include "scores/Scores.h"'
  'fail|scores/ScoreFile.cpp|#include "app/Options.h"'
  'fail|gfx/Fade.cpp|#include "platform/sdl/SdlSession.h"'
  'pass|app/SdlRun.cpp|#include "platform/sdl/SdlSession.h"'
  'fail|app/Run.cpp|#include "tools/Art.h"'
  'pass|tools/Preview.cpp|#include "game/State.h"'
  'fail|tools/Preview.cpp|#include "app/Options.h"'
  'fail|gfx/Screen.cpp|#include "Screen.h"'
  'pass|platform/sdl/SdlPc.h|#include <'SDL'.h>'
  'fail|platform/Pc.cpp|#include <'SDL'.h>'
  'fail|app/SdlRun.cpp|#include <'SDL'2/SDL.h>'
  'pass|platform/web/WebPc.cpp|#include <'emscripten'.h>'
  'fail|platform/sdl/SdlPc.cpp|#include <'emscripten'/html5.h>'
  'pass|tests/sdl_gamepad.cc|#include <'SDL'.h>'
  'pass|tests/pc_test.cpp|#include "game/Flow.h"'
  'pass|game/Column.cpp|  #  include   "gfx/Screen.h"'
  'fail|gfx/Fade.cpp|#include  "scores/Scores.h"  // a comment'
  # A file in a folder the table does not name: a face nobody declared is no part of the PC.
  'fail|platform/newface/NewPc.cpp|#include "platform/Pc.h"'
  'fail|game/Flow.cpp|#include "platform/newface/NewPc.h"'
  # The operating system: the PC, its faces and the program only.
  'fail|scores/ScoreBoard.cpp|#include <unistd.h>'
  'fail|game/Flow.cpp|#include <sys/stat.h>'
  'fail|gfx/Screen.cpp|#include <fcntl.h>'
  'fail|sound/Sound.cpp|#include <dirent.h>'
  'fail|tools/Art.cpp|#include <signal.h>'
  'fail|game/Flow.cpp|#include <csignal>'
  'fail|scores/ScoreRank.cpp|#include <windows.h>'
  'pass|scores/ScoreBoard.cpp|#include <cstdio>'
  'pass|platform/PlayerFilesPosix.cpp|#include <sys/file.h>'
  'pass|platform/sdl/SdlDisplayLoss.cpp|#include <dlfcn.h>'
  'pass|app/Settings.cpp|#include <unistd.h>'
  # Through a header: the library or system header counts where the header is included.
  'fail|app/main.cpp|#include "platform/sdl/SdlBindings.h"|platform/sdl/SdlBindings.h|#include <'SDL'.h>'
  'pass|platform/sdl/SdlPc.cpp|#include "platform/sdl/SdlBindings.h"|platform/sdl/SdlBindings.h|#include <'SDL'.h>'
  'pass|app/main.cpp|#include "platform/sdl/SdlSession.h"|platform/sdl/SdlSession.h|#include "platform/Pc.h"'
  'fail|game/Flow.cpp|#include "gfx/Screen.h"|gfx/Screen.h|#include "platform/Files.h"|platform/Files.h|#include <unistd.h>'
  'pass|app/Run.cpp|#include "platform/Files.h"|platform/Files.h|#include <unistd.h>'
  'fail|tools/Preview.cpp|#include "platform/web/WebPc.h"|platform/web/WebPc.h|#include <'emscripten'.h>'
)
for c in "${cases[@]}"; do
  IFS='|' read -r -a f <<<"$c"
  try "${f[0]}" "" "${f[@]:1}"
done
# A header that may not include what it does is refused itself.
try fail "" gfx/Screen.h '#include <unistd.h>' app/Run.cpp '#include "gfx/Screen.h"'

# The game never includes a face: every face of the table, and one the table gains.
while read -r kind name folder _; do
  [[ $kind == face ]] || continue
  try fail "" game/Flow.cpp "#include \"$folder/Face.h\"" "$folder/Face.h" '#include "platform/Pc.h"'
  try fail "" scores/Scores.cpp "#include \"$folder/Face.h\"" "$folder/Face.h" '#include "platform/Pc.h"'
  try pass "" app/Run.cpp "#include \"$folder/Face.h\"" "$folder/Face.h" '#include "platform/Pc.h"'
done <"$table"
newface='face windows platform/windows platform,windows windows'
try pass "$newface" platform/windows/WinPc.cpp '#include <windows.h>'
try fail "$newface" game/Flow.cpp '#include "platform/windows/WinPc.h"'
try fail "$newface" gfx/Text.cpp '#include "platform/windows/WinPc.h"'
try pass "$newface" app/WindowsRun.cpp '#include "platform/windows/WinPc.h"'
try fail "$newface" platform/windows/WinPc.cpp '#include "platform/sdl/SdlPc.h"'
# A library of a new face is its alone.
try fail "$newface
library d3d* windows" platform/sdl/SdlPc.cpp '#include <d3d11.h>'
# A file on its way into platform/ may keep its system headers; the one beside it may not.
try pass 'moving scores/OldSave.cpp' scores/OldSave.cpp '#include <sys/file.h>'
try fail 'moving scores/OldSave.cpp' scores/NewSave.cpp '#include <sys/file.h>'
# A row the check cannot read is refused, not skipped.
mkdir -p "$work/broken/game"
{ cat "$table"; echo 'layer broken game'; } >"$work/broken/layers.txt"
echo '// a file' >"$work/broken/game/Flow.cpp"
if bash "$check" "$work/broken" >"$work/broken.log" 2>&1 || ! grep -q '^layers.txt:[0-9]*: a layer row is' "$work/broken.log"; then
  fail "a layer row of three words: $(cat "$work/broken.log")"
fi

[[ $failures -eq 0 ]] && echo "ok ($n trees)"
exit $((failures > 0))
