// US-layout scan codes for characters and key names.
#include "platform/Keys.h"

#include <cctype>
#include <cstring>
#include <string>

namespace zoks {

namespace {

// Scan code of each key on the main block, by its unshifted and shifted characters.
struct KeyCap {
  char plain;
  char shifted;
  uint8_t scan;
};

constexpr KeyCap kKeyCaps[] = {
    {'1', '!', 0x02}, {'2', '@', 0x03},  {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07}, {'7', '&', 0x08},  {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C}, {'=', '+', 0x0D},  {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12},
    {'r', 'R', 0x13}, {'t', 'T', 0x14},  {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19},  {'[', '{', 0x1A}, {']', '}', 0x1B}, {'a', 'A', 0x1E},
    {'s', 'S', 0x1F}, {'d', 'D', 0x20},  {'f', 'F', 0x21}, {'g', 'G', 0x22}, {'h', 'H', 0x23},
    {'j', 'J', 0x24}, {'k', 'K', 0x25},  {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28},
    {'`', '~', 0x29}, {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30},  {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33},
    {'.', '>', 0x34}, {'/', '?', 0x35},  {' ', ' ', 0x39},
};

// Keypad scan codes of the digits 0 to 9.
constexpr uint8_t kKeypadScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

bool SameName(std::string_view a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

KeyPress KeyForCharacter(uint8_t character) {
  switch (character) {
    case 13:
      return {13, scan::kEnter};
    case 8:
      return {8, scan::kBackspace};
    case 27:
      return {27, scan::kEsc};
    case 9:
      return {9, 0x0F};
    default:
      break;
  }
  for (const KeyCap& cap : kKeyCaps) {
    if (cap.plain == static_cast<char>(character) || cap.shifted == static_cast<char>(character))
      return {character, cap.scan};
  }
  return {character, 0};
}

std::optional<KeyPress> KeyFromName(std::string_view name) {
  struct Named {
    const char* name;
    KeyPress key;
  };
  static constexpr Named kNamed[] = {
      {"Left", {0xE0, scan::kLeft}},
      {"Right", {0xE0, scan::kRight}},
      {"Up", {0xE0, scan::kUp}},
      {"Down", {0xE0, scan::kDown}},
      {"Enter", {13, scan::kEnter}},
      {"Return", {13, scan::kEnter}},
      {"Space", {32, scan::kSpace}},
      {"Esc", {27, scan::kEsc}},
      {"Escape", {27, scan::kEsc}},
      {"Backspace", {8, scan::kBackspace}},
      {"Tab", {9, 0x0F}},
  };
  for (const Named& n : kNamed) {
    if (SameName(name, n.name)) return n.key;
  }
  if (name.size() == 3 && SameName(name.substr(0, 2), "kp") &&
      std::isdigit(static_cast<unsigned char>(name[2]))) {
    const int d = name[2] - '0';
    return KeyPress{static_cast<uint8_t>('0' + d), kKeypadScan[d]};
  }
  if ((name.size() == 2 || name.size() == 3) && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
      n = n * 10 + (name[i] - '0');
    }
    if (n >= 1 && n <= 10) return KeyPress{0, static_cast<uint8_t>(0x3B + n - 1)};
    if (n == 11) return KeyPress{0, 0x85};
    if (n == 12) return KeyPress{0, 0x86};
  }
  return std::nullopt;
}

std::string KeyScriptName(KeyPress key) {
  static constexpr const char* kNames[] = {"Left",  "Right", "Up",        "Down", "Enter",
                                           "Space", "Esc",   "Backspace", "Tab"};
  for (const char* name : kNames) {
    const std::optional<KeyPress> named = KeyFromName(name);
    if (named && named->scan == key.scan &&
        (named->character == key.character || (named->character == 0xE0 && key.character == 0))) {
      return name;
    }
  }
  for (int d = 0; d <= 9; ++d) {
    std::string name = "KP";
    name += std::to_string(d);
    const std::optional<KeyPress> named = KeyFromName(name);
    if (named && named->scan == key.scan && named->character == key.character) return name;
  }
  if (key.character == 0) {
    for (int f = 1; f <= 12; ++f) {
      std::string name = "F";
      name += std::to_string(f);
      const std::optional<KeyPress> named = KeyFromName(name);
      if (named && named->scan == key.scan) return name;
    }
    return {};
  }
  if (key.character >= 32 && key.character < 127 && key.character != '"') {
    return std::string("\"") + static_cast<char>(key.character) + "\"";
  }
  return {};
}

}  // namespace zoks
