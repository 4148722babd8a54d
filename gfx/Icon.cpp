// Drawing the icon from the zok images and the title's palette.
#include "gfx/Icon.h"

#include <array>

#include "gfx/AssetFile.h"
#include "gfx/Fade.h"
#include "gfx/ImageList.h"

namespace zoks {

namespace {

constexpr int kZok = 15;
constexpr int kCells = 3;
constexpr int kSide = kZok * kCells;
// The pile, top row first: a diagonal line of three zoks of colour 1 among the others, as the
// moment before they vanish. 0 is an empty cell.
constexpr int kPile[kCells][kCells] = {{0, 0, 1}, {3, 1, 4}, {1, 2, 5}};
// Samples per pixel side when the 45 x 45 pile is scaled to the icon's size.
constexpr int kSamples = 4;

}  // namespace

std::optional<Icon> DrawIcon(std::span<const uint8_t> packedZoks,
                             std::span<const uint8_t> paletteList, int size, std::string& error) {
  if (size < kIconMinSize || size > kIconMaxSize) {
    error = "an icon is " + std::to_string(kIconMinSize) + " to " + std::to_string(kIconMaxSize) +
            " pixels wide, not " + std::to_string(size);
    return std::nullopt;
  }
  const auto palette = TargetPalette(1, paletteList);
  if (!palette) {
    error = "the palette list has no first palette";
    return std::nullopt;
  }
  std::vector<uint8_t> list(65536 + 4);
  const size_t length = UnpackImageList(packedZoks, list);
  const std::span<const uint8_t> zoks(list.data(), length);

  // The pile as colour indices, 0 where nothing is drawn.
  std::array<uint8_t, kSide * kSide> pile{};
  for (int row = 0; row < kCells; ++row) {
    for (int col = 0; col < kCells; ++col) {
      const int k = kPile[row][col];
      if (k == 0) continue;
      const std::optional<ImageView> zok = FindImage(k, zoks);
      if (!zok || zok->width != kZok || zok->height != kZok ||
          zok->pixelOffset + kZok * kZok > zoks.size()) {
        error = "the zok file does not hold five 15 x 15 zoks";
        return std::nullopt;
      }
      for (int y = 0; y < kZok; ++y) {
        for (int x = 0; x < kZok; ++x) {
          pile[static_cast<size_t>((row * kZok + y) * kSide + col * kZok + x)] =
              zoks[zok->pixelOffset + static_cast<size_t>(y * kZok + x)];
        }
      }
    }
  }

  // Each icon pixel averages a grid of samples of the pile, colour weighted by coverage, so
  // small icons stay smooth and large ones keep the zoks' own pixels.
  Icon icon;
  icon.size = size;
  icon.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int sum[3] = {0, 0, 0};
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const int px = ((x * kSamples + sx) * 2 + 1) * kSide / (size * kSamples * 2);
          const int py = ((y * kSamples + sy) * 2 + 1) * kSide / (size * kSamples * 2);
          const uint8_t c = pile[static_cast<size_t>(py * kSide + px)];
          if (c == 0) continue;
          ++covered;
          for (int i = 0; i < 3; ++i) {
            const int level = (*palette)[static_cast<size_t>((c - 1) * 3 + i)] & 0x3F;
            sum[i] += (level * 255 + 31) / 63;
          }
        }
      }
      if (covered == 0) continue;
      uint8_t* out = icon.rgba.data() + (static_cast<size_t>(y) * size + x) * 4;
      for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>(sum[i] / covered);
      out[3] = static_cast<uint8_t>(covered * 255 / (kSamples * kSamples));
    }
  }
  return icon;
}

}  // namespace zoks
