#!/bin/bash
# The speaker through the audio device: a game whose columns land with their notes, played in
# the window with SDL's disk audio driver (which writes what the device would play to a file),
# replayed headless with --wav. Every stretch of sound the device played is, sample for sample,
# the stretch the headless PC wrote. Without a device, and with --no-sound, the game runs
# silently. Each part is a test of its own (run_parts).
# Args: BUILD_DIR SOURCE_DIR [PART].
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"

part_device_plays_the_speaker() {
  fresh_data
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/device.raw" \
    start_game --scale 2 --seed 42 --monitor C --record "$WORK/keys.txt"
  wait_picture
  keys Return
  sleep 2
  for _ in 1 2 3; do
    keys Down
    sleep 1.5
  done
  close_window
  wait_game 10
  [ "$STATUS" -eq 0 ] || fail "status $STATUS"
  [ -s "$WORK/device.raw" ] || fail "the audio device played nothing"
  until=$(sed -n 's/^# ended from outside at \([0-9.]*\)$/\1/p' "$WORK/keys.txt")
  [ -n "$until" ] || fail "the key script does not say when the run was ended"

  (cd "$WORK/data" && timeout 60 "$ZOKS" --headless --data "$WORK/data" --seed 42 --monitor C --keys "$WORK/keys.txt" \
    --until "$until" --wav "$WORK/replay.wav") >"$WORK/replay.log" 2>&1
  [ -s "$WORK/replay.wav" ] || fail "the replay wrote no sound"

  "$PYTHON" - "$WORK/device.raw" "$WORK/replay.wav" <<'PY' || fail "the device did not play the speaker's samples"
import array, sys

def samples(path, skip):
    data = array.array("h")
    with open(path, "rb") as f:
        f.seek(skip)
        data.frombytes(f.read())
    if sys.byteorder == "big":
        data.byteswap()
    return data

def stretches(data, gap=441):
    """(first, last) sample of each stretch of sound, silences shorter than 10 ms bridged."""
    runs, start, last = [], None, None
    for i, v in enumerate(data):
        if v != 0:
            if start is None:
                start = i
            elif i - last > gap:
                runs.append((start, last))
                start = i
            last = i
    if start is not None:
        runs.append((start, last))
    return runs

device = samples(sys.argv[1], 0)
wav = samples(sys.argv[2], 44)
dr, wr = stretches(device), stretches(wav)
print("device stretches:", len(dr), " headless stretches:", len(wr))
# The device plays behind the game: the last stretches may not have reached it yet.
if len(dr) < 3 or len(dr) > len(wr) or len(wr) - len(dr) > 2:
    sys.exit("stretches of sound: device %d, headless %d" % (len(dr), len(wr)))
for (d0, d1), (w0, w1) in zip(dr, wr):
    if abs((d1 - d0) - (w1 - w0)) > 2:
        sys.exit("a stretch lasts %d samples on the device, %d headless" % (d1 - d0, w1 - w0))
    best = min(max(abs(device[d0 + k + i] - wav[w0 + i]) for i in range(w1 - w0 + 1)
                   if 0 <= d0 + k + i < len(device))
               for k in (-2, -1, 0, 1, 2))
    if best > 655:  # 2 % of full scale: rounding of each buffer's start to the microsecond
        sys.exit("the stretch at %.3f s differs by up to %d" % (w0 / 44100, best))
print("every stretch matches")
PY
}

# An audio device that cannot be had: one line says so, the game runs and ends as usual.
part_no_device() {
  fresh_data
  SDL_AUDIODRIVER=no-such-driver start_game --scale 2 --monitor C
  wait_picture
  keys Escape
  wait_game 10
  [ "$STATUS" -eq 0 ] || fail "without an audio device: status $STATUS"
  grep -q '^zoks: no sound (' "$WORK/game.log" || fail "without an audio device nothing was said"
}

# --no-sound opens no device at all.
part_no_sound() {
  fresh_data
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/silent.raw" start_game --scale 2 --monitor C --no-sound
  wait_picture
  keys Escape
  wait_game 10
  [ "$STATUS" -eq 0 ] || fail "--no-sound: status $STATUS"
  [ ! -e "$WORK/silent.raw" ] || fail "--no-sound opened the audio device"
}

run_parts "$3"
