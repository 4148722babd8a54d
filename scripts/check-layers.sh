#!/usr/bin/env bash
# Checks that no source file includes upward through the layers declared in layers.txt (at the
# top of the tree; HACKING.md explains it): each file's quoted includes must name a layer its own
# layer may include; a library's headers (SDL, emscripten) belong to their one face and the
# operating system's to the layers the table allows, also when they arrive through another
# header; every source file lies in a folder the table names.
# tests/, bench/ and fuzz/ may include anything, SDL too (window tests drive SDL themselves).
# Usage: check-layers.sh [SOURCE_DIR]. Prints each refused include and exits 1 if there is any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
table=layers.txt
if [[ ! -f $table ]]; then
  echo "check-layers: no $table in $root" >&2
  exit 2
fi

declare -A layer_of_folder=() may=() kind=() library_face=() moving=()
declare -a faces=() libraries=() os_headers=() os_allowed=() roots=()
bad=0
report() {
  echo "$1" >&2
  bad=1
}

# The table. A word list joined by commas becomes one spaced list.
lineno=0
while IFS= read -r row; do
  lineno=$((lineno + 1))
  row=${row%%#*}
  read -r -a w <<<"$row"
  [[ ${#w[@]} -gt 0 ]] || continue
  case ${w[0]} in
    layer | face)
      if [[ ${#w[@]} -ne 5 ]]; then
        report "$table:$lineno: a ${w[0]} row is: ${w[0]} NAME FOLDERS MAY-INCLUDE SYSTEMS"
        continue
      fi
      name=${w[1]}
      kind[$name]=${w[0]}
      may[$name]=" ${w[3]//,/ } "
      [[ ${w[0]} == face ]] && faces+=("$name")
      for folder in ${w[2]//,/ }; do
        layer_of_folder[$folder]=$name
        top=${folder%%/*}
        [[ " ${roots[*]} " == *" $top "* ]] || roots+=("$top")
      done
      ;;
    library)
      libraries+=("${w[1]}")
      library_face[${w[1]}]=${w[2]}
      ;;
    os-headers) os_headers+=("${w[@]:1}") ;;
    os-allowed) os_allowed+=("${w[@]:1}") ;;
    moving) for f in "${w[@]:1}"; do moving[$f]=1; done ;;
    only) ;;
    *) report "$table:$lineno: no such row: ${w[0]}" ;;
  esac
done <"$table"

# "faces" in a list stands for every face.
expand() {
  local out=" " word
  for word in $1; do
    if [[ $word == faces ]]; then out+="${faces[*]} "; else out+="$word "; fi
  done
  echo "$out"
}
for name in "${!may[@]}"; do may[$name]=$(expand "${may[$name]}"); done
os_allowed_set=$(expand "${os_allowed[*]}")

# The layer of a file by its folder, into `layer`; nothing when no row names the folder.
layer_of() {
  local dir=${1%/*}
  [[ $dir == "$1" ]] && dir=.
  layer=${layer_of_folder[$dir]:-}
}
# Where a library's or the system's header belongs, into `kind_of_header`: "library FACE", "os",
# or nothing.
declare -A header_kinds=()
header_kind() {
  local p
  if [[ -n ${header_kinds[$1]+set} ]]; then
    kind_of_header=${header_kinds[$1]}
    return
  fi
  kind_of_header=
  for p in "${libraries[@]}"; do
    # shellcheck disable=SC2053 # the table's patterns are globs
    if [[ $1 == $p ]]; then
      kind_of_header="library ${library_face[$p]}"
      break
    fi
  done
  if [[ -z $kind_of_header ]]; then
    for p in "${os_headers[@]}"; do
      # shellcheck disable=SC2053
      if [[ $1 == $p ]]; then
        kind_of_header=os
        break
      fi
    done
  fi
  header_kinds[$1]=$kind_of_header
}
# Whether `file` of `layer` may include the header <h>: into `why`, the reason it may not.
refusal() {
  local file=$1 layer=$2 h=$3
  why=
  header_kind "$h"
  case $kind_of_header in
    library*)
      local face=${kind_of_header#library }
      [[ $layer == "$face" ]] || why="<$h> belongs to the face $face alone (layers.txt)"
      ;;
    os)
      [[ $os_allowed_set == *" $layer "* || -n ${moving[$file]:-} ]] ||
        why="<$h> is the operating system's, reached only from:$os_allowed_set(layers.txt)"
      ;;
  esac
}

# Every source file of the layers, and its includes.
mapfile -t files < <(find "${roots[@]}" -type f \
  \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.c' \) 2>/dev/null | sort)
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]+)[">]'
declare -A includes=() present=()
for file in "${files[@]}"; do
  present[$file]=1
  n=0
  list=
  while IFS= read -r line; do
    n=$((n + 1))
    [[ $line =~ $include_re ]] || continue
    list+="$n ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"$'\n'
  done <"$file"
  includes[$file]=$list
done

# The library and system headers a file brings in, directly or through the files it includes:
# lines of "HEADER CHAIN", the chain being the files it comes through.
declare -A brings=() visiting=()
collect() {
  local file=$1 out= n k target h chain
  [[ -n ${brings[$file]+set} || -n ${visiting[$file]:-} ]] && return
  visiting[$file]=1
  while read -r n k target; do
    [[ -n $n ]] || continue
    if [[ $k == '<' ]]; then
      header_kind "$target"
      [[ -n $kind_of_header ]] && out+="$target $file"$'\n'
    elif [[ -n ${present[$target]:-} ]]; then
      collect "$target"
      while read -r h chain; do
        [[ -n $h ]] && out+="$h $file>$chain"$'\n'
      done <<<"${brings[$target]:-}"
    fi
  done <<<"${includes[$file]}"
  brings[$file]=$(sort -u <<<"$out")
  unset "visiting[$file]"
}

for file in "${files[@]}"; do
  layer_of "$file"
  from=$layer
  if [[ -z $from ]]; then
    report "$file:1: ${file%/*}/ is no folder of a layer or face in layers.txt: add it there"
    continue
  fi
  while read -r n k target; do
    [[ -n $n ]] || continue
    if [[ $k == '<' ]]; then
      refusal "$file" "$from" "$target"
      [[ -z $why ]] || report "$file:$n: $why"
      continue
    fi
    layer_of "$target"
    to=$layer
    if [[ -z $to ]]; then
      report "$file:$n: \"$target\" is not a path from the top of the source tree into a layer"
      continue
    elif [[ ${may[$from]} != *" $to "* ]]; then
      report "$file:$n: \"$target\" is in $to, and $from may include only:${may[$from]}"
      continue
    fi
    [[ -n ${present[$target]:-} ]] || continue
    # What the included file brings with it; a header its own layer may not include is refused
    # where it is included first.
    collect "$target"
    while read -r h chain; do
      [[ -n $h ]] || continue
      layer_of "${chain##*>}"
      refusal "${chain##*>}" "$layer" "$h"
      [[ -z $why ]] || continue
      refusal "$file" "$from" "$h"
      [[ -z $why ]] || report "$file:$n: \"$target\" brings in <$h> (through ${chain//>/, }): $why"
    done <<<"${brings[$target]}"
  done <<<"${includes[$file]}"
done

if [[ $bad -ne 0 ]]; then
  echo "check-layers: a file includes upward; see HACKING.md for what may include what" >&2
  exit 1
fi
echo "check-layers: every include goes down or sideways"
