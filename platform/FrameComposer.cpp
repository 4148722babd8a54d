// Composing a face's frame from the PC's screen and the overlays.
#include "platform/FrameComposer.h"

#include <algorithm>

#include "platform/DacLevels.h"
#include "platform/Font8x8.h"

namespace zoks {

namespace {

// Turns the PC's screen into opaque 32-bit pixels in the caller's Frame, whose size and buffer are
// set anew on each call. The display mode picks the path: graphics bytes go through a colour table
// built from the current palette, text cells through the 8 x 8 font. Overlays come last because
// they are drawn into the same buffer, over the finished picture.
uint32_t Pixel(uint8_t r, uint8_t g, uint8_t b, PixelOrder order) {
  if (order == PixelOrder::Argb) {
    return 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | uint32_t{b};
  }
  // Little-endian memory order R, G, B, A.
  return 0xFF000000u | (uint32_t{b} << 16) | (uint32_t{g} << 8) | uint32_t{r};
}

void ComposeGraphics(const Pc& pc, PixelOrder order, int factor, Frame& out) {
  const std::array<uint8_t, 768>& palette = pc.Palette();
  // The DAC's 6-bit levels as 8-bit levels.
  uint32_t colours[256];
  // Converting the palette once costs 256 conversions instead of one for each of the 64000 pixels.
  // A level of 32 becomes (32 * 255 + 31) / 63 = 130.
  for (int i = 0; i < 256; ++i) {
    colours[i] = Pixel(Scale6To8(palette[static_cast<size_t>(i) * 3]),
                       Scale6To8(palette[static_cast<size_t>(i) * 3 + 1]),
                       Scale6To8(palette[static_cast<size_t>(i) * 3 + 2]), order);
  }
  out.width = kScreenWidth * factor;
  out.height = kScreenHeight * factor;
  // Old pixels may survive the resize, which is harmless because the loops below overwrite the
  // whole picture.
  out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  const uint8_t* video = pc.VideoMemory();
  uint32_t* to = out.pixels.data();
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint8_t* from = video + static_cast<size_t>(y) * kScreenWidth;
    uint32_t* row =
        to + static_cast<size_t>(y) * static_cast<size_t>(factor) * static_cast<size_t>(out.width);
    for (int x = 0; x < kScreenWidth; ++x) {
      const uint32_t c = colours[from[x]];
      for (int k = 0; k < factor; ++k) row[x * factor + k] = c;
    }
    // The widened line is finished by now, so the other factor - 1 lines are plain copies; with
    // factor 1 there are none.
    for (int k = 1; k < factor; ++k) {
      std::copy(row, row + out.width, row + static_cast<size_t>(k) * out.width);
    }
  }
}

void ComposeText(const Pc& pc, bool cursorShown, Frame& out) {
  out.width = kTextPictureWidth;
  out.height = kTextPictureHeight;
  // Unlike the graphics path, this one plots only lit pixels, so the buffer must be blacked out
  // first or the previous frame would show through.
  out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0xFF000000u);
  // The text screen's light grey: the same in either byte order.
  constexpr uint32_t kGrey = 0xFFAAAAAAu;
  uint32_t* pixels = out.pixels.data();
  auto plot = [&](int x, int y) {
    pixels[static_cast<size_t>(y) * kTextPictureWidth + static_cast<size_t>(x)] = kGrey;
  };
  const auto& cells = pc.TextCells();
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const uint8_t code = cells[static_cast<size_t>(row * kTextColumns + col)];
      // Higher codes would index past the end of the font table; their cells stay black.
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
  if (cursorShown) {
    // The PC's underline cursor: two scan lines near the bottom of its cell.
    const int x0 = pc.TextCursorColumn() * 8;
    const int y0 = pc.TextCursorRow() * 16 + 13;
    for (int y = y0; y < y0 + 2; ++y) {
      for (int x = x0; x < x0 + 8; ++x) plot(x, y);
    }
  }
}

}  // namespace

void ComposeScreen(const Pc& pc, bool cursorShown, PixelOrder order, Frame& out) {
  if (pc.Mode() == DisplayMode::Graphics) {
    ComposeGraphics(pc, order, 1, out);
  } else {
    ComposeText(pc, cursorShown, out);
  }
}

void ComposeFrame(const Pc& pc, bool cursorShown, const Overlays& overlays, PixelOrder order,
                  Frame& out) {
  if (overlays.empty()) {
    ComposeScreen(pc, cursorShown, order, out);
    return;
  }
  if (pc.Mode() == DisplayMode::Graphics) {
    // Doubling gives 640 x 400, the size of the text picture, so overlays get the same area in
    // both modes.
    ComposeGraphics(pc, order, 2, out);
  } else {
    ComposeText(pc, cursorShown, out);
  }
  DrawOverlays(overlays, out.pixels.data(), out.width, out.height);
}

// Undoes Pixel for the same order: green sits in the middle either way, red and blue swap ends,
// and alpha is dropped.
void PixelLevels(uint32_t pixel, PixelOrder order, uint8_t& r, uint8_t& g, uint8_t& b) {
  const auto hi = static_cast<uint8_t>(pixel >> 16);
  const auto lo = static_cast<uint8_t>(pixel);
  g = static_cast<uint8_t>(pixel >> 8);
  r = order == PixelOrder::Argb ? hi : lo;
  b = order == PixelOrder::Argb ? lo : hi;
}

}  // namespace zoks
