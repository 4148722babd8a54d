// The keyboard reader of play: the oldest waiting key as a small key code, all others dropped.
#pragma once

#include <cstdint>

#include "platform/Pc.h"

namespace zoks {

// The key code of a key that has a character and is not an arrow: its character less 48 ("0"),
// in a byte. The keypad's digits and the top row's digits so give the numbers on their caps.
constexpr int16_t KeyCodeOfCharacter(uint8_t character) {
  return static_cast<int16_t>((character - '0') & 0xFF);
}

// Key codes the play loop acts on. The arrows give the numbers of the keypad keys they share
// their scan codes with; Enter, Esc and Space give their characters.
namespace keycode {
inline constexpr int16_t kNone = 0;
inline constexpr int16_t kDown = KeyCodeOfCharacter('2');
inline constexpr int16_t kLeft = KeyCodeOfCharacter('4');
inline constexpr int16_t kFive = KeyCodeOfCharacter('5');
inline constexpr int16_t kRight = KeyCodeOfCharacter('6');
inline constexpr int16_t kUp = KeyCodeOfCharacter('8');
inline constexpr int16_t kEnter = pckey::kEnter.character;
inline constexpr int16_t kEsc = pckey::kEsc.character;
inline constexpr int16_t kSpace = pckey::kSpace.character;
inline constexpr int16_t kCapitalS = KeyCodeOfCharacter('S');
inline constexpr int16_t kSmallS = KeyCodeOfCharacter('s');
}  // namespace keycode

// The key code of the oldest waiting key (0 when none); empties the queue. Never waits.
int16_t ReadKeyCode(Pc& pc);

// The key code of one key press, by scan code first, then by character.
int16_t KeyCodeOf(KeyPress key);

}  // namespace zoks
