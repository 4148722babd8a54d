// Waits on the clock and key flushes.
#include "game/Helpers.h"

namespace zoks {

void WaitSeconds(Zoks& z, double seconds) {
  // The PC's clock never runs backwards or restarts during a run, so a plain difference holds
  // across midnight too.
  const double start = z.pc.Clock();
  while (z.pc.Clock() - start <= seconds) {
  }
}

void FlushKeys(Zoks& z) {
  while (!z.pc.PollKey().empty()) {
  }
}

std::string NumberText(int value) {
  return std::to_string(value);
}

}  // namespace zoks
