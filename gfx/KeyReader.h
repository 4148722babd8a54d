// The keyboard reader of play: the oldest waiting key as a small key code, all others dropped.
#pragma once

#include <cstdint>

#include "platform/Pc.h"

namespace zoks {

// Key codes the play loop acts on.
namespace keycode {
inline constexpr int16_t kNone = 0;
inline constexpr int16_t kDown = 2;
inline constexpr int16_t kLeft = 4;
inline constexpr int16_t kFive = 5;
inline constexpr int16_t kRight = 6;
inline constexpr int16_t kUp = 8;
inline constexpr int16_t kEnter = 13;
inline constexpr int16_t kEsc = 27;
inline constexpr int16_t kSpace = 32;
inline constexpr int16_t kCapitalS = 35;
inline constexpr int16_t kSmallS = 67;
}  // namespace keycode

// The key code of the oldest waiting key (0 when none); empties the queue. Never waits.
int16_t ReadKeyCode(Pc& pc);

// The key code of one key press, by scan code first, then by character.
int16_t KeyCodeOf(KeyPress key);

}  // namespace zoks
