// Scripted runs of the whole game on the headless PC.
#pragma once

#include <iosfwd>

#include "app/GameFiles.h"
#include "app/Options.h"

namespace zoks {

// How long a run without --until goes on after its key script's last key before the machine is
// switched off, so a script that leaves the game waiting never hangs.
inline constexpr double kIdleAfterScriptSeconds = 600;

// Runs the game as the options say. Returns the exit status: the game's own (0 through its ways
// out), 124 when switched off (--until, or the idle limit), 2 for an unreadable key script.
int RunHeadless(const Options& options, const GameFiles& files, std::ostream& err);

}  // namespace zoks
