// The score-board picture and its palette: a framed hall of fame with a flat field behind the
// five rows and the play-again question, which the game writes in the text colours.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/Art.h"

namespace zoks::tools::art {

namespace {

constexpr int kSky = 86, kSkyN = 16, kFrame = 102, kFrameN = 8, kTitle = 110, kTitleN = 8,
              kTitleEdge = 118, kField = 120, kFieldEdge = 121, kFieldLine = 122, kHeading = 123,
              kShadow = 124, kStar = 125;

}  // namespace

Picture ScoreBoard() {
  Picture p;
  Palette& pal = p.palette;
  pal = BasePalette();
  RampThrough(pal, kSky, kSkyN, {{2, 2, 12}, {10, 6, 26}, {20, 8, 32}});
  RampThrough(pal, kFrame, kFrameN, {{20, 10, 2}, {44, 28, 6}, {63, 52, 20}, {63, 62, 44}});
  RampThrough(pal, kTitle, kTitleN, {{63, 63, 46}, {63, 54, 20}, {62, 38, 6}, {48, 22, 2}});
  SetColour(pal, kTitleEdge, {14, 4, 2});
  // The field behind the rows: the game reads it at (160, 100) and erases text with it.
  const Rgb field{4, 5, 18};
  SetColour(pal, kField, field);
  // The game writes on the field in every text colour (places, names, scores, the name
  // entry's cursor and fading letters, the question's random colours): each is the classic
  // colour lightened, its hue kept, until it reads on the navy at 4.5 to 1 or better.
  for (int i = 1; i < 16; ++i) SetColour(pal, i, LightenForContrast(TextColour(i), field, 4.5));
  SetColour(pal, kFieldEdge, {26, 30, 52});
  SetColour(pal, kFieldLine, {12, 14, 34});
  SetColour(pal, kHeading, {40, 44, 60});
  SetColour(pal, kShadow, {1, 1, 6});
  SetColour(pal, kStar, {34, 34, 48});
  SetColour(pal, kStar + 1, {60, 60, 63});

  // 320 x 199: the game centres it at (0, 0), and its rising entrance then touches screen rows
  // 0 to 199 only. Row 199 keeps image row 197 from the last rising pass, so the bottom rows of
  // the frame are alike.
  Canvas c(320, 199, 0);
  for (int y = 0; y < 199; ++y)
    c.FillRect(0, y, 319, y, kSky + std::min(kSkyN - 1, y * kSkyN / 199));
  // A bevelled gold frame round the edge.
  for (int i = 0; i < 6; ++i) {
    const int shade = i == 0 ? 1 : i == 1 ? 6 : i == 5 ? 0 : 4 - i / 2;
    c.FrameRect(i, i, 319 - i, 198 - i, kFrame + shade);
  }
  c.FillRect(6, 193, 313, 198, kFrame + 1);
  c.FillRect(0, 197, 319, 198, kFrame + 1);
  // Stars in the dark above the field.
  Random random(707);
  for (int i = 0; i < 70; ++i) {
    const int x = random.Range(8, 311), y = random.Range(8, 68);
    if (y >= 11 && y <= 41 && x >= 60 && x <= 262) continue;  // behind the title
    if (y >= 46 && y <= 64 && x >= 98 && x <= 222) continue;  // behind the zoks
    c.Set(x, y, kStar + (random.Range(0, 3) == 0 ? 1 : 0));
  }
  // The title, large, in gold.
  const std::string title = "HALL OF FAME";
  const int tx = 160 - Canvas::TextWidth(title, 2) / 2, ty = 14;
  c.Text(title, tx + 2, ty + 2, kShadow, 2, 3);
  c.TextWith(title, tx, ty, 2, 3, [&](int, int y) {
    return kTitle + std::clamp((y - ty) * kTitleN / 24, 0, kTitleN - 1);
  });
  // The five zoks in a row under it.
  for (int k = 1; k <= 5; ++k) c.Blit(ColourZok(k), 160 - 52 - 7 + (k - 1) * 26, 48, true);
  // The field behind the table and the question.
  c.FillRect(10, 72, 309, 190, kField);
  c.FrameRect(10, 72, 309, 190, kFieldEdge);
  c.FillRect(16, 88, 303, 88, kFieldLine);
  c.FillRect(16, 162, 303, 162, kFieldLine);
  c.Text("NAME", 40 + 1, 78 + 1, kShadow);
  c.Text("NAME", 40, 78, kHeading);
  c.Text("SCORE", 230 + 1, 78 + 1, kShadow);
  c.Text("SCORE", 230, 78, kHeading);
  p.canvas = c;
  return p;
}

}  // namespace zoks::tools::art
