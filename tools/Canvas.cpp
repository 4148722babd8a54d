// The raster toolkit of the artwork: canvas drawing, font text, noise and palette ramps.
#include "tools/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/DacLevels.h"
#include "platform/Font8x8.h"

namespace zoks::tools {

// Paints indexed pixels and fills palettes, keeping colours as fractional Rgb values until
// SetColour rounds them to whole 6-bit levels; both ramps store through it. Shapes, text and blits
// reach the pixels through Canvas::Set, which drops whatever falls outside, so callers need not
// clip. Shapes with fractional coordinates test pixel centres, hence the 0.5 in their formulas.
// The noise is hashed from its arguments alone and does not depend on the order of calls, whereas
// Random carries a state, so one extra draw shifts all that follow.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The result is not clamped: a factor above 1 may pass 63, and the level is cut back when the
// colour is stored.
Rgb Scale(Rgb a, double f) {
  return {a.r * f, a.g * f, a.b * f};
}

void SetColour(Palette& palette, int index, Rgb colour) {
  // Clamping comes before the narrowing to a byte; otherwise -1 would turn into 255 instead of 0.
  // Halves round away from zero, so 31.5 is stored as 32.
  auto level = [](double v) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 63));
  };
  palette[static_cast<size_t>(3 * index)] = level(colour.r);
  palette[static_cast<size_t>(3 * index + 1)] = level(colour.g);
  palette[static_cast<size_t>(3 * index + 2)] = level(colour.b);
}

namespace {

// Rounds and clamps as SetColour does, so that a contrast is measured on the levels the palette
// will really hold.
double StoredLevel(double v) {
  return std::clamp(static_cast<double>(std::lround(v)), 0.0, 63.0);
}

Rgb Stored(Rgb c) {
  return {StoredLevel(c.r), StoredLevel(c.g), StoredLevel(c.b)};
}

}  // namespace

double RelativeLuminance(Rgb colour) {
  auto linear = [](double level) {
    const double v = Scale6To8(static_cast<uint8_t>(StoredLevel(level))) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double ContrastRatio(Rgb a, Rgb b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  // Taking the larger luminance on top makes the order of the two colours irrelevant. The 0.05
  // keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb LightenForContrast(Rgb colour, Rgb field, double ratio) {
  const Rgb white{63, 63, 63};
  // Step 0 tries the colour itself, merely rounded, and the first step that passes wins, so no
  // more white is mixed in than a 256th part too much.
  for (int step = 0; step <= 256; ++step) {
    const Rgb c = Stored(Mix(colour, white, step / 256.0));
    if (ContrastRatio(c, field) >= ratio) return c;
  }
  // Reached when no step passes, as for a pale colour on a white field; the caller then gets white
  // whatever its ratio is.
  return white;
}

Rgb ColourOf(const Palette& palette, int index) {
  const auto at = static_cast<size_t>(3 * index);
  return {double(palette[at]), double(palette[at + 1]), double(palette[at + 2])};
}

void Ramp(Palette& palette, int first, int count, Rgb a, Rgb b) {
  for (int i = 0; i < count; ++i) {
    // A ramp of one entry takes colour a, which also avoids dividing by zero.
    SetColour(palette, first + i, Mix(a, b, count > 1 ? static_cast<double>(i) / (count - 1) : 0));
  }
}

void RampThrough(Palette& palette, int first, int count, const std::vector<Rgb>& stops) {
  for (int i = 0; i < count; ++i) {
    const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
    const double at = t * static_cast<double>(stops.size() - 1);
    // The last entry lands exactly on the last stop, where k + 1 would run past the end, so k is
    // held one lower and the fraction becomes 1. With three stops and three entries, at is 0, 1, 2
    // and k is 0, 1, 1. At least two stops are needed.
    const size_t k = std::min(static_cast<size_t>(at), stops.size() - 2);
    SetColour(palette, first + i, Mix(stops[k], stops[k + 1], at - static_cast<double>(k)));
  }
}

// The three steps can be undone, so a nonzero state never becomes zero; a zero state would stay
// zero.
uint32_t Random::Next() {
  // xorshift32: the same sequence everywhere.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

double Random::Unit() {
  // Uses the upper 24 bits over 2^24, so the largest result is 16777215 / 16777216, just below 1.
  return static_cast<double>(Next() >> 8) / 16777216.0;
}

int Random::Range(int lo, int hi) {
  // Takes one number from the sequence even when lo equals hi. hi must not be below lo: with hi =
  // lo - 1 the divisor would be zero.
  return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1));
}

namespace {

double Lattice(int i, uint32_t seed) {
  // Unsigned arithmetic wraps in a defined way, so negative lattice points hash alike everywhere.
  uint32_t h = static_cast<uint32_t>(i) * 374761393u + seed * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<double>(h & 0xFFFFFF) / 16777216.0;
}

double Lattice2(int i, int j, uint32_t seed) {
  return Lattice(i * 7919 + j * 104729, seed);
}

// The slope is zero at t = 0 and t = 1, so neighbouring cells join without a crease at the lattice
// points.
double Smooth(double t) {
  return t * t * (3 - 2 * t);
}

}  // namespace

double Noise1(double x, uint32_t seed) {
  const double f = std::floor(x);
  // The mask wraps the lattice, for negative positions too: -1 becomes 1023, whose right neighbour
  // is 0 again.
  const int i = static_cast<int>(f) & 1023;
  const double t = Smooth(x - f);
  return Lattice(i, seed) * (1 - t) + Lattice((i + 1) & 1023, seed) * t;
}

double Fractal1(double x, uint32_t seed, int octaves) {
  double sum = 0, weight = 0, amplitude = 1, frequency = 1;
  for (int o = 0; o < octaves; ++o) {
    // Every octave gets its own seed, so the finer ones do not repeat the coarse pattern. Dividing
    // by the summed weights, 1.75 for three octaves, keeps the result below 1; at least one octave
    // is needed.
    sum += Noise1(x * frequency, seed + static_cast<uint32_t>(o) * 31u) * amplitude;
    weight += amplitude;
    amplitude *= 0.5;
    frequency *= 2;
  }
  return sum / weight;
}

double Noise2(double x, double y, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int i = static_cast<int>(fx), j = static_cast<int>(fy);
  const double tx = Smooth(x - fx), ty = Smooth(y - fy);
  const double a = Lattice2(i, j, seed), b = Lattice2(i + 1, j, seed);
  const double c = Lattice2(i, j + 1, seed), d = Lattice2(i + 1, j + 1, seed);
  return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

Canvas::Canvas(int width, int height, uint8_t fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), fill) {}

uint8_t Canvas::Get(int x, int y) const {
  return Inside(x, y) ? pixels_[static_cast<size_t>(y * width_ + x)] : 0;
}

void Canvas::Set(int x, int y, int colour) {
  if (Inside(x, y)) pixels_[static_cast<size_t>(y * width_ + x)] = static_cast<uint8_t>(colour);
}

void Canvas::FillRect(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) Set(x, y, colour);
  }
}

void Canvas::FrameRect(int x1, int y1, int x2, int y2, int colour) {
  FillRect(x1, y1, x2, y1, colour);
  FillRect(x1, y2, x2, y2, colour);
  FillRect(x1, y1, x1, y2, colour);
  FillRect(x2, y1, x2, y2, colour);
}

void Canvas::ForEllipse(double cx, double cy, double rx, double ry,
                        const std::function<void(int, int)>& paint) const {
  // A radius of zero or less draws nothing and never reaches the divisions below.
  if (rx <= 0 || ry <= 0) return;
  const int x1 = static_cast<int>(std::floor(cx - rx)), x2 = static_cast<int>(std::ceil(cx + rx));
  const int y1 = static_cast<int>(std::floor(cy - ry)), y2 = static_cast<int>(std::ceil(cy + ry));
  for (int y = std::max(y1, 0); y <= std::min(y2, height_ - 1); ++y) {
    for (int x = std::max(x1, 0); x <= std::min(x2, width_ - 1); ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) paint(x, y);
    }
  }
}

void Canvas::FillCircle(double cx, double cy, double r, int colour) {
  FillEllipse(cx, cy, r, r, colour);
}

void Canvas::FillEllipse(double cx, double cy, double rx, double ry, int colour) {
  ForEllipse(cx, cy, rx, ry, [&](int x, int y) { Set(x, y, colour); });
}

void Canvas::FillPolygon(const std::vector<std::pair<double, double>>& points, int colour) {
  if (points.size() < 3) return;
  for (int y = 0; y < height_; ++y) {
    const double sy = y + 0.5;
    std::vector<double> crossings;
    for (size_t i = 0; i < points.size(); ++i) {
      const auto [x1, y1] = points[i];
      const auto [x2, y2] = points[(i + 1) % points.size()];
      // An edge counts at one of its ends but not the other, so a corner shared by two edges is
      // not crossed twice on the way through. Horizontal edges never match, which keeps y2 - y1
      // from being zero.
      if ((y1 <= sy && y2 > sy) || (y2 <= sy && y1 > sy)) {
        crossings.push_back(x1 + (sy - y1) / (y2 - y1) * (x2 - x1));
      }
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Picks the pixels whose centres lie between the crossings: 2.0 and 5.0 give 2 to 4, with
      // centres 2.5 to 4.5.
      const int from = static_cast<int>(std::ceil(crossings[i] - 0.5));
      const int to = static_cast<int>(std::floor(crossings[i + 1] - 0.5));
      for (int x = from; x <= to; ++x) Set(x, y, colour);
    }
  }
}

double SegmentDistance(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double length2 = dx * dx + dy * dy;
  // A segment of no length counts as its first point, so Stroke draws a round dot for it.
  double t = length2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = px - (x1 + t * dx), ey = py - (y1 + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

void Canvas::Stroke(double x1, double y1, double x2, double y2, double thickness, int colour) {
  const double r = thickness / 2;
  const int left = static_cast<int>(std::floor(std::min(x1, x2) - r));
  const int right = static_cast<int>(std::ceil(std::max(x1, x2) + r));
  const int top = static_cast<int>(std::floor(std::min(y1, y2) - r));
  const int bottom = static_cast<int>(std::ceil(std::max(y1, y2) + r));
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (SegmentDistance(x + 0.5, y + 0.5, x1, y1, x2, y2) <= r) Set(x, y, colour);
    }
  }
}

void Canvas::Blit(const Canvas& other, int x, int y, bool transparent) {
  for (int r = 0; r < other.height_; ++r) {
    for (int c = 0; c < other.width_; ++c) {
      const uint8_t v = other.Get(c, r);
      if (!transparent || v != 0) Set(x + c, y + r, v);
    }
  }
}

void Canvas::TextWith(std::string_view text, int x, int y, int scaleX, int scaleY,
                      const std::function<int(int, int)>& colourAt) {
  for (const char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    if (code < kFontGlyphs) {
      for (int r = 0; r < 8; ++r) {
        const uint8_t row = kFont8x8[static_cast<size_t>(code * 8 + r)];
        for (int k = 0; k < 8; ++k) {
          if (!(row & (0x80 >> k))) continue;
          for (int sy = 0; sy < scaleY; ++sy) {
            for (int sx = 0; sx < scaleX; ++sx) {
              const int px = x + k * scaleX + sx, py = y + r * scaleY + sy;
              // colourAt is asked before Set clips, so it must cope with positions outside the
              // canvas.
              Set(px, py, colourAt(px, py));
            }
          }
        }
      }
    }
    // Characters without a glyph draw nothing but still take their cell, in step with TextWidth.
    x += 8 * scaleX;
  }
}

void Canvas::Text(std::string_view text, int x, int y, int colour, int scaleX, int scaleY) {
  TextWith(text, x, y, scaleX, scaleY, [colour](int, int) { return colour; });
}

void Canvas::Map(const std::function<int(int, int, int)>& colourAt) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      uint8_t& p = pixels_[static_cast<size_t>(y * width_ + x)];
      p = static_cast<uint8_t>(colourAt(x, y, p));
    }
  }
}

std::vector<float> Mask::Distance(int limit) const {
  std::vector<float> distance(bits_.size(), static_cast<float>(limit));
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (!bits_[static_cast<size_t>(y * width_ + x)]) continue;
      // Each set pixel visits the square around it, 19 x 19 = 361 slots for a limit of 9, so the
      // cost grows with the square of the limit. Corners of the square farther off than the limit
      // lose against the starting value.
      for (int dy = -limit; dy <= limit; ++dy) {
        for (int dx = -limit; dx <= limit; ++dx) {
          const int px = x + dx, py = y + dy;
          if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
          const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
          float& slot = distance[static_cast<size_t>(py * width_ + px)];
          if (d < slot) slot = d;
        }
      }
    }
  }
  return distance;
}

}  // namespace zoks::tools
