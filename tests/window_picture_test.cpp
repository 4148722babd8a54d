// Fitting the screen's picture into a window's real pixels: where it goes at every filter and at
// hi-DPI scale factors, and what each window pixel shows, so that sharp scaling makes every
// screen row and column equally tall and wide with edges blended over at most two window pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/PictureFit.h"

namespace zoks {
namespace {

TEST(PictureFit, PlacesThePictureInTheDrawablesRealPixels) {
  struct Case {
    const char* what;
    int w, h;
    bool aspect;
    PictureFilter filter;
    PictureBox want;
  };
  const auto S = PictureFilter::Sharp;
  const auto N = PictureFilter::Nearest;
  const auto L = PictureFilter::Linear;
  const Case cases[] = {
      {"a 4:3 window of 960 x 720", 960, 720, true, S, {0, 0, 960, 720}},
      {"the same window at scale factor 1.5", 1440, 1080, true, S, {0, 0, 1440, 1080}},
      {"the same window at scale factor 2", 1920, 1440, true, S, {0, 0, 1920, 1440}},
      {"nearest at scale factor 2: 6 across, 7 down", 1920, 1440, true, N, {0, 20, 1920, 1400}},
      {"nearest, 1000 x 720 at scale factor 2", 2000, 1440, true, N, {40, 20, 1920, 1400}},
      {"nearest letterboxes whole multiples", 1000, 700, true, N, {20, 50, 960, 600}},
      {"nearest at 1280 x 960: 3 across, 4 down", 1280, 960, true, N, {160, 80, 960, 800}},
      {"nearest at 640 x 480: twice each way", 640, 480, true, N, {0, 40, 640, 400}},
      {"nearest in a tall window: the rows 4:3 allows", 700, 960, true, N, {30, 180, 640, 600}},
      {"nearest at exactly 4:3 multiples", 1600, 1200, true, N, {0, 0, 1600, 1200}},
      {"sharp fills the height", 1000, 700, true, S, {33, 0, 933, 700}},
      {"linear fills the height", 1000, 700, true, L, {33, 0, 933, 700}},
      {"a 1280 x 1024 desktop", 1280, 1024, true, S, {0, 32, 1280, 960}},
      {"square pixels", 640, 400, false, S, {0, 0, 640, 400}},
      {"square pixels, nearest in a wider window", 1000, 400, false, N, {180, 0, 640, 400}},
      {"nearest at one multiple: the screen's own pixels", 320, 200, true, N, {0, 0, 320, 200}},
      {"smaller than one multiple, nearest too", 319, 200, true, N, {26, 0, 266, 200}},
      {"smaller than one multiple", 320, 200, true, S, {27, 0, 266, 200}},
  };
  for (const Case& c : cases) {
    const PictureBox got = FitPicture(c.w, c.h, c.aspect, c.filter);
    EXPECT_EQ(got.x, c.want.x) << c.what;
    EXPECT_EQ(got.y, c.want.y) << c.what;
    EXPECT_EQ(got.w, c.want.w) << c.what;
    EXPECT_EQ(got.h, c.want.h) << c.what;
  }
}

// How much of the window each picture pixel covers, in window pixels: each window pixel counts
// for the picture pixels it shows, in proportion to their weights.
std::vector<double> Coverage(int n, const std::vector<FilterTap>& taps) {
  std::vector<double> covered(static_cast<size_t>(n), 0.0);
  for (const FilterTap& t : taps) {
    covered[static_cast<size_t>(t.first)] += (256 - t.weight) / 256.0;
    covered[static_cast<size_t>(t.second)] += t.weight / 256.0;
  }
  return covered;
}

struct Scaling {
  const char* what;
  int n, m;
};
// Rows and columns of the graphics screen (200, 320) and the text screen (400, 640) in windows
// at scale factors 1, 1.5 and 2.
const Scaling kScalings[] = {
    {"rows at 720", 200, 720},
    {"rows at 480", 200, 480},
    {"rows at 1440 (720 at 2x)", 200, 1440},
    {"rows at 1080 (720 at 1.5x)", 200, 1080},
    {"columns at 960", 320, 960},
    {"columns at 933", 320, 933},
    {"text rows at 720", 400, 720},
    {"text columns at 960", 640, 960},
    {"rows shrunk to 150", 200, 150},
    {"rows at 1:1", 200, 200},
};

TEST(PictureFit, EveryWindowPixelShowsNeighbouringPicturePixelsInOrder) {
  for (const PictureFilter filter :
       {PictureFilter::Sharp, PictureFilter::Nearest, PictureFilter::Linear}) {
    for (const Scaling& s : kScalings) {
      std::vector<FilterTap> taps;
      FilterTaps(s.n, s.m, filter, taps);
      ASSERT_EQ(taps.size(), static_cast<size_t>(s.m)) << s.what;
      int last = 0;
      for (const FilterTap& t : taps) {
        ASSERT_GE(t.first, last) << s.what << " " << PictureFilterName(filter);
        ASSERT_LT(t.first, s.n) << s.what;
        ASSERT_TRUE(t.second == t.first || t.second == t.first + 1) << s.what;
        ASSERT_LT(t.second, s.n) << s.what;
        ASSERT_GE(t.weight, 0) << s.what;
        ASSERT_LT(t.weight, 256) << s.what;
        if (filter == PictureFilter::Nearest) {
          ASSERT_EQ(t.weight, 0) << s.what;
        }
        last = t.first;
      }
      EXPECT_EQ(taps.front().first, 0) << s.what;
      EXPECT_EQ(taps.back().first + (taps.back().weight ? 1 : 0), s.n - 1) << s.what;
    }
  }
}

TEST(PictureFit, SharpMakesEveryRowEquallyTallWithCrispEdges) {
  for (const Scaling& s : kScalings) {
    std::vector<FilterTap> taps;
    FilterTaps(s.n, s.m, PictureFilter::Sharp, taps);
    const std::vector<double> covered = Coverage(s.n, taps);
    const double ideal = static_cast<double>(s.m) / s.n;
    for (int i = 0; i < s.n; ++i) {
      ASSERT_NEAR(covered[static_cast<size_t>(i)], ideal, 0.15) << s.what << ", pixel " << i;
    }
    // Each edge between two picture pixels is blended over at most two window pixels.
    std::map<int, int> blended;
    for (const FilterTap& t : taps) {
      if (t.weight) ++blended[t.first];
    }
    for (const auto& [edge, count] : blended) {
      EXPECT_LE(count, 2) << s.what << ", the edge below pixel " << edge;
    }
  }
}

TEST(PictureFit, NearestAtWholeMultiplesRepeatsEveryPixelAlike) {
  for (const int k : {1, 2, 3, 6}) {
    std::vector<FilterTap> taps;
    FilterTaps(320, 320 * k, PictureFilter::Nearest, taps);
    const std::vector<double> covered = Coverage(320, taps);
    for (const double c : covered) ASSERT_EQ(c, k);
    // Sharp at a whole multiple is the same picture.
    std::vector<FilterTap> sharp;
    FilterTaps(320, 320 * k, PictureFilter::Sharp, sharp);
    for (size_t d = 0; d < taps.size(); ++d) {
      ASSERT_EQ(sharp[d].weight, 0) << k << "x, window pixel " << d;
      ASSERT_EQ(sharp[d].first, taps[d].first) << k << "x, window pixel " << d;
    }
  }
}

TEST(PictureFit, FilterNames) {
  for (const PictureFilter f :
       {PictureFilter::Sharp, PictureFilter::Nearest, PictureFilter::Linear}) {
    EXPECT_EQ(ParsePictureFilter(PictureFilterName(f)), f);
  }
  EXPECT_FALSE(ParsePictureFilter("Sharp"));
  EXPECT_FALSE(ParsePictureFilter(""));
}

}  // namespace
}  // namespace zoks
