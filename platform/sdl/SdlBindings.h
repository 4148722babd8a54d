// The player's bindings in the window: the face-neutral bindings (platform/Bindings.h) over
// SDL's keys and game controller buttons, found by SDL's names for them.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/Bindings.h"

namespace zoks {

class SdlBindings {
 public:
  explicit SdlBindings(const BindingSettings& settings = {},
                       std::vector<std::string>* warnings = nullptr);

  using KeyUse = Bindings::KeyUse;
  // What a key does, by its place (letters: by the letter they carry, as the PC keyboard has it).
  KeyUse ForKey(SDL_Scancode scancode, SDL_Keycode sym) const;
  // The action of a gamepad button, or null.
  const PlayerAction* ForButton(uint8_t button) const;

 private:
  Bindings bindings_;
};

}  // namespace zoks
