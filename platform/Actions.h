// The things a player does in the window, each standing for one key of the PC keyboard, with
// the keys and gamepad buttons that do it unless the settings bind others.
#pragma once

#include <string_view>

namespace zoks {

struct PlayerAction {
  std::string_view name;     // the settings are key.NAME and pad.NAME
  std::string_view pcKey;    // the PC key it gives, as a key script names it; "" for pause
  bool repeats;              // held, it repeats like a held key
  std::string_view keys;     // SDL key names, comma-separated: today's keyboard
  std::string_view buttons;  // SDL game controller button names
  std::string_view what;     // said in --help and the settings file
};

// Keys are listed with the game's own keys first: the arrows and the digits that the game reads
// as arrows, as the play loop and the title do. N is both the next help page and the answer
// "no": the game reads the same key for both.
inline constexpr PlayerAction kPlayerActions[] = {
    {"left", "Left", true, "Left, Keypad 4, 4", "dpleft", "move left; the title's level"},
    {"right", "Right", true, "Right, Keypad 6, 6", "dpright", "move right; the title's level"},
    {"drop", "Down", true, "Down, Keypad 2, 2", "dpdown", "drop the column"},
    {"up", "Up", true, "Up, Keypad 8, 8", "dpup", "the up arrow (the game gives it no use)"},
    {"rotate", "Space", false, "Space, Keypad 5, 5", "a", "change the colour order; start"},
    {"enter", "Enter", false, "Return, Keypad Enter", "start",
     "change the colour order; start; end the name; play again"},
    {"esc", "Esc", false, "Escape", "b", "give up the game; close the help; leave"},
    {"sound", "s", false, "S", "back", "sound off / on"},
    {"help", "F1", false, "F1", "guide", "the help pages, from the title"},
    {"next-page", "n", false, "N", "rightshoulder", "the help's next page"},
    {"previous-page", "p", false, "P", "leftshoulder", "the help's previous page"},
    {"yes", "y", false, "Y", "y", "play again"},
    {"no", "n", false, "N", "x", "do not play again: save the scores and leave"},
    {"pause", "", false, "Pause, F3", "", "pause the game; any key goes on"},
};

// The action of that name ("left", "next-page"), or null.
inline const PlayerAction* ActionNamed(std::string_view name) {
  for (const PlayerAction& action : kPlayerActions) {
    if (action.name == name) return &action;
  }
  return nullptr;
}

}  // namespace zoks
