// The 320 x 200 screen the game draws on: the row table, the screen switches, and the primitives
// that need no image list (clear, read a pixel, fill a box, capture a rectangle as an Image).
//
// The playfield lives in these pixels, so every operation writes exactly the pixels it names.
// Coordinates outside 0..319 x 0..199 are clipped: such a pixel is never written, and reads as
// colour 0. The game itself never goes there; clipping keeps damaged artwork from reaching
// memory outside the screen.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/Pc.h"

namespace zoks {

// The memory the drawing operations write (`ScreenTarget`) and its table of row starts. When it
// is the PC's video memory, `pc` is that PC: every byte drawn there costs it time.
struct Screen {
  uint8_t* target = nullptr;
  std::array<uint16_t, kScreenHeight> rowTable{};
  Pc* pc = nullptr;
};

// Charges the PC of the screen for bytes written to it (nothing for memory that is no PC's).
inline void ChargeWrites(Screen& screen, int64_t bytes) {
  if (screen.pc && screen.target == screen.pc->VideoMemory()) screen.pc->VideoWrites(bytes);
}

// Fills the row table and points the screen at the PC's video memory.
void InitRowTable(Screen& screen, Pc& pc);
// Switches to the 256-colour screen, all black.
void SetGraphicsMode(Screen& screen, Pc& pc);
// Switches back to the 80 x 25 text screen; nothing is drawn on the graphics screen afterwards.
void SetTextMode(Screen& screen, Pc& pc);
void ClearScreen(Screen& screen);
// The colour at (x, y), 0 to 255; 0 off the screen.
int16_t ReadPixel(const Screen& screen, int x, int y);
// Fills the box with the two corners given in either order, both inclusive.
void FillBox(Screen& screen, int x1, int y1, int x2, int y2, int colour);
// Writes the box with the two corners given in either order as one Image: width, height, pixels.
// A box too large for the buffer keeps its width and loses the rows that do not fit.
void CaptureRect(const Screen& screen, int x1, int y1, int x2, int y2, std::span<uint8_t> buffer);

}  // namespace zoks
