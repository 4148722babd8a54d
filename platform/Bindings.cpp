// The player's bindings over any face's keys, and what a key press does.
#include "platform/Bindings.h"

#include <algorithm>

#include "platform/Keys.h"

namespace zoks {

namespace {

// Whether two actions put the same key into the PC (pause puts none).
bool SamePcKey(const PlayerAction& a, const PlayerAction& b) {
  return !a.pcKey.empty() && a.pcKey == b.pcKey;
}

}  // namespace

void ForEachName(std::string_view list, const std::function<void(std::string_view)>& each) {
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

KeyPress PcKeyForAction(const PlayerAction& action) {
  if (action.pcKey.size() == 1) return KeyForCharacter(static_cast<uint8_t>(action.pcKey[0]));
  return KeyFromName(action.pcKey).value_or(KeyPress{});
}

Bindings::Bindings(const FaceKeys& face, const BindingSettings& settings,
                   std::vector<std::string>* warnings)
    : bound_(static_cast<size_t>(std::max(0, face.keyCount)), nullptr),
      byDefault_(bound_.size(), nullptr),
      buttons_(static_cast<size_t>(std::max(0, face.buttonCount)), nullptr) {
  auto warn = [&](std::string text) {
    if (warnings) warnings->push_back(std::move(text));
  };
  auto key = [&](std::string_view name) {
    const int k = face.keyForName ? face.keyForName(name) : -1;
    return k >= 0 && k < face.keyCount ? k : -1;
  };
  auto button = [&](std::string_view name) {
    const int b = face.buttonForName ? face.buttonForName(name) : -1;
    return b >= 0 && b < face.buttonCount ? b : -1;
  };
  const std::string knower(face.knower);
  for (const PlayerAction& action : kPlayerActions) {
    ForEachName(action.keys, [&](std::string_view name) {
      const int k = key(name);
      if (k >= 0 && !byDefault_[static_cast<size_t>(k)])
        byDefault_[static_cast<size_t>(k)] = &action;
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
              const int k = key(name);
              if (k < 0) {
                // A default the face has no key for is no fault of the player's.
                if (named)
                  warn(keySetting + ": " + knower + " knows no key '" + std::string(name) + "'");
                return;
              }
              const PlayerAction*& slot = bound_[static_cast<size_t>(k)];
              if (!slot) {
                slot = &action;
              } else if (named && slot != &action && !SamePcKey(*slot, action)) {
                warn(keySetting + ": " + std::string(name) + " is bound to " +
                     std::string(slot->name) + " already, and stays there");
              }
            });
      }
      const std::string padSetting = "pad." + std::string(action.name);
      const auto buttons = settings.find(padSetting);
      if ((buttons != settings.end()) == named) {
        ForEachName(
            named ? std::string_view(buttons->second) : action.buttons, [&](std::string_view name) {
              const int b = button(name);
              if (b < 0) {
                if (named)
                  warn(padSetting + ": " + knower + " knows no button '" + std::string(name) + "'");
                return;
              }
              const PlayerAction*& slot = buttons_[static_cast<size_t>(b)];
              if (!slot) {
                slot = &action;
              } else if (named && slot != &action && !SamePcKey(*slot, action)) {
                warn(padSetting + ": " + std::string(name) + " is bound to " +
                     std::string(slot->name) + " already, and stays there");
              }
            });
      }
    }
  }
}

Bindings::KeyUse Bindings::ForKey(int key) const {
  if (key < 0 || static_cast<size_t>(key) >= bound_.size()) return {KeyUse::Own, nullptr};
  const PlayerAction* action = bound_[static_cast<size_t>(key)];
  const PlayerAction* home = byDefault_[static_cast<size_t>(key)];
  if (action) {
    if (home && SamePcKey(*home, *action)) return {KeyUse::Own, nullptr};
    return {KeyUse::Act, action};
  }
  return {home ? KeyUse::Nothing : KeyUse::Own, nullptr};
}

const PlayerAction* Bindings::ForButton(int button) const {
  return button >= 0 && static_cast<size_t>(button) < buttons_.size()
             ? buttons_[static_cast<size_t>(button)]
             : nullptr;
}

KeyOutcome ResolveKey(const Bindings::KeyUse& use, std::optional<KeyPress> own, bool paused,
                      bool textScreen, bool typingName, bool repeat, bool modifier) {
  if (paused) {
    // Any key goes on (a modifier alone is no key).
    if (!repeat && !modifier) return {KeyOutcome::GoOn, {}};
    return {};
  }
  if (use.what == Bindings::KeyUse::Act && use.action->pcKey.empty()) {
    if (!repeat) return {KeyOutcome::Pause, {}};
    return {};
  }
  // Typing, every key is itself: at the start-up question (the text screen) all of them, at the
  // name entry those that type a name's characters.
  const bool typing =
      textScreen || (typingName && own &&
                     (own->character == ' ' || (own->character >= 'A' && own->character <= 'z')));
  if (typing || use.what == Bindings::KeyUse::Own) {
    if (own) return {KeyOutcome::Deliver, *own};
    return {};
  }
  if (use.what == Bindings::KeyUse::Act) return {KeyOutcome::Deliver, PcKeyForAction(*use.action)};
  return {};
}

}  // namespace zoks
