// The title picture: the name in large gold letters over a night sky, and the five level
// buttons under the level cursor, coloured so that the cursor's XOR gives a lit button.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/Art.h"

namespace zoks::tools::art {

namespace {

constexpr double kPi = 3.14159265358979;

// The level buttons. The game XORs its cursor over them: colour 13 on the outer two pixels of
// each 24 x 24 button, colour 12 on the 20 x 20 inside. The button colours lie in one block of
// sixteen, so that the XOR only changes the low four bits and lands on colours of the same
// block, which this palette sets to a lit button.
constexpr int kButton = 160;
constexpr int kFace = kButton + 0x0, kDigit = kButton + 0x1, kRing = kButton + 0x2,
              kFaceLight = kButton + 0x4, kFaceDark = kButton + 0x5, kDigitShadow = kButton + 0x7;

// Scene colours.
constexpr int kSky = 86, kSkyN = 28, kStar = 114, kStarN = 3, kNebula = 117, kNebulaN = 8,
              kLetter = 125, kLetterN = 12, kOutline = 137, kShadow = 138, kGlow = 139, kGlowN = 4,
              kPlanet = 143, kPlanetN = 8, kAir = 151, kAirN = 4, kCaption = 155, kPlate = 158,
              kPlateEdge = 159;

// Distance from a point to the centre line of one of the letters Z, O, K, S in a box of
// 50 x 64, or a large value.
double LetterDistance(char letter, double x, double y) {
  auto seg = [&](double x1, double y1, double x2, double y2) {
    return SegmentDistance(x, y, x1, y1, x2, y2);
  };
  switch (letter) {
    case 'Z':
      return std::min({seg(7, 7, 43, 7), seg(42, 8, 8, 56), seg(7, 57, 43, 57)});
    case 'O': {
      const double dx = (x - 25) / 18, dy = (y - 32) / 25;
      return std::abs(std::sqrt(dx * dx + dy * dy) - 1) * 19;
    }
    case 'K':
      return std::min({seg(8, 7, 8, 57), seg(43, 7, 12, 34), seg(20, 28, 43, 57)});
    case 'S': {
      double best = 1e9;
      auto arc = [&](double cx, double cy, double r, double from, double to) {
        const int steps = 48;
        double px = cx + r * std::cos(from), py = cy + r * std::sin(from);
        for (int i = 1; i <= steps; ++i) {
          const double a = from + (to - from) * i / steps;
          const double nx = cx + r * std::cos(a), ny = cy + r * std::sin(a);
          best = std::min(best, seg(px, py, nx, ny));
          px = nx;
          py = ny;
        }
      };
      arc(25, 19.5, 13, -kPi / 6, -kPi * 1.5);
      arc(25, 44.5, 13, -kPi / 2, kPi * 5 / 6);
      return best;
    }
    default:
      return 1e9;
  }
}

void SetPalette(Palette& pal) {
  pal = BasePalette();
  RampThrough(pal, kFrameFirst, kFrameShades, {{4, 4, 14}, {20, 22, 44}, {50, 54, 63}});
  RampThrough(pal, kSky, kSkyN, {{0, 0, 6}, {2, 3, 16}, {10, 6, 28}, {22, 10, 36}, {30, 14, 40}});
  RampThrough(pal, kStar, kStarN, {{28, 28, 42}, {44, 46, 58}, {63, 63, 63}});
  RampThrough(pal, kNebula, kNebulaN, {{14, 6, 30}, {26, 8, 40}, {40, 14, 46}, {52, 26, 52}});
  RampThrough(pal, kLetter, kLetterN,
              {{63, 63, 50}, {63, 58, 28}, {63, 46, 10}, {56, 30, 4}, {44, 18, 2}});
  SetColour(pal, kOutline, {16, 6, 2});
  SetColour(pal, kShadow, {2, 1, 6});
  RampThrough(pal, kGlow, kGlowN, {{44, 22, 32}, {34, 14, 36}, {24, 10, 34}, {16, 8, 30}});
  RampThrough(pal, kPlanet, kPlanetN, {{8, 10, 30}, {14, 20, 40}, {22, 32, 50}, {36, 48, 58}});
  RampThrough(pal, kAir, kAirN, {{20, 36, 58}, {14, 24, 50}, {10, 14, 40}, {8, 8, 30}});
  SetColour(pal, kCaption, {44, 48, 63});
  SetColour(pal, kCaption + 1, {63, 56, 30});
  SetColour(pal, kCaption + 2, {48, 48, 63});
  SetColour(pal, kPlate, {4, 4, 16});
  SetColour(pal, kPlateEdge, {18, 20, 44});
  // The buttons as drawn, then as the cursor's XOR turns them.
  for (int i = 0; i < 16; ++i) SetColour(pal, kButton + i, {20, 20, 40});
  SetColour(pal, kFace, {10, 12, 34});
  SetColour(pal, kFaceLight, {20, 24, 48});
  SetColour(pal, kFaceDark, {4, 5, 20});
  SetColour(pal, kDigit, {50, 54, 63});
  SetColour(pal, kDigitShadow, {1, 1, 8});
  SetColour(pal, kRing, {26, 30, 54});
  SetColour(pal, kFace ^ 12, {63, 46, 8});        // lit face
  SetColour(pal, kFaceLight ^ 12, {63, 60, 36});  // its light edge
  SetColour(pal, kFaceDark ^ 12, {40, 22, 2});    // its dark edge
  SetColour(pal, kDigit ^ 12, {30, 4, 2});        // the number, dark on gold
  SetColour(pal, kDigitShadow ^ 12, {63, 58, 40});
  SetColour(pal, kRing ^ 13, {63, 63, 63});  // the cursor's frame
}

void DrawButton(Canvas& c, int x, int y, int number) {
  c.FillRect(x, y, x + 23, y + 23, kRing);
  c.FillRect(x + 2, y + 2, x + 21, y + 21, kFace);
  c.FillRect(x + 2, y + 2, x + 21, y + 2, kFaceLight);
  c.FillRect(x + 2, y + 2, x + 2, y + 21, kFaceLight);
  c.FillRect(x + 3, y + 21, x + 21, y + 21, kFaceDark);
  c.FillRect(x + 21, y + 3, x + 21, y + 21, kFaceDark);
  const std::string digit(1, static_cast<char>('0' + number));
  c.Text(digit, x + 5, y + 5, kDigitShadow, 2, 2);
  c.Text(digit, x + 4, y + 4, kDigit, 2, 2);
}

}  // namespace

Picture TitlePicture() {
  Picture p;
  SetPalette(p.palette);
  Canvas& c = p.canvas;
  // Night sky.
  for (int y = 0; y < 200; ++y) {
    c.FillRect(0, y, 319, y, kSky + std::min(kSkyN - 1, y * kSkyN / 175));
  }
  // A nebula drifting across, in soft bands.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const double band =
          std::exp(-std::pow((y - 60 - 0.25 * x + 40 * std::sin(x / 70.0)) / 34.0, 2));
      const double n = band * (0.55 + 0.45 * Noise2(x / 28.0, y / 18.0, 7));
      if (n > 0.34)
        c.Set(x, y, kNebula + std::min(kNebulaN - 1, static_cast<int>((n - 0.34) * 13)));
    }
  }
  Random random(606);
  for (int i = 0; i < 260; ++i) {
    const int x = random.Range(0, 319), y = random.Range(0, 165);
    const int shade = random.Range(0, 9) < 6 ? 0 : random.Range(1, kStarN - 1);
    c.Set(x, y, kStar + shade);
    if (shade == kStarN - 1 && random.Range(0, 1) == 0) {
      c.Set(x - 1, y, kStar);
      c.Set(x + 1, y, kStar);
      c.Set(x, y - 1, kStar);
      c.Set(x, y + 1, kStar);
    }
  }
  // The planet's rim along the bottom, with its thin air.
  const double pcx = 160, pcy = 560, pr = 384;
  for (int y = 150; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const double d = std::sqrt((x - pcx) * (x - pcx) + (y - pcy) * (y - pcy));
      if (d < pr) {
        const double lit = (pr - d) / 22 + (x - pcx) / 900.0;
        c.Set(
            x, y,
            kPlanet + std::clamp(kPlanetN - 1 - static_cast<int>(lit * kPlanetN), 0, kPlanetN - 1));
      } else if (d < pr + 8) {
        c.Set(x, y, kAir + std::min(kAirN - 1, static_cast<int>((d - pr) / 2)));
      }
    }
  }
  // The name: ZOKS, 64 pixels high, with a glow, a shadow, an outline and a bevel.
  constexpr int kTop = 14, kLeft = 42, kAdvance = 62;
  const char* name = "ZOKS";
  Mask letters(320, 200);
  for (int y = kTop - 2; y < kTop + 66; ++y) {
    for (int x = kLeft - 2; x < kLeft + 4 * kAdvance; ++x) {
      const int i = std::clamp((x - kLeft + 6) / kAdvance, 0, 3);
      const double lx = x + 0.5 - (kLeft + i * kAdvance), ly = y + 0.5 - kTop;
      if (LetterDistance(name[i], lx, ly) <= 7.2) letters.Set(x, y);
    }
  }
  const std::vector<float> distance = letters.Distance(9);
  Mask shadow(320, 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (letters.Get(x - 4, y - 4)) shadow.Set(x, y);
    }
  }
  for (int y = 0; y < 110; ++y) {
    for (int x = 0; x < 320; ++x) {
      const float d = distance[static_cast<size_t>(y * 320 + x)];
      if (letters.Get(x, y)) continue;
      if (shadow.Get(x, y) && d > 1.5f) {
        c.Set(x, y, kShadow);
      } else if (d <= 2.0f) {
        c.Set(x, y, kOutline);
      } else {
        // Inside the O the glow settles to its outer shade, so its rings do not meet.
        const double ox = (x + 0.5 - (kLeft + kAdvance + 25)) / 11.0;
        const double oy = (y + 0.5 - (kTop + 32)) / 18.0;
        const bool inHole = ox * ox + oy * oy < 1.0;
        const int ring = std::min(kGlowN - 1, static_cast<int>((d - 2) / 1.8));
        if (inHole && d > 3.8f) {
          c.Set(x, y, kGlow + kGlowN - 1);
        } else if (d < 9.0f) {
          c.Set(x, y, kGlow + ring);
        }
      }
    }
  }
  for (int y = 0; y < 110; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (!letters.Get(x, y)) continue;
      // Gold from pale at the top to bronze at the bottom, with a lit upper-left edge and a
      // dark lower-right edge, and a bright line across like polished metal.
      const double t = (y - kTop) / 64.0;
      int shade = std::clamp(static_cast<int>(t * (kLetterN - 2)) + 1, 1, kLetterN - 1);
      if (!letters.Get(x - 2, y - 2))
        shade = std::max(0, shade - 4);
      else if (!letters.Get(x + 2, y + 2))
        shade = kLetterN - 1;
      if (y == kTop + 22 || y == kTop + 23) shade = std::max(0, shade - 3);
      c.Set(x, y, kLetter + shade);
    }
  }
  // The five zoks under the name, as a reminder of what falls.
  for (int k = 1; k <= 5; ++k) {
    c.Blit(ColourZok(k), 160 - 2 * 22 - 7 + (k - 1) * 22, 88, true);
  }
  // The level choice: a plate, a caption and the buttons.
  c.FillRect(90, 104, 229, 147, kPlate);
  c.FrameRect(90, 104, 229, 147, kPlateEdge);
  const std::string caption = "CHOOSE A LEVEL";
  c.Text(caption, 160 - Canvas::TextWidth(caption, 1) / 2 + 1, 108, kShadow);
  c.Text(caption, 160 - Canvas::TextWidth(caption, 1) / 2, 107, kCaption);
  for (int k = 0; k < 5; ++k) DrawButton(c, 99 + 24 * k, 119, k + 1);
  // The keys, over the stars and the planet's glowing rim: each letter ringed in the dark
  // of the sky, so that it reads on whatever lies behind it.
  const std::string keys1 = "ENTER OR SPACE PLAYS";
  const std::string keys2 = "F1 HELP   ESC QUITS";
  for (const auto& [text, y] : {std::pair{keys1, 156}, {keys2, 168}}) {
    const int x = 160 - Canvas::TextWidth(text, 1) / 2;
    Canvas ink(320, 200, 0);
    ink.Text(text, x, y, 1);
    for (int py = y - 1; py <= y + 9; ++py) {
      for (int px = x - 1; px <= x + Canvas::TextWidth(text, 1); ++px) {
        bool ring = false;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) ring = ring || ink.Get(px + dx, py + dy);
        }
        if (ring) c.Set(px, py, kShadow);
      }
    }
    c.Text(text, x, y, y == 156 ? kCaption + 1 : kCaption + 2);
  }
  return p;
}

}  // namespace zoks::tools::art
