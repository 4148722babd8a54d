// A small raster toolkit for drawing the artwork: an indexed canvas, shapes, bitmap text, and
// deterministic noise, plus palette ramps in 6-bit levels.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "tools/Encoders.h"

namespace zoks::tools {

// A colour as 6-bit levels, kept fractional until it is stored in a palette.
struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, double t);
Rgb Scale(Rgb a, double f);
// Stores the colour (rounded and clamped to 0..63) as palette entry index.
void SetColour(Palette& palette, int index, Rgb colour);
// Entries first .. first + count - 1 run evenly from a to b.
void Ramp(Palette& palette, int first, int count, Rgb a, Rgb b);
// Entries first .. first + count - 1 run through the stops, spread evenly.
void RampThrough(Palette& palette, int first, int count, const std::vector<Rgb>& stops);

// How readable one colour is on another, as the web's accessibility guidelines measure it: the
// relative luminance of the colour as the screen shows it (6-bit levels to 8 bits, then sRGB
// to linear light), and the contrast ratio (L1 + 0.05) / (L2 + 0.05), from 1 to 21. Both take
// the colour as stored, rounded to whole levels.
double RelativeLuminance(Rgb colour);
double ContrastRatio(Rgb a, Rgb b);
// The colour mixed with white just enough to stand at least `ratio` to 1 against `field` once
// stored; mixing with white keeps its hue. The colour itself when it already does. Returned
// in whole levels.
Rgb LightenForContrast(Rgb colour, Rgb field, double ratio);
// A palette entry as an Rgb.
Rgb ColourOf(const Palette& palette, int index);

// Deterministic pseudo-random numbers (the same art on every machine and compiler).
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  uint32_t Next();
  // Uniform in [0, 1).
  double Unit();
  // Uniform integer in [lo, hi].
  int Range(int lo, int hi);

 private:
  uint32_t state_;
};

// Smooth 1-D value noise in [0, 1), periodic in 1024 lattice steps.
double Noise1(double x, uint32_t seed);
// Sum of octaves of Noise1, in [0, 1).
double Fractal1(double x, uint32_t seed, int octaves);
// Smooth 2-D value noise in [0, 1).
double Noise2(double x, double y, uint32_t seed);

class Canvas {
 public:
  Canvas(int width, int height, uint8_t fill = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const Bytes& Pixels() const { return pixels_; }
  Bytes& Pixels() { return pixels_; }

  // Off-canvas reads give 0 and off-canvas writes are dropped.
  uint8_t Get(int x, int y) const;
  void Set(int x, int y, int colour);
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Both corners included, in either order.
  void FillRect(int x1, int y1, int x2, int y2, int colour);
  void FrameRect(int x1, int y1, int x2, int y2, int colour);
  void FillCircle(double cx, double cy, double r, int colour);
  void FillEllipse(double cx, double cy, double rx, double ry, int colour);
  // Calls paint(x, y) for every pixel whose centre lies within the shape.
  void ForEllipse(double cx, double cy, double rx, double ry,
                  const std::function<void(int, int)>& paint) const;
  // Fills every pixel whose centre lies within the polygon (even-odd rule).
  void FillPolygon(const std::vector<std::pair<double, double>>& points, int colour);
  // A line of the given thickness with round ends.
  void Stroke(double x1, double y1, double x2, double y2, double thickness, int colour);
  // Copies the other canvas here at (x, y); with `transparent`, its colour 0 is skipped.
  void Blit(const Canvas& other, int x, int y, bool transparent);

  // Text in the game's 8 x 8 font at whole-number scales, as the game draws it.
  void Text(std::string_view text, int x, int y, int colour, int scaleX = 1, int scaleY = 1);
  // Text whose set pixels are coloured by colourAt(x, y).
  void TextWith(std::string_view text, int x, int y, int scaleX, int scaleY,
                const std::function<int(int, int)>& colourAt);
  static int TextWidth(std::string_view text, int scaleX) {
    return static_cast<int>(text.size()) * 8 * scaleX;
  }

  // Replaces every pixel by colourAt(x, y, current).
  void Map(const std::function<int(int, int, int)>& colourAt);

 private:
  int width_;
  int height_;
  Bytes pixels_;
};

// A mask of the same size as a canvas, for shapes that get outlines, shadows and glows.
class Mask {
 public:
  Mask(int width, int height) : width_(width), height_(height), bits_(width * height, 0) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Get(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && bits_[y * width_ + x] != 0;
  }
  void Set(int x, int y, bool on = true) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) bits_[y * width_ + x] = on ? 1 : 0;
  }
  // Distance from every pixel to the nearest set pixel, exact up to `limit` (beyond: limit).
  std::vector<float> Distance(int limit) const;

 private:
  int width_;
  int height_;
  std::vector<uint8_t> bits_;
};

// Distance from point (px, py) to the segment (x1, y1)-(x2, y2).
double SegmentDistance(double px, double py, double x1, double y1, double x2, double y2);

}  // namespace zoks::tools
