// Palette fades: the levels after every pass, the number of passes, the retrace discipline of
// the fade-in, and the lists that give no palette.
#include "gfx/Fade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/ImageList.h"
#include "platform/headless/HeadlessPc.h"

namespace zoks {
namespace {

using Bytes = std::vector<uint8_t>;
using Levels = std::array<uint8_t, kFadeLevels>;

// A headless PC that watches the palette each time simulated time moves on, and counts the
// changes made after a moment at which the display was drawing visible lines.
class WatchedPc : public HeadlessPc {
 public:
  WatchedPc() { WatchEveryMoment(); }
  int moments = 0;
  int changesWhileDrawing = 0;

 protected:
  void Idle() override {
    HeadlessPc::Idle();
    if (moments > 0 && Palette() != last_ && !lastBlanked_) ++changesWhileDrawing;
    ++moments;
    last_ = Palette();
    lastBlanked_ = Now() % kFrameUs >= kFrameUs - kRetraceUs;
  }

 private:
  std::array<uint8_t, 768> last_{};
  bool lastBlanked_ = false;
};

Levels ColoursOf(const Pc& pc) {
  Levels levels;
  std::copy(pc.Palette().begin() + 3, pc.Palette().end(), levels.begin());
  return levels;
}

void SetColours(Pc& pc, const Levels& levels) {
  pc.SetPaletteWriteIndex(1);
  for (uint8_t level : levels) pc.WritePaletteData(level);
}

void AppendImage(Bytes& list, int width, int height, uint8_t colour) {
  for (int v : {width, height}) {
    list.push_back(static_cast<uint8_t>(v));
    list.push_back(static_cast<uint8_t>(v >> 8));
  }
  list.insert(list.end(), static_cast<size_t>(width * height), colour);
}

void AppendPalette(Bytes& list, const Levels& levels) {
  list.insert(list.end(), std::begin(kPaletteTag), std::end(kPaletteTag));
  list.insert(list.end(), levels.begin(), levels.end());
  list.insert(list.end(), {9, 9, 9});  // never read
}

void AppendEnd(Bytes& list) {
  list.insert(list.end(), std::begin(kEndMarker), std::end(kEndMarker));
}

Bytes OneImageWithPalette(const Levels& target) {
  Bytes list;
  AppendImage(list, 3, 2, 5);
  AppendPalette(list, target);
  AppendEnd(list);
  return list;
}

struct FadeInCase {
  const char* name;
  Levels target;
  int passes;
};

std::vector<FadeInCase> FadeInCases() {
  Levels zero{};
  Levels full{};
  for (size_t i = 0; i < full.size(); ++i) full[i] = static_cast<uint8_t>((i * 37) % 64);
  Levels dim{};
  for (size_t i = 0; i < dim.size(); ++i) dim[i] = static_cast<uint8_t>(i % 11);
  Levels one{};
  one[400] = 1;
  // A damaged Pal.pat: levels up to 255, of which the DAC keeps the low 6 bits (200 is 8, 255
  // is 63, 64 is 0); the largest of those is 63.
  Levels wide{};
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<uint8_t>((i * 37) % 256);
  Levels above{};
  above[5] = 200;
  above[6] = 64;
  above[7] = 70;
  return {{"AllZero", zero, 1}, {"Largest63", full, 63},   {"Largest10", dim, 10},
          {"One", one, 1},      {"LevelsTo255", wide, 63}, {"Largest8After6Bits", above, 8}};
}

TEST(FadeIn, EveryPassWritesTheSmallerOfStepAndTarget) {
  for (const FadeInCase& c : FadeInCases()) {
    SCOPED_TRACE(c.name);
    HeadlessPc pc;
    pc.SetGraphicsMode();
    const Bytes list = OneImageWithPalette(c.target);
    int passes = 0;
    FadeInPalette(pc, 1, list, [&](int pass, std::span<const uint8_t, kFadeLevels> written) {
      ++passes;
      EXPECT_EQ(pass, passes);
      for (size_t i = 0; i < kFadeLevels; ++i) {
        ASSERT_EQ(written[i], std::min<int>(pass, c.target[i] & 63)) << "level " << i;
      }
      // What the pass wrote is what the display now shows.
      EXPECT_TRUE(std::equal(written.begin(), written.end(), ColoursOf(pc).begin()));
    });
    EXPECT_EQ(passes, c.passes);
    Levels shown = c.target;
    for (uint8_t& level : shown) level &= 63;
    EXPECT_EQ(ColoursOf(pc), shown);
    EXPECT_EQ(pc.Palette()[0] | pc.Palette()[1] | pc.Palette()[2], 0);  // colour 0 stays black
  }
}

TEST(FadeIn, ChangesColoursOnlyWhileTheDisplayIsBlanked) {
  WatchedPc pc;
  pc.SetGraphicsMode();
  pc.Advance(3000);  // start in the middle of a frame
  FadeInPalette(pc, 1, OneImageWithPalette(FadeInCases()[1].target));
  // A colour is written right after a status reading, which must have said "blanked".
  EXPECT_GT(pc.moments, 63 * 255);
  EXPECT_EQ(pc.changesWhileDrawing, 0);
  // One level per display frame, about: 63 passes need more than 40 frames.
  EXPECT_GT(pc.Now(), 40 * kFrameUs);
}

// Each pass writes its 255 colours within one retrace, so the fade advances one level per
// refresh from whatever moment of the frame it starts at: pass p ends in the p-th frame.
TEST(FadeIn, AdvancesOneLevelPerRefresh) {
  const int64_t retraceStart = kFrameUs - kRetraceUs;
  const struct Case {
    const char* name;
    int64_t startInFrame;
    int topLevel;
  } cases[] = {
      {"at a frame's start", 0, 63},
      {"mid-frame", 3000, 63},
      {"as the retrace begins", retraceStart, 63},
      {"inside the retrace", retraceStart + 200, 63},
      {"at the retrace's last moment", kFrameUs - 1, 63},
      {"a dim palette", 5000, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessPc pc;
    pc.SetGraphicsMode();
    pc.Advance(kFrameUs * 10 + c.startInFrame - pc.Now() % kFrameUs);
    Levels target{};
    for (size_t i = 0; i < target.size(); ++i)
      target[i] = static_cast<uint8_t>(i % (c.topLevel + 1));
    const int64_t startFrame = pc.Now() / kFrameUs;
    std::vector<int64_t> frameOfPass;
    FadeInPalette(pc, 1, OneImageWithPalette(target),
                  [&](int, std::span<const uint8_t, kFadeLevels>) {
                    frameOfPass.push_back(pc.Now() / kFrameUs - startFrame);
                  });
    ASSERT_EQ(frameOfPass.size(), static_cast<size_t>(c.topLevel));
    // A fade started inside a retrace writes its first colours there, so its first pass ends
    // in the next frame; one started before the retrace ends its first pass in the same one.
    const int64_t first = frameOfPass[0];
    EXPECT_LE(first, 1);
    for (size_t p = 1; p < frameOfPass.size(); ++p) {
      EXPECT_EQ(frameOfPass[p] - frameOfPass[p - 1], 1) << "pass " << p + 1;
    }
  }
}

TEST(FadeIn, ListsWithoutThatPaletteChangeNothing) {
  // Image 1 with a palette, image 2 without, image 3 with one.
  Levels target{};
  target.fill(20);
  Bytes list;
  AppendImage(list, 2, 2, 1);
  AppendPalette(list, target);
  AppendImage(list, 3, 1, 2);
  AppendImage(list, 1, 1, 3);
  AppendPalette(list, target);
  AppendEnd(list);
  const struct {
    int n;
    bool fades;
  } cases[] = {{1, true}, {2, false}, {3, true}, {4, false}, {0, false}, {-3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    HeadlessPc pc;
    pc.SetGraphicsMode();
    const auto before = pc.Palette();
    FadeInPalette(pc, c.n, list);
    if (c.fades) {
      EXPECT_EQ(ColoursOf(pc), target);
    } else {
      EXPECT_EQ(pc.Palette(), before);
    }
  }
  // Damaged lists: an empty list, an image running past the buffer, a cut palette chunk.
  Bytes empty;
  AppendEnd(empty);
  Bytes overlong;
  AppendImage(overlong, 2, 2, 1);
  overlong[0] = 0xFF;
  const Bytes whole = OneImageWithPalette(target);
  const Bytes cutChunk(whole.begin(), whole.begin() + 400);
  for (const Bytes& damaged : {empty, overlong, cutChunk, Bytes{}}) {
    HeadlessPc pc;
    pc.SetGraphicsMode();
    const auto before = pc.Palette();
    FadeInPalette(pc, 1, damaged);
    EXPECT_EQ(pc.Palette(), before);
  }
}

struct FadeOutCase {
  const char* name;
  Levels start;
  int passes;
};

std::vector<FadeOutCase> FadeOutCases() {
  std::vector<FadeOutCase> cases;
  {
    // Colours 1 to 190 are black already: still one pass.
    Levels start{};
    for (size_t i = 570; i < kFadeLevels; ++i) start[i] = static_cast<uint8_t>(i % 7);
    cases.push_back({"AlreadyDark", start, 1});
  }
  {
    // Colour 200 brighter than every colour from 1 to 190 keeps what is left of it.
    Levels start{};
    for (size_t i = 0; i < 570; ++i) start[i] = static_cast<uint8_t>(i % 11);
    for (size_t i = 199 * 3; i < 200 * 3; ++i) start[i] = 63;
    cases.push_back({"Colour200StaysLit", start, 10});
  }
  {
    Levels start{};
    start.fill(63);
    cases.push_back({"AllBright", start, 63});
  }
  return cases;
}

TEST(FadeOut, LowersEveryLevelOncePerPassUntilColours1To190AreBlack) {
  for (const FadeOutCase& c : FadeOutCases()) {
    SCOPED_TRACE(c.name);
    HeadlessPc pc;
    pc.SetGraphicsMode();
    SetColours(pc, c.start);
    const int64_t started = pc.Now();
    int passes = 0;
    FadeOutPalette(pc, [&](int pass, std::span<const uint8_t, kFadeLevels> levels) {
      ++passes;
      EXPECT_EQ(pass, passes);
      for (size_t i = 0; i < kFadeLevels; ++i) {
        ASSERT_EQ(levels[i], std::max(0, c.start[i] - pass)) << "level " << i;
      }
      EXPECT_TRUE(std::equal(levels.begin(), levels.end(), ColoursOf(pc).begin()));
    });
    EXPECT_EQ(passes, c.passes);
    // No waiting for the display: each pass costs its 10,000-turn pause and nothing else.
    EXPECT_EQ(pc.Now() - started, c.passes * 5000);
  }
}

TEST(FadeOut, Colour200KeepsItsRemainder) {
  const FadeOutCase c = FadeOutCases()[1];
  HeadlessPc pc;
  pc.SetGraphicsMode();
  SetColours(pc, c.start);
  FadeOutPalette(pc);
  const auto& palette = pc.Palette();
  EXPECT_EQ(palette[600], 53);
  EXPECT_EQ(palette[601], 53);
  EXPECT_EQ(palette[602], 53);
  EXPECT_TRUE(std::all_of(palette.begin(), palette.begin() + 573, [](uint8_t l) { return !l; }));
}

}  // namespace
}  // namespace zoks
