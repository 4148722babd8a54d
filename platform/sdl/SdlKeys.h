// The real keyboard and gamepad as the PC's keyboard: SDL key and button events become the
// (character, scan code) pairs of a US-layout PC keyboard with NumLock on.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>

#include "platform/Keys.h"

namespace zoks {

// The pair a key gives, or nothing for keys the game's PC would not pass on here: modifiers
// alone, combinations with Ctrl, Alt or the system key, and keys without a use in the game
// (Home, End, Page Up/Down, Insert, Delete, F12, which takes a screenshot instead).
// Letters follow the layout's own labels (the key marked Z types z on any layout, the key marked
// M types m where the US keyboard has ";") with the US scan code of that letter; Shift and Caps
// Lock make capitals. Other characters come from the key's place on a US keyboard. The keypad
// always gives digits with its own scan codes, as with NumLock on; the separate arrow block gives
// the arrows with character E0h.
std::optional<KeyPress> PcKeyForSdl(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod);

// Whether a key of this place types a character of the main block (a letter, a digit of the
// number row, punctuation, the space bar): while the game takes typed text, the window reads
// such keys from the text the layout gives for them.
bool TypesText(SDL_Scancode scancode);
// Whether the key's place is one of the US keyboard's letters.
bool LetterPlace(SDL_Scancode scancode);

// The pair a US keyboard gives for the text the player's layout typed: a printable character
// of the PC's (32 to 126) with its US scan code. Nothing for other text (an accented letter, a
// letter of another script, several characters at once).
std::optional<KeyPress> PcKeyForTypedText(std::string_view text);

}  // namespace zoks
