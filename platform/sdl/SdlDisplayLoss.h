// When the display goes away under a running game (its X server or Wayland compositor stopped,
// the session ended): nothing can be drawn or read any more, so the game keeps what it must
// through the PC's display-lost handler and the program ends at once with its status.
#pragma once

#include <SDL.h>

#include "platform/Pc.h"

namespace zoks {

// From now on the loss of the X connection ends the program through `pc`'s handler (Xlib would
// otherwise print a line and end it before the table is saved); null when that PC goes.
void CatchDisplayLoss(Pc* pc);
// Whether the window's Wayland compositor has gone: SDL then tells it as a request to quit,
// which must not be taken for the player's. False on other displays.
bool WaylandDisplayLost(SDL_Window* window);
// Saves through `pc`'s handler and ends the program with its status.
[[noreturn]] void EndForLostDisplay(Pc& pc);

}  // namespace zoks
