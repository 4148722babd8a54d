// The game's own artwork, drawn by code: palettes, the six pictures, the zoks, the well frame,
// the panel labels and the score board, and the twelve files that hold them.
#pragma once

#include <string>
#include <vector>

#include "tools/Canvas.h"
#include "tools/Encoders.h"

namespace zoks::tools::art {

// How the palettes share out their colours. Colours 0 to 15 are the PC's text colours (the game
// writes its text, cursor, preview fill and flash in them), with two kinds of exception made
// for readability: each level's colour 6 (the preview fill and the X marks) is the darkest
// shade of its frame, and the board's colours 1 to 15 are lighter, each in its own hue, to
// read on its navy field. The zoks and the
// greys keep the same colours in the title's and every level's palette; the frame and panel
// colours take each level's own tint; the pictures draw with the rest, up to 190, so that every
// fade-out, which waits for colours 1 to 190 only, ends in black. 191 to 255 stay black.
inline constexpr int kZokFirst = 16;  // 5 zoks x 6 shades, darkest first: 16 to 45
inline constexpr int kZokShades = 6;
inline constexpr int kGreyFirst = 46;  // 16 greys, darkest first: 46 to 61
inline constexpr int kGreys = 16;
inline constexpr int kFrameFirst = 62;  // 16 shades of the level's tint: 62 to 77
inline constexpr int kFrameShades = 16;
inline constexpr int kPanelFirst = 78;  // 8 shades for the panel labels: 78 to 85
inline constexpr int kPanelShades = 8;
inline constexpr int kSceneFirst = 86;  // the picture's own colours: 86 to 190
inline constexpr int kLastPictureColour = 190;

// Where the game draws over the level pictures.
inline constexpr int kWellLeft = 138, kWellTop = 4, kWellRight = 258, kWellBottom = 199;
inline constexpr int kPreviewLeft = 283, kPreviewTop = 12, kPreviewRight = 297, kPreviewBottom = 71;

struct Picture {
  Canvas canvas{320, 200};
  Palette palette{};
};

// The sixteen text colours and the colours every game palette shares (zoks, greys).
Palette BasePalette();
// The PC's classic text colour i (0 to 15), which BasePalette holds.
Rgb TextColour(int i);
// The title (level select) picture with palette 1.
Picture TitlePicture();
// The picture of level 0 to 4 with its palette (palettes 2 to 6).
Picture LevelPicture(int level);
// Zok k (1 to 5), 15 x 15: the colour set and the set for grey-only screens.
Canvas ColourZok(int k);
Canvas MonoZok(int k);
// The well with its frame, 121 x 196, drawn at (138, 4).
Canvas WellFrame();
// The panel labels, drawn transparently at (1, 0).
Canvas PanelLabels();
// The score-board picture with its own palette.
Picture ScoreBoard();

struct ArtFile {
  std::string name;
  Bytes bytes;
};
// The twelve files, in the order the game loads them.
std::vector<ArtFile> BuildArtwork();

}  // namespace zoks::tools::art
