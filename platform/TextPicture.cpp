// The text screen as a picture: the game's 8 x 8 font, rows doubled, light grey on black.
#include "platform/Font8x8.h"
#include "platform/Screenshot.h"

namespace zoks {

void RenderTextScreen(const Pc& pc, bool showCursor, std::vector<uint8_t>& rgb) {
  rgb.assign(static_cast<size_t>(kTextPictureWidth) * kTextPictureHeight * 3, 0);
  const auto& cells = pc.TextCells();
  constexpr uint8_t kGrey = 170;  // the text screen's light grey
  auto plot = [&](int x, int y) {
    const size_t at = (static_cast<size_t>(y) * kTextPictureWidth + static_cast<size_t>(x)) * 3;
    rgb[at] = rgb[at + 1] = rgb[at + 2] = kGrey;
  };
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const uint8_t code = cells[static_cast<size_t>(row * kTextColumns + col)];
      if (code >= kFontGlyphs) continue;
      for (int r = 0; r < 8; ++r) {
        const uint8_t bits = kFont8x8[static_cast<size_t>(code) * 8 + static_cast<size_t>(r)];
        for (int k = 0; k < 8; ++k) {
          if (bits & (0x80 >> k)) {
            plot(col * 8 + k, row * 16 + r * 2);
            plot(col * 8 + k, row * 16 + r * 2 + 1);
          }
        }
      }
    }
  }
  if (showCursor) {
    // The PC's underline cursor: two scan lines near the bottom of its cell.
    const int x0 = pc.TextCursorColumn() * 8;
    const int y0 = pc.TextCursorRow() * 16 + 13;
    for (int y = y0; y < y0 + 2; ++y) {
      for (int x = x0; x < x0 + 8; ++x) plot(x, y);
    }
  }
}

}  // namespace zoks
