#!/usr/bin/env bash
# Kills zoks --write-settings at random moments, one run at a time and two at once, with SIGKILL
# and with the end signals (SIGTERM, SIGINT, SIGHUP), and checks after every kill that the
# settings file is whole: the player's own file or what one or both of the runs made of it,
# never none and never a mix; that the backup, when there is one, is the player's own file; that
# an end signal leaves no temporary file, and that the next save clears whatever a SIGKILL left.
# A file-size limit (SIGXFSZ) gives a failed save that leaves the file as it was.
# Args: BUILD_DIR SOURCE_DIR [ROUNDS] (60 by default; the soak runs 1000).
set -uo pipefail
build=$1
rounds=${3:-60}
zoks="$build/zoks"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/share"
unset XDG_CONFIG_HOME ZOKS_DATA

mine=$'# my own notes, by hand\nvolume = 20\n# a line the game does not know stays too\nmystery = 7\n'
a=(--write-settings --volume 11)
b=(--write-settings --scale 3)
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A fresh folder holding the player's own file and nothing else.
fresh() {
  rm -rf "$1"
  mkdir -p "$1/zoks"
  printf '%s' "$mine" > "$1/zoks/zoks.conf"
}

# What the runs may leave, made by runs nobody stops: A alone, B alone, A then B, B then A.
known=$work/known
mkdir -p "$known"
for order in a b ab ba; do
  fresh "$work/k"
  for step in $(echo "$order" | fold -w1); do
    if [ "$step" = a ]; then args=("${a[@]}"); else args=("${b[@]}"); fi
    XDG_CONFIG_HOME="$work/k" "$zoks" "${args[@]}" > /dev/null 2>&1 || fail "a plain run failed"
  done
  cp "$work/k/zoks/zoks.conf" "$known/$order"
done
printf '%s' "$mine" > "$known/mine"

# Checks the folder after a round: $2 says whether a temporary file may be there (SIGKILL).
check() {
  local folder=$1/zoks killed=$2 match=
  if [ ! -f "$folder/zoks.conf" ]; then
    fail "round $round ($how): no zoks.conf: $(ls -A "$folder" | tr '\n' ' ')"
    return
  fi
  for k in "$known"/*; do
    cmp -s "$k" "$folder/zoks.conf" && match=$(basename "$k")
  done
  [ -n "$match" ] || fail "round $round ($how): zoks.conf is neither the player's nor a run's: $(head -c 300 "$folder/zoks.conf")"
  if [ -e "$folder/zoks.conf.old" ] && ! cmp -s "$known/mine" "$folder/zoks.conf.old"; then
    fail "round $round ($how): zoks.conf.old is not the player's own file"
  fi
  local extra
  extra=$(ls -A "$folder" | grep -vxE 'zoks\.conf|zoks\.conf\.old')
  if [ -n "$extra" ]; then
    if [ "$killed" = yes ]; then
      leftovers=$((leftovers + 1))
      XDG_CONFIG_HOME=$1 "$zoks" "${a[@]}" > /dev/null 2>&1 || fail "round $round: the save after a kill failed"
      extra=$(ls -A "$folder" | grep -vxE 'zoks\.conf|zoks\.conf\.old')
      [ -z "$extra" ] || fail "round $round ($how): the next save left $extra"
    else
      fail "round $round ($how): left behind: $extra"
    fi
  fi
}

leftovers=0
signals=(KILL KILL TERM INT HUP)
for round in $(seq "$rounds"); do
  signal=${signals[$((round % ${#signals[@]}))]}
  together=$((round % 2))
  how="SIG$signal, $((together + 1)) at once"
  fresh "$work/c"
  export XDG_CONFIG_HOME="$work/c"
  "$zoks" "${a[@]}" > /dev/null 2>&1 &
  pids=($!)
  if [ "$together" = 1 ]; then
    "$zoks" "${b[@]}" > /dev/null 2>&1 &
    pids+=($!)
  fi
  sleep "0.0$((RANDOM % 40 + 10))"
  kill -"$signal" "${pids[@]}" 2> /dev/null
  wait "${pids[@]}" 2> /dev/null
  unset XDG_CONFIG_HOME
  check "$work/c" "$([ "$signal" = KILL ] && echo yes || echo no)"
done

# A file-size limit far below the settings: the write fails, and SIGXFSZ is no end.
fresh "$work/c"
status=0
XDG_CONFIG_HOME="$work/c" bash -c 'ulimit -f 0; exec "$@"' sh "$zoks" "${a[@]}" > /dev/null 2> "$work/err" || status=$?
[ "$status" = 1 ] || fail "under ulimit -f 0 the save gave status $status: $(cat "$work/err")"
cmp -s "$known/mine" "$work/c/zoks/zoks.conf" || fail "under ulimit -f 0 zoks.conf changed"
extra=$(ls -A "$work/c/zoks" | grep -vxE 'zoks\.conf|zoks\.conf\.old')
[ -z "$extra" ] || fail "under ulimit -f 0 the save left $extra"

echo "$rounds rounds: $failures failures; $leftovers SIGKILLs left a file the next save removed"
[ "$failures" = 0 ]
