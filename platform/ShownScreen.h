// What a real-time PC's face (the window, the web page) shows of the simulated screen, so that
// a frame that would look the same is not drawn again: the video memory and the palette in
// graphics mode, the character cells and the blinking cursor in text mode.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Pc.h"

namespace zoks {

class ShownScreen {
 public:
  // The text cursor blinks every 16 display frames, by the wall clock: whether it is shown at
  // this wall time.
  static bool CursorShown(int64_t wallUs);

  // Whether the PC's screen at this wall time looks other than what was noted last (always,
  // before anything was).
  bool Changed(const Pc& pc, int64_t wallUs) const;
  // Notes the PC's screen as shown at this wall time.
  void Note(const Pc& pc, int64_t wallUs);

 private:
  // The cursor's cell, or -1 while it is off.
  static int CursorCell(const Pc& pc, int64_t wallUs);

  bool valid_ = false;
  DisplayMode mode_ = DisplayMode::Text;
  std::array<uint8_t, kScreenBytes> video_{};
  std::array<uint8_t, 768> palette_{};
  std::array<uint8_t, kTextColumns * kTextRows> text_{};
  int cursor_ = -1;
};

}  // namespace zoks
