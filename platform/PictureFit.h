// How a PC face fits the screen's picture into a window's pixels: where it goes, and for each
// window pixel along one axis which picture pixels it shows and how it blends them.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace zoks {

// How the picture is enlarged.
// - Sharp: by the largest whole number that fits with nearest pixels, then by the remaining
//   fraction with linear filtering: every picture pixel the same size, each edge blended over at
//   most two window pixels.
// - Nearest: whole multiples only (letterboxed), every pixel hard-edged: at 4:3 the multiples
//   across and down that come nearest 4:3, so every pixel is the same size.
// - Linear: smooth all over.
enum class PictureFilter { Sharp, Nearest, Linear };

std::optional<PictureFilter> ParsePictureFilter(std::string_view name);
const char* PictureFilterName(PictureFilter filter);

struct PictureBox {
  int x = 0, y = 0, w = 0, h = 0;
};

// Where a picture of 320 x 200 screen pixels goes in an output of w x h real pixels, shown at 4:3
// (aspect) or with square pixels (8:5), centred. Nearest takes whole multiples of 320 x 200:
// with square pixels the largest that fits, at 4:3 a multiple across and one down that fit and
// come as near 4:3 as whole multiples allow; the other filters fill the largest rectangle of
// that shape. Smaller than 320 x 200, every filter takes the largest rectangle.
PictureBox FitPicture(int w, int h, bool aspect, PictureFilter filter);

// The whole number by which sharp scaling first enlarges n picture pixels shown on m window
// pixels: the largest that does not exceed m / n, and at least 1.
int WholeFactor(int n, int m);

// What window pixel d along one axis shows: picture pixel `first`, blended with `second` by
// weight / 256 (weight 0: `first` alone).
struct FilterTap {
  int first = 0;
  int second = 0;
  int weight = 0;
};

// The taps of m window pixels showing n picture pixels, sampled at pixel centres.
void FilterTaps(int n, int m, PictureFilter filter, std::vector<FilterTap>& taps);

}  // namespace zoks
