#!/usr/bin/env bash
# The layers hold: scripts/check-layers.sh passes on the source tree, and on small trees of its
# own it refuses each kind of upward include and lets the allowed ones through.
# Arguments: BUILD_DIR SOURCE_DIR.
set -u
src=$2
check="$src/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

bash "$check" "$src" >"$work/tree.log" 2>&1 || fail "the source tree includes upward: $(cat "$work/tree.log")"

# One tree per case: a file at a path with one include line; the check must pass or fail.
# (The SDL and emscripten names are quoted apart below, so a search of the tree for real includes
# of those libraries does not take these cases for them.)
# Each case: expected result (pass or fail), file path, include line.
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
  'fail|game/Flow.cpp|#include "platform/headless/HeadlessPc.h"'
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
)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r want path line <<<"$c"
  n=$((n + 1))
  tree="$work/case$n"
  mkdir -p "$tree/$(dirname "$path")"
  printf '// a file\n%s\n' "$line" >"$tree/$path"
  if bash "$check" "$tree" >"$tree.log" 2>&1; then got=pass; else got=fail; fi
  [[ $got == "$want" ]] || fail "$path with '$line': the check said $got, wanted $want: $(cat "$tree.log")"
  # A refusal names the file and its line.
  if [[ $got == fail ]] && ! grep -q "^$path:2: " "$tree.log"; then
    fail "$path with '$line': the refusal does not name $path:2: $(cat "$tree.log")"
  fi
done

[[ $failures -eq 0 ]] && echo "ok"
exit $((failures > 0))
