// Fitting a remembered window onto a display.
#include "platform/WindowFit.h"

#include <algorithm>

namespace zoks {

namespace {

// One axis: the length cut to the room, then the start moved into it.
void FitAxis(int& start, int& length, int roomStart, int room, int least) {
  length = std::max(std::min(length, room), least);
  if (start + length > roomStart + room) start = roomStart + room - length;
  if (start < roomStart) start = roomStart;
}

}  // namespace

ScreenRect FitOnDisplay(ScreenRect window, const ScreenRect& display, int minW, int minH) {
  FitAxis(window.x, window.w, display.x, display.w, minW);
  FitAxis(window.y, window.h, display.y, display.h, minH);
  return window;
}

}  // namespace zoks
