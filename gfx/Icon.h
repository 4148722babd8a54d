// The game's icon: a small pile of its own zoks with a line of three, as RGBA pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zoks {

struct Icon {
  int size = 0;               // width and height in pixels
  std::vector<uint8_t> rgba;  // size x size pixels, 4 bytes each, top row first; 0 alpha outside
};

inline constexpr int kIconMinSize = 16;
inline constexpr int kIconMaxSize = 512;

// Draws the icon at `size` pixels from a zok file as loaded (a packed image list holding the five
// 15 x 15 zoks, "*EOF" behind it) and Pal.pat as loaded, whose first palette the zoks are shown
// with. Nothing, with a reason in `error`, when either file lacks what the icon needs or the
// size is outside kIconMinSize to kIconMaxSize.
std::optional<Icon> DrawIcon(std::span<const uint8_t> packedZoks,
                             std::span<const uint8_t> paletteList, int size, std::string& error);

}  // namespace zoks
