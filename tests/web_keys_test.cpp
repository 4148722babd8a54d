// The web page's keys: browser key events become the same PC pairs as the window's keys.
#include <gtest/gtest.h>

#include <optional>

#include "platform/web/WebKeys.h"

namespace zoks {
namespace {

// Runs a table of browser key events through PcKeyForWeb and compares the character and scan code
// of each result, then asks BrowserKeepsKey about single codes. The two answers are separate: F11
// has a PC pair in the table and is nevertheless a key the browser keeps, so a caller needs both.
TEST(WebKeys, EventsGiveThePcPairs) {
  struct Case {
    const char* what;
    // Filled by position: code, key, then the flags for Shift, Caps Lock, a Ctrl or Alt that makes
    // the press the browser's, and typing. Flags left out are false, so a short entry is a plain
    // key in play.
    WebKeyEvent event;
    // Empty means that the game gets nothing from this event.
    std::optional<KeyPress> pair;
  };
  // Arrow keys carry 0xE0 as their character and function keys 0, so the scan code alone tells
  // them apart. Letters follow the label, scan code included: code KeyY with key "z" gives 'z' and
  // 0x2C, the scan code of Z. A letter outside the US alphabet falls back to the key's place, with
  // its case taken from Shift. Other keys go by place in play and by label while typing: French
  // Digit4 with key "'" gives '4' and 0x05 in play, but '\'' and 0x28 when typing. Keypad digits
  // ignore the label, so NumLock changes nothing.
  const Case cases[] = {
      {"left arrow, arrow block", {"ArrowLeft", "ArrowLeft"}, KeyPress{0xE0, 0x4B}},
      {"right arrow", {"ArrowRight", "ArrowRight"}, KeyPress{0xE0, 0x4D}},
      {"up arrow", {"ArrowUp", "ArrowUp"}, KeyPress{0xE0, 0x48}},
      {"down arrow", {"ArrowDown", "ArrowDown"}, KeyPress{0xE0, 0x50}},
      {"keypad 4 with NumLock on", {"Numpad4", "4"}, KeyPress{'4', 0x4B}},
      {"keypad 4 with NumLock off is still the digit",
       {"Numpad4", "ArrowLeft"},
       KeyPress{'4', 0x4B}},
      {"keypad 0", {"Numpad0", "0"}, KeyPress{'0', 0x52}},
      {"keypad 9", {"Numpad9", "9"}, KeyPress{'9', 0x49}},
      {"keypad plus", {"NumpadAdd", "+"}, KeyPress{'+', 0x4E}},
      {"keypad Enter", {"NumpadEnter", "Enter"}, KeyPress{13, 0x1C}},
      {"Enter", {"Enter", "Enter"}, KeyPress{13, 0x1C}},
      {"Space", {"Space", " "}, KeyPress{' ', 0x39}},
      {"Esc", {"Escape", "Escape"}, KeyPress{27, 0x01}},
      {"Backspace", {"Backspace", "Backspace"}, KeyPress{8, 0x0E}},
      {"F1", {"F1", "F1"}, KeyPress{0, 0x3B}},
      {"F10", {"F10", "F10"}, KeyPress{0, 0x44}},
      {"F11", {"F11", "F11"}, KeyPress{0, 0x85}},
      {"a", {"KeyA", "a"}, KeyPress{'a', 0x1E}},
      {"W with Shift", {"KeyW", "W", true}, KeyPress{'W', 0x11}},
      {"w with Shift and Caps Lock, as the browser gives it",
       {"KeyW", "w", true, true},
       KeyPress{'w', 0x11}},
      {"the key marked Z on a German layout types z", {"KeyY", "z"}, KeyPress{'z', 0x2C}},
      {"a Cyrillic layout: the US letter of the place", {"KeyQ", "\xD0\xB9"}, KeyPress{'q', 0x10}},
      {"a Cyrillic layout with Shift", {"KeyQ", "\xD0\x99", true}, KeyPress{'Q', 0x10}},
      {"top-row 1", {"Digit1", "1"}, KeyPress{'1', 0x02}},
      {"top-row 1 with Shift", {"Digit1", "!", true}, KeyPress{'!', 0x02}},
      {"minus", {"Minus", "-"}, KeyPress{'-', 0x0C}},
      // A French layout: letters where its labels put them, other keys by their place.
      {"French M, where the US keyboard has ;", {"Semicolon", "m"}, KeyPress{'m', 0x32}},
      {"French M with Shift", {"Semicolon", "M", true}, KeyPress{'M', 0x32}},
      {"French A, the US Q's place", {"KeyQ", "a"}, KeyPress{'a', 0x1E}},
      {"French top-row 4 in play stays the 4 of its place", {"Digit4", "'"}, KeyPress{'4', 0x05}},
      {"French ! key in play is the US slash of its place", {"Slash", "!"}, KeyPress{'/', 0x35}},
      // Typing, every key of the main block gives what the layout shows on it.
      {"typing, French M", {"Semicolon", "m", false, false, false, true}, KeyPress{'m', 0x32}},
      {"typing, French top-row 4 types '",
       {"Digit4", "'", false, false, false, true},
       KeyPress{'\'', 0x28}},
      {"typing, French Shift+4 types 4",
       {"Digit4", "4", true, false, false, true},
       KeyPress{'4', 0x05}},
      {"typing, French A on the US Q's place",
       {"KeyQ", "A", true, false, false, true},
       KeyPress{'A', 0x1E}},
      {"typing, a Cyrillic letter is the US letter of the place",
       {"KeyQ", "\xD0\xB9", false, false, false, true},
       KeyPress{'q', 0x10}},
      {"typing, a dead key's accent types nothing",
       {"BracketLeft", "Dead", false, false, false, true},
       std::nullopt},
      {"in play, the dead key is the US key of its place",
       {"BracketLeft", "Dead"},
       KeyPress{'[', 0x1A}},
      {"typing, the keypad keeps its own digits",
       {"Numpad4", "4", false, false, false, true},
       KeyPress{'4', 0x4B}},
      {"typing, Ctrl+M is still the browser's",
       {"Semicolon", "m", false, false, true, true},
       std::nullopt},
      {"Ctrl+R stays the browser's", {"KeyR", "r", false, false, true}, std::nullopt},
      {"Alt+Left stays the browser's",
       {"ArrowLeft", "ArrowLeft", false, false, true},
       std::nullopt},
      {"Shift alone", {"ShiftLeft", "Shift", true}, std::nullopt},
      {"Home has no use", {"Home", "Home"}, std::nullopt},
      {"F12 has no use", {"F12", "F12"}, std::nullopt},
      {"an unknown code", {"Lang1", "HangulMode"}, std::nullopt},
      {"an empty code", {"", ""}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<KeyPress> got = PcKeyForWeb(c.event);
    // Both sides must agree on whether there is a pair before either is read; a mismatch ends the
    // whole table, while the EXPECTs below let later cases run.
    ASSERT_EQ(got.has_value(), c.pair.has_value()) << c.what;
    // Past the check above, no result means none was wanted either, so skipping here also protects
    // the reads of c.pair.
    if (!got) continue;
    EXPECT_EQ(got->character, c.pair->character) << c.what;
    EXPECT_EQ(got->scan, c.pair->scan) << c.what;
  }
}

// The question is asked of the code alone, without modifiers. That is why KeyR is not kept here
// although Ctrl+R belongs to the browser: PcKeyForWeb turns that one away by its modifier flag.
TEST(WebKeys, TheBrowserKeepsReloadFullScreenAndDeveloperKeys) {
  for (const char* code : {"F5", "F11", "F12"}) EXPECT_TRUE(BrowserKeepsKey(code)) << code;
  for (const char* code : {"F1", "ArrowDown", "Space", "KeyR"})
    EXPECT_FALSE(BrowserKeepsKey(code)) << code;
}

}  // namespace
}  // namespace zoks
