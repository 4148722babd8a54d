// The real keyboard and gamepad as the PC's keyboard: SDL key and button events become the
// (character, scan code) pairs of a US-layout PC keyboard with NumLock on.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/Keys.h"

namespace zoks {

// The pair a key gives, or nothing for keys the game's PC would not pass on here: modifiers
// alone, combinations with Ctrl, Alt or the system key, and keys without a use in the game
// (Home, End, Page Up/Down, Insert, Delete, F12, which takes a screenshot instead).
// Letters follow the layout's own labels (the key marked Z types z on any layout) with the US
// scan code of that letter; Shift and Caps Lock make capitals. Other characters come from the
// key's place on a US keyboard. The keypad always gives digits with its own scan codes, as
// with NumLock on; the separate arrow block gives the arrows with character E0h.
std::optional<KeyPress> PcKeyForSdl(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod);

}  // namespace zoks
