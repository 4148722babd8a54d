// Where a remembered window opens on a display as it is now: no larger than the display, and
// wholly on it.
#pragma once

namespace zoks {

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The window cut to the display's size (but no smaller than minW x minH), then moved as little
// as it takes to lie wholly on the display; a window the display cannot hold (a display below
// the least size) keeps to its top left corner.
ScreenRect FitOnDisplay(ScreenRect window, const ScreenRect& display, int minW, int minH);

}  // namespace zoks
