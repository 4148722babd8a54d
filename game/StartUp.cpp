// Start-up: the monitor question, the graphics screen, the help text, the level cursor, and the
// loading of every artwork file and of the score table.
#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>

#include "game/Flow.h"
#include "game/Helpers.h"
#include "gfx/AssetFile.h"
#include "gfx/Fade.h"
#include "gfx/ImageList.h"
#include "gfx/Screen.h"
#include "scores/Scores.h"

namespace zoks {

namespace {

void FillHelpLines(std::array<std::string, 29>& lines) {
  static const char* const kLines[29] = {
      "",
      "Zoks enter the pool from the top of",
      "the screen in a straight line.",
      "Anywhere from one to four multicolor-",
      "ed zoks can fall at one time.",
      "When three or more zoks of the same",
      "color form a continuous straight line",
      "they vanish. The line can be horizon-",
      "tal, vertical, or diagonal.",
      "Five levels of difficulty make the",
      "game get increasingly difficult,as",
      "you make progress.",
      "By using the keyboard you may move",
      "the line of falling zoks to the left",
      "Press [N]ext page or [Esc] return",
      "or right,and rearrange the color",
      "order.",
      "The following is a list of the key-",
      "board commands and functions.",
      "Command Function",
      "Space ..Change color order",
      "Enter ..Change color order",
      "5 ......Change color order",
      "4,\x1B ....Move zoks to the left",
      "6,\x1A ....Move zoks to the right",
      "2,\x19 ....Drop zoks to the bottom",
      "S key ..Sound off/on",
      "Esc   ..Quit game",
      "Press [P]revious page or [Esc] return",
  };
  for (size_t i = 0; i < lines.size(); ++i) lines[i] = kLines[i];
}

// Loads one artwork file from the art folder and says on the warning stream when it is missing
// or too long.
void LoadArtwork(Zoks& z, const char* name, std::vector<uint8_t>& buffer) {
  const std::string path = ArtPath(z, name);
  switch (LoadAssetFile(FilePlace(z.run.artFolder, name), Span(buffer))) {
    case LoadResult::Loaded:
      break;
    case LoadResult::Missing:
      z.warnings << "zoks: warning: cannot read " << path << "; the game goes on without it\n";
      break;
    case LoadResult::Truncated:
      z.warnings << "zoks: warning: " << path << " is larger than the " << buffer.size() - 4
                 << " bytes it may hold; only its start is used\n";
      break;
  }
}

// Counts images 1 to `wanted` that have a palette to fade in to, up to the first without one.
int ImagesWithPalettes(ByteView list, int wanted) {
  int found = 0;
  while (found < wanted && TargetPalette(found + 1, list)) ++found;
  return found;
}

// Checks what the game needs of the zok images and warns about what is missing: without
// five zoks the game still runs, but some colours draw nothing.
void CheckZoks(Zoks& z, const char* name) {
  const ByteView list = View(z.run.buffers.pieceList);
  for (int n = 1; n <= 5; ++n) {
    const std::optional<ImageView> image = FindImage(n, list);
    if (!image || image->width != 15 || image->height != 15) {
      z.warnings << "zoks: warning: " << ArtPath(z, name) << " does not hold five 15 x 15 zoks\n";
      return;
    }
  }
}

// True when image n of a list, unpacked to `length` bytes, lies wholly inside those bytes and
// is at most width x height.
bool HoldsImage(ByteView list, size_t length, int n, int maxWidth, int maxHeight) {
  const ByteView unpacked = list.first(std::min(length, list.size()));
  const std::optional<ImageView> image = FindImage(n, unpacked);
  return image && image->width >= 1 && image->height >= 1 && image->width <= maxWidth &&
         image->height <= maxHeight;
}

// The frame, the panel and the board are drawn long after loading; a damaged file is named now,
// while the player can still tell which file it was. The picture buffer is free until the title
// is shown, so the frame and the board are unpacked there to be looked at.
void CheckLists(Zoks& z, size_t panelLength) {
  Buffers& b = z.run.buffers;
  const size_t boxLength = UnpackImageList(View(b.boxPacked), Span(b.pictureBuffer));
  if (!HoldsImage(View(b.pictureBuffer), boxLength, 1, 121, 196)) {
    z.warnings << "zoks: warning: " << ArtPath(z, "Box.pac") << " does not hold the well's frame\n";
  }
  if (!HoldsImage(View(b.panelList), panelLength, 1, kScreenWidth, kScreenHeight)) {
    z.warnings << "zoks: warning: " << ArtPath(z, "Gscr.pac") << " does not hold the panel\n";
  }
  const size_t boardLength = UnpackImageList(View(b.scoreBoardPacked), Span(b.pictureBuffer));
  const ByteView board = View(b.pictureBuffer).first(boardLength);
  if (!HoldsImage(board, boardLength, 1, kScreenWidth, kScreenHeight - 1) ||
      ImagesWithPalettes(board, 1) < 1) {
    z.warnings << "zoks: warning: " << ArtPath(z, "Sboard.pac")
               << " does not hold the score board with its palette\n";
  }
}

}  // namespace

void StartUp(Zoks& z) {
  Pc& pc = z.pc;
  pc.Randomize(pc.Clock() * 2 / 3);
  pc.ClearText();
  FlushKeys(z);
  FlushKeys(z);
  pc.LocateText(12, 21);
  pc.PrintText("Color monitor or Mono monitor (C/M)?");
  if (z.run.monitorAnswerGiven) {
    // Answered on the command line: shown as if typed.
    pc.PrintText(z.run.monitorAnswer);
    z.run.keyText = UpperCase(z.run.monitorAnswer);
  } else {
    z.run.keyText = UpperCase(pc.ReadLine());
  }

  InitRowTable(z.screen, pc);
  SetGraphicsMode(z.screen, pc);
  // The buffers were allocated with the run state, each with its capacity.
  z.run.soundOn = 1;
  z.column.columnColours[0] = 0;
  z.game.nextColours[0] = 0;
  FillHelpLines(z.run.helpLines);

  BuildLevelCursor(z);
}

void BuildLevelCursor(Zoks& z) {
  // A 24 x 24 square, a frame of colour 13 around colour 12, captured and XORed away again so
  // the screen is as it was.
  FillBox(z.screen, 0, 150, 23, 173, 13);
  FillBox(z.screen, 2, 152, 21, 171, 12);
  CaptureRect(z.screen, 0, 150, 23, 173, Span(z.run.buffers.cursorImage));
  XorImage(z.screen, 1, 0, 150, View(z.run.buffers.cursorImage));
}

void LoadArtworkFiles(Zoks& z) {
  Buffers& b = z.run.buffers;
  LoadArtwork(z, "Pal.pat", b.paletteList);
  static const char* const kPictures[6] = {"Pic1.pac", "Pic2.pac", "Pic3.pac",
                                           "Pic4.pac", "Pic5.pac", "Pic6.pac"};
  for (size_t i = 0; i < 6; ++i) LoadArtwork(z, kPictures[i], b.packedPictures[i]);
  z.run.monoZoks = z.run.keyText == "M";
  const char* zokFile = z.run.monoZoks ? "Ball26.pac" : "Ball.pac";
  LoadArtwork(z, zokFile, b.wellBuffer);
  LoadArtwork(z, "Box.pac", b.boxPacked);
  LoadArtwork(z, "Gscr.pac", b.panelPacked);
  LoadArtwork(z, "Sboard.pac", b.scoreBoardPacked);
  UnpackImageList(View(b.wellBuffer), Span(b.pieceList));
  const size_t panelLength = UnpackImageList(View(b.panelPacked), Span(b.panelList));

  CheckZoks(z, zokFile);
  CheckLists(z, panelLength);
  if (ImagesWithPalettes(View(b.paletteList), 6) < 6) {
    z.warnings << "zoks: warning: " << ArtPath(z, "Pal.pat")
               << " does not hold six palettes; some screens stay dark\n";
  }
}

bool LoadArtworkAndScores(Zoks& z) {
  LoadArtworkFiles(z);
  z.run.scoresLoaded = ReadScoreFile(z);
  return z.run.scoresLoaded;
}

}  // namespace zoks
