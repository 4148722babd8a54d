// Browser key codes mapped to the PC keyboard's pairs.
#include "platform/web/WebKeys.h"

#include <cctype>

#include "platform/Keys.h"

namespace zoks {

namespace {

// The main block's keys other than the letters by their place, as the PC's scan code of the key
// in that place on a US keyboard.
struct PlacedKey {
  std::string_view code;
  uint8_t scan;
};

constexpr PlacedKey kPlacedKeys[] = {
    {"Digit1", 0x02},      {"Digit2", 0x03},       {"Digit3", 0x04},    {"Digit4", 0x05},
    {"Digit5", 0x06},      {"Digit6", 0x07},       {"Digit7", 0x08},    {"Digit8", 0x09},
    {"Digit9", 0x0A},      {"Digit0", 0x0B},       {"Minus", 0x0C},     {"Equal", 0x0D},
    {"BracketLeft", 0x1A}, {"BracketRight", 0x1B}, {"Backslash", 0x2B}, {"Semicolon", 0x27},
    {"Quote", 0x28},       {"Backquote", 0x29},    {"Comma", 0x33},     {"Period", 0x34},
    {"Slash", 0x35},       {"Space", 0x39},
};

// The keys that give the same pair whatever the modifiers.
struct FixedKey {
  std::string_view code;
  KeyPress key;
};

constexpr FixedKey kFixedKeys[] = {
    {"Enter", pckey::kEnter},
    {"NumpadEnter", pckey::kEnter},
    {"Escape", pckey::kEsc},
    {"Backspace", pckey::kBackspace},
    {"Tab", pckey::kTab},
    {"ArrowUp", pckey::kUp},
    {"ArrowDown", pckey::kDown},
    {"ArrowLeft", pckey::kLeft},
    {"ArrowRight", pckey::kRight},
    {"Numpad0", pckey::kKeypad[0]},
    {"Numpad1", pckey::kKeypad[1]},
    {"Numpad2", pckey::kKeypad[2]},
    {"Numpad3", pckey::kKeypad[3]},
    {"Numpad4", pckey::kKeypad[4]},
    {"Numpad5", pckey::kKeypad[5]},
    {"Numpad6", pckey::kKeypad[6]},
    {"Numpad7", pckey::kKeypad[7]},
    {"Numpad8", pckey::kKeypad[8]},
    {"Numpad9", pckey::kKeypad[9]},
    {"NumpadDecimal", pckey::kKeypadPoint},
    {"NumpadAdd", pckey::kKeypadPlus},
    {"NumpadSubtract", pckey::kKeypadMinus},
    {"NumpadMultiply", pckey::kKeypadTimes},
    {"NumpadDivide", pckey::kKeypadDivide},
    {"F1", pckey::kFunction[1]},
    {"F2", pckey::kFunction[2]},
    {"F3", pckey::kFunction[3]},
    {"F4", pckey::kFunction[4]},
    {"F5", pckey::kFunction[5]},
    {"F6", pckey::kFunction[6]},
    {"F7", pckey::kFunction[7]},
    {"F8", pckey::kFunction[8]},
    {"F9", pckey::kFunction[9]},
    {"F10", pckey::kFunction[10]},
    {"F11", pckey::kFunction[11]},
};

}  // namespace

std::optional<KeyPress> PcKeyForWeb(const WebKeyEvent& event) {
  if (event.ctrlAltOrMeta) return std::nullopt;
  const std::string_view code = event.code;
  const bool letterPlace =
      code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z';
  const PlacedKey* placed = nullptr;
  for (const PlacedKey& p : kPlacedKeys) {
    if (p.code == code) placed = &p;
  }

  if (letterPlace || placed) {
    // What the layout shows on the key, when it is a character a US keyboard can type.
    const auto shown = static_cast<unsigned char>(event.key.size() == 1 ? event.key[0] : 0);
    const bool printable = shown >= 0x20 && shown < 0x7F;
    if (printable && event.typing) return KeyForCharacter(shown);
    // Typing, a key that shows no such character (a dead key's accent, a letter of another
    // script on a punctuation key) types nothing, rather than the character of its US place.
    if (event.typing && placed && !printable) return std::nullopt;
    // The layout's own letter, capital or not as Shift and Caps Lock made it (the key marked
    // Z types z anywhere, the key marked M types m where the US keyboard has ";").
    if (printable && std::isalpha(shown)) {
      return LetterKey(static_cast<char>(shown), std::isupper(shown) != 0);
    }
  }
  if (letterPlace) {
    // A layout without Latin letters: the US letter of that place.
    return LetterKey(code[3], event.shift != event.capsLock);
  }
  if (placed) return MainBlockKey(placed->scan, event.shift);
  for (const FixedKey& fixed : kFixedKeys) {
    if (fixed.code == code) return fixed.key;
  }
  return std::nullopt;
}

bool BrowserKeepsKey(std::string_view code) {
  return code == "F5" || code == "F11" || code == "F12";
}

}  // namespace zoks
