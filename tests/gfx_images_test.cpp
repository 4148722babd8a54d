// Image lists: the walk over images and palette chunks, damaged lists, and the four drawers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "gfx/ImageList.h"
#include "tests/GuardedScreen.h"

namespace zoks {
namespace {

using test::GuardedScreen;

// Builds image lists byte by byte.
struct ListBuilder {
  // Public so that a test can take the finished list or append to it directly, as the one for
  // false headers does.
  std::vector<uint8_t> bytes;

  // Writes a four-byte header, width then height, and then the pixels row by row without padding.
  // The callback gets the column first and the row second. The builder returns itself so that
  // calls can be chained.
  ListBuilder& Image(int width, int height, const std::function<uint8_t(int, int)>& pixel) {
    Word(width);
    Word(height);
    for (int r = 0; r < height; ++r) {
      for (int k = 0; k < width; ++k) bytes.push_back(pixel(k, r));
    }
    return *this;
  }
  // The chunk takes 4 + 768 = 772 bytes, which the offsets expected by the tests include. The
  // levels run from 0 to 63 and repeat.
  ListBuilder& Palette() {
    bytes.insert(bytes.end(), {'p', 'a', 'l', 't'});
    for (int i = 0; i < 768; ++i) bytes.push_back(static_cast<uint8_t>(i % 64));
    return *this;
  }
  ListBuilder& End() {
    bytes.insert(bytes.end(), {'*', 'E', 'O', 'F'});
    return *this;
  }
  // Low byte first: 320 becomes 40h 01h. Values from 0 to 65535 survive whole; higher bits would
  // be lost in the cast.
  void Word(int v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
};

// Image 1 (2 x 2), palette, image 2 (3 x 1), image 3 (1 x 2), palette, end marker.
std::vector<uint8_t> ThreeImageList() {
  // The pixels are numbered 1 to 9 through the three images, so a drawer that picks the wrong
  // image or offset shows a wrong colour. The chain ends in a reference to the temporary builder,
  // and returning bytes copies them before it goes away.
  return ListBuilder{}
      .Image(2, 2, [](int k, int r) { return static_cast<uint8_t>(1 + r * 2 + k); })
      .Palette()
      .Image(3, 1, [](int k, int) { return static_cast<uint8_t>(5 + k); })
      .Image(1, 2, [](int, int r) { return static_cast<uint8_t>(8 + r); })
      .Palette()
      .End()
      .bytes;
}

uint8_t Sprite(int k, int r) {
  // For a 15 x 15 image this gives 1 to 225, each once. No pixel is 0, so the transparent drawer
  // leaves no holes and an XOR changes every pixel it covers.
  return static_cast<uint8_t>(1 + (r * 15 + k) % 250);
}

using Drawer = void (*)(Screen&, int, int, int, ByteView);
struct NamedDrawer {
  const char* name;
  Drawer draw;
};
// The cut-list test stores its reference pictures in this order and looks them up by the same
// index.
const NamedDrawer kDrawers[] = {{"DrawImage", DrawImage},
                                {"XorImage", XorImage},
                                {"DrawImageTransparent", DrawImageTransparent},
                                {"RevealImage", RevealImage}};

TEST(ImageWalk, FindsImagesAcrossPaletteChunks) {
  const std::vector<uint8_t> list = ThreeImageList();
  // 8 for image 1, 772 for a palette, 7 and 6 for images 2 and 3, 772 for the second palette and 4
  // for the end marker. The fixed offsets below hold only for this layout.
  ASSERT_EQ(list.size(), 1569u);
  struct Case {
    int n;
    std::optional<ImageView> want;
  };
  // Numbers below 1 count as 1. Image 3's header follows image 2's three pixels at 787, so its own
  // pixels start at 791. Number 4 has to step over the last palette and then meet the end marker.
  const Case cases[] = {
      {-3, ImageView{2, 2, 4}},
      {0, ImageView{2, 2, 4}},
      {1, ImageView{2, 2, 4}},
      // Image 2's header lies at 4 + 4 + 772 = 780, behind image 1 and its palette.
      {2, ImageView{3, 1, 784}},
      {3, ImageView{1, 2, 791}},
      {4, std::nullopt},
      {5, std::nullopt},
      {32767, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n = " << c.n);
    const std::optional<ImageView> got = FindImage(c.n, list);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->width, c.want->width);
    EXPECT_EQ(got->height, c.want->height);
    EXPECT_EQ(got->pixelOffset, c.want->pixelOffset);
  }
}

TEST(ImageWalk, NumbersBelowOneDrawImageOne) {
  const std::vector<uint8_t> list = ThreeImageList();
  GuardedScreen first;
  DrawImage(first.screen, 1, 40, 30, list);
  for (const int n : {0, -3}) {
    GuardedScreen s;
    DrawImage(s.screen, n, 40, 30, list);
    EXPECT_EQ(s.Pixels(), first.Pixels()) << n;
  }
  // The first and last pixels of image 1 show that something was drawn; two blank screens would
  // also have compared equal above.
  EXPECT_EQ(first.At(40, 30), 1);
  EXPECT_EQ(first.At(41, 31), 4);
}

TEST(ImageWalk, NumbersPastTheEndAndEmptyListsDrawNothing) {
  const std::vector<uint8_t> three = ThreeImageList();
  const std::vector<uint8_t> empty = ListBuilder{}.End().bytes;
  struct Case {
    const std::vector<uint8_t>* list;
    int n;
  };
  // The empty list has only the end marker, so number 0, which counts as 1, finds nothing there
  // either.
  const Case cases[] = {{&three, 4}, {&three, 9}, {&empty, 1}, {&empty, 0}, {&empty, 2}};
  for (const Case& c : cases) {
    for (const NamedDrawer& d : kDrawers) {
      SCOPED_TRACE(testing::Message() << d.name << " n = " << c.n);
      GuardedScreen s;
      // On a patterned screen a stray write of colour 0 would show too, which it would not on a
      // black one.
      s.Pattern();
      const std::vector<uint8_t> before = s.Pixels();
      d.draw(s.screen, c.n, 100, 100, *c.list);
      EXPECT_EQ(s.Pixels(), before);
    }
  }
}

// Each image is drawn from a cut list exactly when all its pixels are inside the cut, and no
// drawer reads a byte past the cut (the copy is exactly as long as the cut).
TEST(ImageWalk, CutListsDrawOnlyTheImagesTheyHoldWhole) {
  const std::vector<uint8_t> full = ThreeImageList();
  // Where each image's pixels end, by image number: 8, 787 and 793. Entry 0 only fills the place
  // so that the number can be the index.
  const size_t pixelEnd[] = {0, 4 + 4, 784 + 3, 791 + 2};
  // The first index is the image number, the second the drawer's place in kDrawers; each entry is
  // a whole screen drawn from the uncut list.
  std::vector<std::vector<uint8_t>> drawnWhole[4];
  for (int n = 1; n <= 3; ++n) {
    for (const NamedDrawer& d : kDrawers) {
      GuardedScreen s;
      d.draw(s.screen, n, 10, 10, full);
      drawnWhole[n].push_back(s.Pixels());
    }
  }
  const std::vector<uint8_t> nothing(kScreenBytes, 0);
  GuardedScreen s;
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    const std::vector<uint8_t> list(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    for (int n = 1; n <= 3; ++n) {
      // An image needs neither the end marker nor anything else behind it: a cut at 787 still
      // yields image 2, a cut at 786 does not.
      const bool whole = cut >= pixelEnd[n];
      ASSERT_EQ(FindImage(n, list).has_value(), whole) << "cut " << cut << " n " << n;
      for (size_t i = 0; i < std::size(kDrawers); ++i) {
        // One screen serves all 1570 cuts, so it has to be cleared before each draw; otherwise
        // earlier pixels would remain, and a second XOR would wipe out the first.
        ClearScreen(s.screen);
        kDrawers[i].draw(s.screen, n, 10, 10, list);
        const std::vector<uint8_t>& want = whole ? drawnWhole[n][i] : nothing;
        ASSERT_EQ(0, std::memcmp(s.screen.target, want.data(), kScreenBytes))
            << kDrawers[i].name << " cut " << cut << " n " << n;
      }
    }
  }
  EXPECT_TRUE(s.GuardsIntact());
}

TEST(ImageWalk, HeadersClaimingMorePixelsThanTheListHoldsDrawNothing) {
  struct Case {
    int width, height, pixelsPresent;
  };
  // 65535 x 65535 is 4294836225, more than a signed 32-bit product can hold, so a size check done
  // in int would overflow. 15 x 15 needs 225 pixels and has one too few.
  const Case cases[] = {
      {65535, 65535, 16}, {15, 15, 224}, {320, 200, 100}, {0xFFFF, 1, 0}, {1, 0xFFFF, 5}};
  for (const Case& c : cases) {
    ListBuilder b;
    b.Word(c.width);
    b.Word(c.height);
    // The pixels that are present have colour 3, so even a partial draw would show on the black
    // screen.
    b.bytes.resize(b.bytes.size() + static_cast<size_t>(c.pixelsPresent), 3);
    for (const NamedDrawer& d : kDrawers) {
      SCOPED_TRACE(testing::Message() << d.name << " " << c.width << " x " << c.height);
      GuardedScreen s;
      d.draw(s.screen, 1, 0, 0, b.bytes);
      EXPECT_EQ(s.Pixels(), std::vector<uint8_t>(kScreenBytes, 0));
    }
  }
}

TEST(ImageDraw, XorTwiceRestoresTheScreen) {
  const std::vector<uint8_t> list = ListBuilder{}.Image(15, 15, Sprite).End().bytes;
  GuardedScreen s;
  s.Pattern();
  const std::vector<uint8_t> before = s.Pixels();
  XorImage(s.screen, 1, 146, 12, list);
  // Without this check a drawer that does nothing would pass, since the screen would also be
  // unchanged at the end.
  EXPECT_NE(s.Pixels(), before);
  XorImage(s.screen, 1, 146, 12, list);
  EXPECT_EQ(s.Pixels(), before);
}

TEST(ImageDraw, DrawThenXorLeavesColourZeroOnlyUnderTheImage) {
  const std::vector<uint8_t> list = ListBuilder{}.Image(15, 15, Sprite).End().bytes;
  GuardedScreen s;
  s.Pattern();
  const std::vector<uint8_t> before = s.Pixels();
  DrawImage(s.screen, 1, 146, 12, list);
  for (int r = 0; r < 15; ++r) {
    for (int k = 0; k < 15; ++k) ASSERT_EQ(s.At(146 + k, 12 + r), Sprite(k, r));
  }
  // The screen now holds the image's own pixels, and a value XORed with itself is 0. Outside the
  // box the pattern has to survive both calls.
  XorImage(s.screen, 1, 146, 12, list);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool under = x >= 146 && x < 161 && y >= 12 && y < 27;
      ASSERT_EQ(s.At(x, y), under ? 0 : before[static_cast<size_t>(y * kScreenWidth + x)])
          << x << "," << y;
    }
  }
}

TEST(ImageDraw, TransparentKeepsTheScreenUnderColourZero) {
  const std::vector<uint8_t> blank =
      ListBuilder{}.Image(15, 15, [](int, int) { return 0; }).End().bytes;
  // A checkerboard with holes of colour 0.
  const auto holes = [](int k, int r) { return static_cast<uint8_t>((k + r) % 2 ? 0 : 9 + k); };
  // Where column plus row is even the colour is 9 + k, otherwise 0, so row 0 begins 9, 0, 11, 0.
  const std::vector<uint8_t> holed = ListBuilder{}.Image(15, 15, holes).End().bytes;

  GuardedScreen s;
  s.Pattern();
  const std::vector<uint8_t> before = s.Pixels();
  DrawImageTransparent(s.screen, 1, 146, 12, blank);
  EXPECT_EQ(s.Pixels(), before);

  DrawImageTransparent(s.screen, 1, 146, 12, holed);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const uint8_t old = before[static_cast<size_t>(y * kScreenWidth + x)];
      const bool under = x >= 146 && x < 161 && y >= 12 && y < 27;
      // Outside the image the ink is 0 as well, so one comparison covers both the holes and the
      // rest of the screen: either way the old pixel is expected.
      const uint8_t ink = under ? holes(x - 146, y - 12) : 0;
      ASSERT_EQ(s.At(x, y), ink ? ink : old) << x << "," << y;
    }
  }
}

// Which image row screen row y + j holds after the reveal, or -1 when the row is untouched:
// an even-height image ends one row below y; an odd-height one ends at y with the second-last
// image row left on the line below it from the last rising pass.
int RevealedRow(int height, int j) {
  if (height % 2 == 0) return j >= 1 && j <= height ? j - 1 : -1;
  // For the 15-row sprite, offsets 0 to 14 give the same image row, offset 15 gives row 13 and
  // offset 16 gives -1.
  if (j >= 0 && j < height) return j;
  return j == height ? height - 2 : -1;
}

TEST(ImageDraw, RevealEndsOnTheRowsOfItsLastPass) {
  // Heights 4 and 5 at y = 50: rows 51 to 54 (row 50 untouched), and rows 50 to 54 with image
  // row 3 on row 55.
  for (const int height : {2, 3, 4, 5, 6, 7, 15}) {
    SCOPED_TRACE(testing::Message() << "height " << height);
    const auto rows = [](int k, int r) { return static_cast<uint8_t>(10 + r * 3 + k); };
    const std::vector<uint8_t> list = ListBuilder{}.Image(3, height, rows).End().bytes;
    GuardedScreen s;
    // The test images use colours 10 to 54 at most, so EEh can only be a pixel that was left
    // alone.
    s.Fill(0xEE);
    RevealImage(s.screen, 1, 100, 50, list);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const int r = x >= 100 && x < 103 ? RevealedRow(height, y - 50) : -1;
        ASSERT_EQ(s.At(x, y), r < 0 ? 0xEE : rows(x - 100, r)) << x << "," << y;
      }
    }
  }
}

// Drawn partly off the screen, an image lands with exactly its on-screen pixels.
TEST(ImageDraw, ImagesLeavingTheScreenDrawOnlyTheirOnScreenPixels) {
  const std::vector<uint8_t> list = ListBuilder{}.Image(15, 15, Sprite).End().bytes;
  // The set covers corners cut on two sides, a single row or column left (100,199 and -14,185),
  // places wholly outside, and the ends of the 16-bit range, where adding the image's size must
  // not wrap round to the screen.
  const int positions[][2] = {{-3, -3},    {310, 190},       {-100, 50},     {400, 50},
                              {100, -14},  {100, 199},       {-14, 185},     {319, -5},
                              {-32768, 0}, {-32768, -32768}, {32767, 32767}, {0, 32767}};
  for (const auto& p : positions) {
    for (const NamedDrawer& d : kDrawers) {
      SCOPED_TRACE(testing::Message() << d.name << " at " << p[0] << "," << p[1]);
      GuardedScreen s;
      d.draw(s.screen, 1, p[0], p[1], list);
      ASSERT_TRUE(s.GuardsIntact());
      // RevealImage needs its own expectation because of the extra row it leaves: at 100,-14 it
      // shows image row 14 on screen row 0 and row 13 on screen row 1, while the other drawers
      // show only the first of these.
      const bool reveal = d.draw == RevealImage;
      for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
          const int k = x - p[0];
          const int j = y - p[1];
          const int r = k < 0 || k >= 15 ? -1 : reveal ? RevealedRow(15, j) : (j < 15 ? j : -1);
          // One expected colour serves all four drawers because the screen starts black and the
          // sprite has no 0: copying, XOR with 0 and transparent drawing then give the same pixel.
          // Rows above the image have a negative r and count as untouched.
          ASSERT_EQ(s.At(x, y), r < 0 ? 0 : Sprite(k, r)) << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zoks
