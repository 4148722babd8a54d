// SDL key events and gamepad buttons mapped to the PC keyboard's pairs.
#include "platform/sdl/SdlKeys.h"

#include <cctype>

#include "platform/Keys.h"

namespace zoks {

namespace {

KeyPress Named(const char* name) {
  // Every name used here is one platform/Keys.h knows.
  return KeyFromName(name).value_or(KeyPress{});
}

// Characters of the main block by the key's place on a US keyboard, unshifted and shifted.
struct PlacedKey {
  SDL_Scancode scancode;
  char plain;
  char shifted;
};

constexpr PlacedKey kPlacedKeys[] = {
    {SDL_SCANCODE_1, '1', '!'},           {SDL_SCANCODE_2, '2', '@'},
    {SDL_SCANCODE_3, '3', '#'},           {SDL_SCANCODE_4, '4', '$'},
    {SDL_SCANCODE_5, '5', '%'},           {SDL_SCANCODE_6, '6', '^'},
    {SDL_SCANCODE_7, '7', '&'},           {SDL_SCANCODE_8, '8', '*'},
    {SDL_SCANCODE_9, '9', '('},           {SDL_SCANCODE_0, '0', ')'},
    {SDL_SCANCODE_MINUS, '-', '_'},       {SDL_SCANCODE_EQUALS, '=', '+'},
    {SDL_SCANCODE_LEFTBRACKET, '[', '{'}, {SDL_SCANCODE_RIGHTBRACKET, ']', '}'},
    {SDL_SCANCODE_BACKSLASH, '\\', '|'},  {SDL_SCANCODE_SEMICOLON, ';', ':'},
    {SDL_SCANCODE_APOSTROPHE, '\'', '"'}, {SDL_SCANCODE_GRAVE, '`', '~'},
    {SDL_SCANCODE_COMMA, ',', '<'},       {SDL_SCANCODE_PERIOD, '.', '>'},
    {SDL_SCANCODE_SLASH, '/', '?'},       {SDL_SCANCODE_SPACE, ' ', ' '},
};

// The keypad's operator keys: their characters with the keypad's own scan codes.
struct KeypadKey {
  SDL_Scancode scancode;
  KeyPress key;
};

constexpr KeypadKey kKeypadOperators[] = {
    {SDL_SCANCODE_KP_PERIOD, {'.', 0x53}}, {SDL_SCANCODE_KP_PLUS, {'+', 0x4E}},
    {SDL_SCANCODE_KP_MINUS, {'-', 0x4A}},  {SDL_SCANCODE_KP_MULTIPLY, {'*', 0x37}},
    {SDL_SCANCODE_KP_DIVIDE, {'/', 0x35}},
};

}  // namespace

std::optional<KeyPress> PcKeyForSdl(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod) {
  if (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return std::nullopt;
  const bool shift = (mod & KMOD_SHIFT) != 0;

  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    char letter = static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
    if (sym >= SDLK_a && sym <= SDLK_z) letter = static_cast<char>(sym);
    const bool capital = shift != ((mod & KMOD_CAPS) != 0);
    if (capital) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return KeyForCharacter(static_cast<uint8_t>(letter));
  }
  for (const PlacedKey& placed : kPlacedKeys) {
    if (placed.scancode == scancode) {
      return KeyForCharacter(static_cast<uint8_t>(shift ? placed.shifted : placed.plain));
    }
  }
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    static constexpr const char* kDigits[] = {"KP1", "KP2", "KP3", "KP4", "KP5",
                                              "KP6", "KP7", "KP8", "KP9"};
    return Named(kDigits[scancode - SDL_SCANCODE_KP_1]);
  }
  for (const KeypadKey& keypad : kKeypadOperators) {
    if (keypad.scancode == scancode) return keypad.key;
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return KeyPress{0, static_cast<uint8_t>(0x3B + (scancode - SDL_SCANCODE_F1))};
  }
  switch (scancode) {
    case SDL_SCANCODE_KP_0:
      return Named("KP0");
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return Named("Enter");
    case SDL_SCANCODE_ESCAPE:
      return Named("Esc");
    case SDL_SCANCODE_BACKSPACE:
      return Named("Backspace");
    case SDL_SCANCODE_TAB:
      return Named("Tab");
    case SDL_SCANCODE_UP:
      return Named("Up");
    case SDL_SCANCODE_DOWN:
      return Named("Down");
    case SDL_SCANCODE_LEFT:
      return Named("Left");
    case SDL_SCANCODE_RIGHT:
      return Named("Right");
    case SDL_SCANCODE_F11:
      return Named("F11");
    default:
      return std::nullopt;
  }
}

std::optional<KeyPress> PcKeyForButton(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Named("Up");
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Named("Down");
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Named("Left");
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Named("Right");
    case SDL_CONTROLLER_BUTTON_A:
      return Named("Space");
    case SDL_CONTROLLER_BUTTON_B:
      return Named("Esc");
    case SDL_CONTROLLER_BUTTON_START:
      return Named("Enter");
    default:
      return std::nullopt;
  }
}

bool ButtonRepeats(uint8_t button) {
  return button == SDL_CONTROLLER_BUTTON_DPAD_UP || button == SDL_CONTROLLER_BUTTON_DPAD_DOWN ||
         button == SDL_CONTROLLER_BUTTON_DPAD_LEFT || button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}

}  // namespace zoks
