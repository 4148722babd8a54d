// Fitting and filtering the screen's picture into a window.
#include "platform/PictureFit.h"

#include <algorithm>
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

PictureBox FitPicture(int w, int h, bool aspect, PictureFilter filter) {
  const int uw = 320;
  const int uh = aspect ? 240 : 200;
  const int scale = std::min(w / uw, h / uh);
  PictureBox r;
  if (filter == PictureFilter::Nearest && scale >= 1) {
    // Whole multiples keep every pixel the same size; at 4:3 every fifth row is repeated.
    r.w = uw * scale;
    r.h = uh * scale;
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
