#!/usr/bin/env bash
# Builds the fuzz targets with clang and the sanitizers, seeds them from the game's own artwork
# and a few hand-made inputs, runs each for a bounded time and fails on any finding. The build
# is the sanitizer build of make test-sanitize (scripts/configure-sanitize.sh): after that one,
# nothing is built again.
#
#   FUZZ_SECONDS  time per target (default 60)    FUZZ_BUILD  build folder (default build-asan)
#   FUZZ_OUT      corpora, logs and findings (default fuzz-out)
#   FUZZ_TARGETS  which targets to run (default: every fuzz/*.cpp)
set -euo pipefail
# The whole script is read before it runs, so editing it meanwhile cannot derail a run.
{
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "${FUZZ_BUILD:-$root/build-asan}")
out=$(realpath -m "${FUZZ_OUT:-$root/fuzz-out}")
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}

targets=()
if [[ -n ${FUZZ_TARGETS:-} ]]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

bash scripts/install-deps.sh  # clang and its libFuzzer runtime among them
echo "== fuzz: building ${targets[*]} in $build"
mkdir -p "$out"
bash scripts/configure-sanitize.sh "$build" >"$out/cmake.log" 2>&1 || {
  cat "$out/cmake.log"
  exit 1
}
grep -q '^ZOKS_FUZZ:BOOL=ON' "$build/CMakeCache.txt" || {
  echo "fuzz: $build is not a fuzz build (is clang installed?)" >&2
  exit 1
}
cmake --build "$build" -j "$jobs" --target "${targets[@]}" zoks-art zoks_data

# The artwork of the normal build when there is one, else the fuzz build's own.
data=$root/build/data
[[ -f $data/Pic1.pac ]] || data=$build/data
art=$build/zoks-art

seeds=$out/seeds
rm -rf "$seeds"
mkdir -p "$seeds" "$out/corpus" "$out/logs" "$out/findings"
seed() { # seed TARGET NAME: the bytes on standard input become one seed of TARGET
  mkdir -p "$seeds/$1"
  cat >"$seeds/$1/$2"
}
word() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }

lists=(Ball.pac Ball26.pac Box.pac Gscr.pac Sboard.pac)
# Where the game unpacks each list file (fuzz_unpack's first byte).
declare -A pair=([Ball.pac]=0 [Ball26.pac]=0 [Gscr.pac]=1 [Box.pac]=2 [Sboard.pac]=3)
# Which file fuzz_import replaces (its first byte, the low three bits).
declare -A importInto=([Pic1.pac]=0 [Ball.pac]=1 [Box.pac]=2 [Gscr.pac]=3 [Sboard.pac]=4 [Pal.pat]=5)

for k in 1 2 3 4 5 6; do seed fuzz_picture "Pic$k.pac" <"$data/Pic$k.pac"; done
# Two small streams: the codes 256 65 66 258 257 and 256 65 258 257.
printf '\x00\x83\x08\x11\x18\x10' | seed fuzz_picture ab-ab
printf '\x00\x83\x08\x0c\x08' | seed fuzz_picture aaa
printf '*EOF' | seed fuzz_picture missing

for f in "${lists[@]}"; do
  { printf "\\x$(printf %02x "${pair[$f]}")"; cat "$data/$f"; } | seed fuzz_unpack "$f"
done
printf '\x00\xc3\x07\x05' | seed fuzz_unpack runs
printf '\x01\xc0\x09\xbf\xc1\xc5EOG' | seed fuzz_unpack steps

# Image lists as the game holds them, with an image number, a place and an operation.
for f in "${lists[@]}" Pal.pat; do
  "$art" raw "$data/$f" "$seeds/$f.list" >/dev/null
  for op in 0 1 2 3; do
    { word 1; word 146; word 12; printf "\\x0$op"; cat "$seeds/$f.list"; } |
      seed fuzz_images "$f-$op"
  done
done
{ word 2; word 318; word 198; printf '\x03'; cat "$seeds/Ball.pac.list"; } | seed fuzz_images corner
# Fades to the palettes of Pal.pat and of the score board.
for n in 1 2 6 7; do { word "$n"; cat "$seeds/Pal.pat.list"; } | seed fuzz_fade "Pal.pat-$n"; done
{ word 1; cat "$seeds/Sboard.pac.list"; } | seed fuzz_fade Sboard.pac
rm -f "$seeds"/*.list

: | seed fuzz_scorefile empty
head -c 14 /dev/zero | seed fuzz_scorefile one-record
{ printf '\x2c\x01Anna        \xff\xffBo          '; head -c 42 /dev/zero; } | seed fuzz_scorefile table
head -c 100 /dev/urandom | seed fuzz_scorefile long

cat <<'EOF' | seed fuzz_keyscript readme
# keys.txt: look at the help, start level 2, give up, leave
3.0   F1
4.0   n
5.0   Esc
6.0   Right
6.5   Enter
20.0  Esc
26.0  Esc
EOF
printf '1.5 Left right KP5   # note\n  2 "Ab c" x\n3.25 F1 esc Enter Backspace Space Tab F12\n' |
  seed fuzz_keyscript names
printf '1 Left\n2 Lft\n' | seed fuzz_keyscript unknown

# Settings files with a command line after the 0xFF byte, the options separated by 0x00 bytes.
{ printf '# mine\nvolume = 20\nscale = lots\nkey.left = Right\n\xff'; printf -- '--scale=3\0--key.left=Left, A'; } |
  seed fuzz_settings hand-written
{ printf '\xef\xbb\xbfscale = 2\r\n#volume = 70\r\nheadless = yes\r\n\xff'; printf -- '--volume\0%s\0--data\0/a b' 50; } |
  seed fuzz_settings crlf
printf '\xff--write-settings\0--headless\0--record\0r.keys\0--no-sound' | seed fuzz_settings fresh
printf 'display = Screen 0\nx = 123\ny = 77\nwidth = 700\nheight = 500\nfullscreen = no\n' |
  seed fuzz_windowstate place
printf 'display = A\nx = far\nwidth = 0\nheight = -50\ndisplay =\nfullscreen = maybe\n' |
  seed fuzz_windowstate damaged

for f in "${!importInto[@]}"; do
  png=$seeds/$f.png
  "$art" export "$data/$f" "$png"
  { printf "\\x0${importInto[$f]}"; cat "$png"; } | seed fuzz_import "$f"
  rm -f "$png"
done
"$art" export "$data/Sboard.pac" "$seeds/board.png"
{ printf '\x44'; cat "$seeds/board.png"; } | seed fuzz_import Sboard.pac-palette
"$art" export "$data/Ball.pac" "$seeds/zok3.png" --image 3
{ printf '\x11'; cat "$seeds/zok3.png"; } | seed fuzz_import Ball.pac-3
rm -f "$seeds"/*.png

echo "== fuzz: running each target for $seconds s"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/findings/$t" "$seeds/$t"
  # -timeout: a single input may take at most 10 s; -rss_limit_mb: and at most 2 GiB.
  "$build/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$t/" "$out/corpus/$t" "$seeds/$t" >"$out/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  found=$(find "$out/findings/$t" -type f ! -name 'slow-unit-*' | wc -l)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$t.log")
  cov=$(grep -oE 'cov: [0-9]+' "$out/logs/$t.log" | tail -n 1 || true)
  if [[ $status -ne 0 || $found -ne 0 ]]; then
    failed=1
    echo "FAIL $t (exit $status, $found finding(s) in $out/findings/$t)"
    tail -n 40 "$out/logs/$t.log"
  else
    echo "ok   $t: ${runs:-?} inputs, ${cov:-cov: ?}"
  fi
done
if [[ $failed -ne 0 ]]; then
  echo "fuzz: findings above; replay one with: $build/TARGET FILE" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${seconds} s each without a finding"
exit 0
}
