// What the window or the page shows of the simulated screen, and whether that is still it.
#include "platform/ShownScreen.h"

#include <cstring>

namespace zoks {

namespace {

constexpr int64_t kBlinkUs = 16 * kFrameUs;

}  // namespace

// Even intervals show the cursor and odd ones hide it: time 0 gives 0, shown; kBlinkUs gives 1,
// hidden; twice that is shown again.
bool ShownScreen::CursorShown(int64_t wallUs) {
  return (wallUs / kBlinkUs) % 2 == 0;
}

int ShownScreen::CursorCell(const Pc& pc, int64_t wallUs) {
  return CursorShown(wallUs) ? pc.TextCursorRow() * kTextColumns + pc.TextCursorColumn() : -1;
}

// The mode is compared first because Note stores only the fields of the current mode; the other
// mode's may be stale.
bool ShownScreen::Changed(const Pc& pc, int64_t wallUs) const {
  if (!valid_ || pc.Mode() != mode_) return true;
  if (pc.Mode() == DisplayMode::Graphics) {
    return std::memcmp(pc.VideoMemory(), video_.data(), kScreenBytes) != 0 ||
           pc.Palette() != palette_;
  }
  // Comparing cells, not times, means a redraw when the cursor moves or blinks, but none within
  // one interval.
  return pc.TextCells() != text_ || CursorCell(pc, wallUs) != cursor_;
}

void ShownScreen::Note(const Pc& pc, int64_t wallUs) {
  mode_ = pc.Mode();
  valid_ = true;
  if (mode_ == DisplayMode::Graphics) {
    std::memcpy(video_.data(), pc.VideoMemory(), kScreenBytes);
    palette_ = pc.Palette();
  } else {
    text_ = pc.TextCells();
    cursor_ = CursorCell(pc, wallUs);
  }
}

}  // namespace zoks
