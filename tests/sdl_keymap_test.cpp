// The window's keys as the PC's keys, without a display: SDL's key events (place, label and
// modifiers) become the pairs of a US PC keyboard with NumLock on. Letters follow the label on the
// key, everything else the key's place; combinations with Ctrl, Alt or the system key and keys
// the game has no use for give nothing.
#include <gtest/gtest.h>

#include <optional>

#include "platform/Keys.h"
#include "platform/sdl/SdlKeys.h"

namespace zoks {
namespace {

TEST(WindowKeys, SdlKeysBecomeThePcsPairs) {
  struct Case {
    const char* what;
    SDL_Scancode place;
    SDL_Keycode label;
    uint16_t mod;
    std::optional<KeyPress> want;
  };
  const Case cases[] = {
      {"a", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, KeyPress{'a', 0x1E}},
      {"Shift+a", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, KeyPress{'A', 0x1E}},
      {"Caps Lock a", SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, KeyPress{'A', 0x1E}},
      {"Caps Lock Shift+a", SDL_SCANCODE_A, SDLK_a, KMOD_CAPS | KMOD_RSHIFT, KeyPress{'a', 0x1E}},
      {"s", SDL_SCANCODE_S, SDLK_s, KMOD_NONE, KeyPress{'s', 0x1F}},
      // A French keyboard: the key in the US Q's place is labelled A, and types the US A's pair.
      {"AZERTY a", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, KeyPress{'a', 0x1E}},
      {"AZERTY Shift+z", SDL_SCANCODE_W, SDLK_z, KMOD_SHIFT, KeyPress{'Z', 0x2C}},
      // The French M lies where the US keyboard has ";": its label decides, as for letters.
      {"AZERTY m", SDL_SCANCODE_SEMICOLON, SDLK_m, KMOD_NONE, KeyPress{'m', 0x32}},
      {"AZERTY Shift+m", SDL_SCANCODE_SEMICOLON, SDLK_m, KMOD_SHIFT, KeyPress{'M', 0x32}},
      {"AZERTY , where the US M is", SDL_SCANCODE_M, SDLK_COMMA, KMOD_NONE, KeyPress{'m', 0x32}},
      // A label that is no letter (a layout of another script): the key's US place decides.
      {"a key without a Latin label", SDL_SCANCODE_D, SDLK_UNKNOWN, KMOD_NONE, KeyPress{'d', 0x20}},
      // Other keys of the main block go by their place, whatever their label.
      {"1", SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE, KeyPress{'1', 0x02}},
      {"Shift+1", SDL_SCANCODE_1, SDLK_1, KMOD_SHIFT, KeyPress{'!', 0x02}},
      {"Shift+'", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, KMOD_SHIFT, KeyPress{'"', 0x28}},
      {"Shift+Space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_SHIFT, KeyPress{' ', 0x39}},
      {"/", SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_NONE, KeyPress{'/', 0x35}},
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, pckey::kEnter},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, pckey::kEnter},
      {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, pckey::kEsc},
      {"Shift+Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_SHIFT, pckey::kBackspace},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, pckey::kTab},
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, KeyPress{0xE0, 0x4B}},
      {"Shift+Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_SHIFT, KeyPress{0xE0, 0x50}},
      // The keypad gives digits with its own scan codes, as with NumLock on.
      {"keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE, KeyPress{'4', 0x4B}},
      {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, KeyPress{'8', 0x48}},
      {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, KeyPress{'0', 0x52}},
      {"keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, KeyPress{'+', 0x4E}},
      {"keypad .", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, KeyPress{'.', 0x53}},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, KeyPress{0, 0x3B}},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, KeyPress{0, 0x44}},
      {"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, KeyPress{0, 0x85}},
      // Nothing for the game.
      {"F12, the screenshot key", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, std::nullopt},
      {"Ctrl+a", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, std::nullopt},
      {"Alt+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_RALT, std::nullopt},
      {"system key+1", SDL_SCANCODE_1, SDLK_1, KMOD_LGUI, std::nullopt},
      {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
      {"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, std::nullopt},
      {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<KeyPress> got = PcKeyForSdl(c.place, c.label, c.mod);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(got->character, c.want->character);
      EXPECT_EQ(got->scan, c.want->scan);
    }
  }
}

// While the game takes typed text, the window reads the main block's keys from the layout's
// text: the character the key shows, as a US keyboard would type it.
TEST(WindowKeys, TypedTextBecomesThePcsPairs) {
  struct Case {
    const char* what;
    const char* text;
    std::optional<KeyPress> want;
  };
  const Case cases[] = {
      {"m", "m", KeyPress{'m', 0x32}},
      {"M", "M", KeyPress{'M', 0x32}},
      {"a French top row's unshifted 1", "&", KeyPress{'&', 0x08}},
      {"a French top row's shifted 1", "1", KeyPress{'1', 0x02}},
      {"space", " ", pckey::kSpace},
      {"tilde, the last printable character", "~", KeyPress{'~', 0x29}},
      {"an accented letter is no character of the PC's", "\xC3\xA9", std::nullopt},
      {"a Cyrillic letter", "\xD0\xB9", std::nullopt},
      {"two characters at once", "ab", std::nullopt},
      {"nothing", "", std::nullopt},
      {"a control character", "\x7F", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<KeyPress> got = PcKeyForTypedText(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(got->character, c.want->character);
      EXPECT_EQ(got->scan, c.want->scan);
    }
  }
}

TEST(WindowKeys, TheMainBlockTypesTextAndTheOtherKeysDoNot) {
  for (const SDL_Scancode typing : {SDL_SCANCODE_A, SDL_SCANCODE_Z, SDL_SCANCODE_1,
                                    SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_SPACE, SDL_SCANCODE_SLASH})
    EXPECT_TRUE(TypesText(typing)) << SDL_GetScancodeName(typing);
  for (const SDL_Scancode key : {SDL_SCANCODE_KP_4, SDL_SCANCODE_RETURN, SDL_SCANCODE_BACKSPACE,
                                 SDL_SCANCODE_LEFT, SDL_SCANCODE_F1, SDL_SCANCODE_ESCAPE})
    EXPECT_FALSE(TypesText(key)) << SDL_GetScancodeName(key);
  EXPECT_TRUE(LetterPlace(SDL_SCANCODE_Q));
  EXPECT_FALSE(LetterPlace(SDL_SCANCODE_SEMICOLON));
}

}  // namespace
}  // namespace zoks
