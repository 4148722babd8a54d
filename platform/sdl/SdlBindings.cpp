// SDL's key and button names, and the bindings of the player's actions over SDL's keys.
#include "platform/sdl/SdlBindings.h"

#include "platform/sdl/SdlSession.h"

namespace zoks {

namespace {

// The key a name stands for, as SDL numbers the keys' places; letters stand for the key that
// carries the letter.
SDL_Scancode ScancodeForName(std::string_view name) {
  const std::string s(name);
  const SDL_Scancode scancode = SDL_GetScancodeFromName(s.c_str());
  if (scancode != SDL_SCANCODE_UNKNOWN) return scancode;
  const SDL_Keycode key = SDL_GetKeyFromName(s.c_str());
  return key == SDLK_UNKNOWN ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromKey(key);
}

int ButtonForName(std::string_view name) {
  const std::string s(name);
  const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(s.c_str());
  return b == SDL_CONTROLLER_BUTTON_INVALID ? -1 : static_cast<int>(b);
}

FaceKeys SdlFaceKeys() {
  FaceKeys face;
  face.keyCount = SDL_NUM_SCANCODES;
  face.keyForName = [](std::string_view name) {
    const SDL_Scancode sc = ScancodeForName(name);
    return sc == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<int>(sc);
  };
  face.buttonCount = SDL_CONTROLLER_BUTTON_MAX;
  face.buttonForName = ButtonForName;
  face.knower = "SDL";
  return face;
}

}  // namespace

bool KnownKeyName(std::string_view name) {
  return ScancodeForName(name) != SDL_SCANCODE_UNKNOWN;
}

bool KnownButtonName(std::string_view name) {
  return ButtonForName(name) >= 0;
}

SdlBindings::SdlBindings(const BindingSettings& settings, std::vector<std::string>* warnings)
    : bindings_(SdlFaceKeys(), settings, warnings) {}

SdlBindings::KeyUse SdlBindings::ForKey(SDL_Scancode scancode, SDL_Keycode sym) const {
  // A letter key is known by the letter it carries on this layout.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z && sym >= SDLK_a && sym <= SDLK_z)
    scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (sym - SDLK_a));
  return bindings_.ForKey(static_cast<int>(scancode));
}

const PlayerAction* SdlBindings::ForButton(uint8_t button) const {
  return bindings_.ForButton(button);
}

}  // namespace zoks
