// The player's bindings in the window: which keys and gamepad buttons do which player action,
// by SDL's names for them, over the keyboard the PC gets otherwise.
#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Actions.h"
#include "platform/Keys.h"

namespace zoks {

// The PC key an action gives (nothing for pause, which the window keeps to itself).
KeyPress PcKeyForAction(const PlayerAction& action);

class SdlBindings {
 public:
  // Every action with its default keys and buttons, except those the settings name
  // ("key.left" -> "Left, A": these keys in place of the defaults). A key or button bound to
  // two actions that give different PC keys does the first of them; that, and names SDL does not
  // know, are said in `warnings`.
  explicit SdlBindings(const std::map<std::string, std::string, std::less<>>& settings = {},
                       std::vector<std::string>* warnings = nullptr);

  // What a key does, by its place (letters: by the letter they carry, as the PC keyboard has it).
  struct KeyUse {
    enum What { Own, Nothing, Act } what;
    const PlayerAction* action;  // for Act
  };
  // Own: the key gives its own PC key, as it always did (a key no action claims, or one bound to
  // the action it has by default). Nothing: a key the game reads that is now bound to nothing,
  // or elsewhere. Act: the key does `action`.
  KeyUse ForKey(SDL_Scancode scancode, SDL_Keycode sym) const;
  // The action of a gamepad button, or null.
  const PlayerAction* ForButton(uint8_t button) const;

 private:
  std::array<const PlayerAction*, SDL_NUM_SCANCODES> bound_{};
  std::array<const PlayerAction*, SDL_NUM_SCANCODES> byDefault_{};
  std::array<const PlayerAction*, SDL_CONTROLLER_BUTTON_MAX> buttons_{};
};

}  // namespace zoks
