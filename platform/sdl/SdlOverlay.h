// What the window shows over the game's picture while the game is paused. Drawn into the
// window's own copy of the picture, never into the PC's video memory.
#pragma once

#include <cstdint>
#include <vector>

namespace zoks {

// `out` = the w x h picture (0xAARRGGBB) at a third of its brightness, with "PAUSED" in the
// PC's 8 x 8 font across its middle, white with a black shadow, about half the picture wide.
void DrawPausedPicture(const uint32_t* picture, int w, int h, std::vector<uint32_t>& out);

}  // namespace zoks
