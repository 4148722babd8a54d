#!/usr/bin/env bash
# zoks-art from the command line: bad arguments and unreadable input give exit status 2 and one
# line; --help shows every command; build makes the twelve files, and drawn again over them leaves
# what others changed; export then import gives back every file byte for byte.
# Arguments: BUILD_DIR SOURCE_DIR.
set -u
build=$1
art="$build/zoks-art"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Exit status 2 and a one-line message.
expect_2() {
  local out
  out=$("$art" "$@" 2>&1 >/dev/null)
  local status=$?
  [[ $status -eq 2 ]] || fail "zoks-art $* exited $status, not 2"
  [[ $(printf '%s\n' "$out" | wc -l) -eq 1 && -n $out ]] || fail "zoks-art $* said: $out"
}

"$art" build "$work/data" || fail "build exited $?"
files=(Pal.pat Pic1.pac Pic2.pac Pic3.pac Pic4.pac Pic5.pac Pic6.pac Ball.pac Ball26.pac Box.pac
       Gscr.pac Sboard.pac)
for f in "${files[@]}"; do [[ -s "$work/data/$f" ]] || fail "build made no $f"; done
[[ $(ls "$work/data" | wc -l) -eq 12 ]] || fail "build made other files: $(ls "$work/data")"

expect_2
expect_2 frobnicate
expect_2 build
expect_2 build a b
expect_2 info
expect_2 info "$work/missing.pac"
expect_2 export "$work/data/Pic1.pac"
expect_2 export "$work/data/Ball.pac" "$work/x.png" --image 6
expect_2 export "$work/data/Ball.pac" "$work/x.png" --image zero
expect_2 export "$work/data/Ball.pac" "$work/x.png" --image
expect_2 export "$work/data/Ball.pac" "$work/x.png" --bogus
expect_2 export "$work/data/Pic1.pac" "$work/x.png" --palette "$work/missing.pat"
expect_2 export "$work/data/Ball.pac" "$work/no/such/dir/x.png"
expect_2 import "$work/missing.png" "$work/data/Pic1.pac"
expect_2 raw "$work/missing.pac" "$work/out"
expect_2 preview "$work/missing" "$work/x.png"
expect_2 preview "$work/data" "$work/x.png" --screen sideways
echo "not a png" >"$work/bad.png"
expect_2 import "$work/bad.png" "$work/data/Pic1.pac"
"$art" export "$work/data/Ball.pac" "$work/zok.png" || fail "export of a zok"
expect_2 import "$work/zok.png" "$work/data/Pic1.pac"
# A picture file that holds no picture is read but does not decode: status 1.
head -c 100 /dev/urandom >"$work/Pic9.pac"
"$art" export "$work/Pic9.pac" "$work/x.png" 2>/dev/null
[[ $? -eq 1 ]] || fail "export of a damaged picture did not exit 1"

# info on every file: it fits, and says so.
for f in "${files[@]}"; do
  out=$("$art" info "$work/data/$f") || fail "info $f exited $?"
  grep -q "DOES NOT FIT" <<<"$out" && fail "info $f: $out"
done

# info on 64 KiB of runs of zeros: the whole length is counted, but only what the game's largest
# buffer for a list (the 64,782-byte picture buffer) could hold is taken apart, so the listing
# stops at 16,195 empty images instead of half a million.
printf '\xff\x00%.0s' $(seq 32768) >"$work/Ball.pac"
out=$("$art" info "$work/Ball.pac")
[[ $? -eq 1 ]] || fail "info of 64 KiB of runs did not exit 1"
grep -q '^  unpacks to 2064384 bytes in 32768 steps$' <<<"$out" || fail "info of runs: $out"
last=$(grep -c '^  image [0-9]*:' <<<"$out")
[[ $last -eq 16195 ]] || fail "info of runs listed $last images, not the 16195 the picture buffer holds"

# Export then import every image of every file into a copy: the same bytes come back.
cp -r "$work/data" "$work/copy"
images() {
  case $1 in
    Pal.pat) echo 1 2 3 4 5 6 ;;
    Ball.pac | Ball26.pac) echo 1 2 3 4 5 ;;
    *) echo 1 ;;
  esac
}
for f in "${files[@]}"; do
  for n in $(images "$f"); do
    png="$work/$f.$n.png"
    "$art" export "$work/data/$f" "$png" --image "$n" || fail "export $f image $n"
    "$art" import "$png" "$work/copy/$f" --image "$n" >/dev/null || fail "import $f image $n"
    cmp -s "$work/data/$f" "$work/copy/$f" || fail "$f image $n did not come back the same"
  done
done
"$art" import "$work/Pal.pat.3.png" "$work/copy/Pal.pat" --image 3 --palette-only >/dev/null ||
  fail "palette-only import"
cmp -s "$work/data/Pal.pat" "$work/copy/Pal.pat" || fail "palette-only import changed Pal.pat"

"$art" raw "$work/data/Ball.pac" "$work/before.raw" || fail "raw"

# raw gives what the game's unpacker makes: the list with its marker.
tail -c 4 "$work/before.raw" | grep -q '\*EOF' || fail "raw of Ball.pac does not end with *EOF"
"$art" raw "$work/data/Pic1.pac" "$work/pic.raw" || fail "raw of a picture"
[[ $(stat -c %s "$work/pic.raw") -eq 64004 ]] || fail "raw of Pic1.pac is not 64004 bytes"

for screen in title play board; do
  "$art" preview "$work/data" "$work/$screen.png" --screen $screen --level 3 ||
    fail "preview $screen"
done

# --help and its like: the usage on stdout, status 0.
for help in --help -h help; do
  out=$("$art" $help 2>"$work/help.err")
  status=$?
  [[ $status -eq 0 ]] || fail "zoks-art $help exited $status"
  [[ -s $work/help.err ]] && fail "zoks-art $help said on stderr: $(cat "$work/help.err")"
  for command in build export import info raw preview icon; do
    grep -q "^  $command " <<<"$out" || fail "zoks-art $help does not show $command: $out"
  done
done

# build again over a folder it drew: what it wrote last it draws afresh, what others changed
# since (or put there) it leaves and says so; --fresh draws everything.
"$art" build "$work/again" >/dev/null || fail "build into again"
cp "$work/again/Pic1.pac" "$work/drawn-Pic1.pac"
"$art" import "$work/Pic1.pac.1.png" "$work/again/Pic2.pac" >/dev/null || fail "import into Pic2.pac"
cp "$work/again/Pic2.pac" "$work/edited-Pic2.pac"
printf 'someone else\n' >"$work/again/Box.pac"
rm "$work/again/Ball.pac"
head -c 7 /dev/zero >"$work/again/Pic1.pac"
stamp_before=$(cat "$work/again/.drawn")
out=$("$art" build "$work/again") || fail "build over a changed folder exited $?"
cmp -s "$work/again/Pic2.pac" "$work/edited-Pic2.pac" || fail "build overwrote the imported Pic2.pac"
grep -q "^left $work/again/Pic2.pac: it was changed since" <<<"$out" || fail "build did not say it left Pic2.pac: $out"
grep -q "^left $work/again/Pic1.pac: " <<<"$out" || fail "build did not say it left Pic1.pac: $out"
[[ $(cat "$work/again/Box.pac") == "someone else" ]] || fail "build overwrote the changed Box.pac"
cmp -s "$work/again/Ball.pac" "$work/data/Ball.pac" || fail "build did not draw the missing Ball.pac"
[[ $(grep -c '^left ' <<<"$out") -eq 3 ]] || fail "build left other files too: $out"
cmp -s "$work/again/Pic3.pac" "$work/data/Pic3.pac" || fail "build lost the untouched Pic3.pac"
# Left once, left again: the stamp still holds what the build wrote, not the edit.
out=$("$art" build "$work/again") || fail "a third build exited $?"
[[ $(grep -c '^left ' <<<"$out") -eq 3 ]] || fail "the third build did not leave the same three files: $out"
grep -q "^Pic2.pac " "$work/again/.drawn" || fail "the stamp forgot Pic2.pac: $(cat "$work/again/.drawn")"
[[ $stamp_before == "$(cat "$work/again/.drawn")" ]] || fail "leaving files changed the stamp"
out=$("$art" build "$work/again" --fresh) || fail "build --fresh exited $?"
[[ -z $out ]] || fail "build --fresh said: $out"
for f in "${files[@]}"; do
  cmp -s "$work/again/$f" "$work/data/$f" || fail "build --fresh did not draw $f afresh"
done
# A folder of someone else's files, never drawn here: left as they are.
mkdir -p "$work/theirs"
printf 'mine\n' >"$work/theirs/Pic4.pac"
out=$("$art" build "$work/theirs") || fail "build into a folder of another's exited $?"
grep -q "^left $work/theirs/Pic4.pac: zoks-art did not write it" <<<"$out" || fail "build over another's Pic4.pac: $out"
[[ $(cat "$work/theirs/Pic4.pac") == mine ]] || fail "build overwrote another's Pic4.pac"
# The folder the build drew before it kept stamps (its marker .built, no stamp): all the build's.
mkdir -p "$work/old"
touch "$work/old/.built"
printf 'old drawing\n' >"$work/old/Pic4.pac"
out=$("$art" build "$work/old") || fail "build over an older build's folder exited $?"
cmp -s "$work/old/Pic4.pac" "$work/data/Pic4.pac" || fail "build left the older build's Pic4.pac: $out"

if [[ $failures -eq 0 ]]; then
  echo "art_cli: all passed"
  exit 0
fi
exit 1
