// Colour rotation of the falling column: the bottom colour goes to the top, the others move
// down one cell.
#include "game/Play.h"

namespace zoks {

void RotateColumn(Zoks& z) {
  ColumnState& c = z.column;
  auto& columnImage = z.run.buffers.columnImage;
  const int x = c.columnX;
  const int y = c.columnY;

  if (c.pendingZoks > 0) {
    // Some zoks are still above the well: rotate the colour list and redraw the entered part
    // from it, so the zok that was next to enter now shows in the top cell.
    const int16_t bottom = c.columnColours[1];
    for (int i = 1; i < c.columnLength; ++i) {
      c.columnColours[static_cast<size_t>(i)] = c.columnColours[static_cast<size_t>(i + 1)];
    }
    c.columnColours[static_cast<size_t>(c.columnLength)] = bottom;
    const int entered = c.columnLength - c.pendingZoks;
    int drawY = y;
    for (int e = entered; e >= 1; --e) {
      DrawImage(z.screen, c.columnColours[static_cast<size_t>(e)], x, drawY,
                View(z.run.buffers.pieceList));
      drawY += well::kCell;
    }
    CaptureRect(z.screen, x, y, x + 14, y + well::kCell * entered - 1, Span(columnImage));
    return;
  }

  // Every zok has entered: move the pixels. The bottom zok is lifted to the top cell and the
  // zoks above it are put down one cell. The colour list is no longer read.
  const int h = columnImage[2] | (columnImage[3] << 8);
  if (h == 30 || h == 45 || h == 60) {
    CaptureRect(z.screen, x, y, x + 14, y + h - 16, Span(columnImage));
    CaptureRect(z.screen, x, y + h - 15, x + 14, y + h - 1, Span(z.run.buffers.cellScratch));
    DrawImage(z.screen, 1, x, y, View(z.run.buffers.cellScratch));
    DrawImage(z.screen, 1, x, y + well::kCell, View(columnImage));
  }
  CaptureRect(z.screen, x, y, x + 14, y + h - 1, Span(columnImage));
}

}  // namespace zoks
