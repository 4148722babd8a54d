#!/usr/bin/env bash
# Checks that no source file includes upward through the layers (HACKING.md):
#   platform/            the PC: includes only platform/
#   platform/headless/,  the PC's faces: platform/ and their own folder; SDL only in
#   platform/sdl/,       platform/sdl/, emscripten only in platform/web/
#   platform/web/
#   gfx/                 platform/ and gfx/
#   game/ scores/ sound/ one layer: those three, gfx/ and platform/
#   app/, tools/         anything below them, not each other
# tests/, bench/ and fuzz/ may include anything, SDL too (window tests drive SDL themselves).
# Usage: check-layers.sh [SOURCE_DIR]. Prints each upward include and exits 1 if there is any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# The layer a path belongs to, or nothing for folders outside the layers.
layer_of() {
  case $1 in
    platform/headless/*) echo headless ;;
    platform/sdl/*) echo sdl ;;
    platform/web/*) echo web ;;
    platform/*) echo platform ;;
    gfx/*) echo gfx ;;
    game/* | scores/* | sound/*) echo game ;;
    app/*) echo app ;;
    tools/*) echo tools ;;
  esac
}

# The layers a layer may include.
allowed() {
  case $1 in
    platform) echo platform ;;
    headless | sdl | web) echo "platform $1" ;;
    gfx) echo "platform gfx" ;;
    game) echo "platform gfx game" ;;
    app) echo "platform headless sdl web gfx game app" ;;
    tools) echo "platform headless sdl web gfx game tools" ;;
  esac
}

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]+)[">]'
bad=0
report() {
  echo "$1" >&2
  bad=1
}

while IFS= read -r file; do
  from=$(layer_of "$file")
  [[ -n $from ]] || continue
  ok=" $(allowed "$from") "
  lineno=0
  while IFS= read -r line; do
    lineno=$((lineno + 1))
    [[ $line =~ $include_re ]] || continue
    kind=${BASH_REMATCH[1]}
    target=${BASH_REMATCH[2]}
    if [[ $kind == '<' ]]; then
      case $target in
        SDL* | SDL2/*)
          [[ $from == sdl ]] || report "$file:$lineno: SDL is included outside platform/sdl/: <$target>" ;;
        emscripten*)
          [[ $from == web ]] || report "$file:$lineno: emscripten is included outside platform/web/: <$target>" ;;
      esac
      continue
    fi
    to=$(layer_of "$target")
    if [[ -z $to ]]; then
      report "$file:$lineno: \"$target\" is not a path from the top of the source tree into a layer"
    elif [[ $ok != *" $to "* ]]; then
      report "$file:$lineno: \"$target\" is in $to, and $from may include only:$(allowed "$from" | sed 's/^/ /')"
    fi
  done <"$file"
done < <(find platform gfx game scores sound app tools -type f \
  \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.c' \) 2>/dev/null | sort)

if [[ $bad -ne 0 ]]; then
  echo "check-layers: a file includes upward; see HACKING.md for what may include what" >&2
  exit 1
fi
echo "check-layers: every include goes down or sideways"
