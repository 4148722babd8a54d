// Showing the game's pictures, with a warning about a damaged one.
#include <ostream>
#include <string>

#include "game/Helpers.h"
#include "gfx/Picture.h"

namespace zoks {

void ShowPicture(Zoks& z, int number) {
  // Numbers outside 1 to 6 draw nothing; this also keeps number - 1 inside the six packed buffers.
  if (number < 1 || number > 6) return;
  const PictureResult result =
      ShowPackedPicture(z.screen, z.pc, z.decoder, View(z.run.buffers.packedPictures[number - 1]),
                        Span(z.run.buffers.pictureBuffer));
  // One bit per picture, kept for the whole run: Pic3 has bit 2, value 4, so showing it again adds
  // no second warning.
  const unsigned bit = 1u << (number - 1);
  if (!result.wellFormed && !(z.run.damagedPicturesReported & bit)) {
    z.run.damagedPicturesReported |= bit;
    z.warnings << "zoks: warning: " << ArtPath(z, "Pic" + std::to_string(number) + ".pac")
               << " is damaged; " << result.decodedBytes
               << " bytes decoded, the rest of the picture stays black\n";
  }
}

}  // namespace zoks
