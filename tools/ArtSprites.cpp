// The shared colours, the zoks (colour and grey-only sets), the well frame and the panel labels.
#include <array>
#include <cmath>

#include "tools/Art.h"

namespace zoks::tools::art {

namespace {

constexpr uint8_t kTextColours[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                         {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                         {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                         {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

// The zoks' base colours: ruby, topaz, emerald, sapphire, amethyst. Far apart in hue and in
// brightness, so that they stay apart for players who see some hues alike.
constexpr Rgb kZokColours[5] = {{63, 10, 8}, {63, 50, 6}, {10, 52, 14}, {10, 30, 63}, {46, 14, 58}};

int Zok(int k, int shade) {
  return kZokFirst + (k - 1) * kZokShades + shade;
}

int Grey(int level) {
  return kGreyFirst + level;
}

int FrameShade(int shade) {
  return kFrameFirst + shade;
}

// Light on a 15 x 15 ball from the upper left: 0 (deep shadow) to 1 (full light), plus a
// specular spot.
struct BallLight {
  double diffuse = 0, specular = 0;
  bool inside = false;
};

BallLight LightAt(int x, int y) {
  BallLight light;
  const double cx = 7.5, cy = 7.5, radius = 7.55;
  const double dx = (x + 0.5 - cx) / radius, dy = (y + 0.5 - cy) / radius;
  const double d2 = dx * dx + dy * dy;
  if (d2 > 1.0) return light;
  light.inside = true;
  const double nz = std::sqrt(1.0 - d2);
  const double lx = -0.45, ly = -0.6, lz = 0.66;
  light.diffuse = std::max(0.0, dx * lx + dy * ly + nz * lz);
  // Blinn highlight with the viewer straight in front.
  const double hx = lx, hy = ly, hz = lz + 1.0;
  const double hn = std::sqrt(hx * hx + hy * hy + hz * hz);
  const double nh = std::max(0.0, (dx * hx + dy * hy + nz * hz) / hn);
  light.specular = std::pow(nh, 28.0);
  return light;
}

}  // namespace

Rgb TextColour(int i) {
  return {double(kTextColours[i][0]), double(kTextColours[i][1]), double(kTextColours[i][2])};
}

Palette BasePalette() {
  Palette palette{};
  for (int i = 0; i < 16; ++i) SetColour(palette, i, TextColour(i));
  const Rgb white{63, 63, 63};
  for (int k = 1; k <= 5; ++k) {
    const Rgb c = kZokColours[k - 1];
    SetColour(palette, Zok(k, 0), Scale(c, 0.30));
    SetColour(palette, Zok(k, 1), Scale(c, 0.50));
    SetColour(palette, Zok(k, 2), Scale(c, 0.70));
    SetColour(palette, Zok(k, 3), Mix(Scale(c, 0.88), white, 0.04));
    SetColour(palette, Zok(k, 4), Mix(c, white, 0.22));
    SetColour(palette, Zok(k, 5), Mix(c, white, 0.78));
  }
  for (int i = 0; i < kGreys; ++i) {
    const double v = 5 + 58.0 * i / (kGreys - 1);
    SetColour(palette, Grey(i), {v, v, v});
  }
  return palette;
}

// True on the ball's outline: inside, with a neighbour outside.
bool OnOutline(int x, int y) {
  if (!LightAt(x, y).inside) return false;
  for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    const int nx = x + dx, ny = y + dy;
    if (nx < 0 || ny < 0 || nx > 14 || ny > 14 || !LightAt(nx, ny).inside) return true;
  }
  return false;
}

Canvas ColourZok(int k) {
  Canvas zok(15, 15, 0);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) {
      const BallLight light = LightAt(x, y);
      if (!light.inside) continue;
      int shade;
      if (OnOutline(x, y)) {
        shade = 0;
      } else if (light.specular > 0.7) {
        shade = 5;
      } else {
        const double v = 0.14 + light.diffuse + light.specular * 0.5;
        shade = v > 0.9 ? 4 : v > 0.66 ? 3 : v > 0.4 ? 2 : 1;
        // Light caught inside the lower right edge, as in a polished stone.
        const bool nearEdge = OnOutline(x + 1, y) || OnOutline(x, y + 1);
        if (nearEdge && x + y >= 16 && x + y <= 22 && x > 4 && y > 4) shade = std::max(shade, 3);
      }
      zok.Set(x, y, Zok(k, shade));
    }
  }
  return zok;
}

Canvas MonoZok(int k) {
  // Each grey zok has its own pattern, and its own grey at the top of its outline, which is
  // where the game reads a cell's colour.
  static constexpr int kRimGrey[5] = {4, 1, 3, 2, 5};
  Canvas zok(15, 15, 0);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) {
      const BallLight light = LightAt(x, y);
      if (!light.inside) continue;
      const double v = std::min(1.0, light.diffuse + light.specular);
      const double dx = x - 7.0, dy = y - 7.0;
      const double r = std::sqrt(dx * dx + dy * dy);
      int grey = 0;
      switch (k) {
        case 1:  // pearl: bright and smooth
          grey = 8 + static_cast<int>(v * 7.4);
          break;
        case 2:  // dark ball with a bright ring
          grey =
              (r > 2.6 && r < 4.9) ? 11 + static_cast<int>(v * 4.4) : 1 + static_cast<int>(v * 4);
          break;
        case 3:  // stripes
          grey = (y / 2) % 2 == 0 ? 9 + static_cast<int>(v * 6.4) : 2 + static_cast<int>(v * 3);
          break;
        case 4:  // chequers
          grey = ((x / 3) + (y / 3)) % 2 == 0 ? 10 + static_cast<int>(v * 5.4)
                                              : 3 + static_cast<int>(v * 3);
          break;
        default:  // a dark cross on grey
          grey = (std::abs(x - 7) <= 1 || std::abs(y - 7) <= 1) ? 1 : 6 + static_cast<int>(v * 6);
          break;
      }
      if (OnOutline(x, y)) grey = kRimGrey[k - 1];
      zok.Set(x, y, Grey(std::min(grey, kGreys - 1)));
    }
  }
  return zok;
}

Canvas WellFrame() {
  // 121 x 196: walls 8 pixels wide left and right, a top rim and a floor 8 rows high; the
  // inside, 105 x 180 from (8, 8), stays colour 0, the empty cells.
  constexpr int kW = 121, kH = 196, kInnerLeft = 8, kInnerRight = 112, kInnerTop = 8,
                kInnerBottom = 187;
  Canvas frame(kW, kH, 0);
  auto sheen = [](int y) {
    // A slow brightening and darkening down the walls, like light on polished metal.
    return static_cast<int>(std::lround(1.6 * std::sin(y * 0.045 + 0.6)));
  };
  for (int y = 0; y < kH; ++y) {
    const int s = sheen(y);
    // Left wall, lit from the left.
    const int left[8] = {2, 14, 13, 10, 10, 10, 9, 4};
    // Right wall, its outer face in shadow.
    const int right[8] = {5, 8, 8, 8, 8, 6, 6, 2};
    for (int i = 0; i < 8; ++i) {
      const int lift = (i >= 1 && i <= 6) ? s : 0;
      frame.Set(i, y, FrameShade(std::clamp(left[i] + lift, 1, 15)));
      frame.Set(kInnerRight + 1 + i, y, FrameShade(std::clamp(right[i] + lift, 1, 15)));
    }
  }
  // Joints across the walls between the rows of cells: a dark seam and a bright lip.
  for (int j = 1; j < 12; ++j) {
    const int y = kInnerTop + 15 * j;
    for (int i = 1; i < 7; ++i) {
      frame.Set(i, y - 1, FrameShade(3));
      frame.Set(i, y, FrameShade(12));
      frame.Set(kInnerRight + 1 + i, y - 1, FrameShade(2));
      frame.Set(kInnerRight + 1 + i, y, FrameShade(9));
    }
  }
  // The top rim and the floor: bevelled beams across the whole width.
  const int rim[8] = {2, 15, 13, 11, 10, 9, 7, 3};
  const int floorRows[8] = {3, 12, 11, 10, 9, 8, 6, 1};
  for (int i = 0; i < 8; ++i) {
    for (int x = 0; x < kW; ++x) {
      const int edge = (x == 0 || x == kW - 1) ? 2 : -1;
      frame.Set(x, i, FrameShade(edge >= 0 && i > 0 ? edge : rim[i]));
      frame.Set(x, kInnerBottom + 1 + i, FrameShade(edge >= 0 && i > 0 ? edge : floorRows[i]));
    }
  }
  // Bevel corners where the rim and floor meet the walls.
  for (int i = 1; i < 8; ++i) {
    frame.Set(i, i, FrameShade(14));
    frame.Set(kW - 1 - i, kH - 1 - i, FrameShade(2));
  }
  // The inside is empty.
  frame.FillRect(kInnerLeft, kInnerTop, kInnerRight, kInnerBottom, 0);
  return frame;
}

Canvas PanelLabels() {
  // Labels for the three numbers that the game writes at x = 71 (screen), right-aligned so they
  // end a few pixels before the numbers, each in the 17-row band of its number and two rows
  // down in it, so that "BEST" keeps two dark rows above it at the top of the screen.
  constexpr int kW = 62, kH = 50;
  Canvas labels(kW, kH, 0);
  const char* texts[3] = {"BEST", "SCORE", "LEVEL"};
  for (int i = 0; i < 3; ++i) {
    const int top = 17 * i + 2;
    const int x = kW - Canvas::TextWidth(texts[i], 1);
    labels.TextWith(texts[i], x, top, 1, 2, [&](int, int y) {
      // Bright at the top of the letters, deeper below: brushed metal.
      const int row = y - top;
      return kPanelFirst + std::clamp(7 - row / 3, 1, 7);
    });
  }
  return labels;
}

}  // namespace zoks::tools::art
