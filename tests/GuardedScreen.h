// A screen in guarded heap memory for the tests of the drawing operations.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/Screen.h"
#include "platform/headless/HeadlessPc.h"

namespace zoks::test {

// A screen in a heap buffer of exactly 64,000 bytes between guard bytes: a write off the screen
// shows in the guards (and under AddressSanitizer as an error).
class GuardedScreen {
 public:
  static constexpr size_t kGuard = 4096;
  static constexpr uint8_t kGuardByte = 0xA5;

  GuardedScreen() : memory_(kGuard + kScreenBytes + kGuard, kGuardByte) {
    InitRowTable(screen, pc_);
    screen.target = memory_.data() + kGuard;
    ClearScreen(screen);
  }
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuard; ++i) {
      if (memory_[i] != kGuardByte || memory_[kGuard + kScreenBytes + i] != kGuardByte)
        return false;
    }
    return true;
  }
  uint8_t& At(int x, int y) { return screen.target[y * kScreenWidth + x]; }
  uint8_t At(int x, int y) const { return screen.target[y * kScreenWidth + x]; }
  std::vector<uint8_t> Pixels() const {
    return std::vector<uint8_t>(screen.target, screen.target + kScreenBytes);
  }
  void Fill(uint8_t colour) { std::memset(screen.target, colour, kScreenBytes); }
  void Pattern() {
    for (int i = 0; i < kScreenBytes; ++i) screen.target[i] = static_cast<uint8_t>(i * 31 + 7);
  }

  Screen screen;

 private:
  HeadlessPc pc_;
  std::vector<uint8_t> memory_;
};

}  // namespace zoks::test
