// SDL key events and gamepad buttons mapped to the PC keyboard's pairs.
#include "platform/sdl/SdlKeys.h"

#include "platform/Keys.h"

namespace zoks {

namespace {

// The main block's keys other than the letters by their place, as the PC's scan code of the key
// in that place on a US keyboard.
struct PlacedKey {
  SDL_Scancode sdl;
  uint8_t scan;
};

constexpr PlacedKey kPlacedKeys[] = {
    {SDL_SCANCODE_1, 0x02},           {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},           {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},           {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},           {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},           {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},       {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_SEMICOLON, 0x27},   {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},       {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_COMMA, 0x33},       {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},       {SDL_SCANCODE_SPACE, 0x39},
};

// The keys that give the same pair whatever the modifiers.
struct FixedKey {
  SDL_Scancode sdl;
  KeyPress key;
};

constexpr FixedKey kFixedKeys[] = {
    {SDL_SCANCODE_RETURN, pckey::kEnter},
    {SDL_SCANCODE_RETURN2, pckey::kEnter},
    {SDL_SCANCODE_KP_ENTER, pckey::kEnter},
    {SDL_SCANCODE_ESCAPE, pckey::kEsc},
    {SDL_SCANCODE_BACKSPACE, pckey::kBackspace},
    {SDL_SCANCODE_TAB, pckey::kTab},
    {SDL_SCANCODE_UP, pckey::kUp},
    {SDL_SCANCODE_DOWN, pckey::kDown},
    {SDL_SCANCODE_LEFT, pckey::kLeft},
    {SDL_SCANCODE_RIGHT, pckey::kRight},
    {SDL_SCANCODE_KP_0, pckey::kKeypad[0]},
    {SDL_SCANCODE_KP_1, pckey::kKeypad[1]},
    {SDL_SCANCODE_KP_2, pckey::kKeypad[2]},
    {SDL_SCANCODE_KP_3, pckey::kKeypad[3]},
    {SDL_SCANCODE_KP_4, pckey::kKeypad[4]},
    {SDL_SCANCODE_KP_5, pckey::kKeypad[5]},
    {SDL_SCANCODE_KP_6, pckey::kKeypad[6]},
    {SDL_SCANCODE_KP_7, pckey::kKeypad[7]},
    {SDL_SCANCODE_KP_8, pckey::kKeypad[8]},
    {SDL_SCANCODE_KP_9, pckey::kKeypad[9]},
    {SDL_SCANCODE_KP_PERIOD, pckey::kKeypadPoint},
    {SDL_SCANCODE_KP_PLUS, pckey::kKeypadPlus},
    {SDL_SCANCODE_KP_MINUS, pckey::kKeypadMinus},
    {SDL_SCANCODE_KP_MULTIPLY, pckey::kKeypadTimes},
    {SDL_SCANCODE_KP_DIVIDE, pckey::kKeypadDivide},
    {SDL_SCANCODE_F1, pckey::kFunction[1]},
    {SDL_SCANCODE_F2, pckey::kFunction[2]},
    {SDL_SCANCODE_F3, pckey::kFunction[3]},
    {SDL_SCANCODE_F4, pckey::kFunction[4]},
    {SDL_SCANCODE_F5, pckey::kFunction[5]},
    {SDL_SCANCODE_F6, pckey::kFunction[6]},
    {SDL_SCANCODE_F7, pckey::kFunction[7]},
    {SDL_SCANCODE_F8, pckey::kFunction[8]},
    {SDL_SCANCODE_F9, pckey::kFunction[9]},
    {SDL_SCANCODE_F10, pckey::kFunction[10]},
    {SDL_SCANCODE_F11, pckey::kFunction[11]},
};

std::optional<uint8_t> ScanAt(SDL_Scancode place) {
  for (const PlacedKey& placed : kPlacedKeys) {
    if (placed.sdl == place) return placed.scan;
  }
  return std::nullopt;
}

}  // namespace

bool TypesText(SDL_Scancode scancode) {
  return (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) || ScanAt(scancode);
}

bool LetterPlace(SDL_Scancode scancode) {
  return scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z;
}

std::optional<KeyPress> PcKeyForTypedText(std::string_view text) {
  if (text.size() != 1) return std::nullopt;
  const auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x20 || c >= 0x7F) return std::nullopt;
  return KeyForCharacter(c);
}

std::optional<KeyPress> PcKeyForSdl(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod) {
  if (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return std::nullopt;
  const bool shift = (mod & KMOD_SHIFT) != 0;

  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    // The letter on the key's label (the key marked Z types z on any layout); on a layout
    // without Latin letters, the US letter of the key's place.
    char letter = static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
    if (sym >= SDLK_a && sym <= SDLK_z) letter = static_cast<char>(sym);
    return LetterKey(letter, shift != ((mod & KMOD_CAPS) != 0));
  }
  if (const std::optional<uint8_t> scan = ScanAt(scancode)) {
    // A letter where the US keyboard has punctuation (the French M): the letter of the label.
    if (sym >= SDLK_a && sym <= SDLK_z) {
      return LetterKey(static_cast<char>(sym), shift != ((mod & KMOD_CAPS) != 0));
    }
    return MainBlockKey(*scan, shift);
  }
  for (const FixedKey& fixed : kFixedKeys) {
    if (fixed.sdl == scancode) return fixed.key;
  }
  return std::nullopt;
}

}  // namespace zoks
