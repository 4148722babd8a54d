// The speaker's audio device: handing tones to the audio thread and rendering them there.
#include "platform/sdl/SdlSpeaker.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Wav.h"

namespace zoks {

namespace {

// The audio plays this far behind the simulated clock, so every tone the game starts is known
// to the audio thread before its first sample is due: a device buffer plus scheduling slack.
constexpr int64_t kLatencyUs = 40000;
constexpr int kBufferSamples = 512;
// Audio and simulated time drift apart a little (the sound card's clock, scheduling): the
// stream is put back in step during silence once it is off by more than this...
constexpr int64_t kResyncInSilenceUs = 8000;
// ...and at once, whatever is sounding, when it is this far off (a pause, a stall).
constexpr int64_t kResyncAlwaysUs = 150000;
// Tones that ended this long before the stream are dropped from the audio thread's copy.
constexpr int64_t kKeepPlayedUs = 2000000;
constexpr size_t kScratchSegments = 4096;

}  // namespace

SdlSpeaker::~SdlSpeaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

bool SdlSpeaker::Open(std::string& error) {
  SDL_AudioSpec want{};
  want.freq = kSpeakerSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &SdlSpeaker::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device wants, so the samples are exactly
  // those the headless PC writes into its WAV files.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    return false;
  }
  rate_ = have.freq;
  scratch_.reserve(kScratchSegments);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlSpeaker::Publish(const Speaker& speaker, int64_t simulatedUs) {
  if (device_ == 0) return;
  const std::vector<ToneSegment>& all = speaker.Segments();
  if (published_ < all.size()) {
    std::lock_guard<std::mutex> lock(mutex_);
    segments_.insert(segments_.end(), all.begin() + static_cast<std::ptrdiff_t>(published_),
                     all.end());
    published_ = all.size();
    // Forget what has long been played.
    const int64_t before =
        publishedUs_.load(std::memory_order_relaxed) - kLatencyUs - kKeepPlayedUs;
    auto played = std::find_if(segments_.begin(), segments_.end(), [&](const ToneSegment& s) {
      return s.startUs + s.lengthUs >= before;
    });
    if (played - segments_.begin() > 64) segments_.erase(segments_.begin(), played);
  }
  publishedUs_.store(simulatedUs, std::memory_order_release);
}

void SdlSpeaker::Callback(void* self, Uint8* stream, int length) {
  static_cast<SdlSpeaker*>(self)->Fill(reinterpret_cast<int16_t*>(stream),
                                       length / static_cast<int>(sizeof(int16_t)));
}

void SdlSpeaker::Fill(int16_t* out, int count) {
  std::fill(out, out + count, int16_t{0});
  const int64_t published = publishedUs_.load(std::memory_order_acquire);
  const auto toUs = [&](int64_t sample) { return sample * 1'000'000 / rate_; };
  const int64_t wanted = std::max<int64_t>(0, (published - kLatencyUs) * rate_ / 1'000'000);
  if (nextSample_ < 0) nextSample_ = wanted;

  scratch_.clear();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto overlapping = [&](int64_t fromUs, int64_t toUsExclusive, bool audibleOnly) {
      for (const ToneSegment& s : segments_) {
        if (s.startUs >= toUsExclusive) break;
        if (s.startUs + s.lengthUs <= fromUs) continue;
        if (audibleOnly && s.frequency <= 0) continue;
        return true;
      }
      return false;
    };
    const int64_t drift = std::abs(toUs(wanted) - toUs(nextSample_));
    // In silence the stream may jump, but never over a sound: a flash tone of a few
    // milliseconds between here and there would be lost.
    const int64_t low = std::min(nextSample_, wanted);
    const int64_t high = std::max(nextSample_, wanted) + count;
    if (drift > kResyncAlwaysUs ||
        (drift > kResyncInSilenceUs && !overlapping(toUs(low), toUs(high), true))) {
      nextSample_ = wanted;
    }
    const int64_t fromUs = toUs(nextSample_);
    const int64_t endUs = toUs(nextSample_ + count);
    // Never play ahead of the simulated clock: while the game stands still (a paused window,
    // a busy moment) the speaker waits with it.
    if (endUs > published) return;
    for (const ToneSegment& s : segments_) {
      if (s.startUs >= endUs) break;
      if (s.startUs + s.lengthUs <= fromUs || s.frequency <= 0) continue;
      if (scratch_.size() == kScratchSegments) break;
      scratch_.push_back(s);
    }
  }
  // By the index of the sample, not its microsecond: the samples are those of the WAV.
  if (!scratch_.empty()) RenderSpeaker(scratch_, rate_, nextSample_, count, out, volume_);
  nextSample_ += count;
}

}  // namespace zoks
