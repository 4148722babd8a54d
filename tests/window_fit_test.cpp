// A remembered window on a display as it is now: cut to its size, then moved wholly onto it.
#include <gtest/gtest.h>

#include "platform/WindowFit.h"

namespace zoks {
namespace {

// Each case gives a remembered window, the display it should now fit and the rectangle expected
// from FitOnDisplay, with 320 x 200 as the least size.
struct FitCase {
  const char* name;
  ScreenRect window, display, want;
};
void PrintTo(const FitCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowFit : public ::testing::TestWithParam<FitCase> {};

// The size is settled before the place: {-1000, 100, 3000, 480} is first cut to 1920 wide, and
// only then can x move to 0 with both edges on the display. A window that fits keeps its size and
// is pushed back, so x 1700 becomes 1920 - 640 = 1280.
TEST_P(WindowFit, TheWindowLiesWhollyOnTheDisplay) {
  const FitCase& c = GetParam();
  const ScreenRect got = FitOnDisplay(c.window, c.display, 320, 200);
  EXPECT_EQ(got.x, c.want.x);
  EXPECT_EQ(got.y, c.want.y);
  EXPECT_EQ(got.w, c.want.w);
  EXPECT_EQ(got.h, c.want.h);
}

const ScreenRect kFullHd{0, 0, 1920, 1080};
// The least size wins over the display: on 300 x 150 the result is still 320 x 200, placed at the
// display's corner and reaching past its far edges.
const FitCase kFitCases[] = {
    {"already_on_it", {100, 80, 640, 480}, kFullHd, {100, 80, 640, 480}},
    {"wider_and_left_of_it", {-1000, 100, 3000, 480}, kFullHd, {0, 100, 1920, 480}},
    {"far_wider", {-5000, 100, 12000, 480}, kFullHd, {0, 100, 1920, 480}},
    {"far_taller", {100, -3000, 640, 8000}, kFullHd, {100, 0, 640, 1080}},
    {"over_the_right_and_bottom_edges", {1700, 900, 640, 480}, kFullHd, {1280, 600, 640, 480}},
    {"a_second_display_to_the_left",
     {-1900, 50, 1280, 960},
     {-1280, 0, 1280, 1024},
     {-1280, 50, 1280, 960}},
    {"below_the_least_size", {10, 10, 100, 50}, kFullHd, {10, 10, 320, 200}},
    {"a_display_smaller_than_the_least_size",
     {50, 50, 640, 480},
     {0, 0, 300, 150},
     {0, 0, 320, 200}},
};
INSTANTIATE_TEST_SUITE_P(Cases, WindowFit, ::testing::ValuesIn(kFitCases));

}  // namespace
}  // namespace zoks
