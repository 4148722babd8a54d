// The US keyboard's keys: characters, scan codes and names.
#include "platform/Keys.h"

#include <cctype>
#include <iterator>

#include "platform/Words.h"

namespace zoks {

namespace {

// The main block's character keys by scan code, with their unshifted and shifted characters.
struct KeyCap {
  uint8_t scan;
  char plain;
  char shifted;
};

// Each scan code and each character stands in one entry only, so the first match of a search is
// the only one. The space bar gives the same character with and without Shift, which keeps it in
// one table with the rest.
constexpr KeyCap kKeyCaps[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},  {0x39, ' ', ' '},
};

// The keys of key scripts by name; where a key has two names, the first is the one written.
struct NamedKey {
  std::string_view name;
  KeyPress key;
};

// Order matters to KeyScriptName, which writes the first entry that matches: {13, 0x1C} becomes
// "Enter", while "Return" serves only KeyFromName. A new alias therefore goes after the name that
// recordings should use.
constexpr NamedKey kNamedKeys[] = {
    {"Left", pckey::kLeft},           {"Right", pckey::kRight},      {"Up", pckey::kUp},
    {"Down", pckey::kDown},           {"Enter", pckey::kEnter},      {"Return", pckey::kEnter},
    {"Space", pckey::kSpace},         {"Esc", pckey::kEsc},          {"Escape", pckey::kEsc},
    {"Backspace", pckey::kBackspace}, {"Tab", pckey::kTab},          {"KP0", pckey::kKeypad[0]},
    {"KP1", pckey::kKeypad[1]},       {"KP2", pckey::kKeypad[2]},    {"KP3", pckey::kKeypad[3]},
    {"KP4", pckey::kKeypad[4]},       {"KP5", pckey::kKeypad[5]},    {"KP6", pckey::kKeypad[6]},
    {"KP7", pckey::kKeypad[7]},       {"KP8", pckey::kKeypad[8]},    {"KP9", pckey::kKeypad[9]},
    {"F1", pckey::kFunction[1]},      {"F2", pckey::kFunction[2]},   {"F3", pckey::kFunction[3]},
    {"F4", pckey::kFunction[4]},      {"F5", pckey::kFunction[5]},   {"F6", pckey::kFunction[6]},
    {"F7", pckey::kFunction[7]},      {"F8", pckey::kFunction[8]},   {"F9", pckey::kFunction[9]},
    {"F10", pckey::kFunction[10]},    {"F11", pckey::kFunction[11]}, {"F12", pckey::kFunction[12]},
};

}  // namespace

std::optional<KeyPress> MainBlockKey(uint8_t scan, bool shift) {
  for (const KeyCap& cap : kKeyCaps) {
    if (cap.scan == scan)
      return KeyPress{static_cast<uint8_t>(shift ? cap.shifted : cap.plain), scan};
  }
  return std::nullopt;
}

std::optional<KeyPress> LetterKey(char letter, bool capital) {
  // The cast to unsigned char comes first because std::tolower is undefined for a negative char
  // other than EOF.
  const char small = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  // The table also holds digits and punctuation, so without this test '1' with `capital` would
  // come back as '!'.
  if (small < 'a' || small > 'z') return std::nullopt;
  for (const KeyCap& cap : kKeyCaps) {
    // Letters are found by their small form whatever case was asked for: 'G' without `capital` is
    // looked up as 'g' and gives {'g', 0x22}.
    if (cap.plain == small)
      return KeyPress{static_cast<uint8_t>(capital ? cap.shifted : cap.plain), cap.scan};
  }
  return std::nullopt;
}

KeyPress KeyForCharacter(uint8_t character) {
  // These four keys have no entry in kKeyCaps, so they are matched first, by character alone.
  for (const KeyPress control : {pckey::kEnter, pckey::kBackspace, pckey::kEsc, pckey::kTab}) {
    if (control.character == character) return control;
  }
  for (const KeyCap& cap : kKeyCaps) {
    // Either character finds the key, and the pair keeps the one that was typed: '!' gives {'!',
    // 0x02}. Digits get the main block's scan code, not the keypad's: '5' gives 0x06, not 0x4C.
    if (cap.plain == static_cast<char>(character) || cap.shifted == static_cast<char>(character))
      return {character, cap.scan};
  }
  return {character, 0};
}

std::optional<KeyPress> KeyFromName(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (SameName(name, named.name)) return named.key;
  }
  return std::nullopt;
}

std::string KeyScriptName(KeyPress key) {
  for (const NamedKey& named : kNamedKeys) {
    // An arrow without the arrow block's E0h (as some keyboards give it) is still that arrow.
    const bool arrow = named.key.character == 0xE0 && key.character == 0;
    // The scan code alone does not settle the key, since the keypad shares codes with the arrows:
    // {'8', 0x48} is KP8, {0xE0, 0x48} is Up, and {0, 0x48} is Up through `arrow`.
    if (named.key.scan == key.scan && (named.key.character == key.character || arrow)) {
      return std::string(named.name);
    }
  }
  // The double quote is left out because it delimits the character in the script. Only the
  // character is written here, so the keypad's plus and the main block's plus give the same text.
  if (key.character >= 32 && key.character < 127 && key.character != '"') {
    return std::string("\"") + static_cast<char>(key.character) + "\"";
  }
  return {};
}

std::string PollText(KeyPress key) {
  // The string is built from two chars because a C string would end at the leading zero. Up gives
  // a zero and then 'H' (0x48), so a caller tells it from a typed H by the first byte.
  if (key.character == 0 || key.character == 0xE0) {
    return std::string{'\0', static_cast<char>(key.scan)};
  }
  return std::string(1, static_cast<char>(key.character));
}

}  // namespace zoks
