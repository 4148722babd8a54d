// The paused picture: dimmed, with the word over it.
#include "platform/sdl/SdlOverlay.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/Font8x8.h"

namespace zoks {

// Builds the result in `out` alone: a darkened copy first, then the word's font pixels stamped
// over it as clipped squares. One index runs through both buffers, so `picture` must hold w * h
// pixels without gaps between rows.
void DrawPausedPicture(const uint32_t* picture, int w, int h, std::vector<uint32_t>& out) {
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (size_t i = 0; i < out.size(); ++i) {
    const uint32_t p = picture[i];
    // Each channel is divided apart, so none spills into the next: 0xFF becomes 0x55.
    out[i] = 0xFF000000u | (((p >> 16 & 0xFF) / 3) << 16) | (((p >> 8 & 0xFF) / 3) << 8) |
             ((p & 0xFF) / 3);
  }
  constexpr std::string_view kWord = "PAUSED";
  // A width of 320 gives scale 3, a word 144 wide and left = 88.
  const int scale = std::max(1, w / 96);  // the word's 48 pixels fill about half the width
  const int wordW = static_cast<int>(kWord.size()) * 8 * scale;
  const int left = (w - wordW) / 2;
  const int top = (h - 8 * scale) / 2;
  const int shadow = std::max(1, scale / 2);
  // The whole shadow goes down first, so it cannot cover a neighbouring letter's white.
  const std::pair<int, uint32_t> layers[] = {{shadow, 0xFF000000u}, {0, 0xFFFFFFFFu}};
  for (const auto& [offset, colour] : layers) {
    for (size_t c = 0; c < kWord.size(); ++c) {
      const int code = static_cast<unsigned char>(kWord[c]);
      for (int row = 0; row < 8; ++row) {
        const uint8_t bits = kFont8x8[static_cast<size_t>(code * 8 + row)];
        for (int col = 0; col < 8; ++col) {
          // The highest bit is the leftmost pixel.
          if (!(bits & (0x80 >> col))) continue;
          const int x0 = left + (static_cast<int>(c) * 8 + col) * scale + offset;
          const int y0 = top + row * scale + offset;
          // Clipped because left or top is negative when the picture is smaller than the word.
          for (int y = std::max(0, y0); y < std::min(h, y0 + scale); ++y) {
            for (int x = std::max(0, x0); x < std::min(w, x0 + scale); ++x) {
              out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                  colour;
            }
          }
        }
      }
    }
  }
}

}  // namespace zoks
