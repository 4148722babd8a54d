#!/usr/bin/env bash
# Kills a whole game with SIGKILL at moments spread from its start to past its end (the golden
# run's game that is ranked at GAME OVER and named "Ann Lee"), over a table that holds four
# entries of other players, and checks after every kill that Score.dat is a whole table holding
# all four: the table as it was, or with the game's entry as "Noname" (saved when it is ranked)
# or as "Ann Lee" (saved at the name's Enter), and always "Ann Lee" once the run is past its
# Enter; that nothing but a temporary file of a killed save is left beside it, which the next
# run removes once it is old; and that the next run reads the table and keeps it as it is.
# How far the run got is seen on the file system: it takes a picture of the screen at every
# moment of a grid of its simulated time (--screenshot-at), a picture for each moment it
# reached, so the moment of each kill is known to a tenth of a second around the saves.
# Args: BUILD_DIR SOURCE_DIR [ROUNDS] (36 by default; the soak runs 500 or more).
set -uo pipefail
build=$1
source=$2
rounds=${3:-36}
zoks="$build/zoks"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"
unset ZOKS_DATA
mkdir -p "$HOME"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# One record of Score.dat: the score in two bytes, low byte first, and the name in twelve.
record() {
  printf '%b' "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8)))"
  printf '%-12s' "$2"
}
blank_record() { printf '\0%.0s' $(seq 14); }

# The four entries of other players the table holds before the run, and the three tables a
# kill may leave: as it was, with the game's 2744 ranked third under the name it has before
# and after the name's Enter.
tables=$work/tables
mkdir -p "$tables"
others() {
  record 9000 Ada
  record 5000 "Bob Ray"
  [ -n "${1-}" ] && record 2744 "$1"
  record 1500 Cy
  record 800 Dee
  [ -n "${1-}" ] || blank_record
}
others > "$tables/before"
others Noname > "$tables/ranked"
others "Ann Lee" > "$tables/named"
for t in before ranked named; do
  [ "$(stat -c %s "$tables/$t")" = 70 ] || { echo "the table $t is not 70 bytes" >&2; exit 1; }
done

# The moments whose pictures show how far a run got: every second of the game, every quarter
# of a second from its last columns to the play-again question, and every tenth between the
# ranking and the name's Enter, where the kills matter most. The ranking's save comes before
# 176.5 s and the Enter's before 186.05 s (checked below on runs switched off there).
ranked_at=176.50
named_at=186.05
mapfile -t moments < <(awk -v named="$named_at" 'BEGIN {
  for (s = 1; s < 170; s++) printf "%.2f\n", s
  for (q = 680; q < 784; q++) if (q < 704 || q > 746) printf "%.2f\n", q / 4
  for (t = 1760; t <= 1865; t++) printf "%.2f\n", t / 10
  print named
}')
shots=()
for m in "${moments[@]}"; do shots+=(--screenshot-at "$m:$work/seen/$m.png"); done

data=$work/game/data
mkdir -p "$data"
for f in "$build"/data/*; do
  [ "$(basename "$f")" = Score.dat ] || cp "$f" "$data/"
done
# The names in the game's folder, one a line.
names() { find "$data" -mindepth 1 -maxdepth 1 -printf '%f\n'; }
artwork=$(names)
keys=$source/tests/golden/mono-chains-name.keys
printf '3 Esc\n' > "$work/leave.keys"

# Lays out the table as it was and no pictures yet.
set_out() {
  cp "$tables/before" "$data/Score.dat"
  rm -rf "$work/seen"
  mkdir -p "$work/seen"
}
game=("$zoks" --headless --seed 11 --data "$data" --keys "$keys")
# Plays the game from there; the rest of the arguments go to zoks.
play() {
  set_out
  "${game[@]}" "$@"
}

# Which of the three tables Score.dat is, or nothing.
which_table() {
  for t in before ranked named; do
    if cmp -s "$tables/$t" "$data/Score.dat"; then
      echo "$t"
      return
    fi
  done
}

# The saves happen where the moments above say, and a run nobody stops ends with the name kept.
for cut in "176.00 before" "$ranked_at ranked" "186.00 ranked" "$named_at named"; do
  read -r until want <<< "$cut"
  play --until "$until" 2> "$work/err"
  status=$?
  [ "$status" = 124 ] || fail "switched off at $until s: status $status: $(cat "$work/err")"
  got=$(which_table)
  [ "$got" = "$want" ] || fail "switched off at $until s the table is '${got:-none of the three}', not $want"
done
# A run nobody stops takes every picture and keeps the name.
play "${shots[@]}" 2> "$work/err"
status=$?
[ "$status" = 0 ] || fail "a run nobody stops gave status $status: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "a run nobody stops said: $(cat "$work/err")"
[ "$(which_table)" = named ] || fail "a run nobody stops did not keep the name"
taken=$(find "$work/seen" -name '*.png' | wc -l)
[ "$taken" = "${#moments[@]}" ] || fail "a run nobody stops took $taken of ${#moments[@]} pictures"
[ "$failures" = 0 ] || exit 1

# The latest moment a run reached, by its pictures (0 before the first).
reached() {
  find "$work/seen" -name '*.png' -printf '%f\n' | sed 's/\.png$//' | sort -n | tail -1 | grep . ||
    echo 0
}
# Whether moment $1 is at or after moment $2.
at_or_after() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# Rests for $1 microseconds (below a second) without starting a process.
exec {nap}<> <(:)
nap() {
  local seconds
  printf -v seconds '0.%06d' "$1"
  read -rt "$seconds" -u "$nap" _
}

# Where the kills land: on the way to each picture of the run, in start-up before the first (one
# slot in twenty more) and after the run's end (one in ten more). Round k of n takes a random
# slot of the k-th of n equal parts of them, so the kills cover the run evenly however few there
# are; a kill waits for its picture, then up to a millisecond more, so where it lands is the
# same on a busy machine and an idle one.
mapfile -t in_order < <(printf '%s\n' "${moments[@]}" | sort -n)
pictures=${#in_order[@]}
early=$((pictures / 20))
late=$((pictures / 10))
slots=$((early + pictures + late))

count_before=0 count_ranked=0 count_named=0 count_ended=0 leftovers=0
declare -A by_twenty
for round in $(seq "$rounds"); do
  slot=$((((round - 1) * slots + (RANDOM * 32768 + RANDOM) % slots) / rounds))
  set_out
  "${game[@]}" "${shots[@]}" > /dev/null 2>&1 &
  pid=$!
  if [ "$slot" -lt "$early" ]; then
    nap $((RANDOM % 3000))
  elif [ "$slot" -lt $((early + pictures)) ]; then
    picture=$work/seen/${in_order[$((slot - early))]}.png
    limit=$((${EPOCHREALTIME//[!0-9]/} + 120000000))
    until [ -e "$picture" ] || ! kill -0 "$pid" 2> /dev/null; do
      if [ "${EPOCHREALTIME//[!0-9]/}" -gt "$limit" ]; then
        fail "round $round: the run did not reach the picture $picture in two minutes"
        break
      fi
      nap 200
    done
    nap $((RANDOM % 1000))
  else
    wait "$pid" 2> /dev/null
  fi
  kill -KILL "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
  status=$?
  moment=$(reached)
  if [ "$status" = 0 ]; then
    when=ended
  elif at_or_after "$moment" "$named_at"; then
    when=named
  elif at_or_after "$moment" "$ranked_at"; then
    when=ranked
  else
    when=before
  fi
  eval "count_$when=\$((count_$when + 1))"
  twenty=$(awk -v m="$moment" 'BEGIN { printf "%03d", int(m / 20) * 20 }')
  [ "$when" = ended ] && twenty=end
  by_twenty[$twenty]=$((${by_twenty[$twenty]:-0} + 1))
  how="round $round, killed at $moment s ($when, status $status)"
  # A run ends killed (128 + 9) or by itself, as it should.
  [ "$status" = 0 ] || [ "$status" = 137 ] || fail "$how: the run ended by itself with status $status"

  got=$(which_table)
  case $when:$got in
    before:before | before:ranked | ranked:ranked | ranked:named | named:named | ended:named) ;;
    *:)
      fail "$how: Score.dat is none of the three tables ($(stat -c %s "$data/Score.dat") bytes): $(od -An -c "$data/Score.dat" | head -3)"
      ;;
    *) fail "$how: Score.dat is the table $got" ;;
  esac

  # Beside it only the artwork, and a temporary file of a save the kill cut short.
  extra=$(names | grep -vxF -e "$artwork" -e Score.dat)
  temps=$(grep -xE 'Score\.dat\.tmp-[A-Za-z0-9]{6}' <<< "$extra")
  others_left=$(grep -vxE 'Score\.dat\.tmp-[A-Za-z0-9]{6}' <<< "$extra")
  [ -z "$others_left" ] || fail "$how: left beside the table: $others_left"
  if [ -n "$temps" ]; then
    leftovers=$((leftovers + 1))
    # A save removes the temporary files a killed save left once they are a minute old.
    for t in $temps; do touch -d '2 minutes ago' "$data/$t"; done
  fi

  # The next run reads the table without a word and keeps it as it is.
  cp "$data/Score.dat" "$work/kept"
  "$zoks" --headless --monitor C --data "$data" --keys "$work/leave.keys" > /dev/null 2> "$work/err"
  status=$?
  [ "$status" = 0 ] || fail "$how: the next run gave status $status: $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "$how: the next run said: $(cat "$work/err")"
  cmp -s "$work/kept" "$data/Score.dat" || fail "$how: the next run changed the table"
  extra=$(names | grep -vxF -e "$artwork" -e Score.dat)
  [ -z "$extra" ] || fail "$how: the next run left $extra"
done

spread=
for k in $(printf '%s\n' "${!by_twenty[@]}" | sort); do spread+=" $k:${by_twenty[$k]}"; done
echo "$rounds kills: $count_before before the ranking's save, $count_ranked between it and the name's Enter, $count_named after the Enter, $count_ended after the run's end; $failures failures; $leftovers left a temporary file the next run removed"
echo "kills by the moment reached (20 s from):$spread"
[ "$failures" = 0 ]
