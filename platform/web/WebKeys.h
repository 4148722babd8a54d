// The browser's keyboard as the PC's keyboard: a page's key events become the (character,
// scan code) pairs of a US-layout PC keyboard with NumLock on, as the window's keys do.
#pragma once

#include <optional>
#include <string_view>

#include "platform/Pc.h"

namespace zoks {

// What a key event says: the key's place (KeyboardEvent.code, "KeyA", "ArrowLeft", "Numpad4"),
// the character or name it stands for on the player's layout (KeyboardEvent.key) and the
// modifiers held.
struct WebKeyEvent {
  std::string_view code;
  std::string_view key;
  bool shift = false;
  bool capsLock = false;
  bool ctrlAltOrMeta = false;
};

// The pair a key gives, or nothing for keys the PC would not pass on: modifiers alone,
// combinations with Ctrl, Alt or the system key, and keys without a use in the game. The same
// pairs as the window: letters follow the layout's labels with the US scan code of that letter,
// capitals as Shift and Caps Lock make them, other characters come from the key's place on a US
// keyboard, the keypad always gives digits with its own scan codes, and the arrow block gives
// the arrows with character E0h.
std::optional<KeyPress> PcKeyForWeb(const WebKeyEvent& event);

// Whether the browser should still do what it does with this key after the game has it: the
// reload, full-screen and developer keys stay the browser's.
bool BrowserKeepsKey(std::string_view code);

}  // namespace zoks
