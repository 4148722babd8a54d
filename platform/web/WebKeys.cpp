// Browser key codes mapped to the PC keyboard's pairs.
#include "platform/web/WebKeys.h"

#include <cctype>
#include <iterator>

#include "platform/Keys.h"
#include "platform/Words.h"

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

// The keys the page can bind, by their place, each with the names the settings give it (SDL's
// names; the place's own code is a name too).
struct NamedKey {
  std::string_view code;
  std::string_view names;  // comma-separated
};

constexpr NamedKey kNamedKeys[] = {
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"Enter", "Return, Enter"},
    {"NumpadEnter", "Keypad Enter"},
    {"Escape", "Escape, Esc"},
    {"Space", "Space"},
    {"Backspace", "Backspace"},
    {"Tab", "Tab"},
    {"Pause", "Pause"},
    {"Insert", "Insert"},
    {"Delete", "Delete"},
    {"Home", "Home"},
    {"End", "End"},
    {"PageUp", "PageUp"},
    {"PageDown", "PageDown"},
    {"Numpad0", "Keypad 0"},
    {"Numpad1", "Keypad 1"},
    {"Numpad2", "Keypad 2"},
    {"Numpad3", "Keypad 3"},
    {"Numpad4", "Keypad 4"},
    {"Numpad5", "Keypad 5"},
    {"Numpad6", "Keypad 6"},
    {"Numpad7", "Keypad 7"},
    {"Numpad8", "Keypad 8"},
    {"Numpad9", "Keypad 9"},
    {"NumpadDecimal", "Keypad ."},
    {"NumpadAdd", "Keypad +"},
    {"NumpadSubtract", "Keypad -"},
    {"NumpadMultiply", "Keypad *"},
    {"NumpadDivide", "Keypad /"},
    {"Digit0", "0"},
    {"Digit1", "1"},
    {"Digit2", "2"},
    {"Digit3", "3"},
    {"Digit4", "4"},
    {"Digit5", "5"},
    {"Digit6", "6"},
    {"Digit7", "7"},
    {"Digit8", "8"},
    {"Digit9", "9"},
    {"Minus", "-"},
    {"Equal", "="},
    {"BracketLeft", "["},
    {"BracketRight", "]"},
    {"Backslash", "\\"},
    {"Semicolon", ";"},
    {"Quote", "'"},
    {"Backquote", "`"},
    {"Comma", ","},
    {"Period", "."},
    {"Slash", "/"},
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
// The letters follow the table: KeyA to KeyZ, named A to Z.
constexpr int kNamedKeyCount = static_cast<int>(std::size(kNamedKeys));
constexpr int kWebKeyCount = kNamedKeyCount + 26;

// The standard gamepad's buttons (the Gamepad API's indices) by SDL's names for them.
constexpr std::string_view kButtonNames[] = {
    "a",
    "b",
    "x",
    "y",
    "leftshoulder",
    "rightshoulder",
    "lefttrigger",
    "righttrigger",
    "back",
    "start",
    "leftstick",
    "rightstick",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
    "guide",
};

int LetterIndex(char letter) {
  const int upper = std::toupper(static_cast<unsigned char>(letter));
  return upper >= 'A' && upper <= 'Z' ? kNamedKeyCount + (upper - 'A') : -1;
}

// The page's number for the key in a place, or -1.
int KeyForCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key") return LetterIndex(code[3]);
  for (int i = 0; i < kNamedKeyCount; ++i) {
    if (kNamedKeys[i].code == code) return i;
  }
  return -1;
}

int KeyForName(std::string_view name) {
  if (name.size() == 1) {
    if (const int letter = LetterIndex(name[0]); letter >= 0) return letter;
  }
  if (name.size() == 4 && SameName(name.substr(0, 3), "Key")) return LetterIndex(name[3]);
  for (int i = 0; i < kNamedKeyCount; ++i) {
    if (SameName(kNamedKeys[i].code, name)) return i;
    int found = -1;
    ForEachName(kNamedKeys[i].names, [&](std::string_view n) {
      if (SameName(n, name)) found = i;
    });
    if (found >= 0) return found;
  }
  return -1;
}

int ButtonForName(std::string_view name) {
  for (size_t i = 0; i < std::size(kButtonNames); ++i) {
    if (SameName(kButtonNames[i], name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

bool IsModifierCode(std::string_view code) {
  for (const std::string_view m :
       {"ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft", "AltRight", "MetaLeft",
        "MetaRight", "CapsLock", "NumLock", "ScrollLock", "OSLeft", "OSRight"}) {
    if (code == m) return true;
  }
  return false;
}

FaceKeys WebFaceKeys() {
  FaceKeys face;
  face.keyCount = kWebKeyCount;
  face.keyForName = KeyForName;
  face.buttonCount = static_cast<int>(std::size(kButtonNames));
  face.buttonForName = ButtonForName;
  face.knower = "the page";
  return face;
}

WebBindings::WebBindings(const BindingSettings& settings, std::vector<std::string>* warnings)
    : bindings_(WebFaceKeys(), settings, warnings) {}

Bindings::KeyUse WebBindings::ForKey(const WebKeyEvent& event) const {
  int key = KeyForCode(event.code);
  // A letter key is known by the letter it carries on this layout.
  if (key >= kNamedKeyCount && event.key.size() == 1) {
    if (const int letter = LetterIndex(event.key[0]); letter >= 0) key = letter;
  }
  return bindings_.ForKey(key);
}

const PlayerAction* WebBindings::ForButton(int button) const {
  return bindings_.ForButton(button);
}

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
