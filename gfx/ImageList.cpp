// The image-list walk and the image drawers.
#include "gfx/ImageList.h"

#include <algorithm>
#include <cstring>

namespace zoks {

namespace {

int WordAt(ByteView list, size_t at) {
  return list[at] | (list[at + 1] << 8);
}

enum class Mode { Copy, Xor, Transparent };

// Copies image rows [firstRow, firstRow + rows) to screen rows starting at screenY, clipping
// every pixel to the screen.
void BlitRows(Screen& screen, const ImageView& image, ByteView list, int x, int screenY,
              int firstRow, int rows, Mode mode) {
  if (!screen.target) return;
  // Only rows that land on the screen are visited: a damaged image tens of thousands of rows
  // tall then costs no more than one that fits, even in the rising reveal's many passes.
  const int firstVisible = std::max(0, -screenY);
  const int endVisible = std::min(rows, kScreenHeight - screenY);
  int64_t written = 0;
  for (int r = firstVisible; r < endVisible; ++r) {
    const int y = screenY + r;
    const uint8_t* src = list.data() + image.pixelOffset +
                         static_cast<size_t>(firstRow + r) * static_cast<size_t>(image.width);
    uint8_t* row = screen.target + screen.rowTable[y];
    const int from = x < 0 ? -x : 0;
    const int to = x + image.width > kScreenWidth ? kScreenWidth - x : image.width;
    if (from >= to) continue;
    // The first pixel drawn is on the screen, at column x + from; the pointer is formed there
    // and never to the left of the row, which would lie before video memory on row 0.
    uint8_t* dst = row + (x + from);
    const uint8_t* pixels = src + from;
    const int count = to - from;
    switch (mode) {
      case Mode::Copy:
        std::memcpy(dst, pixels, static_cast<size_t>(count));
        written += count;
        break;
      case Mode::Xor:
        for (int i = 0; i < count; ++i) dst[i] ^= pixels[i];
        written += count;
        break;
      case Mode::Transparent:
        // Only the pixels that are not colour 0 are written.
        for (int i = 0; i < count; ++i) {
          if (pixels[i] != 0) {
            dst[i] = pixels[i];
            ++written;
          }
        }
        break;
    }
  }
  ChargeWrites(screen, written);
}

void Draw(Screen& screen, int n, int x, int y, ByteView list, Mode mode) {
  const std::optional<ImageView> image = FindImage(n, list);
  if (!image) return;
  BlitRows(screen, *image, list, x, y, 0, image->height, mode);
}

}  // namespace

bool TagAt(ByteView list, size_t at, const uint8_t (&tag)[4]) {
  return at + 4 <= list.size() && std::memcmp(list.data() + at, tag, 4) == 0;
}

std::optional<ImageView> FindImage(int n, ByteView list) {
  size_t at = 0;
  for (int i = 1; i < n; ++i) {
    if (TagAt(list, at, kPaletteTag)) at += kPaletteChunkBytes;
    if (at + kImageHeaderBytes > list.size() || TagAt(list, at, kEndMarker)) return std::nullopt;
    at += kImageHeaderBytes +
          static_cast<size_t>(WordAt(list, at)) * static_cast<size_t>(WordAt(list, at + 2));
  }
  if (n > 1 && TagAt(list, at, kPaletteTag)) at += kPaletteChunkBytes;
  if (at + kImageHeaderBytes > list.size()) return std::nullopt;
  // The end marker is not an image (an empty list, as a missing file leaves, draws nothing).
  if (TagAt(list, at, kEndMarker)) return std::nullopt;
  ImageView image;
  image.width = WordAt(list, at);
  image.height = WordAt(list, at + 2);
  image.pixelOffset = at + kImageHeaderBytes;
  if (image.pixelOffset + static_cast<size_t>(image.width) * static_cast<size_t>(image.height) >
      list.size())
    return std::nullopt;
  return image;
}

void DrawImage(Screen& screen, int n, int x, int y, ByteView list) {
  Draw(screen, n, x, y, list, Mode::Copy);
}

void XorImage(Screen& screen, int n, int x, int y, ByteView list) {
  Draw(screen, n, x, y, list, Mode::Xor);
}

void DrawImageTransparent(Screen& screen, int n, int x, int y, ByteView list) {
  Draw(screen, n, x, y, list, Mode::Transparent);
}

void RevealImage(Screen& screen, int n, int x, int y, ByteView list) {
  const std::optional<ImageView> image = FindImage(n, list);
  if (!image) return;
  const int h = image->height;
  // Each pass copies rows 0 to 2k - 1 so that the image rises out of the line y + h.
  for (int k = 1; k <= h / 2; ++k) {
    BlitRows(screen, *image, list, x, y + h + 1 - 2 * k, 0, 2 * k, Mode::Copy);
  }
  if (h % 2 == 1) BlitRows(screen, *image, list, x, y, 0, h, Mode::Copy);
}

}  // namespace zoks
