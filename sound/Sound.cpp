// The sound switch, the rising tones of the flash and fill passes, and the landing note.
#include "sound/Sound.h"

#include <string>

namespace zoks {

void ToggleSound(Zoks& z) {
  z.run.soundOn = static_cast<int16_t>(-z.run.soundOn);
}

void PlayPassTone(Zoks& z, int pass) {
  // Only 1 means on; any other value keeps the speaker quiet.
  if (z.run.soundOn != 1) return;
  z.pc.PlayTone(1000 * pass, pass / 10.0);
}

void PlayLandingNote(Zoks& z) {
  // The higher the landed column reaches, the larger d; past G the note number folds back by
  // a division, which is why E is never heard and the upper rows mostly give A.
  int d = 191 - z.column.columnY;
  if (d <= 12) d = 12;
  int noteNumber = d / 12;
  if (noteNumber > 7) noteNumber = noteNumber / 7;
  if (z.run.soundOn != 1) return;
  z.pc.PlayMusic("Mbt120o2l16");
  z.pc.PlayMusic(std::string(1, static_cast<char>(64 + noteNumber)));
}

}  // namespace zoks
