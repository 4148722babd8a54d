// Writes what the speaker played to a WAV file: 16-bit mono PCM, the same samples the real PC's
// audio callback plays.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Speaker.h"

namespace zoks {

inline constexpr int kSpeakerSampleRate = 44100;

// Renders the speaker's output from time 0 to `endUs` (or to the end of the last sound, if
// later) at the given volume. Returns false with a message on a write failure.
bool WriteSpeakerWav(const std::string& path, const Speaker& speaker, int64_t endUs,
                     std::string& error, int volume = kDefaultVolume);

}  // namespace zoks
