// The frame a real-time face shows and a screenshot saves: the PC's screen as 32-bit pixels
// (the graphics screen through the palette of the moment, or the text screen drawn with the
// game's font), then the face's overlays above it. Every face composes its frames here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Overlay.h"
#include "platform/Pc.h"

namespace zoks {

inline constexpr int kTextPictureWidth = kTextColumns * 8;
inline constexpr int kTextPictureHeight = kTextRows * 16;

// How a pixel's levels lie in its 32 bits.
enum class PixelOrder {
  Argb,  // 0xAARRGGBB: SDL's ARGB8888 surfaces and textures
  Rgba,  // the bytes R, G, B, A in memory: a canvas's ImageData
};

struct Frame {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // width x height, top row first
};

// The screen alone: 320 x 200 in graphics mode, 640 x 400 (rows doubled, light grey on black,
// the underline cursor where `cursorShown`) in text mode.
void ComposeScreen(const Pc& pc, bool cursorShown, PixelOrder order, Frame& out);

// The screen with the overlays over it. With overlays the graphics screen is composed at twice
// its size in each direction, so that their text has room and the screen's pixels stay whole.
void ComposeFrame(const Pc& pc, bool cursorShown, const Overlays& overlays, PixelOrder order,
                  Frame& out);

// A pixel's red, green and blue levels.
void PixelLevels(uint32_t pixel, PixelOrder order, uint8_t& r, uint8_t& g, uint8_t& b);

}  // namespace zoks
