// Fitting and filtering the screen's picture into a window.
#include "platform/PictureFit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zoks {

std::optional<PictureFilter> ParsePictureFilter(std::string_view name) {
  if (name == "sharp") return PictureFilter::Sharp;
  if (name == "nearest") return PictureFilter::Nearest;
  if (name == "linear") return PictureFilter::Linear;
  return std::nullopt;
}

const char* PictureFilterName(PictureFilter filter) {
  switch (filter) {
    case PictureFilter::Sharp:
      return "sharp";
    case PictureFilter::Nearest:
      return "nearest";
    case PictureFilter::Linear:
      return "linear";
  }
  return "?";
}

namespace {

// How far a w : h picture is from 4:3, as the size of the logarithm of their ratio: the same
// for a picture too wide and one too narrow by the same factor.
double AspectError(int64_t w, int64_t h) {
  return std::abs(std::log(static_cast<double>(w) * 3.0 / (static_cast<double>(h) * 4.0)));
}

// Nearest at 4:3: whole multiples of the 320 x 200 pixels in each direction (sx across, sy
// down), as large as fits and as near 4:3 as such multiples come. For each number of rows the
// number of columns nearest 4:3; of those the largest picture within a quarter of 4:3 (every
// pixel at most about a quarter wider or narrower than a CRT's), or else the nearest to it.
PictureBox NearestAtFourThree(int w, int h) {
  const int maxSx = w / 320, maxSy = h / 200;
  int bestSx = 0, bestSy = 0;
  double bestError = 0;
  int64_t bestArea = -1;
  constexpr double kNearEnough = 0.25;
  for (int sy = 1; sy <= maxSy; ++sy) {
    // 320 sx : 200 sy = 4 : 3 at sx = sy * 5 / 6.
    const int below = std::clamp(sy * 5 / 6, 1, maxSx);
    const int above = std::clamp(below + 1, 1, maxSx);
    const int sx = AspectError(320 * int64_t{above}, 200 * int64_t{sy}) <
                           AspectError(320 * int64_t{below}, 200 * int64_t{sy})
                       ? above
                       : below;
    const double error = AspectError(320 * int64_t{sx}, 200 * int64_t{sy});
    const int64_t area = int64_t{sx} * sy;
    const bool near = error <= kNearEnough;
    const bool bestNear = bestArea >= 0 && bestError <= kNearEnough;
    bool better = bestArea < 0;
    if (!better && near != bestNear) better = near;
    if (!better && near == bestNear) better = near ? area > bestArea : error < bestError;
    if (better) {
      bestSx = sx;
      bestSy = sy;
      bestError = error;
      bestArea = area;
    }
  }
  PictureBox r;
  r.w = 320 * bestSx;
  r.h = 200 * bestSy;
  return r;
}

}  // namespace

PictureBox FitPicture(int w, int h, bool aspect, PictureFilter filter) {
  const int uw = 320;
  const int uh = aspect ? 240 : 200;
  PictureBox r;
  if (filter == PictureFilter::Nearest && w >= 320 && h >= 200) {
    if (aspect) {
      r = NearestAtFourThree(w, h);
    } else {
      // Square pixels: the same whole multiple across and down.
      const int scale = std::min(w / 320, h / 200);
      r.w = 320 * scale;
      r.h = 200 * scale;
    }
  } else if (static_cast<int64_t>(w) * uh < static_cast<int64_t>(h) * uw) {
    r.w = w;
    r.h = static_cast<int>(static_cast<int64_t>(w) * uh / uw);
  } else {
    r.h = h;
    r.w = static_cast<int>(static_cast<int64_t>(h) * uw / uh);
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

int WholeFactor(int n, int m) {
  return n > 0 ? std::max(1, m / n) : 1;
}

void FilterTaps(int n, int m, PictureFilter filter, std::vector<FilterTap>& taps) {
  taps.assign(static_cast<size_t>(std::max(m, 0)), FilterTap{});
  if (n <= 0 || m <= 0) return;
  if (filter == PictureFilter::Nearest) {
    for (int d = 0; d < m; ++d) {
      const int s = static_cast<int>((static_cast<int64_t>(2 * d + 1) * n) / (2 * int64_t{m}));
      taps[static_cast<size_t>(d)] = {s, s, 0};
    }
    return;
  }
  // Linear filtering of an intermediate picture of n * k pixels, each picture pixel repeated k
  // times (k = 1 for plain linear filtering). Window pixel d samples the intermediate picture at
  // (d + 1/2) * nk / m - 1/2, in 1/256ths.
  const int k = filter == PictureFilter::Sharp ? WholeFactor(n, m) : 1;
  const int64_t nk = int64_t{n} * k;
  for (int d = 0; d < m; ++d) {
    const int64_t at = (static_cast<int64_t>(2 * d + 1) * nk * 256) / (2 * int64_t{m}) - 128;
    FilterTap& t = taps[static_cast<size_t>(d)];
    if (at <= 0) {
      t = {0, 0, 0};
      continue;
    }
    const int64_t i = at / 256;
    if (i >= nk - 1) {
      t = {n - 1, n - 1, 0};
      continue;
    }
    t.first = static_cast<int>(i / k);
    t.second = static_cast<int>((i + 1) / k);
    t.weight = t.first == t.second ? 0 : static_cast<int>(at % 256);
  }
}

}  // namespace zoks
