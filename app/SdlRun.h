// Runs the game on the real PC: a window, the keyboard, a gamepad and the speaker, with SDL2.
#pragma once

#include "app/GameFiles.h"
#include "app/Options.h"

namespace zoks {

// Returns the program's exit status: 0 through the game's ways out or a closed window,
// 1 when there is no display.
int RunSdl(const Options& options, const GameFiles& files);

}  // namespace zoks
