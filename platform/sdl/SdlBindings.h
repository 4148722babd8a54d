// The player's bindings in the window: which keys and gamepad buttons do which player action,
// by SDL's names for them.
#pragma once

#include <string_view>

namespace zoks {

// Whether SDL knows the name of a key ("Left", "A", "Keypad 4") or of a game controller button
// ("a", "start", "dpleft"); names are matched without regard to case.
bool KnownKeyName(std::string_view name);
bool KnownButtonName(std::string_view name);

}  // namespace zoks
