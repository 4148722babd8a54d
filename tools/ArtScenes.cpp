// The five level pictures and their palettes: each level its own scene, calmer at level 1 and
// fiercer at level 5, with the panel plate, the preview box and a calm corner for the credit.
#include <algorithm>
#include <cmath>

#include "tools/Art.h"

namespace zoks::tools::art {

namespace {

constexpr double kPi = 3.14159265358979;

int Frame(int shade) {
  return kFrameFirst + std::clamp(shade, 0, kFrameShades - 1);
}

// A level's colours: the shared ones, its tint for the frame and panel, and its scene colours
// filled in by the scene itself.
Palette LevelPaletteBase(Rgb frameDark, Rgb frameMid, Rgb frameLight, Rgb panel) {
  Palette palette = BasePalette();
  RampThrough(palette, kFrameFirst, kFrameShades, {frameDark, frameMid, frameLight});
  // The play loop fills the preview box with colour 6 behind each next column, and writes the
  // X marks on zoks being cleared in it: the frame's darkest shade, so the fill is the box's
  // own inside, and the marks stand dark on every zok.
  SetColour(palette, 6, frameDark);
  // Panel labels: a light metal of the level's tint, darkest first.
  RampThrough(palette, kPanelFirst, kPanelShades,
              {Scale(panel, 0.35), Scale(panel, 0.75), Mix(panel, Rgb{63, 63, 63}, 0.55)});
  return palette;
}

// What the game draws over every level picture: the plate behind the panel and its numbers,
// the preview box with a small frame, and the well's place, which the frame covers.
void DrawPlayFurniture(Canvas& c) {
  // The panel plate, x 0 to 124, y 0 to 54: dark and flat behind the numbers at x 71 to 119,
  // and two rows deeper than the last label, which ends at row 51 with its shadow.
  c.FillRect(0, 0, 124, 54, Frame(0));
  c.FillRect(0, 53, 124, 53, Frame(6));
  c.FillRect(0, 54, 125, 54, Frame(2));
  c.FillRect(123, 0, 123, 53, Frame(9));
  c.FillRect(124, 0, 124, 54, Frame(3));
  // The number fields a shade lighter than the plate, recessed.
  for (int i = 0; i < 3; ++i) {
    const int top = 17 * i;
    c.FillRect(68, top, 120, top + 16, Frame(1));
  }
  // The preview box: an empty well in small, 15 x 60 inside.
  const int x1 = kPreviewLeft - 4, y1 = kPreviewTop - 4, x2 = kPreviewRight + 4,
            y2 = kPreviewBottom + 4;
  c.FillRect(x1, y1, x2, y2, Frame(9));
  c.FillRect(x1, y1, x2, y1, Frame(14));
  c.FillRect(x1, y1, x1, y2, Frame(13));
  c.FillRect(x2, y1, x2, y2, Frame(4));
  c.FillRect(x1, y2, x2, y2, Frame(2));
  c.FrameRect(x1 + 3, y1 + 3, x2 - 3, y2 - 3, Frame(3));
  c.FillRect(kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewBottom, Frame(0));
  // "NEXT" on a sign hanging under the box, in the panel's brushed metal on the same dark as
  // the panel's plate, with two pixels of that dark round the letters and their shadow: it
  // reads the same over every scene.
  const int sx1 = 268, sy1 = y2 + 1, sx2 = 309, sy2 = y2 + 19;
  c.FillRect(sx1, sy1, sx2, sy2, Frame(9));
  c.FillRect(sx1, sy1, sx1, sy2, Frame(13));
  c.FillRect(sx2, sy1, sx2, sy2, Frame(4));
  c.FillRect(sx1, sy2, sx2, sy2, Frame(2));
  c.FrameRect(sx1 + 3, sy1 + 3, sx2 - 3, sy2 - 3, Frame(3));
  c.FillRect(sx1 + 4, sy1 + 4, sx2 - 4, sy2 - 4, Frame(0));
  const int nx = 274, ny = sy1 + 6;
  c.Text("NEXT", nx + 1, ny + 1, 0);
  c.TextWith("NEXT", nx, ny, 1, 1,
             [&](int, int y) { return kPanelFirst + std::clamp(7 - (y - ny) / 2, 4, 7); });
  // The well's place: the frame covers all of it.
  c.FillRect(kWellLeft, kWellTop, kWellRight, kWellBottom, Frame(0));
  c.FillRect(kWellLeft, 0, kWellRight, kWellTop - 1, Frame(0));
}

// A vertical gradient over rows y1..y2 through `count` scene colours starting at `first`.
void SkyRows(Canvas& c, int y1, int y2, int first, int count) {
  for (int y = y1; y <= y2; ++y) {
    const double t = static_cast<double>(y - y1) / std::max(1, y2 - y1);
    const int index = first + std::min(count - 1, static_cast<int>(t * count));
    c.FillRect(0, y, 319, y, index);
  }
}

// A ridge line: the height of the land at x, from fractal noise.
double Ridge(double x, uint32_t seed, double base, double amplitude, double scale, int octaves) {
  return base - amplitude * Fractal1(x / scale, seed, octaves);
}

// Fills the land under a ridge: `shades` colours from `first`, lighter at its top edge.
void Land(Canvas& c, const std::function<double(int)>& top, int first, int shades,
          double depthPerShade, int yEnd = 199) {
  for (int x = 0; x < 320; ++x) {
    const double t = top(x);
    for (int y = std::max(0, static_cast<int>(std::ceil(t))); y <= yEnd; ++y) {
      const int shade = std::min(shades - 1, static_cast<int>((y - t) / depthPerShade));
      c.Set(x, y, first + shades - 1 - shade);
    }
  }
}

// A glow of rings around (cx, cy): ring i of `rings` lies within radius r0 + i * step and takes
// colour first + i (the innermost brightest). Only pixels whose colour is in [lo, hi] change.
void Glow(Canvas& c, double cx, double cy, double r0, double step, int rings, int first, int lo,
          int hi) {
  for (int i = rings - 1; i >= 0; --i) {
    const double r = r0 + step * (i + 1);
    c.ForEllipse(cx, cy, r, r, [&](int x, int y) {
      const int v = c.Get(x, y);
      if (v >= lo && v <= hi) c.Set(x, y, first + i);
    });
  }
}

void Stars(Canvas& c, Random& random, int count, int y1, int y2, int first, int shades, int lo,
           int hi) {
  for (int i = 0; i < count; ++i) {
    const int x = random.Range(0, 319), y = random.Range(y1, y2);
    const int v = c.Get(x, y);
    if (v < lo || v > hi) continue;
    const int shade = random.Range(0, shades - 1);
    c.Set(x, y, first + shade);
    if (shade == shades - 1 && random.Range(0, 2) == 0) {
      // A few bright stars get a small cross.
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int w = c.Get(x + dx, y + dy);
        if (w >= lo && w <= hi) c.Set(x + dx, y + dy, first + shades / 2);
      }
    }
  }
}

// A soft cloud: a cluster of ellipses, lit from above.
void Cloud(Canvas& c, double cx, double cy, double width, Random& random, int first, int shades) {
  const int puffs = 5;
  for (int p = 0; p < puffs; ++p) {
    const double px = cx + (p - (puffs - 1) / 2.0) * width / puffs + random.Range(-2, 2);
    const double r = width / puffs * (0.9 + 0.5 * std::sin(p * 1.7 + 0.5));
    const double py = cy - r * 0.35;
    c.ForEllipse(px, py, r, r * 0.62, [&](int x, int y) {
      const double t = (y - (py - r * 0.62)) / (r * 1.24);
      const int shade = std::clamp(static_cast<int>((1 - t) * shades), 0, shades - 1);
      c.Set(x, y, first + shade);
    });
  }
  // A flat base.
  c.FillRect(static_cast<int>(cx - width / 2), static_cast<int>(cy),
             static_cast<int>(cx + width / 2), static_cast<int>(cy) + 1, first);
}

// --- Level 1: morning meadow -------------------------------------------------------------
Picture Meadow() {
  Picture p;
  p.palette = LevelPaletteBase({2, 8, 4}, {12, 34, 18}, {44, 62, 46}, {40, 62, 44});
  Palette& pal = p.palette;
  const int sky = 86, skyN = 28, sun = 114, sunN = 5, cloud = 120, cloudN = 4, far = 124, farN = 4,
            mid = 128, midN = 6, near = 134, nearN = 8, flower = 142, tree = 146, treeN = 5,
            trunk = 151;
  RampThrough(pal, sky, skyN, {{14, 30, 54}, {30, 44, 60}, {52, 56, 54}, {62, 56, 40}});
  RampThrough(pal, sun, sunN, {{63, 63, 54}, {63, 60, 44}, {63, 58, 46}, {62, 57, 44}});
  RampThrough(pal, cloud, cloudN, {{44, 48, 56}, {56, 58, 60}, {63, 63, 63}});
  RampThrough(pal, far, farN, {{28, 38, 50}, {36, 46, 54}});
  RampThrough(pal, mid, midN, {{8, 30, 20}, {20, 44, 24}, {34, 52, 28}});
  RampThrough(pal, near, nearN, {{6, 22, 8}, {16, 40, 10}, {34, 54, 14}, {48, 60, 22}});
  SetColour(pal, flower, {63, 40, 50});
  SetColour(pal, flower + 1, {63, 60, 30});
  SetColour(pal, flower + 2, {63, 63, 63});
  SetColour(pal, flower + 3, {50, 30, 60});
  RampThrough(pal, tree, treeN, {{4, 16, 8}, {10, 30, 12}, {24, 44, 16}});
  SetColour(pal, trunk, {22, 14, 8});

  Canvas& c = p.canvas;
  SkyRows(c, 0, 140, sky, skyN);
  Glow(c, 62, 102, 9, 5.5, sunN - 1, sun + 1, sky, sky + skyN - 1);
  c.FillCircle(62, 102, 10, sun);
  Random random(101);
  Cloud(c, 42, 70, 56, random, cloud, cloudN);
  Cloud(c, 296, 96, 46, random, cloud, cloudN);
  Cloud(c, 110, 58, 30, random, cloud, cloudN);
  Land(
      c, [](int x) { return Ridge(x, 11, 128, 26, 70, 3); }, far, farN, 9);
  Land(
      c, [](int x) { return Ridge(x, 23, 150, 22, 90, 3) + 6 * std::sin(x * 0.02); }, mid, midN, 7);
  Land(
      c, [](int x) { return 172 - 14 * std::sin(x * 0.013 + 0.8) - 6 * Noise1(x / 40.0, 5); }, near,
      nearN, 4);
  // Along the bottom the meadow darkens in level bands, a quiet ground for the credit.
  for (int y = 184; y < 200; ++y) {
    const int shade = y < 190 ? 2 : y < 195 ? 1 : 0;
    for (int x = 0; x < 320; ++x) {
      if (c.Get(x, y) >= near && c.Get(x, y) < near + nearN) c.Set(x, y, near + shade);
    }
  }
  // Round trees on the middle hills.
  for (const auto& spot : {std::pair{28, 9.0}, {46, 7.0}, {100, 8.0}, {268, 10.0}, {306, 7.5}}) {
    // Plain copies: clang before 16 cannot capture structured bindings in a lambda.
    const int tx = spot.first;
    const double size = spot.second;
    const double ground = Ridge(tx, 23, 150, 22, 90, 3) + 6 * std::sin(tx * 0.02);
    c.FillRect(tx - 1, static_cast<int>(ground - size * 0.6), tx + 1, static_cast<int>(ground + 2),
               trunk);
    const double cy = ground - size * 1.3;
    c.ForEllipse(tx, cy, size, size * 1.1, [&](int x, int y) {
      const double lit = ((tx - x) * 0.6 + (cy - y)) / size;
      c.Set(x, y, tree + std::clamp(static_cast<int>(2 + lit * 1.6), 0, treeN - 1));
    });
  }
  // Flowers on the near meadow, kept clear of the credit corner.
  for (int i = 0; i < 60; ++i) {
    const int x = random.Range(0, 319), y = random.Range(176, 198);
    if (x > 250 && y > 174) continue;
    if (c.Get(x, y) < near || c.Get(x, y) >= near + nearN) continue;
    c.Set(x, y, flower + random.Range(0, 3));
  }
  DrawPlayFurniture(c);
  return p;
}

// --- Level 2: sunset over the sea ----------------------------------------------------------
Picture SunsetSea() {
  Picture p;
  p.palette = LevelPaletteBase({6, 3, 10}, {34, 18, 30}, {63, 48, 40}, {63, 44, 36});
  Palette& pal = p.palette;
  const int sky = 86, skyN = 30, sun = 116, sunN = 4, sea = 120, seaN = 12, glitter = 132,
            glitterN = 3, island = 135, palm = 137, bird = 139;
  RampThrough(pal, sky, skyN,
              {{10, 6, 26}, {28, 10, 36}, {48, 16, 36}, {60, 30, 22}, {63, 46, 16}, {63, 56, 30}});
  RampThrough(pal, sun, sunN, {{63, 40, 16}, {63, 52, 20}, {63, 60, 34}, {63, 63, 50}});
  RampThrough(pal, sea, seaN, {{40, 20, 34}, {24, 12, 34}, {10, 8, 26}, {4, 4, 14}});
  RampThrough(pal, glitter, glitterN, {{56, 30, 20}, {63, 46, 22}, {63, 60, 40}});
  SetColour(pal, island, {20, 8, 24});
  SetColour(pal, island + 1, {30, 12, 30});
  SetColour(pal, palm, {6, 2, 10});
  SetColour(pal, palm + 1, {12, 4, 14});
  SetColour(pal, bird, {14, 4, 16});

  Canvas& c = p.canvas;
  const int horizon = 132;
  SkyRows(c, 0, horizon - 1, sky, skyN);
  // Long thin clouds in bands, lit from below.
  Random random(202);
  for (const auto& [cx, cy, w] :
       {std::tuple{60, 82, 90}, {300, 100, 70}, {40, 110, 60}, {290, 66, 50}, {100, 96, 40}}) {
    for (int dy = 0; dy < 3; ++dy) {
      const int half = w / 2 - dy * 6;
      c.FillRect(cx - half, cy + dy, cx + half, cy + dy,
                 sky + std::max(0, (cy * skyN) / horizon - 8 + dy));
    }
  }
  // The sun sits on the horizon, cut by bands of haze.
  const double sx = 64, sy = horizon - 4, sr = 26;
  Glow(c, sx, sy, sr, 7, 2, sky + skyN - 2, sky + 12, sky + skyN - 1);
  c.ForEllipse(sx, sy, sr, sr, [&](int x, int y) {
    if (y >= horizon) return;
    const int band = (horizon - y);
    // Haze stripes thinning towards the top of the disc.
    if (band < 22 && (band % 6) < std::max(1, 3 - band / 8)) return;
    const double t = (sy + sr - y) / (2 * sr);
    c.Set(x, y, sun + std::clamp(static_cast<int>(t * sunN + 0.5), 0, sunN - 1));
  });
  // Islands on the horizon.
  Land(
      c,
      [&](int x) {
        const double a = 16 * std::exp(-std::pow((x - 290) / 28.0, 2)) +
                         7 * std::exp(-std::pow((x - 240) / 20.0, 2)) +
                         5 * std::exp(-std::pow((x - 10) / 18.0, 2));
        return a > 0.6 ? horizon - a : 999.0;
      },
      island, 2, 3, horizon - 1);
  // The sea: bands that darken towards the shore, with a glittering path under the sun.
  for (int y = horizon; y < 200; ++y) {
    const double t = static_cast<double>(y - horizon) / (199 - horizon);
    const int shade = std::min(seaN - 1, static_cast<int>(std::pow(t, 0.8) * seaN));
    c.FillRect(0, y, 319, y, sea + shade);
  }
  for (int y = horizon + 1; y < 196; y += 2) {
    const double t = static_cast<double>(y - horizon) / (199 - horizon);
    const double width = 18 + 50 * t;
    const int dashes = 3 + static_cast<int>(6 * t);
    for (int d = 0; d < dashes; ++d) {
      const double centre = sx + (random.Unit() - 0.5) * width * 2;
      const int len = random.Range(2, 4 + static_cast<int>(12 * (1 - t)));
      const int shade = std::clamp(2 - static_cast<int>(t * 3 + random.Unit()), 0, glitterN - 1);
      c.FillRect(static_cast<int>(centre), y, static_cast<int>(centre) + len, y, glitter + shade);
    }
    // Faint wave crests across the rest of the sea.
    if (y % 6 == 1) {
      for (int k = 0; k < 4; ++k) {
        const int x = random.Range(0, 300);
        const int len = random.Range(6, 20);
        c.FillRect(x, y, x + len, y, sea + std::max(0, static_cast<int>(t * seaN) - 2));
      }
    }
  }
  // A palm on the island at the right, leaning over the water.
  auto curve = [](double t) { return std::pair{305 - 17 * t * t, 131 - 36 * t}; };
  for (int i = 0; i < 24; ++i) {
    const auto [x1, y1] = curve(i / 24.0);
    const auto [x2, y2] = curve((i + 1) / 24.0);
    c.Stroke(x1, y1, x2, y2, 3.6 - i * 0.07, palm);
  }
  const auto [topX, topY] = curve(1.0);
  for (int f = 0; f < 8; ++f) {
    // Each frond leaves the crown and droops under its own weight, with leaflets along it.
    double a = -kPi * 0.92 + f * kPi * 0.27;
    const double droop = std::cos(a) < 0 ? -0.07 : 0.07;
    double x = topX, y = topY;
    for (int s = 0; s < 8; ++s) {
      a += droop;
      const double nx = x + std::cos(a) * 3.0, ny = y + std::sin(a) * 3.0 + s * 0.25;
      c.Stroke(x, y, nx, ny, std::max(1.0, 2.6 - s * 0.18), palm + (s < 4 ? 1 : 0));
      for (const double side : {-1.0, 1.0}) {
        const double la = a + side * 1.1;
        const double len = 3.5 - s * 0.3;
        c.Stroke(nx, ny, nx + std::cos(la) * len, ny + std::sin(la) * len + 1.2, 1.0, palm);
      }
      x = nx;
      y = ny;
    }
  }
  c.FillCircle(topX, topY + 1, 2.5, palm + 1);
  // Birds far away.
  for (const auto& [bx, by] : {std::pair{92, 62}, {104, 70}, {84, 74}, {270, 120}}) {
    c.Stroke(bx - 3, by - 2, bx, by, 1.1, bird);
    c.Stroke(bx, by, bx + 3, by - 2, 1.1, bird);
  }
  DrawPlayFurniture(c);
  return p;
}

// --- Level 3: mountains at dusk -------------------------------------------------------------
Picture Mountains() {
  Picture p;
  p.palette = LevelPaletteBase({4, 4, 12}, {22, 22, 44}, {50, 54, 63}, {46, 50, 63});
  Palette& pal = p.palette;
  const int sky = 86, skyN = 26, star = 112, starN = 3, moon = 115, moonN = 3, far = 118, farN = 5,
            snow = 123, snowN = 3, mid = 126, midN = 5, mist = 131, mistN = 3, near = 134,
            nearN = 4, pine = 138, pineN = 3;
  RampThrough(pal, sky, skyN, {{2, 3, 14}, {10, 8, 30}, {28, 16, 42}, {50, 28, 44}, {58, 40, 42}});
  RampThrough(pal, star, starN, {{30, 30, 44}, {48, 48, 58}, {63, 63, 63}});
  RampThrough(pal, moon, moonN, {{40, 40, 46}, {56, 56, 54}, {63, 63, 58}});
  RampThrough(pal, far, farN, {{24, 16, 38}, {34, 22, 44}});
  RampThrough(pal, snow, snowN, {{44, 40, 54}, {54, 50, 60}, {62, 60, 63}});
  RampThrough(pal, mid, midN, {{10, 8, 24}, {18, 12, 32}});
  RampThrough(pal, mist, mistN, {{30, 22, 44}, {38, 28, 48}, {46, 34, 52}});
  RampThrough(pal, near, nearN, {{3, 3, 10}, {7, 6, 18}});
  RampThrough(pal, pine, pineN, {{1, 2, 6}, {4, 6, 12}, {8, 10, 20}});

  Canvas& c = p.canvas;
  SkyRows(c, 0, 150, sky, skyN);
  Random random(303);
  Stars(c, random, 220, 0, 110, star, starN, sky, sky + 12);
  // A crescent moon over the peaks on the left.
  const double mx = 96, my = 66;
  c.FillCircle(mx, my, 10, moon + 2);
  c.ForEllipse(mx, my, 10, 10, [&](int x, int y) {
    if ((x - mx) + (y - my) * 0.3 < -5) c.Set(x, y, moon + 1);
  });
  c.ForEllipse(mx + 6, my - 4, 9.5, 9.5,
               [&](int x, int y) { c.Set(x, y, sky + std::min(skyN - 1, y * skyN / 151)); });
  // Far peaks with snow, sharp ridges from folded noise, lit from the upper left.
  auto farTop = [](double x) {
    return 138 - 60 * std::pow(1 - std::abs(2 * Fractal1(x / 90.0, 41, 4) - 1), 1.6) -
           6 * Noise1(x / 9.0, 42);
  };
  Land(
      c, [&](int x) { return farTop(x); }, far, farN, 10);
  for (int x = 0; x < 320; ++x) {
    const double t = farTop(x);
    const bool lit = farTop(x + 1.5) < farTop(x - 1.5);
    const double snowLine = 104 + 8 * Noise1(x / 14.0, 44);
    for (int y = static_cast<int>(std::ceil(t)); y < 200; ++y) {
      const int v = c.Get(x, y);
      if (v < far || v >= far + farN) break;
      if (y < snowLine && y < t + 16) {
        c.Set(x, y, snow + (lit ? 2 : y - t < 2 ? 1 : 0));
      } else if (lit && v < far + farN - 1) {
        c.Set(x, y, v + 1);
      }
    }
  }
  // Mist in the valley.
  for (int y = 130; y < 152; ++y) {
    const int shade = y < 136 ? 0 : y < 144 ? 1 : 2;
    for (int x = 0; x < 320; ++x) {
      if (c.Get(x, y) >= far && c.Get(x, y) < far + farN) c.Set(x, y, mist + shade);
    }
  }
  Land(
      c,
      [](int x) {
        return 158 - 34 * std::pow(1 - std::abs(2 * Fractal1(x / 70.0, 57, 3) - 1), 1.3);
      },
      mid, midN, 6);
  auto nearTop = [](int x) { return 178 - 12 * Fractal1(x / 50.0, 63, 3); };
  Land(c, nearTop, near, nearN, 6);
  // Pines along the near ridge.
  for (int i = 0; i < 22; ++i) {
    const int x = random.Range(0, 319);
    if (x > 250 && x < 320 && random.Range(0, 1)) continue;
    const double base = nearTop(x) + 3;
    const double h = 14 + random.Range(0, 14);
    for (int row = 0; row < h; ++row) {
      const double half = (row / h) * h * 0.32 * (1 + 0.25 * ((row % 5) > 2));
      const int shade = row < h * 0.3 ? 2 : row < h * 0.7 ? 1 : 0;
      c.FillRect(static_cast<int>(x - half), static_cast<int>(base - h + row),
                 static_cast<int>(x + half), static_cast<int>(base - h + row), pine + shade);
    }
  }
  // The credit corner: the darkest ground.
  c.FillRect(256, 180, 319, 199, near);
  for (int x = 256; x < 320; ++x) {
    const double t = nearTop(x);
    for (int y = static_cast<int>(std::ceil(t)); y < 180; ++y) c.Set(x, y, near + nearN - 1);
  }
  DrawPlayFurniture(c);
  return p;
}

// --- Level 4: the city at night -------------------------------------------------------------
Picture NightCity() {
  Picture p;
  p.palette = LevelPaletteBase({8, 2, 14}, {34, 10, 44}, {63, 40, 63}, {60, 40, 63});
  Palette& pal = p.palette;
  const int sky = 86, skyN = 26, star = 112, moon = 114, moonN = 4, far = 118, farN = 3,
            nearB = 121, nearN = 3, window = 124, windowN = 4, neon = 128, neonN = 4, street = 132,
            streetN = 5;
  RampThrough(pal, sky, skyN, {{1, 1, 8}, {6, 3, 20}, {22, 6, 34}, {44, 10, 40}, {58, 20, 36}});
  SetColour(pal, star, {40, 40, 56});
  SetColour(pal, star + 1, {63, 63, 63});
  RampThrough(pal, moon, moonN, {{40, 26, 48}, {54, 44, 56}, {62, 56, 60}, {63, 63, 63}});
  RampThrough(pal, far, farN, {{20, 6, 30}, {26, 8, 36}});
  RampThrough(pal, nearB, nearN, {{3, 1, 8}, {8, 3, 14}});
  RampThrough(pal, window, windowN, {{50, 40, 14}, {63, 56, 24}, {20, 50, 56}, {63, 30, 50}});
  RampThrough(pal, neon, neonN, {{30, 4, 34}, {50, 8, 50}, {63, 30, 63}, {63, 56, 63}});
  RampThrough(pal, street, streetN, {{2, 1, 6}, {10, 3, 16}, {28, 6, 32}});

  Canvas& c = p.canvas;
  SkyRows(c, 0, 160, sky, skyN);
  Random random(404);
  Stars(c, random, 120, 0, 90, star, 2, sky, sky + 8);
  // A big pale moon behind the towers.
  const double mx = 60, my = 104, mr = 30;
  Glow(c, mx, my, mr, 6, 1, sky + skyN - 5, sky, sky + skyN - 1);
  c.ForEllipse(mx, my, mr, mr, [&](int x, int y) {
    const double d = ((x - mx) * 0.6 + (y - my) * 0.8) / mr;
    const double n = Noise2(x / 7.0, y / 7.0, 9);
    int shade = d < -0.3 ? 3 : d < 0.3 ? 2 : 1;
    if (n > 0.72) shade = std::max(0, shade - 1);
    c.Set(x, y, moon + shade);
  });
  // Far towers, a skyline in haze.
  auto towers = [&](int seed, int minH, int maxH, int minW, int maxW, int base, int colour,
                    int windows) {
    Random r(static_cast<uint32_t>(seed));
    int x = -r.Range(0, 10);
    while (x < 320) {
      const int w = r.Range(minW, maxW), h = r.Range(minH, maxH);
      const int top = base - h;
      c.FillRect(x, top, x + w - 1, base, colour);
      // Spires and stepped tops on some.
      if (r.Range(0, 3) == 0) c.FillRect(x + w / 2, top - r.Range(4, 12), x + w / 2, top, colour);
      if (r.Range(0, 2) == 0) c.FillRect(x + 2, top - 3, x + w - 3, top, colour);
      if (windows > 0) {
        for (int wy = top + 4; wy < base - 3; wy += 5) {
          for (int wx = x + 2; wx < x + w - 3; wx += 4) {
            if (static_cast<int>(r.Range(0, 99)) < windows) {
              c.FillRect(wx, wy, wx + 1, wy + 1,
                         window + r.Range(0, 1) + (r.Range(0, 9) == 0 ? 2 : 0));
            }
          }
        }
      }
      x += w + r.Range(0, 3);
    }
  };
  towers(7, 30, 70, 10, 22, 160, far, 0);
  towers(8, 12, 50, 14, 26, 175, nearB, 22);
  // The neon glow of the streets, then the dark street with its reflections.
  for (int y = 150; y < 176; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int v = c.Get(x, y);
      if (v >= sky && v < sky + skyN && y > 156) c.Set(x, y, neon + (y > 166 ? 1 : 0));
    }
  }
  for (int y = 176; y < 200; ++y) {
    c.FillRect(0, y, 319, y, street + (y < 178 ? 2 : y < 184 ? 1 : 0));
  }
  for (int k = 0; k < 40; ++k) {
    // One draw after another: the order of a call's arguments is the compiler's to choose.
    const int x = random.Range(0, 250), y = random.Range(180, 198);
    const int colour = neon + random.Range(0, 1), length = random.Range(2, 8);
    c.FillRect(x, y, x + length, y, colour);
  }
  // Neon signs on the nearest towers.
  for (const auto& [sx, sy, colour] :
       {std::tuple{20, 128, neon + 3}, {300, 140, neon + 2}, {104, 146, window + 2}}) {
    c.FillRect(sx, sy, sx + 12, sy + 1, colour);
    c.FillRect(sx, sy + 4, sx + 8, sy + 5, colour);
  }
  DrawPlayFurniture(c);
  return p;
}

// --- Level 5: the volcano -------------------------------------------------------------------
Picture Volcano() {
  Picture p;
  p.palette = LevelPaletteBase({12, 2, 0}, {44, 12, 2}, {63, 50, 20}, {63, 46, 24});
  Palette& pal = p.palette;
  const int sky = 86, skyN = 24, smoke = 110, smokeN = 4, rock = 114, rockN = 5, lava = 119,
            lavaN = 6, glow = 125, glowN = 3, bolt = 128, ember = 130;
  RampThrough(pal, sky, skyN, {{4, 0, 2}, {14, 2, 4}, {32, 4, 4}, {50, 12, 4}, {60, 28, 8}});
  RampThrough(pal, smoke, smokeN, {{8, 4, 6}, {16, 8, 8}, {26, 12, 10}, {36, 16, 12}});
  RampThrough(pal, rock, rockN, {{2, 1, 1}, {8, 3, 2}, {18, 6, 3}});
  RampThrough(pal, lava, lavaN, {{40, 4, 0}, {58, 14, 0}, {63, 34, 0}, {63, 52, 10}, {63, 62, 40}});
  RampThrough(pal, glow, glowN, {{44, 12, 4}, {56, 24, 4}, {63, 38, 8}});
  SetColour(pal, bolt, {56, 52, 63});
  SetColour(pal, bolt + 1, {63, 63, 63});
  SetColour(pal, ember, {63, 40, 6});
  SetColour(pal, ember + 1, {63, 60, 20});

  Canvas& c = p.canvas;
  SkyRows(c, 0, 160, sky, skyN);
  Random random(505);
  // Smoke clouds rolling over the sky, heavier towards the top.
  for (int y = 0; y < 130; ++y) {
    for (int x = 0; x < 320; ++x) {
      const double n = 0.62 * Noise2(x / 46.0, y / 15.0, 71) + 0.38 * Noise2(x / 17.0, y / 7.0, 73);
      const double cover = n + 0.22 * (1 - y / 130.0);
      if (cover > 0.62) {
        // Lit from below by the fire: the lower edge of each cloud is brighter.
        const double below = 0.62 * Noise2(x / 46.0, (y + 4) / 15.0, 71) +
                             0.38 * Noise2(x / 17.0, (y + 4) / 7.0, 73) +
                             0.22 * (1 - (y + 4) / 130.0);
        const int shade = below < 0.62 ? smokeN - 1 : cover > 0.8 ? 0 : cover > 0.7 ? 1 : 2;
        c.Set(x, y, smoke + shade);
      }
    }
  }
  // The volcano on the left, its crater glowing.
  const double peakX = 70, peakY = 96;
  auto slope = [&](int x) {
    const double d = std::abs(x - peakX);
    return std::max(peakY + 3, peakY + d * 0.95 + 6 * Noise1(x / 8.0, 80) - (d < 14 ? 0 : 4));
  };
  // The column of ash from the crater, lit orange from below, drifting to the right.
  for (int y = 40; y < static_cast<int>(peakY) + 2; ++y) {
    const double up = peakY - y;
    const double centre = peakX + up * 0.38 + 5 * std::sin(up / 11.0);
    const double half = 6 + up * 0.62;
    for (int x = static_cast<int>(centre - half - 6); x <= static_cast<int>(centre + half + 6);
         ++x) {
      const double edge = half * (0.8 + 0.4 * Noise2(x / 6.0, y / 6.0, 77));
      if (std::abs(x - centre) > edge) continue;
      const double heat = 1 - up / 70.0 - (std::abs(x - centre) / edge) * 0.45;
      const int colour = heat > 0.8   ? glow + 2
                         : heat > 0.6 ? glow + 1
                         : heat > 0.42
                             ? glow
                             : smoke + std::clamp(static_cast<int>(heat * 8), 0, smokeN - 1);
      c.Set(x, y, colour);
    }
  }
  Land(
      c, [&](int x) { return slope(x); }, rock, rockN, 12);
  // Lava in the crater and rivers down the slopes.
  c.FillEllipse(peakX, peakY + 3, 11, 3, lava + 3);
  c.FillEllipse(peakX, peakY + 3, 6, 1.5, lava + 5);
  for (const int dir : {-1, 1}) {
    double x = peakX + dir * 5, y = peakY + 5;
    for (int s = 0; s < 28; ++s) {
      const double wander = Noise1(s * 0.45, 90 + static_cast<uint32_t>(dir + 1));
      const double nx = x + dir * (0.4 + wander * 2.6);
      const double ny = y + 2.4 + (1 - wander) * 1.2;
      c.Stroke(x, y, nx, ny, 3.2 - s * 0.06, lava + (s < 8 ? 3 : s < 18 ? 2 : 1));
      c.Stroke(x, y, nx, ny, 1.0, lava + (s < 12 ? 4 : 3));
      x = nx;
      y = ny;
    }
  }
  // The eruption: bombs of lava flying from the crater.
  for (int i = 0; i < 22; ++i) {
    const double a = -kPi / 2 + (random.Unit() - 0.5) * 1.6;
    const double d = 8 + random.Unit() * 36;
    const double bx = peakX + std::cos(a) * d, by = peakY - 2 + std::sin(a) * d;
    if (by < 56) continue;
    const int colour = lava + 3 + random.Range(0, 2);
    const double radius = 1.2 + random.Unit();
    c.FillCircle(bx, by, radius, colour);
  }
  // Jagged rocks on the right and a river of lava along the bottom.
  Land(
      c,
      [](int x) {
        return 160 - 26 * std::pow(Fractal1(x / 30.0, 99, 3), 2.0) - (x > 250 ? 10 : 0);
      },
      rock, rockN, 8);
  for (int y = 184; y < 200; ++y) {
    for (int x = 0; x < 250; ++x) {
      const double w = 0.5 + 0.5 * std::sin(x * 0.05 + y * 0.3) * Noise1(x / 12.0, 111);
      c.Set(x, y, y < 186 ? glow + 1 : lava + std::clamp(static_cast<int>(w * 4), 0, 3));
    }
  }
  // The credit corner is dark rock.
  c.FillRect(256, 178, 319, 199, rock);
  // Lightning over the right.
  double lx = 306, ly = 78;
  while (ly < 150) {
    const double nx = lx + random.Range(-6, 6), ny = ly + random.Range(6, 12);
    c.Stroke(lx, ly, nx, ny, 2.2, bolt);
    c.Stroke(lx, ly, nx, ny, 1.0, bolt + 1);
    lx = nx;
    ly = ny;
  }
  // Embers drifting up.
  for (int i = 0; i < 70; ++i) {
    const int x = random.Range(0, 319), y = random.Range(56, 175);
    if (x > 250 && y > 170) continue;
    c.Set(x, y, ember + random.Range(0, 1));
  }
  DrawPlayFurniture(c);
  return p;
}

}  // namespace

Picture LevelPicture(int level) {
  switch (level) {
    case 0:
      return Meadow();
    case 1:
      return SunsetSea();
    case 2:
      return Mountains();
    case 3:
      return NightCity();
    default:
      return Volcano();
  }
}

}  // namespace zoks::tools::art
