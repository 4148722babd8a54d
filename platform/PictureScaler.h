// The software scaler: a frame drawn into a box of an output's pixels, filtered sharp, nearest
// or linear (platform/PictureFit.h), redrawing only the part of the output that shows what
// changed since the last frame. The window draws with it where it has no graphics hardware, the
// web page draws its canvas with it, and screenshots are enlarged with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/FrameComposer.h"
#include "platform/PictureFit.h"

namespace zoks {

// An output of 32-bit pixels: `pitch` bytes from the start of one row to the next.
struct PixelTarget {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  size_t pitch = 0;
};

class PictureScaler {
 public:
  // Draws the frame into `box` of the target, the rest of the target black. Unless `redraw`, or
  // the frame's size, the box or the filter changed since the last call, only the output pixels
  // that show frame pixels that changed are written. Returns the rectangle of the target that
  // was written (w = 0: nothing changed).
  PictureBox Draw(const Frame& frame, const PictureBox& box, PictureFilter filter,
                  const PixelTarget& target, bool redraw);
  // The next Draw draws everything.
  void Forget() { shownW_ = shownH_ = 0; }

 private:
  // Row `row` of the frame filtered across the output columns [dx0, dx1), from a cache of two
  // rows; a row filtered anew never pushes out `keepRow`.
  const uint32_t* FilteredRow(const Frame& frame, int row, int dx0, int dx1, int keepRow);

  std::vector<uint32_t> shown_;  // the frame last drawn, to find what changed
  int shownW_ = 0, shownH_ = 0;
  PictureBox shownBox_;
  PictureFilter shownFilter_ = PictureFilter::Sharp;
  std::vector<FilterTap> columnTaps_, rowTaps_;
  struct CachedRow {
    int row = -1;
    std::vector<uint32_t> pixels;
  };
  std::array<CachedRow, 2> rowCache_;
};

// The frame enlarged (or shrunk) to w x h pixels with the filter, all of it.
void ScaleFrame(const Frame& frame, int w, int h, PictureFilter filter, Frame& out);

}  // namespace zoks
