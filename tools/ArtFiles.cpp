// The twelve artwork files, encoded from the drawn artwork.
#include "tools/Art.h"

namespace zoks::tools::art {

namespace {

// Draws the artwork and packs it into named files held in memory; nothing is written to disk here.
// ImageOf copies a canvas into a list image and leaves the palette unset, so an image that needs
// one must be given it afterwards.
ListImage ImageOf(const Canvas& canvas) {
  ListImage image;
  image.width = canvas.Width();
  image.height = canvas.Height();
  image.pixels = canvas.Pixels();
  return image;
}

}  // namespace

std::vector<ArtFile> BuildArtwork() {
  std::vector<ArtFile> files;
  std::vector<Picture> levels;
  // Drawn once and kept, because each level's palette and its pixels go into different files.
  for (int level = 0; level < 5; ++level) levels.push_back(LevelPicture(level));
  const Picture title = TitlePicture();

  // The palette file: six one-pixel images, each followed by its palette: the title's, then
  // those of levels 1 to 5.
  std::vector<ListImage> palettes;
  // The title comes first among the palettes but last among the pictures, as Pic6, so palette i
  // belongs to levels[i - 1]: i = 3 takes levels[2], whose pixels are in Pic3.
  for (int i = 0; i < 6; ++i) {
    ListImage image;
    image.width = 1;
    image.height = 1;
    image.pixels = {0};
    image.palette = i == 0 ? title.palette : levels[static_cast<size_t>(i - 1)].palette;
    palettes.push_back(image);
  }
  files.push_back({"Pal.pat", WriteImageList(palettes)});
  for (int level = 0; level < 5; ++level) {
    // Only the pixels are passed, without width or height, so the size of the canvas is not
    // recorded by this call.
    files.push_back({"Pic" + std::to_string(level + 1) + ".pac",
                     EncodePicture(levels[static_cast<size_t>(level)].canvas.Pixels())});
  }
  files.push_back({"Pic6.pac", EncodePicture(title.canvas.Pixels())});

  std::vector<ListImage> colour, mono;
  // Both lists are filled in step, so zok k stands at index k - 1 in either file.
  for (int k = 1; k <= 5; ++k) {
    colour.push_back(ImageOf(ColourZok(k)));
    mono.push_back(ImageOf(MonoZok(k)));
  }
  files.push_back({"Ball.pac", WritePackedList(colour)});
  files.push_back({"Ball26.pac", WritePackedList(mono)});
  files.push_back({"Box.pac", WritePackedList({ImageOf(WellFrame())})});
  files.push_back({"Gscr.pac", WritePackedList({ImageOf(PanelLabels())})});
  const Picture board = ScoreBoard();
  ListImage boardImage = ImageOf(board.canvas);
  // The score board has colours of its own that are not in Pal.pat, so its palette travels with
  // its image.
  boardImage.palette = board.palette;
  files.push_back({"Sboard.pac", WritePackedList({boardImage})});
  return files;
}

}  // namespace zoks::tools::art
