// The browser's keyboard as the PC's keyboard: a page's key events become the (character,
// scan code) pairs of a US-layout PC keyboard with NumLock on, as the window's keys do.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bindings.h"
#include "platform/Keys.h"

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
  // The game is taking typed text (the start-up question, a name): the main block's keys give
  // the characters the layout shows on them, not those of their place on a US keyboard.
  bool typing = false;
  bool repeat = false;  // the browser's repeat of a held key
};

// The pair a key gives, or nothing for keys the PC would not pass on: modifiers alone,
// combinations with Ctrl, Alt or the system key, and keys without a use in the game. The same
// pairs as the window: letters follow the layout's labels (wherever the layout puts them) with
// the US scan code of that letter, capitals as Shift and Caps Lock make them, other characters
// come from the key's place on a US keyboard so that the play keys stay where they are, the
// keypad always gives digits with its own scan codes, and the arrow block gives the arrows with
// character E0h. While the game takes typed text, every key of the main block gives the
// character it shows on the layout, as a US keyboard would type it.
std::optional<KeyPress> PcKeyForWeb(const WebKeyEvent& event);

// Whether the browser should still do what it does with this key after the game has it: the
// reload, full-screen and developer keys stay the browser's.
bool BrowserKeepsKey(std::string_view code);

// Whether the key is a modifier alone (Shift, Ctrl, Alt, the system key, the locks).
bool IsModifierCode(std::string_view code);

// The page's keys and gamepad buttons as the bindings know them: each key the page can bind is
// numbered by its place, and found by the names the settings use (SDL's names, as the window's
// settings give them: "Left", "Keypad 4", "Return", "A", "F3", "Pause", ";"), or by its
// KeyboardEvent.code ("ArrowLeft", "KeyA"); names match without regard to case. The buttons
// are the standard gamepad's, by SDL's names ("a", "start", "dpleft").
FaceKeys WebFaceKeys();

// The player's bindings on the page.
class WebBindings {
 public:
  explicit WebBindings(const BindingSettings& settings = {},
                       std::vector<std::string>* warnings = nullptr);
  // What a key does, by its place (letters: by the letter they carry on the player's layout).
  Bindings::KeyUse ForKey(const WebKeyEvent& event) const;
  // The action of a standard gamepad's button (its index in the Gamepad API), or null.
  const PlayerAction* ForButton(int button) const;

 private:
  Bindings bindings_;
};

}  // namespace zoks
