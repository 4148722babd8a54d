// Fuzzes the image-list walk and the four image drawers on any list, with any image number and
// any position.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "gfx/ImageList.h"
#include "gfx/Screen.h"
#include "platform/headless/HeadlessPc.h"

namespace {

using namespace zoks;

int16_t Word(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

struct Machine {
  Machine() {
    InitRowTable(screen, pc);
    SetGraphicsMode(screen, pc);
  }
  HeadlessPc pc;
  Screen screen;
  std::array<uint8_t, kScreenBytes> before{};
};

// The screen before a draw: a pattern, so that a write anywhere shows.
void Paint(Machine& m) {
  static const std::array<uint8_t, kScreenBytes> pattern = [] {
    std::array<uint8_t, kScreenBytes> p{};
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 7 + 3);
    return p;
  }();
  std::memcpy(m.screen.target, pattern.data(), kScreenBytes);
  std::memcpy(m.before.data(), pattern.data(), kScreenBytes);
}

// True when no pixel outside rows [top, bottom) and columns [left, right) has changed.
bool UnchangedOutside(const Machine& m, int left, int right, int top, int bottom) {
  left = std::clamp(left, 0, kScreenWidth);
  right = std::clamp(right, left, kScreenWidth);
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint8_t* now = m.screen.target + y * kScreenWidth;
    const uint8_t* was = m.before.data() + y * kScreenWidth;
    if (y < top || y >= bottom) {
      if (std::memcmp(now, was, kScreenWidth) != 0) return false;
    } else if (std::memcmp(now, was, static_cast<size_t>(left)) != 0 ||
               std::memcmp(now + right, was + right, static_cast<size_t>(kScreenWidth - right)) !=
                   0) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Input: image number, x and y as 16-bit words, one byte choosing the operation, then the list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine* m = new Machine;
  if (size < 7) return 0;
  const int n = Word(data);
  const int x = Word(data + 2);
  const int y = Word(data + 4);
  const uint8_t op = data[6];
  // The list lies alone in a buffer of exactly its size, so any read past it is caught.
  const std::vector<uint8_t> bytes(data + 7, data + size);
  const ByteView list(bytes.data(), bytes.size());

  const std::optional<ImageView> image = FindImage(n, list);
  if (image) {
    CHECK(image->width >= 0 && image->height >= 0);
    CHECK(image->pixelOffset + static_cast<size_t>(image->width) * image->height <= list.size());
  }
  const int w = image ? image->width : 0;
  const int h = image ? image->height : 0;
  // Every operation keeps its pixel in the screen and its picture inside its own rectangle
  // (for the rising reveal, one row more below it).
  Paint(*m);
  switch (op % 4) {
    case 0:
      DrawImage(m->screen, n, x, y, list);
      CHECK(UnchangedOutside(*m, x, x + w, y, y + h));
      if (image) {
        for (int r = 0; r < h; ++r) {
          for (int c = 0; c < w; ++c) {
            if (x + c < 0 || x + c >= kScreenWidth || y + r < 0 || y + r >= kScreenHeight) continue;
            CHECK(ReadPixel(m->screen, x + c, y + r) ==
                  list[image->pixelOffset + static_cast<size_t>(r * w + c)]);
          }
        }
      }
      break;
    case 1:
      // XOR twice gives back the screen as it was.
      XorImage(m->screen, n, x, y, list);
      CHECK(UnchangedOutside(*m, x, x + w, y, y + h));
      XorImage(m->screen, n, x, y, list);
      CHECK(std::memcmp(m->screen.target, m->before.data(), kScreenBytes) == 0);
      break;
    case 2:
      DrawImageTransparent(m->screen, n, x, y, list);
      CHECK(UnchangedOutside(*m, x, x + w, y, y + h));
      break;
    case 3:
      RevealImage(m->screen, n, x, y, list);
      CHECK(UnchangedOutside(*m, x, x + w, y, y + h + 1));
      break;
  }
  return 0;
}
