#!/bin/bash
# Keys typed into the real PC's window become the PC keyboard's pairs: a recorded run (--record)
# names each key that entered the queue. Letters with Shift and Caps Lock, the number row, the
# keypad (digits, as with NumLock on), the arrow block, function keys, Ctrl combinations, F12
# (a screenshot, no key) and a held key's repeats. The key script then replays headless to the same text screen.
# Args: BUILD_DIR SOURCE_DIR.
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"
start_whole

fresh_data
start_game --scale 2 --seed 7 --screenshot exact --record "$WORK/keys.txt"
# At the start-up question every key is read by its line editor, which echoes characters and
# takes Backspace; Enter ends the line.
keys a shift+a Caps_Lock a shift+a Caps_Lock 1 shift+1 minus slash shift+apostrophe \
  KP_5 KP_8 KP_Add Left Right Up Down F1 F10 ctrl+x BackSpace Tab Escape space
# A held key repeats.
xdotool keydown x
sleep 1.2
xdotool keyup x
sleep 0.5
keys F12
sleep 0.5
keys Return
wait_picture
close_window
expect_exit 0

head -n 1 "$WORK/keys.txt" | grep -qx '# zoks key script, seed 7' ||
  fail "the key script does not begin with its seed line: $(head -n 1 "$WORK/keys.txt")"
got=$(grep -v '^#' "$WORK/keys.txt" | awk '{print $2}' | tr '\n' ' ' | sed 's/\("x" \)\{5,\}/"x"... /')
want='"a" "A" "A" "a" "1" "!" "-" "/" KP5 KP8 "+" Left Right Up Down F1 F10 Backspace Tab Esc Space "x"... Enter '
[ "$got" = "$want" ] || fail "keys recorded as: $got
                         wanted: $want"
# Every key carries the simulated moment it entered the queue, to the microsecond, in order.
grep -v '^#' "$WORK/keys.txt" | awk '
  $1 !~ /^[0-9]+\.[0-9][0-9][0-9][0-9][0-9][0-9]$/ { print "bad time " $1; exit 1 }
  $1 + 0 < last { print "out of order " $1; exit 1 }
  { last = $1 + 0 }' || fail "the key script's times"

# F12 wrote a dated picture of the text screen into the data folder and noted the moment.
picture=$(ls "$WORK/data" | grep -E '^zoks-[0-9]{8}-[0-9]{6}\.png$' | head -n 1)
[ -n "$picture" ] || fail "F12 wrote no zoks-YYYYMMDD-HHMMSS.png"
[ "$("$CONVERT" "$WORK/data/$picture" -format '%wx%h' info:)" = 640x400 ] ||
  fail "the text screen's picture is not 640 x 400"
screenshot_moment "$WORK/keys.txt"

# The same keys, replayed headless, give the same text screen at that moment.
replay_headless --seed 7 --keys "$WORK/keys.txt" --until "$AT" --screenshot-at "$AT:$WORK/replay.png"
[ -f "$WORK/replay.png" ] || fail "the replay took no picture"
same "$WORK/data/$picture" "$WORK/replay.png" || fail "the replayed text screen differs"
echo "ok"
