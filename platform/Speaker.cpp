// The speaker queue, the note language and the square-wave synthesis.
#include "platform/Speaker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "platform/Pc.h"

namespace zoks {

namespace {

// Turns tone requests and note strings into a timeline of segments, then turns that timeline into
// samples. Tone and Music first log the request as it was asked, then hand lengths and frequencies
// to Queue, which appends each segment at the end of the last one, or at the current time if that
// is later. Rendering needs the segments in time order without overlap, which Queue ensures, and
// keeps no state between blocks.
constexpr double kVolume = 0.22;        // of full scale at the default volume: audible, not harsh
constexpr double kRampSeconds = 0.002;  // edge ramps against clicks

// Reads a decimal number at text[pos], advancing pos; -1 when there is none.
int ReadNumber(std::string_view text, size_t& pos) {
  if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) return -1;
  long value = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    // The cap keeps long digit runs from overflowing, and 100000 is still outside every range the
    // callers accept, so such a number is refused like a missing one.
    value = std::min<long>(value * 10 + (text[pos] - '0'), 100000);
    ++pos;
  }
  return static_cast<int>(value);
}

}  // namespace

int NoteFrequency(int octave, int semitone) {
  // A in octave 2 is 440 Hz; C of octave 2 lies nine semitones below it.
  const double steps = (semitone - 9) + 12.0 * (octave - 2);
  // For C of octave 4, steps is -9 + 24 = 15, and 440 * 2^(15/12) = 1046.502 rounds to 1047.
  return static_cast<int>(std::lround(440.0 * std::pow(2.0, steps / 12.0)));
}

void Speaker::Queue(int64_t nowUs, int64_t lengthUs, double frequency) {
  if (lengthUs <= 0) return;
  // With the queue ending at 500, a call at 200 starts at 500; a call at 900 starts at 900 and
  // leaves a gap that no segment covers.
  const int64_t start = std::max(nowUs, queueEndUs_);
  segments_.push_back({start, lengthUs, frequency});
  queueEndUs_ = start + lengthUs;
}

void Speaker::Tone(int64_t nowUs, int frequencyHz, double ticks) {
  SoundRequest request;
  request.atUs = nowUs;
  request.frequency = frequencyHz;
  request.ticks = ticks;
  requests_.push_back(request);
  // Written as !(ticks > 0) so that NaN is turned away too; the request is already logged by then.
  if (!(ticks > 0) || !std::isfinite(ticks)) return;
  const auto lengthUs = static_cast<int64_t>(std::min(ticks, 65535.0) / kTicksPerSecond * 1e6);
  const bool audible = frequencyHz >= 37 && frequencyHz <= 32767;
  Queue(nowUs, lengthUs, audible ? frequencyHz : 0.0);
}

int64_t Speaker::Music(int64_t nowUs, std::string_view commands) {
  SoundRequest request;
  request.atUs = nowUs;
  request.isMusic = true;
  request.music = std::string(commands);
  requests_.push_back(request);

  // Semitones of the note letters A to G within an octave that starts at C.
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};
  size_t pos = 0;
  // 60 / tempo_ is a quarter note: tempo 120 and length 4 give 0.5 s, one dot 0.75 s, two dots
  // 0.875 s, as each dot adds half of the previous addition.
  auto noteLengthUs = [&](int length, int dots) {
    double seconds = 60.0 / tempo_ * 4.0 / length;
    double extra = seconds;
    for (int d = 0; d < dots; ++d) {
      extra /= 2;
      seconds += extra;
    }
    return static_cast<int64_t>(seconds * 1e6);
  };
  auto playNote = [&](int frequency, int length, int dots) {
    const int64_t total = noteLengthUs(length, dots);
    // A 500000 us note at seven eighths sounds for 437500 us; the silence is found by subtraction,
    // so rounding never changes the total.
    const int64_t on = total * articulationEighths_ / 8;
    Queue(nowUs, on, frequency);
    Queue(nowUs, total - on, 0.0);
  };
  auto readDots = [&] {
    int dots = 0;
    while (pos < commands.size() && commands[pos] == '.') {
      ++dots;
      ++pos;
    }
    return dots;
  };

  while (pos < commands.size()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(commands[pos++])));
    if (c >= 'A' && c <= 'G') {
      int semitone = kSemitone[c - 'A'];
      int octave = octave_;
      if (pos < commands.size() && (commands[pos] == '#' || commands[pos] == '+')) {
        ++semitone;
        ++pos;
      } else if (pos < commands.size() && commands[pos] == '-') {
        --semitone;
        ++pos;
      }
      // B# becomes C of the next octave and C- becomes B of the one below, for this note alone:
      // octave_ stays as it was.
      if (semitone < 0) {
        semitone += 12;
        --octave;
      } else if (semitone > 11) {
        semitone -= 12;
        ++octave;
      }
      int length = ReadNumber(commands, pos);
      if (length < 1 || length > 64) length = length_;
      playNote(NoteFrequency(octave, semitone), length, readDots());
    } else if (c == 'M') {
      if (pos >= commands.size()) break;
      const char mode = static_cast<char>(std::toupper(static_cast<unsigned char>(commands[pos])));
      ++pos;
      switch (mode) {
        case 'B':
          background_ = true;
          break;
        case 'F':
          background_ = false;
          break;
        case 'N':
          articulationEighths_ = 7;
          break;
        case 'L':
          articulationEighths_ = 8;
          break;
        case 'S':
          articulationEighths_ = 6;
          break;
        default:
          break;  // unknown mode: ignored
      }
    } else if (c == 'T') {
      const int t = ReadNumber(commands, pos);
      // A missing number reads as -1 and fails the range test, so the old tempo stays.
      if (t >= 32 && t <= 255) tempo_ = t;
    } else if (c == 'O') {
      const int o = ReadNumber(commands, pos);
      if (o >= 0 && o <= 6) octave_ = o;
    } else if (c == 'L') {
      const int l = ReadNumber(commands, pos);
      if (l >= 1 && l <= 64) length_ = l;
    } else if (c == 'P') {
      int l = ReadNumber(commands, pos);
      if (l < 1 || l > 64) l = length_;
      Queue(nowUs, noteLengthUs(l, readDots()), 0.0);
    } else if (c == 'N') {
      const int n = ReadNumber(commands, pos);
      if (n == 0) {
        Queue(nowUs, noteLengthUs(length_, 0), 0.0);
      } else if (n >= 1 && n <= 84) {
        // Note 34 gives 33 / 12 = octave 2 and 33 % 12 = semitone 9, the 440 Hz A.
        playNote(NoteFrequency((n - 1) / 12, (n - 1) % 12), length_, readDots());
      }
    } else if (c == '>') {
      if (octave_ < 6) ++octave_;
    } else if (c == '<') {
      if (octave_ > 0) --octave_;
    }
    // Anything else is ignored.
  }
  // Only the mode in force at the end of the string counts; in the foreground the wait also covers
  // sounds queued before this call.
  return background_ ? nowUs : std::max(nowUs, queueEndUs_);
}

int64_t SampleAtOrAfter(int64_t us, int sampleRate) {
  // The smallest n with n / rate >= us / 1e6, in whole numbers.
  const int64_t scaled = us * sampleRate;
  // Rounds up: 1000 us at 44100 Hz is sample 44.1, so 45. Division already truncates negatives
  // towards zero, which is upwards, so they need no addition.
  return scaled >= 0 ? (scaled + 999'999) / 1'000'000 : -((-scaled) / 1'000'000);
}

void RenderSpeaker(const std::vector<ToneSegment>& segments, int sampleRate, int64_t fromSample,
                   int count, int16_t* out, int volume) {
  // Cleared before the early return, so volume 0 yields silence rather than old buffer contents.
  std::fill(out, out + count, int16_t{0});
  if (count <= 0 || sampleRate <= 0 || volume <= 0) return;
  // At the default the factor is exactly 1, so the samples are those of every earlier run.
  const double amplitude =
      kVolume * (std::min(volume, kMaxVolume) / static_cast<double>(kDefaultVolume)) * 32767.0;
  const double nyquist = sampleRate / 2.0;
  const int64_t endSample = fromSample + count;
  // First segment that may overlap: segments are in time order, and a segment holds the
  // samples from the first at or after its start to the last before its end.
  auto it = std::lower_bound(segments.begin(), segments.end(), fromSample,
                             [sampleRate](const ToneSegment& s, int64_t n) {
                               return SampleAtOrAfter(s.startUs + s.lengthUs, sampleRate) <= n;
                             });
  for (; it != segments.end(); ++it) {
    const int64_t firstSample = SampleAtOrAfter(it->startUs, sampleRate);
    if (firstSample >= endSample) break;
    if (it->frequency <= 0) continue;
    const int64_t lastSample = SampleAtOrAfter(it->startUs + it->lengthUs, sampleRate);
    const double s0 = it->startUs / 1e6;
    const double s1 = (it->startUs + it->lengthUs) / 1e6;
    const double f = it->frequency;
    // At 1000 Hz and 44100 samples a second this is (19.845 + 1) / 2, so 10 harmonics, the highest
    // at 19 kHz; max keeps the fundamental for very high tones.
    const int harmonics = std::max(1, static_cast<int>((nyquist * 0.9 / f + 1) / 2));
    // Tones under 4 ms use half their length, so the two ramps meet in the middle.
    const double ramp = std::min(kRampSeconds, (s1 - s0) / 2);
    const int first = static_cast<int>(std::max<int64_t>(0, firstSample - fromSample));
    const int last = static_cast<int>(std::min<int64_t>(count, lastSample - fromSample));
    for (int i = first; i < last; ++i) {
      // Time comes from the absolute index and phase from the segment's start, so a block boundary
      // inside a tone leaves no jump.
      const double t = static_cast<double>(fromSample + i) / sampleRate;
      double env = 1.0;
      if (t - s0 < ramp) env = (t - s0) / ramp;
      if (s1 - t < ramp) env = std::min(env, (s1 - t) / ramp);
      // Band-limited square: the odd harmonics below the Nyquist frequency.
      const double x = 2.0 * std::numbers::pi * f * (t - s0);
      double v = 0;
      for (int k = 1; k <= 2 * harmonics - 1; k += 2) v += std::sin(k * x) / k;
      v *= 4.0 / std::numbers::pi;
      const double sample = out[i] + v * env * amplitude;
      out[i] = static_cast<int16_t>(std::clamp(sample, -32767.0, 32767.0));
    }
  }
}

}  // namespace zoks
