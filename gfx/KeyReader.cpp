// Mapping key presses to the play loop's key codes.
#include "gfx/KeyReader.h"

namespace zoks {

int16_t KeyCodeOf(KeyPress key) {
  // Arrows and keypad digits share scan codes, so they are told by scan code first; the
  // separate arrow block's character E0h does not matter.
  switch (key.scan) {
    case pckey::kDown.scan:
      return keycode::kDown;
    case pckey::kRight.scan:
      return keycode::kRight;
    case pckey::kLeft.scan:
      return keycode::kLeft;
    case pckey::kUp.scan:
      return keycode::kUp;
    default:
      break;
  }
  switch (key.character) {
    case 0:
      return keycode::kNone;
    case pckey::kSpace.character:
      return keycode::kSpace;
    case pckey::kEsc.character:
      return keycode::kEsc;
    case pckey::kEnter.character:
      return keycode::kEnter;
    default:
      return KeyCodeOfCharacter(key.character);
  }
}

int16_t ReadKeyCode(Pc& pc) {
  const std::optional<KeyPress> key = pc.TakeOldestKeyAndEmpty();
  return key ? KeyCodeOf(*key) : keycode::kNone;
}

}  // namespace zoks
