// The player's bindings, whatever the face: which of a face's keys and gamepad buttons do which
// player action (platform/Actions.h), the defaults there and the `key.NAME` and `pad.NAME`
// settings over them, and what a key press then does in a real-time face, the pause key too.
// A face only numbers its own keys and buttons and reads their names.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Actions.h"
#include "platform/Pc.h"

namespace zoks {

// The settings that name keys and buttons: "key.left" -> "Left, A".
using BindingSettings = std::map<std::string, std::string, std::less<>>;

// A face's keys and buttons: numbered from 0 below their counts, and found by the names the
// settings and the defaults give them (-1: the face knows no such key or button).
struct FaceKeys {
  int keyCount = 0;
  std::function<int(std::string_view name)> keyForName;
  int buttonCount = 0;
  std::function<int(std::string_view name)> buttonForName;
  std::string_view knower;  // who says it knows no such name: "SDL", "the page"
};

// Calls `each` with every name of a comma-separated list, blanks trimmed.
void ForEachName(std::string_view list, const std::function<void(std::string_view)>& each);

// The PC key an action gives (nothing for pause, which a face keeps to itself).
KeyPress PcKeyForAction(const PlayerAction& action);

class Bindings {
 public:
  Bindings() = default;
  // Every action with its default keys and buttons, except those the settings name (these keys
  // in place of the defaults). A key or button bound to two actions that give different PC keys
  // does the first of them; that, and names the face does not know, are said in `warnings`.
  Bindings(const FaceKeys& face, const BindingSettings& settings,
           std::vector<std::string>* warnings = nullptr);

  struct KeyUse {
    enum What { Own, Nothing, Act } what;
    const PlayerAction* action;  // for Act
  };
  // Own: the key gives its own PC key, as it always did (a key no action claims, or one bound
  // to the action it has by default). Nothing: a key the game reads that is now bound to
  // nothing, or elsewhere. Act: the key does `action`.
  KeyUse ForKey(int key) const;
  // The action of a gamepad button, or null.
  const PlayerAction* ForButton(int button) const;

 private:
  std::vector<const PlayerAction*> bound_, byDefault_, buttons_;
};

// What a key pressed in a real-time face does.
struct KeyOutcome {
  enum What {
    Ignore,   // nothing reaches the game
    Pause,    // the game pauses
    GoOn,     // the paused game goes on; the key does nothing else
    Deliver,  // `key` goes to the PC
  } what = Ignore;
  KeyPress key;
};

// The key's use by the bindings, the PC key it gives by itself (if any), whether the game is
// paused by the pause key, whether the game is typing (the start-up question on the text
// screen, a name being entered) and whether the key is a repeat or a modifier alone. Paused,
// any key but a modifier goes on; typing, every key that types is itself, as it is at the name
// entry only for the characters of a name.
KeyOutcome ResolveKey(const Bindings::KeyUse& use, std::optional<KeyPress> own, bool paused,
                      bool textScreen, bool typingName, bool repeat, bool modifier);

}  // namespace zoks
