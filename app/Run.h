// What every run of the game does the same way, whatever PC it runs on (headless, the window, a
// web page): on the PC fix the seed, give the monitor answer from the command line, tell the game
// where its files are (chosen once, by SetUpGameFiles, before any PC starts), and run it.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>

#include "app/GameFiles.h"
#include "app/Options.h"
#include "game/Attract.h"
#include "game/State.h"
#include "platform/Pc.h"

namespace zoks {

// What a run may add to the set-up: a kept game to replay by itself from the title (the run ends
// with it), and what to do with each game the player plays to its end (keep its recording).
struct RunExtras {
  const Demo* replayGame = nullptr;
  std::function<void(const PlayedGame&)> keepGame;
};

// Runs the game on `pc` with `seed` (if any) fixed, the options' monitor answer (if any) given and
// its artwork and score table where `files` says; warnings go to `err`. Returns the game's exit
// status. What the PC throws to stop the run (PowerOff) passes through.
int PlayZoks(Pc& pc, const Options& options, const GameFiles& files, std::optional<uint64_t> seed,
             std::ostream& err, const RunExtras& extras = {});

}  // namespace zoks
