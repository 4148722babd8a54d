// SDL's key and button names, and the bindings of the player's actions.
#include "platform/sdl/SdlBindings.h"

#include "platform/Keys.h"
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

// Calls `each` with every name of a comma-separated list.
template <typename Each>
void ForEachName(std::string_view list, Each each) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty()) each(item);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
}

// Whether two actions put the same key into the PC (pause puts none).
bool SamePcKey(const PlayerAction& a, const PlayerAction& b) {
  return !a.pcKey.empty() && a.pcKey == b.pcKey;
}

}  // namespace

bool KnownKeyName(std::string_view name) {
  return ScancodeForName(name) != SDL_SCANCODE_UNKNOWN;
}

bool KnownButtonName(std::string_view name) {
  const std::string s(name);
  return SDL_GameControllerGetButtonFromString(s.c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}

KeyPress PcKeyForAction(const PlayerAction& action) {
  if (action.pcKey.size() == 1) return KeyForCharacter(static_cast<uint8_t>(action.pcKey[0]));
  return KeyFromName(action.pcKey).value_or(KeyPress{});
}

SdlBindings::SdlBindings(const std::map<std::string, std::string, std::less<>>& settings,
                         std::vector<std::string>* warnings) {
  auto warn = [&](std::string text) {
    if (warnings) warnings->push_back(std::move(text));
  };
  for (const PlayerAction& action : kPlayerActions) {
    ForEachName(action.keys, [&](std::string_view name) {
      const SDL_Scancode sc = ScancodeForName(name);
      if (sc != SDL_SCANCODE_UNKNOWN && !byDefault_[sc]) byDefault_[sc] = &action;
    });
  }
  // The actions the settings name first, then the defaults of the others on the keys and
  // buttons still free: a key the player gave to another action leaves its old one.
  for (const bool named : {true, false}) {
    for (const PlayerAction& action : kPlayerActions) {
      const std::string keySetting = "key." + std::string(action.name);
      const auto keys = settings.find(keySetting);
      if ((keys != settings.end()) == named) {
        ForEachName(
            named ? std::string_view(keys->second) : action.keys, [&](std::string_view name) {
              const SDL_Scancode sc = ScancodeForName(name);
              if (sc == SDL_SCANCODE_UNKNOWN) {
                warn(keySetting + ": SDL knows no key '" + std::string(name) + "'");
              } else if (!bound_[sc]) {
                bound_[sc] = &action;
              } else if (named && bound_[sc] != &action && !SamePcKey(*bound_[sc], action)) {
                warn(keySetting + ": " + std::string(name) + " is bound to " +
                     std::string(bound_[sc]->name) + " already, and stays there");
              }
            });
      }
      const std::string padSetting = "pad." + std::string(action.name);
      const auto buttons = settings.find(padSetting);
      if ((buttons != settings.end()) == named) {
        ForEachName(
            named ? std::string_view(buttons->second) : action.buttons, [&](std::string_view name) {
              const std::string s(name);
              const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(s.c_str());
              if (b == SDL_CONTROLLER_BUTTON_INVALID) {
                warn(padSetting + ": SDL knows no button '" + s + "'");
              } else if (!buttons_[b]) {
                buttons_[b] = &action;
              } else if (named && buttons_[b] != &action && !SamePcKey(*buttons_[b], action)) {
                warn(padSetting + ": " + s + " is bound to " + std::string(buttons_[b]->name) +
                     " already, and stays there");
              }
            });
      }
    }
  }
}

SdlBindings::KeyUse SdlBindings::ForKey(SDL_Scancode scancode, SDL_Keycode sym) const {
  // A letter key is known by the letter it carries on this layout.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z && sym >= SDLK_a && sym <= SDLK_z)
    scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (sym - SDLK_a));
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return {KeyUse::Own, nullptr};
  const PlayerAction* action = bound_[scancode];
  const PlayerAction* home = byDefault_[scancode];
  if (action) {
    if (home && SamePcKey(*home, *action)) return {KeyUse::Own, nullptr};
    return {KeyUse::Act, action};
  }
  return {home ? KeyUse::Nothing : KeyUse::Own, nullptr};
}

const PlayerAction* SdlBindings::ForButton(uint8_t button) const {
  return button < buttons_.size() ? buttons_[button] : nullptr;
}

}  // namespace zoks
