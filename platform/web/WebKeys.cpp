// Browser key codes mapped to the PC keyboard's pairs.
#include "platform/web/WebKeys.h"

#include <cctype>

#include "platform/Keys.h"

namespace zoks {

namespace {

// Characters of the main block by the key's place on a US keyboard, unshifted and shifted.
struct PlacedKey {
  std::string_view code;
  char plain;
  char shifted;
};

constexpr PlacedKey kPlacedKeys[] = {
    {"Digit1", '1', '!'},      {"Digit2", '2', '@'},       {"Digit3", '3', '#'},
    {"Digit4", '4', '$'},      {"Digit5", '5', '%'},       {"Digit6", '6', '^'},
    {"Digit7", '7', '&'},      {"Digit8", '8', '*'},       {"Digit9", '9', '('},
    {"Digit0", '0', ')'},      {"Minus", '-', '_'},        {"Equal", '=', '+'},
    {"BracketLeft", '[', '{'}, {"BracketRight", ']', '}'}, {"Backslash", '\\', '|'},
    {"Semicolon", ';', ':'},   {"Quote", '\'', '"'},       {"Backquote", '`', '~'},
    {"Comma", ',', '<'},       {"Period", '.', '>'},       {"Slash", '/', '?'},
    {"Space", ' ', ' '},
};

// Keys that give a named pair whatever the modifiers.
struct NamedKey {
  std::string_view code;
  const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", "Enter"},
    {"NumpadEnter", "Enter"},
    {"Escape", "Esc"},
    {"Backspace", "Backspace"},
    {"Tab", "Tab"},
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"F1", "F1"},
    {"F2", "F2"},
    {"F3", "F3"},
    {"F4", "F4"},
    {"F5", "F5"},
    {"F6", "F6"},
    {"F7", "F7"},
    {"F8", "F8"},
    {"F9", "F9"},
    {"F10", "F10"},
    {"F11", "F11"},
};

// The keypad's operator keys: their characters with the keypad's own scan codes.
struct KeypadKey {
  std::string_view code;
  KeyPress key;
};

constexpr KeypadKey kKeypadOperators[] = {
    {"NumpadDecimal", {'.', 0x53}},  {"NumpadAdd", {'+', 0x4E}},    {"NumpadSubtract", {'-', 0x4A}},
    {"NumpadMultiply", {'*', 0x37}}, {"NumpadDivide", {'/', 0x35}},
};

}  // namespace

std::optional<KeyPress> PcKeyForWeb(const WebKeyEvent& event) {
  if (event.ctrlAltOrMeta) return std::nullopt;
  const std::string_view code = event.code;

  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    // The layout's own letter, capital or not as Shift and Caps Lock made it (the key marked
    // Z types z anywhere); on a layout without Latin letters, the US letter of that place.
    if (event.key.size() == 1 && std::isalpha(static_cast<unsigned char>(event.key[0])))
      return KeyForCharacter(static_cast<uint8_t>(event.key[0]));
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(code[3])));
    if (event.shift != event.capsLock)
      letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return KeyForCharacter(static_cast<uint8_t>(letter));
  }
  for (const PlacedKey& placed : kPlacedKeys) {
    if (placed.code == code)
      return KeyForCharacter(static_cast<uint8_t>(event.shift ? placed.shifted : placed.plain));
  }
  if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9') {
    const char name[] = {'K', 'P', code[6], '\0'};
    return KeyFromName(name);
  }
  for (const KeypadKey& keypad : kKeypadOperators) {
    if (keypad.code == code) return keypad.key;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.code == code) return KeyFromName(named.name);
  }
  return std::nullopt;
}

bool BrowserKeepsKey(std::string_view code) {
  return code == "F5" || code == "F11" || code == "F12";
}

}  // namespace zoks
