// What every run of the game does the same way, whatever PC it runs on (headless, the window, a
// web page): enter the data folder, then on the PC fix the seed, give the monitor answer from the
// command line, and run the game.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>

#include "app/Options.h"
#include "platform/Pc.h"

namespace zoks {

// Makes the options' data folder, if any, the current directory, where the game finds its
// artwork and Score.dat. False after a message naming the folder when it cannot be entered.
bool EnterDataFolder(const Options& options, std::ostream& err);

// Runs the game on `pc` with `seed` (if any) fixed and the options' monitor answer (if any)
// given; warnings go to `err`. Returns the game's exit status. What the PC throws to stop the run
// (PowerOff) passes through.
int PlayZoks(Pc& pc, const Options& options, std::optional<uint64_t> seed, std::ostream& err);

}  // namespace zoks
