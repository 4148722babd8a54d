// The VGA DAC's 6-bit colour levels as the 8-bit levels of pictures and displays, and back.
#pragma once

#include <cstdint>

namespace zoks {

// A 6-bit VGA level (0 to 63) as an 8-bit level (0 to 255), rounded to the nearest.
uint8_t Scale6To8(uint8_t level);
// The 6-bit level an 8-bit level came from (the inverse of Scale6To8 on its results).
uint8_t Scale8To6(uint8_t level);

}  // namespace zoks
