// Screenshots of the graphics and the text screen.
#include "platform/Screenshot.h"

#include "platform/Font8x8.h"
#include "platform/PngFile.h"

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

bool SaveScreenshot(const Pc& pc, const std::string& path, std::string& error) {
  if (pc.Mode() == DisplayMode::Text) {
    std::vector<uint8_t> rgb;
    RenderTextScreen(pc, true, rgb);
    return WriteRgbPng(path, kTextPictureWidth, kTextPictureHeight, rgb, error);
  }
  IndexedPicture picture;
  picture.width = kScreenWidth;
  picture.height = kScreenHeight;
  picture.pixels.assign(pc.VideoMemory(), pc.VideoMemory() + kScreenBytes);
  for (size_t i = 0; i < picture.palette.size(); ++i)
    picture.palette[i] = Scale6To8(pc.Palette()[i]);
  return WriteIndexedPng(path, picture, error);
}

}  // namespace zoks
