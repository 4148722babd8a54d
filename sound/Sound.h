// The game's sounds: the S switch, the rising tones of the flash and fill passes, and the note
// each landed column plays.
#pragma once

#include "game/State.h"

namespace zoks {

void ToggleSound(Zoks& z);
// Pass k (1 to 6) of a flash or a fill: a tone of 1000 x k Hz lasting k / 10 of a clock tick,
// when the sound is on.
void PlayPassTone(Zoks& z, int pass);
// The note of a landed column, pitched by the row its top cell reached.
void PlayLandingNote(Zoks& z);

}  // namespace zoks
