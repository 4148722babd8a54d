// Mapping key presses to the play loop's key codes.
#include "gfx/KeyReader.h"

namespace zoks {

int16_t KeyCodeOf(KeyPress key) {
  // Arrows and keypad digits share scan codes, so they are told by scan code first; the
  // separate arrow block's character E0h does not matter.
  switch (key.scan) {
    case 0x50:
      return keycode::kDown;
    case 0x4D:
      return keycode::kRight;
    case 0x4B:
      return keycode::kLeft;
    case 0x48:
      return keycode::kUp;
    default:
      break;
  }
  switch (key.character) {
    case 0:
      return keycode::kNone;
    case 32:
      return keycode::kSpace;
    case 27:
      return keycode::kEsc;
    case 13:
      return keycode::kEnter;
    default:
      return static_cast<int16_t>((key.character - 48) & 0xFF);
  }
}

int16_t ReadKeyCode(Pc& pc) {
  const std::optional<KeyPress> key = pc.TakeOldestKeyAndEmpty();
  return key ? KeyCodeOf(*key) : keycode::kNone;
}

}  // namespace zoks
