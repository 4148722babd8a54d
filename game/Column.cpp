// The falling column: the landing probe, the step down, the sideways moves, the hard drop and
// the entry of zoks that are still above the well.
#include <cstdint>

#include "game/Play.h"

namespace zoks {

namespace {

// The column's height in pixels, from its captured image: the image and the screen always
// agree on what is drawn, so the image is what the moves go by.
int ColumnHeight(const Zoks& z) {
  const auto& image = z.run.buffers.columnImage;
  return image[2] | (image[3] << 8);
}

ByteView ColumnImage(const Zoks& z) {
  return View(z.run.buffers.columnImage);
}

// Moves the column one cell sideways (dx = -15 or +15) unless a cell it would cover is taken.
// The column is erased first so that its own pixels never block it; the frame's walls block
// it at the sides because their pixels are not colour 0.
void MoveSideways(Zoks& z, int dx) {
  ColumnState& c = z.column;
  XorImage(z.screen, 1, c.columnX, c.columnY, ColumnImage(z));
  const int cells = ColumnHeight(z) / well::kCell;
  c.columnX = static_cast<int16_t>(c.columnX + dx);
  bool blocked = false;
  for (int i = 0; i < cells; ++i) {
    if (ReadPixel(z.screen, c.columnX + 7, c.columnY + well::kCell * i) != 0) blocked = true;
  }
  if (blocked) c.columnX = static_cast<int16_t>(c.columnX - dx);
  DrawImage(z.screen, 1, c.columnX, c.columnY, ColumnImage(z));
  ProbeBelow(z);
}

}  // namespace

void ProbeBelow(Zoks& z) {
  ColumnState& c = z.column;
  const int below = c.columnY + ColumnHeight(z);
  // On the floor the pixel lies on the frame's bottom edge; it is read, but the floor alone
  // decides.
  const int16_t colour = ReadPixel(z.screen, c.columnX + 7, below);
  if (colour != 0 || below >= well::kFloor) c.landed = 1;
}

void StepDown(Zoks& z) {
  ColumnState& c = z.column;
  XorImage(z.screen, 1, c.columnX, c.columnY, ColumnImage(z));
  c.columnY = static_cast<int16_t>(c.columnY + well::kCell);
  ProbeBelow(z);
  DrawImage(z.screen, 1, c.columnX, c.columnY, ColumnImage(z));
}

void MoveLeft(Zoks& z) {
  MoveSideways(z, -well::kCell);
}

void MoveRight(Zoks& z) {
  MoveSideways(z, well::kCell);
}

void HardDrop(Zoks& z) {
  ColumnState& c = z.column;
  const int16_t y0 = c.columnY;
  // The column stays drawn at y0 while its path is probed: every probe lies below its old
  // bottom, so the column never sees itself.
  while (c.landed == 0) {
    c.columnY = static_cast<int16_t>(c.columnY + well::kCell);
    ProbeBelow(z);
  }
  XorImage(z.screen, 1, c.columnX, y0, ColumnImage(z));
  DrawImage(z.screen, 1, c.columnX, c.columnY, ColumnImage(z));
  // Pending zoks are stacked on top, but never above the top row: those that do not fit stay
  // pending, exactly as when a column comes to rest before they have entered.
  while (c.pendingZoks > 0 && c.columnY - well::kCell >= well::kTop) EnterNextZok(z);
}

void EnterNextZok(Zoks& z) {
  ColumnState& c = z.column;
  if (c.pendingZoks <= 0) return;
  c.columnY = static_cast<int16_t>(c.columnY - well::kCell);
  c.enteredZoks = static_cast<int16_t>(c.enteredZoks + 1);
  DrawImage(z.screen, c.columnColours[static_cast<size_t>(c.enteredZoks)], c.columnX, c.columnY,
            View(z.run.buffers.pieceList));
  c.pendingZoks = static_cast<int16_t>(c.pendingZoks - 1);
  CaptureRect(z.screen, c.columnX, c.columnY, c.columnX + 14,
              c.columnY + well::kCell * c.enteredZoks - 1, Span(z.run.buffers.columnImage));
}

}  // namespace zoks
