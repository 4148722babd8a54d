// Inputs the fuzzers found troublesome, kept byte for byte, and what the game now does with them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/AssetFile.h"
#include "gfx/ImageList.h"
#include "gfx/Screen.h"
#include "platform/headless/HeadlessPc.h"

namespace zoks {
namespace {

struct ScreenFixture {
  ScreenFixture() {
    InitRowTable(screen, pc);
    SetGraphicsMode(screen, pc);
    for (size_t i = 0; i < kScreenBytes; ++i) screen.target[i] = static_cast<uint8_t>(i % 13 + 1);
    before.assign(screen.target, screen.target + kScreenBytes);
  }
  HeadlessPc pc;
  Screen screen;
  std::vector<uint8_t> before;
};

// A packed image list whose one image is 0 pixels wide and 65,535 rows tall (as a damaged
// Sboard.pac can say): the rising reveal used to visit every row in each of its 32,767 passes,
// about a thousand million rows, and the score board hung. It draws nothing and returns.
TEST(BadInputRegressions, RevealOfAnEmptyImageOfMaximalHeightDrawsNothing) {
  const uint8_t packed[] = {0x00, 0x00, 0xC1, 0xFF, 0xC1, 0xFF, '*', 'E', 'O', 'F'};
  std::vector<uint8_t> list(3000);
  ASSERT_EQ(UnpackImageList(packed, list), 5u);  // the header and the stray '*'
  ScreenFixture f;
  RevealImage(f.screen, 1, 100, 50, list);
  RevealImage(f.screen, 1, 100, -32000, list);
  EXPECT_EQ(std::vector<uint8_t>(f.screen.target, f.screen.target + kScreenBytes), f.before);
}

// Tall images reaching far above and below the screen: only the rows on it are drawn, and
// each lands where the full drawing would have put it.
TEST(BadInputRegressions, TallImagesAreDrawnOnlyWhereTheyMeetTheScreen) {
  // One column of pixels, 60,000 rows; row r has colour r % 251 + 1.
  constexpr int kHeight = 60000;
  std::vector<uint8_t> list = {1, 0, kHeight & 0xFF, kHeight >> 8};
  for (int r = 0; r < kHeight; ++r) list.push_back(static_cast<uint8_t>(r % 251 + 1));
  for (char c : {'*', 'E', 'O', 'F'}) list.push_back(static_cast<uint8_t>(c));
  auto colourOfRow = [](int r) { return static_cast<uint8_t>(r % 251 + 1); };

  struct Case {
    const char* what;
    bool reveal;
    int y;
    int shift;  // screen row s shows image row s - y - shift
  };
  const Case cases[] = {
      {"drawn from above the screen", false, -59950, 0},
      {"drawn from inside it", false, 120, 0},
      {"revealed from above the screen", true, -59950, 1},  // even height ends one row lower
      {"revealed from inside it", true, 120, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenFixture f;
    if (c.reveal) {
      RevealImage(f.screen, 1, 7, c.y, list);
    } else {
      DrawImage(f.screen, 1, 7, c.y, list);
    }
    for (int s = 0; s < kScreenHeight; ++s) {
      const int r = s - c.y - c.shift;
      for (int x = 0; x < kScreenWidth; ++x) {
        const uint8_t was = f.before[static_cast<size_t>(s * kScreenWidth + x)];
        const uint8_t want = x == 7 && r >= 0 && r < kHeight ? colourOfRow(r) : was;
        ASSERT_EQ(ReadPixel(f.screen, x, s), want) << "row " << s << " column " << x;
      }
    }
  }
}

}  // namespace
}  // namespace zoks
