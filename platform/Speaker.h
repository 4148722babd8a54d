// The PC speaker: the queue of tones and notes the game starts, the note language that PlayMusic
// understands, and the square-wave synthesis that every face of the PC uses to make it audible.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zoks {

// One sound the game started, as it was asked for.
struct SoundRequest {
  int64_t atUs = 0;  // simulated time of the call
  bool isMusic = false;
  int frequency = 0;  // PlayTone
  double ticks = 0;   // PlayTone
  std::string music;  // PlayMusic
};

// One stretch of the speaker's output: a square wave of the frequency, or silence for 0 Hz.
struct ToneSegment {
  int64_t startUs = 0;
  int64_t lengthUs = 0;
  double frequency = 0;
};

class Speaker {
 public:
  // Queues a tone after whatever is still sounding. Frequencies outside 37..32767 Hz and
  // non-positive lengths are silent pauses of that length, as on the PC.
  void Tone(int64_t nowUs, int frequencyHz, double ticks);
  // Interprets a note-language string and queues its notes. Returns the simulated time at which
  // the caller may go on: at once in background mode, after the last note in foreground mode.
  int64_t Music(int64_t nowUs, std::string_view commands);

  const std::vector<SoundRequest>& Requests() const { return requests_; }
  const std::vector<ToneSegment>& Segments() const { return segments_; }
  // When the queue runs dry: the end of the last queued sound.
  int64_t QueueEndUs() const { return queueEndUs_; }

 private:
  void Queue(int64_t nowUs, int64_t lengthUs, double frequency);

  std::vector<SoundRequest> requests_;
  std::vector<ToneSegment> segments_;
  int64_t queueEndUs_ = 0;
  // Note-language settings, kept from one string to the next.
  int tempo_ = 120;
  int octave_ = 4;
  int length_ = 4;
  bool background_ = false;
  int articulationEighths_ = 7;  // normal: seven eighths sound, one eighth silent
};

// The frequency in hertz of a note (0 = C .. 11 = B) in an octave of the note language, where
// octave 2 runs from C = 262 Hz to B = 494 Hz. Rounded to whole hertz, as the PC's timer does.
int NoteFrequency(int octave, int semitone);

// The player's loudness, 0 (silence) to 100; 70 is the moderate level the speaker was made for,
// and 100 still leaves the square wave's peaks well below full scale, so nothing ever clips.
inline constexpr int kDefaultVolume = 70;
inline constexpr int kMaxVolume = 100;

// Renders samples fromSample to fromSample + count - 1 (counted from switch-on, sample n
// sounding at n / sampleRate seconds) as 16-bit mono: a band-limited square wave at the given
// volume with short ramps at every edge, so tones start and stop without clicks. A sample
// depends only on its own index, so rendering in blocks of any size, from any start, gives
// exactly the samples of rendering at once: the audio device plays what --wav writes.
void RenderSpeaker(const std::vector<ToneSegment>& segments, int sampleRate, int64_t fromSample,
                   int count, int16_t* out, int volume = kDefaultVolume);
// The first sample at or after the moment `us`.
int64_t SampleAtOrAfter(int64_t us, int sampleRate);

}  // namespace zoks
