// Recordings of runs: the notes a recording starts with (its seed, the answer to the start-up
// question, the build that made it, the score table it began with) and reading them back to
// replay it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/KeyScript.h"

namespace zoks {

// The name of this build, as a recording names its maker.
inline constexpr const char* kBuildName = "zoks 1.0.0";

// The notes at the head of a recording: a run begun with this seed, this answer (if given) and
// this score table (empty: no table yet) that is replayed with them plays the same.
std::string RecordingHeader(uint64_t seed, std::optional<char> monitor,
                            const std::vector<uint8_t>& table);

// A recording as a replay needs it.
struct Recording {
  KeyScript script;
  uint64_t seed = 0;
  std::optional<char> monitor;
  std::vector<uint8_t> table;  // Score.dat as the run began; empty: none
};
// Reads a recording; false with a message naming the file when it cannot be replayed the same
// (not a recording, or one from a build that plays otherwise).
bool ReadRecording(const std::string& path, Recording& recording, std::string& error);

}  // namespace zoks
