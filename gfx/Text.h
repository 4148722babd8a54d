// Text on the graphics screen, drawn from the built-in 8 x 8 font in one colour at whole-number
// scales. Only the set pixels of a glyph are drawn, so text lies over the picture behind it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "gfx/Screen.h"

namespace zoks {

// Draws the text with its first character's top-left corner at (x, y); each character advances
// 8 x scaleX pixels. Codes 127 to 255 have no glyph: they draw nothing but still advance.
void DrawText(Screen& screen, int colour, int scaleX, int scaleY, int x, int y,
              std::string_view text);

}  // namespace zoks
