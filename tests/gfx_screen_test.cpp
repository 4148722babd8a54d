// The screen primitives: box corners in any order, clipping, pixel reads and rectangle captures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "gfx/Screen.h"
#include "platform/headless/HeadlessPc.h"
#include "tests/GuardedScreen.h"

namespace zoks {
namespace {

using test::GuardedScreen;

// Boxes are filled, pixels read and rectangles captured on a 320 x 200 screen, and the results are
// compared pixel by pixel with what plain arithmetic predicts. Most tests draw on a GuardedScreen,
// whose guards reveal writes outside the pixel memory, while Box and ExpectOnlyBox state which
// pixels a fill may change. Capture tests first lay down a pattern or a solid colour, then check
// an image made of two 16-bit words, width and height, followed by the pixels row by row.
struct Box {
  int left, top, right, bottom;  // inclusive
  bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Every on-screen pixel is `colour` inside the box and 0 outside it.
void ExpectOnlyBox(const GuardedScreen& s, const Box& box, uint8_t colour) {
  int wrong = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const uint8_t want = box.Holds(x, y) ? colour : 0;
      // Each mismatch is counted but only the first five are reported, so a badly wrong fill does
      // not print up to 64,000 messages. The count goes up only when the comparison before it
      // fails.
      if (s.At(x, y) != want && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(s.At(x, y)) << ", not "
                      << int(want);
    }
  }
  EXPECT_EQ(wrong, 0);
  // The loop above sees only on-screen pixels; a write before or after them shows up here alone.
  EXPECT_TRUE(s.GuardsIntact());
}

// Neighbouring pixels differ by 7 across and 13 down, modulo 256, so a capture shifted by one
// column or row cannot match.
void FillPattern(Screen& screen) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x)
      screen.target[y * kScreenWidth + x] = static_cast<uint8_t>(x * 7 + y * 13 + 1);
  }
}

TEST(FrameBufferFill, CornersInAnyOrderFillTheSameBox) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{5, 15, 10, 20}, {10, 20, 5, 15}, {10, 15, 5, 20}, {5, 20, 10, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    GuardedScreen s;
    FillBox(s.screen, c.x1, c.y1, c.x2, c.y2, 9);
    ExpectOnlyBox(s, {5, 15, 10, 20}, 9);
    int count = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) count += s.At(x, y) != 0;
    }
    // Both corners are inclusive, so the box is (10 - 5 + 1) x (20 - 15 + 1) = 6 x 6 pixels.
    // Counting them here does not depend on Box::Holds.
    EXPECT_EQ(count, 36);
  }
}

TEST(FrameBufferFill, EqualCornersSetOnePixel) {
  // The four screen corners and a middle point: the corners are where an off-by-one in the
  // clipping would lose the pixel.
  const int points[][2] = {{0, 0}, {319, 0}, {0, 199}, {319, 199}, {160, 100}};
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
    GuardedScreen s;
    FillBox(s.screen, p[0], p[1], p[0], p[1], 200);
    ExpectOnlyBox(s, {p[0], p[1], p[0], p[1]}, 200);
  }
}

TEST(FrameBufferFill, UsesTheColoursLowByte) {
  const struct {
    int colour;
    uint8_t stored;
  } cases[] = {{0x1FF, 0xFF}, {-1, 0xFF}, {0x305, 0x05}, {256, 0}};
  for (const auto& c : cases) {
    GuardedScreen s;
    FillBox(s.screen, 1, 1, 2, 2, c.colour);
    EXPECT_EQ(s.At(1, 1), c.stored) << c.colour;
    EXPECT_EQ(s.At(2, 2), c.stored) << c.colour;
  }
}

TEST(FrameBufferFill, BoxesLeavingTheScreenWriteOnlyTheirOnScreenPixels) {
  struct Case {
    int x1, y1, x2, y2;
    Box onScreen;  // empty when left > right
  };
  // The box {1, 0, 0, -1} holds no pixel, as x would have to be at least 1 and at most 0. Boxes
  // wholly off to one side matter because memory is linear: x = -1 on row 100 is offset 31999, the
  // last pixel of row 99, which the guards would not notice but the full scan does.
  const Case cases[] = {
      {-5, -5, 3, 3, {0, 0, 3, 3}},
      {315, 195, 330, 210, {315, 195, 319, 199}},
      {300, 10, 400, 12, {300, 10, 319, 12}},  // a row must not run on into the next row
      {-10, 100, -1, 120, {1, 0, 0, -1}},
      {100, -20, 110, -1, {1, 0, 0, -1}},
      {320, 0, 330, 199, {1, 0, 0, -1}},
      {0, 200, 319, 250, {1, 0, 0, -1}},
      {-32768, -32768, 32767, 32767, {0, 0, 319, 199}},
      {32767, 32767, -32768, -32768, {0, 0, 319, 199}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    GuardedScreen s;
    FillBox(s.screen, c.x1, c.y1, c.x2, c.y2, 7);
    ExpectOnlyBox(s, c.onScreen, 7);
  }
}

TEST(FrameBufferPixels, ReadPixelGivesEveryColourAsAPositiveNumber) {
  GuardedScreen s;
  // Colour c goes to column c of row 3, so one row holds all 256 values. Read as a signed byte,
  // colour 200 would come back as -56.
  for (int c = 0; c < 256; ++c) FillBox(s.screen, c, 3, c, 3, c);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(ReadPixel(s.screen, c, 3), c);
}

TEST(FrameBufferPixels, ReadPixelOffTheScreenIsColourZero) {
  GuardedScreen s;
  // With the whole screen at 255, a zero cannot be a neighbouring pixel read by mistake: (320, 0)
  // without a bounds check would be offset 320, which is pixel (0, 1).
  FillBox(s.screen, 0, 0, 319, 199, 255);
  const int points[][2] = {{-1, 0}, {320, 0}, {0, -1}, {0, 200}, {-32768, 32767}};
  for (const auto& p : points) EXPECT_EQ(ReadPixel(s.screen, p[0], p[1]), 0);
  EXPECT_TRUE(s.GuardsIntact());
}

TEST(FrameBufferPixels, GraphicsModeAndClearScreenLeaveEveryPixelZero) {
  HeadlessPc pc;
  Screen screen;
  // This must come before FillPattern, which writes through the target pointer that is set here to
  // the PC's video memory.
  InitRowTable(screen, pc);
  EXPECT_EQ(screen.target, pc.VideoMemory());
  for (const bool useClear : {false, true}) {
    // The pattern is laid down again on each pass, so the zeros found must come from the call
    // under test and not from the pass before.
    FillPattern(screen);
    if (useClear) {
      ClearScreen(screen);
    } else {
      SetGraphicsMode(screen, pc);
      EXPECT_EQ(pc.Mode(), DisplayMode::Graphics);
    }
    int nonZero = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) nonZero += ReadPixel(screen, x, y) != 0;
    }
    EXPECT_EQ(nonZero, 0) << (useClear ? "ClearScreen" : "SetGraphicsMode");
  }
}

int Word(const std::vector<uint8_t>& b, size_t at) {
  // The low byte comes first: a width of 320 is stored as 0x40, 0x01. Both bytes must lie inside
  // the vector, as nothing here checks the index.
  return b[at] | (b[at + 1] << 8);
}

TEST(FrameBufferCapture, WholeScreenIs64004Bytes) {
  GuardedScreen s;
  FillPattern(s.screen);
  std::vector<uint8_t> exact(64004, 0);
  CaptureRect(s.screen, 0, 0, 319, 199, exact);
  EXPECT_EQ(Word(exact, 0), 320);
  EXPECT_EQ(Word(exact, 2), 200);
  // One comparison covers all the pixels because a capture of full width has its rows end to end,
  // just as the screen does.
  EXPECT_EQ(0, std::memcmp(exact.data() + 4, s.screen.target, kScreenBytes));

  // Given more room, it still writes 64,004 bytes and not one more.
  std::vector<uint8_t> roomy(64100, 0xEE);
  CaptureRect(s.screen, 319, 199, 0, 0, roomy);
  EXPECT_TRUE(std::equal(exact.begin(), exact.end(), roomy.begin()));
  for (size_t i = 64004; i < roomy.size(); ++i) ASSERT_EQ(roomy[i], 0xEE) << i;
}

TEST(FrameBufferCapture, CornersInAnyOrderGiveTheSameImage) {
  GuardedScreen s;
  FillPattern(s.screen);
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {283, 12, 297, 71}, {297, 71, 283, 12}, {297, 12, 283, 71}, {283, 71, 297, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    // The box is 297 - 283 + 1 = 15 wide and 71 - 12 + 1 = 60 high, after the four header bytes.
    std::vector<uint8_t> image(4 + 15 * 60, 0);
    CaptureRect(s.screen, c.x1, c.y1, c.x2, c.y2, image);
    ASSERT_EQ(Word(image, 0), 15);
    ASSERT_EQ(Word(image, 2), 60);
    for (int r = 0; r < 60; ++r) {
      for (int k = 0; k < 15; ++k)
        ASSERT_EQ(image[4 + static_cast<size_t>(r * 15 + k)], s.At(283 + k, 12 + r)) << r << k;
    }
  }
}

TEST(FrameBufferCapture, PixelsOffTheScreenAreCapturedAsZero) {
  GuardedScreen s;
  FillBox(s.screen, 0, 0, 319, 199, 44);
  struct Case {
    int x1, y1, x2, y2;
  };
  // The last box is 6 x 2, but only x = 317 to 319 on row 0 lie on the screen. The header must
  // still give the full 6 x 2. Corners are listed top left first, which the size arithmetic below
  // relies on.
  const Case cases[] = {{-2, -2, 1, 1}, {318, 198, 321, 201}, {317, -1, 322, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    const int width = c.x2 - c.x1 + 1;
    const int height = c.y2 - c.y1 + 1;
    // Filling with 0xEE means the zeros expected for off-screen pixels must have been written by
    // the capture.
    std::vector<uint8_t> image(4 + static_cast<size_t>(width * height), 0xEE);
    CaptureRect(s.screen, c.x1, c.y1, c.x2, c.y2, image);
    ASSERT_EQ(Word(image, 0), width);
    ASSERT_EQ(Word(image, 2), height);
    for (int r = 0; r < height; ++r) {
      for (int k = 0; k < width; ++k) {
        const int x = c.x1 + k;
        const int y = c.y1 + r;
        const bool on = x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
        EXPECT_EQ(image[4 + static_cast<size_t>(r * width + k)], on ? 44 : 0) << x << "," << y;
      }
    }
  }
}

TEST(FrameBufferCapture, NeverWritesPastASmallBuffer) {
  GuardedScreen s;
  FillPattern(s.screen);
  // A 10 x 10 box needs 104 bytes; smaller buffers get the whole rows that fit.
  struct Case {
    size_t capacity;
    int rows;  // -1: nothing written at all
  };
  // Rows are (capacity - 4) / 10, rounded down: 53 bytes leave 49 for pixels, so 4 rows. Under 4
  // bytes not even the header fits.
  const Case cases[] = {{0, -1}, {1, -1}, {3, -1}, {4, 0},   {5, 0},
                        {13, 0}, {14, 1}, {53, 4}, {103, 9}, {104, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity);
    // The exact-size buffer lets AddressSanitizer see any overrun; the larger one shows it
    // without.
    std::vector<uint8_t> exact(c.capacity, 0xEE);
    CaptureRect(s.screen, 20, 30, 29, 39, exact);
    std::vector<uint8_t> backing(c.capacity + 64, 0xEE);
    CaptureRect(s.screen, 20, 30, 29, 39, std::span<uint8_t>(backing.data(), c.capacity));
    for (size_t i = c.capacity; i < backing.size(); ++i) ASSERT_EQ(backing[i], 0xEE) << i;
    // Both buffers started as 0xEE, so this also compares the leftover bytes too few for a whole
    // row.
    EXPECT_TRUE(std::equal(exact.begin(), exact.end(), backing.begin()));
    if (c.rows < 0) {
      for (const uint8_t b : exact) EXPECT_EQ(b, 0xEE);
      continue;
    }
    ASSERT_EQ(Word(exact, 0), 10);
    // The stored height is the number of rows that fitted, not the 10 asked for, so a reader of
    // the image stays within the buffer.
    ASSERT_EQ(Word(exact, 2), c.rows);
    for (int r = 0; r < c.rows; ++r) {
      for (int k = 0; k < 10; ++k)
        ASSERT_EQ(exact[4 + static_cast<size_t>(r * 10 + k)], s.At(20 + k, 30 + r));
    }
  }
}

}  // namespace
}  // namespace zoks
