// The PC's built-in 8 x 8 font: glyphs for codes 0 to 126, row 0 first, bit 7 the leftmost pixel.
// The text screen is drawn with it, and so is text on the graphics screen.
#pragma once

#include <array>
#include <cstdint>

namespace zoks {

inline constexpr int kFontGlyphs = 127;
extern const std::array<uint8_t, kFontGlyphs * 8> kFont8x8;

}  // namespace zoks
