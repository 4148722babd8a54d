// Frame buffer primitives over the row table.
#include "gfx/Screen.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zoks {

namespace {

bool OnScreen(int x, int y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// Low byte first, the order in which the image-list walk reads widths and heights. The caller
// makes sure that at + 1 lies inside the buffer.
void PutWord(std::span<uint8_t> buffer, size_t at, int value) {
  buffer[at] = static_cast<uint8_t>(value & 0xFF);
  buffer[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

// Must run before the drawing calls, which return early while target is null. The largest offset,
// 199 * 320 = 63,680, still fits a 16-bit entry.
void InitRowTable(Screen& screen, Pc& pc) {
  for (int r = 0; r < kScreenHeight; ++r)
    screen.rowTable[r] = static_cast<uint16_t>(r * kScreenWidth);
  screen.target = pc.VideoMemory();
  screen.pc = &pc;
}

void SetGraphicsMode(Screen& screen, Pc& pc) {
  pc.SetGraphicsMode();
  ClearScreen(screen);
}

void SetTextMode(Screen& screen, Pc& pc) {
  (void)screen;
  pc.SetTextMode();
}

void ClearScreen(Screen& screen) {
  if (!screen.target) return;
  std::memset(screen.target, 0, kScreenBytes);
  ChargeWrites(screen, kScreenBytes);
}

int16_t ReadPixel(const Screen& screen, int x, int y) {
  if (!screen.target || !OnScreen(x, y)) return 0;
  return screen.target[screen.rowTable[y] + x];
}

// Both corners are inclusive and may come in either order; the box is clipped to the screen.
void FillBox(Screen& screen, int x1, int y1, int x2, int y2, int colour) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (!screen.target) return;
  const int left = std::max(x1, 0);
  const int right = std::min(x2, kScreenWidth - 1);
  const int top = std::max(y1, 0);
  const int bottom = std::min(y2, kScreenHeight - 1);
  // A box wholly left or right of the screen ends here; its negative width would become a huge
  // size_t in memset.
  if (left > right) return;
  for (int y = top; y <= bottom; ++y) {
    std::memset(screen.target + screen.rowTable[y] + left, colour & 0xFF,
                static_cast<size_t>(right - left + 1));
  }
  if (top <= bottom) ChargeWrites(screen, int64_t{right - left + 1} * (bottom - top + 1));
}

// Stores the rectangle as an image: width word, height word, then rows of pixels, so FindImage can
// read it back as image 1.
void CaptureRect(const Screen& screen, int x1, int y1, int x2, int y2, std::span<uint8_t> buffer) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (buffer.size() < 4) return;
  const int width = x2 - x1 + 1;
  int height = y2 - y1 + 1;
  if (width > 0xFFFF || height > 0xFFFF) return;
  const size_t room = buffer.size() - 4;
  // Drops bottom rows that do not fit: 10 x 10 pixels into 64 bytes leaves room for 60, so height
  // becomes 6.
  if (static_cast<size_t>(width) * static_cast<size_t>(height) > room) {
    height = static_cast<int>(room / static_cast<size_t>(width));
  }
  PutWord(buffer, 0, width);
  PutWord(buffer, 2, height);
  size_t at = 4;
  for (int y = y1; y < y1 + height; ++y) {
    const bool rowOnScreen = y >= 0 && y < kScreenHeight && screen.target;
    if (rowOnScreen && x1 >= 0 && x2 < kScreenWidth) {
      std::memcpy(buffer.data() + at, screen.target + screen.rowTable[y] + x1,
                  static_cast<size_t>(width));
    } else {
      // Pixels off the screen are stored as 0, which keeps each row at its full width.
      for (int x = x1; x <= x2; ++x)
        buffer[at + static_cast<size_t>(x - x1)] = static_cast<uint8_t>(ReadPixel(screen, x, y));
    }
    at += static_cast<size_t>(width);
  }
}

}  // namespace zoks
