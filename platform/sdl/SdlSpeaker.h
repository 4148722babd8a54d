// The PC speaker through an SDL audio device: the audio thread plays the speaker's tone queue
// a little behind the simulated clock, from its own copy of the queue.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Speaker.h"

namespace zoks {

class SdlSpeaker {
 public:
  SdlSpeaker() = default;
  ~SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  // Opens the default audio device; false with SDL's reason when there is none.
  bool Open(std::string& error);
  // The player's loudness, 0 to 100 (Speaker.h); set before Open.
  void SetVolume(int volume) { volume_ = volume; }
  // Called by the game's thread as simulated time goes on: hands the audio thread the tones
  // queued since the last call and the simulated time reached.
  void Publish(const Speaker& speaker, int64_t simulatedUs);

 private:
  static void Callback(void* self, Uint8* stream, int length);
  void Fill(int16_t* out, int count);

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
  int volume_ = kDefaultVolume;
  // Shared with the audio thread.
  std::mutex mutex_;
  std::vector<ToneSegment> segments_;  // guarded by mutex_
  std::atomic<int64_t> publishedUs_{0};
  // The game's thread only.
  size_t published_ = 0;  // how many of the speaker's segments have been handed over
  // The audio thread only.
  int64_t nextSample_ = -1;  // the sample the device plays next, counted from switch-on
  std::vector<ToneSegment> scratch_;
};

}  // namespace zoks
