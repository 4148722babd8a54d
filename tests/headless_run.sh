#!/usr/bin/env bash
# A scripted headless run: start-up, the title, help page 1, page 2, back, Esc. The program must
# end with status 0, write the five records of Score.dat and the screenshots asked for, and
# refuse a bad key script with status 2 naming its line.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/data/*.pac "$build"/data/*.pat "$work"/
cat > "$work/keys.txt" <<'KEYS'
# answer the question, help, next page, back to the title, leave
1.0 c Enter
3.0 F1
4.0 n
5.0 Esc
6.0 Esc
KEYS
status=0
"$build/zoks" --headless --seed 1 --data "$work" --keys "$work/keys.txt" \
  --screenshot-at "0.5:$work/question.png" --screenshot-at "2.9:$work/title.png" \
  --screenshot-at "3.6:$work/help1.png" --screenshot-at "4.6:$work/help2.png" \
  --wav "$work/sound.wav" 2> "$work/err.txt" || status=$?
cat "$work/err.txt" >&2
[[ $status -eq 0 ]] || { echo "exit status $status, expected 0"; exit 1; }
[[ $(stat -c %s "$work/Score.dat") -eq 70 ]] || { echo "Score.dat is not 70 bytes"; exit 1; }
for shot in title help1 help2; do
  python3 - "$work/$shot.png" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
w, h, depth, colour = struct.unpack('>IIBB', data[16:26])
assert (w, h, depth, colour) == (320, 200, 8, 3), (w, h, depth, colour)
PY
done
python3 - "$work/question.png" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
w, h = struct.unpack('>II', data[16:24])
assert (w, h) == (640, 400), (w, h)
PY
cmp -s "$work/help1.png" "$work/help2.png" && { echo "the help pages did not turn"; exit 1; }

# A key script with a mistake is refused, naming the line.
printf '1 Enter\n2 Lft\n' > "$work/bad.txt"
status=0
"$build/zoks" --headless --monitor C --data "$work" --keys "$work/bad.txt" 2> "$work/err.txt" || status=$?
[[ $status -eq 2 ]] || { echo "bad script: exit $status, expected 2"; exit 1; }
grep -q 'line 2' "$work/err.txt" || { echo "bad script: the line is not named"; cat "$work/err.txt"; exit 1; }

# Switched off before the end: nothing is saved, status 124.
rm -f "$work/Score.dat"
status=0
"$build/zoks" --headless --monitor C --data "$work" --until 2 2>/dev/null || status=$?
[[ $status -eq 124 ]] || { echo "--until: exit $status, expected 124"; exit 1; }
[[ ! -s "$work/Score.dat" ]] || { echo "--until saved the table"; exit 1; }

# A bad option prints the usage and exits 2.
status=0
"$build/zoks" --bogus 2> "$work/err.txt" || status=$?
[[ $status -eq 2 ]] && grep -q usage "$work/err.txt" || { echo "bad option: exit $status"; exit 1; }
echo "headless run: ok"
