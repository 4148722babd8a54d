// The VGA DAC's 6-bit colour levels and the 8-bit levels of pictures and displays.
#include "platform/DacLevels.h"

namespace zoks {

uint8_t Scale6To8(uint8_t level) {
  const unsigned v = level > 63 ? 63u : level;
  return static_cast<uint8_t>((v * 255 + 31) / 63);
}

uint8_t Scale8To6(uint8_t level) {
  return static_cast<uint8_t>((level * 63u + 127) / 255);
}

}  // namespace zoks
