// Recordings of runs: the notes a recording starts with (its seed, the answer to the start-up
// question, the build that made it, the score table it began with) and reading them back to
// replay it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/Attract.h"
#include "game/State.h"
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
  // A recording of one game alone (a kept game): that game, played from the title as it began.
  // None: the recording plays the whole run from the program's start.
  std::optional<Demo> game;
};
// Reads a recording; false with a message naming the file when it cannot be replayed the same
// (not a recording, or one from a build that plays otherwise).
bool ReadRecording(const std::string& path, Recording& recording, std::string& error);
// Reads the recording of one game alone from a key script already parsed (`shown` names it in
// the message): true with the game, and the monitor answer it names, when the script is one;
// false otherwise, with a reason in `error` when it is one that cannot be replayed the same.
bool OneGameOf(const KeyScript& script, const std::string& shown, Demo& game,
               std::optional<char>& monitor, std::string& error);

// The recording of a game kept by itself: the notes of the run it was played in (its seed, if
// the run had a fixed one), that it holds one game, the game's start, its keys up to its game
// over. `zoks --replay FILE` and `zoks --headless --keys FILE` play it from the title.
std::string PlayedGameText(const PlayedGame& game, std::optional<uint64_t> seed);

// Gives the game that is over to the run's keeper (RunState::keepGame) under `name`, once.
// Nothing when no game over waits to be kept.
void KeepPlayedGame(Zoks& z, const std::string& name);

}  // namespace zoks
