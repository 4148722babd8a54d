// Bitmap text: which pixels a glyph sets at each scale, where the next character starts, and a
// few rows of the font itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/Text.h"
#include "platform/Font8x8.h"
#include "platform/headless/HeadlessPc.h"

namespace zoks {
namespace {

constexpr uint8_t kPaper = 0xEE;

// A screen in a heap buffer of exactly 64,000 bytes between guard bytes, filled with kPaper so
// that clear glyph bits can be seen to leave the screen alone.
class PaperScreen {
 public:
  static constexpr size_t kGuard = 2048;

  PaperScreen() : memory_(kGuard + kScreenBytes + kGuard, 0xA5) {
    InitRowTable(screen, pc_);
    screen.target = memory_.data() + kGuard;
    std::memset(screen.target, kPaper, kScreenBytes);
  }
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuard; ++i) {
      if (memory_[i] != 0xA5 || memory_[kGuard + kScreenBytes + i] != 0xA5) return false;
    }
    return true;
  }
  uint8_t At(int x, int y) const { return screen.target[y * kScreenWidth + x]; }
  int Inked() const {
    int n = 0;
    for (int i = 0; i < kScreenBytes; ++i) n += screen.target[i] != kPaper;
    return n;
  }

  Screen screen;

 private:
  HeadlessPc pc_;
  std::vector<uint8_t> memory_;
};

// The rows of "A" as the game's font draws it.
constexpr uint8_t kGlyphA[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};

bool Bit(const uint8_t (&glyph)[8], int column, int row) {
  return (glyph[row] >> (7 - column)) & 1;
}

// Every pixel of the screen is `colour` exactly where the glyph, scaled and placed at (x, y),
// has a set bit, and paper elsewhere.
void ExpectGlyphAt(const PaperScreen& s, const uint8_t (&glyph)[8], int sx, int sy, int x0, int y0,
                   uint8_t colour) {
  int wrong = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const int dx = x - x0;
      const int dy = y - y0;
      const bool inside = dx >= 0 && dx < 8 * sx && dy >= 0 && dy < 8 * sy;
      const bool ink = inside && Bit(glyph, dx / sx, dy / sy);
      if (s.At(x, y) != (ink ? colour : kPaper) && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(BitmapText, LetterASetsItsGlyphBitsAtEveryScale) {
  struct Case {
    int sx, sy, pixels, width, height;
  };
  const Case cases[] = {{1, 1, 28, 8, 8},
                        {2, 2, 112, 16, 16},
                        {2, 1, 56, 16, 8},
                        {1, 2, 56, 8, 16},
                        {3, 5, 420, 24, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sx << " x " << c.sy);
    PaperScreen s;
    DrawText(s.screen, 12, c.sx, c.sy, 0, 0, "A");
    EXPECT_EQ(s.Inked(), c.pixels);
    ExpectGlyphAt(s, kGlyphA, c.sx, c.sy, 0, 0, 12);
    // The ink stays inside the character's box; its bottom row is blank.
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (s.At(x, y) != kPaper) {
          ASSERT_LT(x, c.width);
          ASSERT_LT(y, c.height - c.sy);
        }
      }
    }
  }
}

TEST(BitmapText, LetterAAtOneByOneSetsTheListedRows) {
  PaperScreen s;
  DrawText(s.screen, 3, 1, 1, 0, 0, "A");
  const char* rows[8] = {"..##....", ".####...", "##..##..", "##..##..",
                         "######..", "##..##..", "##..##..", "........"};
  for (int r = 0; r < 8; ++r) {
    std::string got;
    for (int k = 0; k < 8; ++k) got += s.At(k, r) == 3 ? '#' : '.';
    EXPECT_EQ(got, rows[r]) << "row " << r;
  }
  EXPECT_EQ(s.Inked(), 28);
}

TEST(BitmapText, EachCharacterAdvancesEightTimesItsScale) {
  // "AA": the second A is the first moved 8 x scaleX pixels right.
  for (const int sx : {1, 2, 3}) {
    for (const int sy : {1, 2}) {
      SCOPED_TRACE(testing::Message() << sx << " x " << sy);
      PaperScreen one;
      DrawText(one.screen, 5, sx, sy, 10, 20, "A");
      PaperScreen two;
      DrawText(two.screen, 5, sx, sy, 10, 20, "AA");
      EXPECT_EQ(two.Inked(), 2 * one.Inked());
      for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 10; x < 10 + 8 * sx; ++x) {
          ASSERT_EQ(two.At(x, y), one.At(x, y));
          ASSERT_EQ(two.At(x + 8 * sx, y), one.At(x, y));
        }
      }
    }
  }
}

TEST(BitmapText, BlankAndGlyphlessCodesDrawNothingButAdvance) {
  struct Case {
    const char* what;
    std::string text;  // drawn before an "A"
  };
  const Case cases[] = {
      {"twelve code-0 characters", std::string(12, '\0')},
      {"twelve blanks", std::string(12, ' ')},
      {"codes 127 to 255", std::string{'\x7F', '\x80', '\x81', '\xA0', '\xC8', '\xFE', '\xFF'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaperScreen alone;
    DrawText(alone.screen, 9, 1, 1, 4, 4, c.text);
    EXPECT_EQ(alone.Inked(), 0);
    PaperScreen followed;
    DrawText(followed.screen, 9, 1, 1, 4, 4, c.text + "A");
    ExpectGlyphAt(followed, kGlyphA, 1, 1, 4 + 8 * static_cast<int>(c.text.size()), 4, 9);
  }
}

TEST(BitmapText, GameAtTwoByTwoFillsItsFourCharacterBoxes) {
  PaperScreen s;
  DrawText(s.screen, 14, 2, 2, 165, 88, "GAME");
  int minX = kScreenWidth, maxX = -1, minY = kScreenHeight, maxY = -1;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (s.At(x, y) == kPaper) continue;
      ASSERT_EQ(s.At(x, y), 14);
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  // G's left column and top row start the box; E's blank last column and every glyph's blank
  // bottom row leave the ink two pixels short of x = 228 and y = 103.
  EXPECT_EQ(minX, 165);
  EXPECT_EQ(minY, 88);
  EXPECT_EQ(maxX, 226);
  EXPECT_EQ(maxY, 101);
  // The next character would start at x = 229.
  PaperScreen more;
  DrawText(more.screen, 14, 2, 2, 165, 88, "GAMEA");
  for (int y = 88; y < 104; ++y) {
    for (int x = 229; x < 245; ++x) {
      const bool ink = Bit(kGlyphA, (x - 229) / 2, (y - 88) / 2);
      ASSERT_EQ(more.At(x, y), ink ? 14 : kPaper) << x << "," << y;
    }
  }
}

TEST(BitmapText, FontRowsOfArrowsAndDigits) {
  struct Case {
    uint8_t code;
    uint8_t rows[8];
  };
  const Case cases[] = {
      {25, {0x18, 0x18, 0x18, 0x18, 0x7E, 0x3C, 0x18, 0x00}},  // arrow down
      {26, {0x00, 0x18, 0x0C, 0xFE, 0x0C, 0x18, 0x00, 0x00}},  // arrow right
      {27, {0x00, 0x30, 0x60, 0xFE, 0x60, 0x30, 0x00, 0x00}},  // arrow left
      {'0', {0x7C, 0xFE, 0xC6, 0xC6, 0xC6, 0xFE, 0x7C, 0x00}},
      {'9', {0x78, 0xCC, 0xCC, 0x7C, 0x0C, 0x18, 0x70, 0x00}},
      {'M', {0xC6, 0xEE, 0xFE, 0xFE, 0xD6, 0xC6, 0xC6, 0x00}},
      {'g', {0x00, 0x00, 0x76, 0xCC, 0xCC, 0x7C, 0x0C, 0xF8}},
      {'~', {0x76, 0xDC, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {1, {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E}},
      {' ', {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(c.code));
    PaperScreen s;
    DrawText(s.screen, 1, 1, 1, 100, 60, std::string(1, static_cast<char>(c.code)));
    for (int r = 0; r < 8; ++r) {
      uint8_t row = 0;
      for (int k = 0; k < 8; ++k)
        row = static_cast<uint8_t>(row << 1 | (s.At(100 + k, 60 + r) == 1));
      EXPECT_EQ(row, c.rows[r]) << "row " << r;
    }
  }
}

// The enclosed holes of a glyph: groups of blank pixels, side by side, that cannot reach the
// glyph's border.
int HolesIn(char code) {
  const uint8_t* rows = &kFont8x8[static_cast<size_t>(code) * 8];
  auto ink = [&](int x, int y) { return (rows[y] & (0x80 >> x)) != 0; };
  bool seen[8][8] = {};
  int holes = 0;
  for (int y0 = 0; y0 < 8; ++y0) {
    for (int x0 = 0; x0 < 8; ++x0) {
      if (ink(x0, y0) || seen[y0][x0]) continue;
      bool open = false;
      std::vector<std::pair<int, int>> todo{{x0, y0}};
      seen[y0][x0] = true;
      while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x == 0 || y == 0 || x == 7 || y == 7) open = true;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
          const int nx = x + step[0], ny = y + step[1];
          if (nx < 0 || ny < 0 || nx > 7 || ny > 7 || ink(nx, ny) || seen[ny][nx]) continue;
          seen[ny][nx] = true;
          todo.push_back({nx, ny});
        }
      }
      holes += open ? 0 : 1;
    }
  }
  return holes;
}

// A zero is a ring round one empty hole, as a player reads it at every width the game writes
// numbers in (the board doubles them across); a stroke through it would cut it in two.
TEST(BitmapText, DigitsAndLettersKeepTheirHoles) {
  const struct {
    char code;
    int holes;
  } cases[] = {{'0', 1}, {'4', 1}, {'6', 1}, {'8', 2}, {'9', 1}, {'1', 0}, {'O', 1}, {'B', 2}};
  for (const auto& c : cases) EXPECT_EQ(HolesIn(c.code), c.holes) << c.code;
  // And it is not the letter O.
  EXPECT_NE(std::memcmp(&kFont8x8['0' * 8], &kFont8x8['O' * 8], 8), 0);
}

TEST(BitmapText, UsesTheColoursLowByte) {
  PaperScreen s;
  DrawText(s.screen, 0x105, 1, 1, 0, 0, "A");
  EXPECT_EQ(s.At(2, 0), 5);
}

TEST(BitmapText, TextLeavingTheScreenDrawsOnlyItsOnScreenPixels) {
  struct Case {
    int x, y, sx, sy;
  };
  const Case cases[] = {
      {-5, -3, 1, 1}, {314, 195, 1, 1}, {300, 190, 2, 2}, {-32768, 0, 1, 1}, {32760, 32760, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    PaperScreen s;
    DrawText(s.screen, 7, c.sx, c.sy, c.x, c.y, "A");
    EXPECT_TRUE(s.GuardsIntact());
    ExpectGlyphAt(s, kGlyphA, c.sx, c.sy, c.x, c.y, 7);
  }
}

}  // namespace
}  // namespace zoks
