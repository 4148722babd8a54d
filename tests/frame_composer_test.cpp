// The frames every face shows: the graphics screen through the palette in either byte order,
// the text screen with its cursor, the overlays drawn over a doubled picture and never outside
// it, and the software scaler, whose redraw of what changed gives the same pixels as drawing all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/FrameComposer.h"
#include "platform/Overlay.h"
#include "platform/PictureScaler.h"

namespace zoks {
namespace {

uint32_t At(const Frame& f, int x, int y) {
  return f.pixels[static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)];
}

void SetColour(Pc& pc, uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  pc.SetPaletteWriteIndex(index);
  pc.WritePaletteData(r);
  pc.WritePaletteData(g);
  pc.WritePaletteData(b);
}

struct OrderCase {
  PixelOrder order;
  uint8_t bytes[4];  // the pixel's bytes in memory for 6-bit levels 63, 32, 0
};
void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << (c.order == PixelOrder::Argb ? "argb" : "rgba");
}

class ComposeOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(ComposeOrder, GraphicsPixelsTakeThePalettesLevels) {
  Pc pc;
  pc.SetGraphicsMode();
  SetColour(pc, 9, 63, 32, 0);
  pc.VideoMemory()[kScreenWidth * 199 + 319] = 9;
  Frame f;
  ComposeScreen(pc, true, GetParam().order, f);
  ASSERT_EQ(f.width, kScreenWidth);
  ASSERT_EQ(f.height, kScreenHeight);
  const uint32_t p = At(f, 319, 199);
  uint8_t bytes[4];
  std::memcpy(bytes, &p, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bytes[i], GetParam().bytes[i]) << "byte " << i;
  uint8_t r = 0, g = 0, b = 0;
  PixelLevels(p, GetParam().order, r, g, b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 130);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(At(f, 0, 0), 0xFF000000u);  // colour 0 is black
}

INSTANTIATE_TEST_SUITE_P(Frames, ComposeOrder,
                         testing::Values(OrderCase{PixelOrder::Argb, {0, 130, 255, 255}},
                                         OrderCase{PixelOrder::Rgba, {255, 130, 0, 255}}));

TEST(FrameComposer, TextScreenHasItsCharactersAndTheCursorWhenShown) {
  Pc pc;
  pc.SetTextMode();
  pc.LocateText(1, 1);
  pc.PrintText("|");  // a full-height stroke in the middle of its cell
  pc.LocateText(3, 5);
  for (const bool cursor : {true, false}) {
    Frame f;
    ComposeScreen(pc, cursor, PixelOrder::Argb, f);
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 400);
    int lit = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) lit += At(f, x, y) == 0xFFAAAAAAu;
    }
    EXPECT_GT(lit, 0);
    // The cursor: two scan lines near the bottom of row 3, column 5.
    EXPECT_EQ(At(f, 4 * 8 + 3, 2 * 16 + 13) == 0xFFAAAAAAu, cursor);
    EXPECT_EQ(At(f, 4 * 8 + 3, 2 * 16 + 12), 0xFF000000u);
  }
}

TEST(FrameComposer, OverlaysGoOverTheDoubledPictureAndLeaveTheRestAlone) {
  Pc pc;
  pc.SetGraphicsMode();
  SetColour(pc, 1, 63, 63, 63);
  std::memset(pc.VideoMemory(), 1, kScreenBytes);
  const uint32_t white = 0xFFFFFFFFu;
  struct Case {
    const char* what;
    OverlayItem item;
    int keptX, keptY;  // a pixel the overlay leaves as the screen has it
    int darkX, darkY;  // a pixel it darkens to a third or less
  } cases[] = {
      {"paused", PausedOverlay(), -1, -1, 5, 5},
      {"a notice", NoticeOverlay("Screenshot saved: zoks-20260101-120000.png"), 5, 5, 1, 398},
      {"a badge", BadgeOverlay("DEMO"), 5, 395, 630, 1},
  };
  for (const Case& c : cases) {
    Frame f;
    ComposeFrame(pc, true, {c.item}, PixelOrder::Argb, f);
    ASSERT_EQ(f.width, 640) << c.what;
    ASSERT_EQ(f.height, 400) << c.what;
    if (c.keptX >= 0) {
      EXPECT_EQ(At(f, c.keptX, c.keptY), white) << c.what;
    }
    EXPECT_LE(At(f, c.darkX, c.darkY) & 0xFF, 255u / 3) << c.what;
    // Its text is white on the dark part.
    int lit = 0;
    for (const uint32_t p : f.pixels) lit += p == white;
    const int kept = c.keptX >= 0 ? 1 : 0;
    EXPECT_GT(lit, kept * 10) << c.what;
    EXPECT_LT(lit, 640 * 400) << c.what;
  }
  // Without overlays the screen is as it is.
  Frame plain;
  ComposeFrame(pc, true, {}, PixelOrder::Argb, plain);
  EXPECT_EQ(plain.width, 320);
}

// The badge a face shows over a game that is not the player's, and that none is shown over the
// player's own.
struct BadgeCase {
  const char* what;
  PlaySource source;
  std::string text;
};
void PrintTo(const BadgeCase& c, std::ostream* os) {
  *os << c.what;
}

class PlayBadge : public testing::TestWithParam<BadgeCase> {};

TEST_P(PlayBadge, NamesWhoPlays) {
  const BadgeCase& c = GetParam();
  EXPECT_EQ(PlayBadgeText(c.source), c.text);
  Overlays items = {PausedOverlay()};
  AddPlayBadge(c.source, items);
  if (c.text.empty()) {
    EXPECT_EQ(items, Overlays{PausedOverlay()});
  } else {
    EXPECT_EQ(items, (Overlays{PausedOverlay(), BadgeOverlay(c.text)}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PlayBadge,
    testing::Values(BadgeCase{"the player", {PlaySource::Kind::Player, 1}, ""},
                    BadgeCase{"the player at any pace", {PlaySource::Kind::Player, 4}, ""},
                    BadgeCase{"a demo", {PlaySource::Kind::Demo, 1}, "DEMO"},
                    BadgeCase{"a replay", {PlaySource::Kind::Replay, 1}, "REPLAY"},
                    BadgeCase{"a replay at 2x", {PlaySource::Kind::Replay, 2}, "REPLAY 2x"},
                    BadgeCase{"a replay at 4x", {PlaySource::Kind::Replay, 4}, "REPLAY 4x"}));

// The badge hangs from the top right corner of a doubled screen, its box inside the picture's
// right part (the well's corner at 640 x 400 is left alone by DEMO and REPLAY), dark with white
// text, and the rest of the picture as it was.
TEST(FrameComposer, BadgeIsATabInTheTopRightCorner) {
  Pc pc;
  pc.SetGraphicsMode();
  SetColour(pc, 1, 63, 63, 63);
  std::memset(pc.VideoMemory(), 1, kScreenBytes);
  for (const char* word : {"DEMO", "REPLAY"}) {
    Frame f;
    ComposeFrame(pc, true, {BadgeOverlay(word)}, PixelOrder::Argb, f);
    ASSERT_EQ(f.width, 640) << word;
    int left = f.width, bottom = -1, white = 0;
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) {
        const uint32_t p = At(f, x, y);
        if (p == 0xFFFFFFFFu) {
          ++white;
          continue;
        }
        left = std::min(left, x);
        bottom = std::max(bottom, y);
      }
    }
    EXPECT_GT(left, 520) << word;
    EXPECT_LT(left, 640 - 16 * static_cast<int>(std::strlen(word))) << word;
    EXPECT_EQ(bottom, 20) << word;
    EXPECT_GT(white, 640 * 400 - 120 * 21) << word;
    // The text is on the dark box: white pixels inside it.
    int lit = 0;
    for (int y = 0; y <= bottom; ++y) {
      for (int x = left; x < f.width; ++x) lit += At(f, x, y) == 0xFFFFFFFFu;
    }
    EXPECT_GT(lit, 20 * static_cast<int>(std::strlen(word))) << word;
  }
}

TEST(FrameComposer, OverlaysOnTinyPicturesStayInside) {
  const Overlays items = {PausedOverlay(), NoticeOverlay(std::string(300, 'W')),
                          BadgeOverlay("A LONG BADGE WORD")};
  constexpr uint32_t kGuard = 0x12345678u;
  constexpr size_t kGuardPixels = 4096;
  for (const auto& [w, h] : {std::pair{1, 1}, {7, 3}, {40, 9}, {320, 200}}) {
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<uint32_t> buffer(n + 2 * kGuardPixels, kGuard);
    std::fill(buffer.begin() + kGuardPixels,
              buffer.begin() + static_cast<ptrdiff_t>(kGuardPixels + n), 0xFF808080u);
    DrawOverlays(items, buffer.data() + kGuardPixels, w, h);
    for (size_t i = 0; i < kGuardPixels; ++i) {
      ASSERT_EQ(buffer[i], kGuard) << w << " x " << h << ": written before the picture";
      ASSERT_EQ(buffer[kGuardPixels + n + i], kGuard) << w << " x " << h << ": written after it";
    }
    // The paused picture is dimmed everywhere but where text is.
    EXPECT_NE(buffer[kGuardPixels], 0xFF808080u) << w << " x " << h;
  }
}

// The DEMO mark: over a demo the idle title plays, until the player ends it; never over a
// replay the player asked for, nor over the player's own game.
struct DemoMarkCase {
  const char* what;
  bool script;      // a key script plays
  bool playerEnds;  // the player's key ends it (a demo), or steers it (a replay)
  bool acted;       // the player pressed a key or clicked meanwhile
  bool replaying;   // the face replays a recording the player asked for
  bool marked;
};
void PrintTo(const DemoMarkCase& c, std::ostream* os) {
  *os << c.what;
}

class DemoMark : public testing::TestWithParam<DemoMarkCase> {};

TEST_P(DemoMark, ShownOnlyWhileADemoPlaysUnended) {
  const DemoMarkCase& c = GetParam();
  Pc pc;
  if (c.script) pc.PlayScript({{1'000'000, KeyPress{}}}, c.playerEnds);
  if (c.acted) pc.PlayerActed();
  EXPECT_EQ(ShowsDemoMark(pc, c.replaying), c.marked);
  if (c.marked) {
    EXPECT_EQ(DemoOverlay().kind, OverlayItem::Kind::Badge);
    EXPECT_EQ(DemoOverlay().text, "DEMO");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, DemoMark,
    testing::Values(DemoMarkCase{"the player's own game", false, false, false, false, false},
                    DemoMarkCase{"a demo playing", true, true, false, false, true},
                    DemoMarkCase{"a demo the player ended", true, true, true, false, false},
                    DemoMarkCase{"a replay", true, false, false, true, false},
                    DemoMarkCase{"a replay the player steered", true, false, true, true, false}));

struct ScaleCase {
  const char* what;
  int outW, outH;
  PictureFilter filter;
};
void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.what;
}

class Scaler : public testing::TestWithParam<ScaleCase> {};

Frame Pattern(int w, int h) {
  Frame f;
  f.width = w;
  f.height = h;
  f.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      f.pixels[static_cast<size_t>(y * w + x)] =
          0xFF000000u | static_cast<uint32_t>((x * 7) & 0xFF) << 16 |
          static_cast<uint32_t>((y * 5) & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
    }
  }
  return f;
}

// A frame drawn, one pixel changed, drawn again: the rectangle said to be written covers every
// output pixel that differs, and the output equals drawing the changed frame afresh.
TEST_P(Scaler, RedrawingWhatChangedEqualsDrawingAll) {
  const ScaleCase& c = GetParam();
  Frame frame = Pattern(320, 200);
  const PictureBox box = FitPicture(c.outW, c.outH, true, c.filter);
  std::vector<uint32_t> out(static_cast<size_t>(c.outW) * static_cast<size_t>(c.outH), 0);
  const PixelTarget target{reinterpret_cast<uint8_t*>(out.data()), c.outW, c.outH,
                           static_cast<size_t>(c.outW) * 4};
  PictureScaler scaler;
  const PictureBox first = scaler.Draw(frame, box, c.filter, target, false);
  EXPECT_EQ(first.w, c.outW);
  EXPECT_EQ(first.h, c.outH);
  EXPECT_EQ(scaler.Draw(frame, box, c.filter, target, false).w, 0) << "nothing changed";
  const std::vector<uint32_t> before = out;
  frame.pixels[static_cast<size_t>(120 * 320 + 200)] = 0xFFFFFFFFu;
  const PictureBox dirty = scaler.Draw(frame, box, c.filter, target, false);
  ASSERT_GT(dirty.w, 0);
  EXPECT_LT(dirty.w, c.outW / 4);
  std::vector<uint32_t> fresh(out.size(), 0);
  const PixelTarget freshTarget{reinterpret_cast<uint8_t*>(fresh.data()), c.outW, c.outH,
                                static_cast<size_t>(c.outW) * 4};
  PictureScaler().Draw(frame, box, c.filter, freshTarget, true);
  for (int y = 0; y < c.outH; ++y) {
    for (int x = 0; x < c.outW; ++x) {
      const size_t i = static_cast<size_t>(y * c.outW + x);
      ASSERT_EQ(out[i], fresh[i]) << "(" << x << ", " << y << ")";
      const bool inside =
          x >= dirty.x && x < dirty.x + dirty.w && y >= dirty.y && y < dirty.y + dirty.h;
      if (!inside) {
        ASSERT_EQ(out[i], before[i]) << "written outside at (" << x << ", " << y << ")";
      }
    }
  }
  // Outside the box the output is black.
  if (box.x > 0) {
    EXPECT_EQ(out[0], 0xFF000000u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Scaler,
    testing::Values(ScaleCase{"sharp 1280x960", 1280, 960, PictureFilter::Sharp},
                    ScaleCase{"sharp 1000x700", 1000, 700, PictureFilter::Sharp},
                    ScaleCase{"nearest 1000x700", 1000, 700, PictureFilter::Nearest},
                    ScaleCase{"linear 1000x700", 1000, 700, PictureFilter::Linear},
                    ScaleCase{"sharp 333x250", 333, 250, PictureFilter::Sharp}));

TEST(Scaler, WholeMultiplesRepeatEachPixel) {
  const Frame frame = Pattern(320, 200);
  for (const PictureFilter filter : {PictureFilter::Sharp, PictureFilter::Nearest}) {
    Frame big;
    ScaleFrame(frame, 1280, 800, filter, big);
    ASSERT_EQ(big.width, 1280);
    ASSERT_EQ(big.height, 800);
    for (int y = 0; y < 800; y += 3) {
      for (int x = 0; x < 1280; x += 7) {
        ASSERT_EQ(At(big, x, y), At(frame, x / 4, y / 4)) << PictureFilterName(filter);
      }
    }
  }
}

TEST(Scaler, ABoxOutsideTheTargetIsKeptInside) {
  const Frame frame = Pattern(320, 200);
  std::vector<uint32_t> out(100 * 50, 0);
  const PixelTarget target{reinterpret_cast<uint8_t*>(out.data()), 100, 50, 400};
  PictureScaler scaler;
  const PictureBox drawn =
      scaler.Draw(frame, {-20, 30, 500, 500}, PictureFilter::Sharp, target, true);
  EXPECT_EQ(drawn.w, 100);
  EXPECT_EQ(drawn.h, 50);
  EXPECT_EQ(out[0], 0xFF000000u);  // above the box: black
}

}  // namespace
}  // namespace zoks
