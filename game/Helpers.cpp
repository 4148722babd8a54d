// Waits on the clock and key flushes.
#include "game/Helpers.h"

#include <ostream>

#include "gfx/Picture.h"

namespace zoks {

void WaitSeconds(Zoks& z, double seconds) {
  // The PC's clock never runs backwards or restarts during a run, so a plain difference holds
  // across midnight too.
  const double start = z.pc.Clock();
  while (z.pc.Clock() - start <= seconds) {
  }
}

void FlushKeys(Zoks& z) {
  while (!z.pc.PollKey().empty()) {
  }
}

void ShowPicture(Zoks& z, int number) {
  if (number < 1 || number > 6) return;
  const PictureResult result =
      ShowPackedPicture(z.screen, z.pc, z.decoder, View(z.run.buffers.packedPictures[number - 1]),
                        Span(z.run.buffers.pictureBuffer));
  const unsigned bit = 1u << (number - 1);
  if (!result.wellFormed && !(z.run.damagedPicturesReported & bit)) {
    z.run.damagedPicturesReported |= bit;
    z.warnings << "zoks: warning: Pic" << number << ".pac is damaged; " << result.decodedBytes
               << " bytes decoded, the rest of the picture stays black\n";
  }
}

std::string NumberText(int value) { return std::to_string(value); }

}  // namespace zoks
