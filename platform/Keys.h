// The PC keyboard's (character, scan code) pairs, US layout: by key name and by character.
// Shared by the key scripts of the headless PC and the key events of the SDL PC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Pc.h"

namespace zoks {

// Scan codes of the keys the game cares about.
namespace scan {
inline constexpr uint8_t kEsc = 0x01;
inline constexpr uint8_t kBackspace = 0x0E;
inline constexpr uint8_t kEnter = 0x1C;
inline constexpr uint8_t kSpace = 0x39;
inline constexpr uint8_t kF1 = 0x3B;
inline constexpr uint8_t kUp = 0x48;
inline constexpr uint8_t kLeft = 0x4B;
inline constexpr uint8_t kRight = 0x4D;
inline constexpr uint8_t kDown = 0x50;
}  // namespace scan

// The pair a named key gives: Left Right Up Down Enter Space Esc F1..F12 Backspace Tab and
// KP0..KP9 (the keypad, with NumLock on: digits with the keypad's own scan codes). Names are
// matched without regard to case. The arrows are those of the separate arrow block, which the
// keyboard reports with character E0h.
std::optional<KeyPress> KeyFromName(std::string_view name);

// The pair that typing a printable character (32 to 126) gives on a US keyboard, or Enter,
// Backspace, Esc and Tab for 13, 8, 27 and 9. Other codes give the character with scan code 0.
KeyPress KeyForCharacter(uint8_t character);

// The key-script name of a key press, for recording a run: a key name where the key has one,
// else the character in double quotes; empty when the key cannot be written.
std::string KeyScriptName(KeyPress key);

}  // namespace zoks
