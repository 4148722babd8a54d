// The PC's keyboard, US layout with NumLock on: the (character, scan code) pair each key puts into
// the keyboard queue, the keys by name as key scripts write them, and the text the game's
// non-blocking poll gives for a key. The one home of the PC's key vocabulary: the headless PC's
// key scripts, the window's key events and the game's screens all speak it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zoks {

struct KeyPress {
  uint8_t character = 0;
  uint8_t scan = 0;
  friend constexpr bool operator==(KeyPress, KeyPress) = default;
};

// The keys the game and the PC's faces name.
namespace pckey {
inline constexpr KeyPress kEsc{27, 0x01};
inline constexpr KeyPress kBackspace{8, 0x0E};
inline constexpr KeyPress kTab{9, 0x0F};
inline constexpr KeyPress kEnter{13, 0x1C};
inline constexpr KeyPress kSpace{' ', 0x39};
// The separate arrow block, which the keyboard reports with character E0h.
inline constexpr KeyPress kUp{0xE0, 0x48};
inline constexpr KeyPress kLeft{0xE0, 0x4B};
inline constexpr KeyPress kRight{0xE0, 0x4D};
inline constexpr KeyPress kDown{0xE0, 0x50};
// F1 to F12 (index 1 to 12): no character.
inline constexpr KeyPress kFunction[13] = {
    {},        {0, 0x3B}, {0, 0x3C}, {0, 0x3D}, {0, 0x3E}, {0, 0x3F}, {0, 0x40},
    {0, 0x41}, {0, 0x42}, {0, 0x43}, {0, 0x44}, {0, 0x85}, {0, 0x86},
};
inline constexpr KeyPress kF1 = kFunction[1];
// The keypad's digit keys 0 to 9, with NumLock on: digits with the keypad's own scan codes
// (those of the arrows and the keys around them).
inline constexpr KeyPress kKeypad[10] = {
    {'0', 0x52}, {'1', 0x4F}, {'2', 0x50}, {'3', 0x51}, {'4', 0x4B},
    {'5', 0x4C}, {'6', 0x4D}, {'7', 0x47}, {'8', 0x48}, {'9', 0x49},
};
// The keypad's other character keys.
inline constexpr KeyPress kKeypadPoint{'.', 0x53};
inline constexpr KeyPress kKeypadPlus{'+', 0x4E};
inline constexpr KeyPress kKeypadMinus{'-', 0x4A};
inline constexpr KeyPress kKeypadTimes{'*', 0x37};
inline constexpr KeyPress kKeypadDivide{'/', 0x35};
}  // namespace pckey

// The pair a key of the main block gives by its scan code, without or with Shift: the US
// keyboard's letters, digits, punctuation and space bar. Nothing for other scan codes.
std::optional<KeyPress> MainBlockKey(uint8_t scan, bool shift);

// The pair of the main block's key labelled with a letter (a to z, either case) on a US keyboard:
// its small letter, or the capital when `capital`. Nothing for a character that is no letter.
std::optional<KeyPress> LetterKey(char letter, bool capital);

// The pair that typing a printable character (32 to 126) gives on a US keyboard, or Enter,
// Backspace, Esc and Tab for 13, 8, 27 and 9. Other codes give the character with scan code 0.
KeyPress KeyForCharacter(uint8_t character);

// The pair a named key gives: Left Right Up Down Enter (or Return) Space Esc (or Escape)
// Backspace Tab F1..F12 and KP0..KP9. Names are matched without regard to case.
std::optional<KeyPress> KeyFromName(std::string_view name);

// The key-script name of a key press, for recording a run: a key name where the key has one,
// else the character in double quotes; empty when the key cannot be written.
std::string KeyScriptName(KeyPress key);

// What the non-blocking poll gives for a key: "\0" and the scan code for a key without a
// character of its own (character 0 or E0h: the arrows, the function keys), else the character.
std::string PollText(KeyPress key);

}  // namespace zoks
