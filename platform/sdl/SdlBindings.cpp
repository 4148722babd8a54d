// SDL's key and button names, and the bindings of the player's actions.
#include "platform/sdl/SdlBindings.h"

#include <SDL.h>

#include <string>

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

}  // namespace

bool KnownKeyName(std::string_view name) {
  return ScancodeForName(name) != SDL_SCANCODE_UNKNOWN;
}

bool KnownButtonName(std::string_view name) {
  const std::string s(name);
  return SDL_GameControllerGetButtonFromString(s.c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}

}  // namespace zoks
