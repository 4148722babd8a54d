#!/bin/bash
# The speaker through the audio device: a game whose columns land with their notes and whose
# third column clears a line with the flash's rising tones, played in the window with SDL's
# disk audio driver (which writes what the device would play to a file), replayed headless with
# --wav. Every stretch of sound the device played is, sample for sample, the stretch the
# headless PC wrote: identical, tones of 1000 to 5000 Hz included. Without a device, and with
# --no-sound, the game runs silently. Each part is a test of its own (run_parts).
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
  # Seed 42 deals columns that make a line this way: the first down the middle, the second
  # turned once and one cell left, the third turned twice in the middle. Each waits until its
  # column has entered the well whole.
  sleep 4
  keys Down
  sleep 2.5
  keys space Left Down
  sleep 2.5
  keys space space Down
  sleep 4
  close_window
  expect_exit 0
  [ -s "$WORK/device.raw" ] || fail "the audio device played nothing"
  until=$(sed -n 's/^# ended from outside at \([0-9.]*\)$/\1/p' "$WORK/keys.txt")
  [ -n "$until" ] || fail "the key script does not say when the run was ended"

  replay_headless --seed 42 --monitor C --keys "$WORK/keys.txt" --until "$until" --wav "$WORK/replay.wav"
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

def pitch(data, first, last):
    """The frequency of a stretch, from how often it crosses zero."""
    crossings = sum(1 for i in range(first + 1, last + 1) if (data[i - 1] < 0) != (data[i] < 0))
    return crossings / 2 / ((last - first + 1) / 44100)

device = samples(sys.argv[1], 0)
wav = samples(sys.argv[2], 44)
# The device plays the speaker's samples by their index in blocks of 512; between blocks it may
# wait (silence) or skip to put itself back in step with the game. So every block it played
# must be, sample for sample, a stretch of the WAV.
where = {}
for n in range(len(wav) - 4):
    if wav[n] != 0:
        where.setdefault(tuple(wav[n:n + 4]), []).append(n)
BLOCK = 512
played = set()
blocks = 0
for b in range(0, len(device) - BLOCK + 1, BLOCK):
    block = device[b:b + BLOCK]
    j = next((i for i in range(BLOCK - 4) if block[i] != 0), None)
    if j is None:
        continue
    blocks += 1
    found = None
    for n in where.get(tuple(block[j:j + 4]), []):
        start = n - j
        if start >= 0 and wav[start:start + BLOCK] == block:
            found = start
            break
    if found is None:
        sys.exit("the block the device played at %.3f s is no stretch of the WAV" % (b / 44100))
    played.update(range(found, found + BLOCK))

# It played the landing notes and the flash tones of the clearing.
wr = stretches(wav)
heard = [(w0, w1) for (w0, w1) in wr if any(n in played for n in range(w0, w1 + 1))]
flashes = sum(1 for (w0, w1) in heard if pitch(wav, w0, w1) > 900)
print("device blocks with sound:", blocks, " stretches heard:", len(heard), "of", len(wr),
      " flash tones:", flashes)
# The first of a clearing's five tones follows the landing note at once and joins its stretch,
# so the game makes seven stretches. The device may miss one or two: the last may not have
# reached it yet, and on a busy machine it skips ahead after a stall of its own.
missed = ["%.3f s at %d Hz" % (w0 / 44100, pitch(wav, w0, w1)) for (w0, w1) in wr
          if (w0, w1) not in heard]
if missed:
    print("not played:", ", ".join(missed))
if len(wr) < 7 or len(heard) < len(wr) - 2:
    sys.exit("stretches of sound: the device played %d of %d" % (len(heard), len(wr)))
if flashes < 3:
    sys.exit("the device played %d flash tones, not those of a clearing" % flashes)
print("every block the device played is the WAV's, sample for sample")
PY
}

# An audio device that cannot be had: one line says so, the game runs and ends as usual.
part_no_device() {
  fresh_data
  SDL_AUDIODRIVER=no-such-driver start_game --scale 2 --monitor C
  wait_picture
  leave_from_title "without an audio device"
  grep -q '^zoks: no sound (' "$WORK/game.log" || fail "without an audio device nothing was said"
}

# --no-sound opens no device at all.
part_no_sound() {
  fresh_data
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/silent.raw" start_game --scale 2 --monitor C --no-sound
  wait_picture
  leave_from_title "--no-sound"
  [ ! -e "$WORK/silent.raw" ] || fail "--no-sound opened the audio device"
}

run_parts "$3"
