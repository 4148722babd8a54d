// Scaled bitmap text.
#include "gfx/Text.h"

#include "platform/Font8x8.h"

namespace zoks {

// Turns each set bit of a glyph row into one FillBox of scaleX by scaleY pixels, leaving clipping
// to that call; clear bits are skipped.
void DrawText(Screen& screen, int colour, int scaleX, int scaleY, int x, int y,
              std::string_view text) {
  if (scaleX < 1 || scaleY < 1) return;
  for (const char ch : text) {
    const auto code = static_cast<uint8_t>(ch);
    if (code < kFontGlyphs) {
      for (int r = 0; r < 8; ++r) {
        const uint8_t bits = kFont8x8[static_cast<size_t>(code) * 8 + static_cast<size_t>(r)];
        for (int k = 0; k < 8; ++k) {
          if (bits & (0x80 >> k)) {
            const int px = x + k * scaleX;
            const int py = y + r * scaleY;
            // Both corners are inclusive, hence the - 1: with x = 10, scaleX = 2 and k = 3,
            // columns 16 and 17 are filled.
            FillBox(screen, px, py, px + scaleX - 1, py + scaleY - 1, colour);
          }
        }
      }
    }
    x += 8 * scaleX;
  }
}

}  // namespace zoks
