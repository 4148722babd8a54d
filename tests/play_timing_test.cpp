// The fall speed and the level clock: the calibration classes, what the headless PC counts, the
// level change with the well put back, the top level and the palette of each level.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "game/Layout.h"
#include "game/Play.h"
#include "gfx/Text.h"
#include "tests/Fixtures.h"

namespace zoks {
namespace {

using test::PlayFixture;

struct DelayCase {
  double count;
  int wantBase, wantStep;
};

class Calibration : public ::testing::TestWithParam<DelayCase> {};

// The count, which names the case in ctest.
void PrintTo(const DelayCase& c, std::ostream* os) {
  *os << "count " << c.count;
}

TEST_P(Calibration, PicksTheClassOfTheCount) {
  const DelayCase& t = GetParam();
  const Delays d = PickDelays(t.count);
  EXPECT_EQ(d.base, t.wantBase);
  EXPECT_EQ(d.step, t.wantStep);
}

// Both bounds of every class are inclusive; below 100 the slowest class stays.
INSTANTIATE_TEST_SUITE_P(Timing, Calibration,
                         ::testing::Values(DelayCase{0, 10000, 1900}, DelayCase{99, 10000, 1900},
                                           DelayCase{100, 11500, 2100}, DelayCase{150, 11500, 2100},
                                           DelayCase{151, 12500, 2200}, DelayCase{200, 12500, 2200},
                                           DelayCase{201, 13500, 2300}, DelayCase{225, 13500, 2300},
                                           DelayCase{226, 14500, 2400}, DelayCase{275, 14500, 2400},
                                           DelayCase{276, 17500, 2700}, DelayCase{375, 17500, 2700},
                                           DelayCase{376, 21500, 3200},
                                           DelayCase{100000, 21500, 3200}));

class HeadlessCalibration : public ::testing::TestWithParam<double> {};

// Whatever the time of day, and so wherever the half second starts within a clock step, the
// headless PC counts about 250 and lands in the 226 to 275 class.
TEST_P(HeadlessCalibration, PicksTheMiddleClass) {
  PlayFixture f;
  f.pc.Advance(static_cast<int64_t>(GetParam() * 1e6));
  const int64_t start = f.pc.Now();
  CalibrateSpeed(f.z);
  EXPECT_EQ(f.z.game.delayBase, 14500);
  EXPECT_EQ(f.z.game.delayStep, 2400);
  // Half a second, up to the clock step that shows it.
  const double spent = static_cast<double>(f.pc.Now() - start) / 1e6;
  EXPECT_GE(spent, 0.49);
  EXPECT_LE(spent, 0.555);
}

INSTANTIATE_TEST_SUITE_P(Timing, HeadlessCalibration,
                         ::testing::Values(0.0, 0.001, 0.013, 0.027, 0.041, 0.0549, 3600.5));

class Levels : public ::testing::Test, protected PlayFixture {
 protected:
  // A palette list with the title's palette and one for each level: image k is followed by a
  // palette (of colours 1 to 255) whose colour 1 has the red level 10k.
  void BuildPaletteList() {
    auto& list = z.run.buffers.paletteList;
    size_t at = 0;
    for (int k = 1; k <= 6; ++k) {
      for (uint8_t b : {1, 0, 1, 0, 0}) list[at++] = b;  // a 1 x 1 image of colour 0
      for (uint8_t b : kPaletteTag) list[at++] = b;
      for (int i = 0; i < 768; ++i) list[at++] = static_cast<uint8_t>(i == 0 ? k * 10 : 0);
    }
    for (uint8_t b : kEndMarker) list[at++] = b;
  }
  std::vector<uint8_t> Region(int x1, int y1, int x2, int y2) const {
    std::vector<uint8_t> pixels;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        pixels.push_back(static_cast<uint8_t>(ReadPixel(z.screen, x, y)));
    return pixels;
  }
};

TEST_F(Levels, LevelUpShowsTheNewPictureAndPutsTheWellBackUnchanged) {
  ReadyToPlay();
  SetWell({"1......", "21..3.4", "2435124"});
  PlaceColumn(5, 2, {2, 3}, 2);           // whatever is in the well is kept, a falling column too
  FillBox(z.screen, 0, 0, 137, 199, 40);  // the old picture around the well
  constexpr ScreenBox frame = layout::kWellFrame;
  const std::vector<uint8_t> well = Region(frame.left, frame.top, frame.right, frame.bottom);
  z.game.dropInterval = 14500;
  z.game.delayStep = 2400;
  Key("Left", 0);
  LevelUp(z);
  EXPECT_EQ(z.game.level, 1);
  EXPECT_EQ(z.game.dropInterval, 12100);
  EXPECT_EQ(z.game.topLevelReached, 0);
  EXPECT_EQ(Region(frame.left, frame.top, frame.right, frame.bottom), well);
  // The old picture is gone (this level's picture is missing, so black), the credit is there,
  // and the panel says level 2.
  EXPECT_EQ(ReadPixel(z.screen, 130, 190), 0);
  bool credit = false;
  for (int x = 260; x < 300; ++x) credit = credit || ReadPixel(z.screen, x, 181) == 14;
  EXPECT_TRUE(credit);
  PlayFixture other;
  DrawText(other.z.screen, 12, 1, 2, 71, 34, "2");
  bool levelTwo = true;
  for (int y = 34; y < 50; ++y)
    for (int x = 71; x < 79; ++x)
      if (ReadPixel(other.z.screen, x, y) == 12)
        levelTwo = levelTwo && ReadPixel(z.screen, x, y) == 12;
  EXPECT_TRUE(levelTwo);
  EXPECT_EQ(pc.KeysWaiting(), 0);  // keys typed before the change are thrown away
}

TEST_F(Levels, TheTopLevelShrinksTheIntervalDownTo1000) {
  ReadyToPlay();
  SetWell({"12345.."});
  z.game.level = 4;
  z.game.delayStep = 2400;
  z.game.dropInterval = 14500 - 4 * 2400;
  const std::vector<uint8_t> screen(z.pc.VideoMemory(), z.pc.VideoMemory() + kScreenBytes);
  const int want[] = {2500, 1000, 1000};
  for (int w : want) {
    LevelUp(z);
    EXPECT_EQ(z.game.level, 4);
    EXPECT_EQ(z.game.topLevelReached, 1);
    EXPECT_EQ(z.game.dropInterval, w);
  }
  // The picture does not change at the top.
  EXPECT_EQ(std::vector<uint8_t>(z.pc.VideoMemory(), z.pc.VideoMemory() + kScreenBytes), screen);
}

TEST_F(Levels, SetLevelPaletteFadesInTheLevelsOwnPaletteAndStartsTheClock) {
  BuildPaletteList();
  for (int level = 0; level <= 4; ++level) {
    z.game.level = static_cast<int16_t>(level);
    pc.Advance(1'000'000);
    SetLevelPalette(z);
    EXPECT_EQ(pc.Palette()[3], (level + 2) * 10) << level;
    EXPECT_NEAR(z.game.levelStart, pc.Clock(), 0.06);  // within a clock step
  }
}

struct ClockCase {
  int startLevel;
  int topLevelReached;
  double secondsAgo;  // when the level's 150 seconds began
  int wantLevel;
  int wantInterval;
  bool wantClockRestarted;
};

class LevelClock : public ::testing::TestWithParam<ClockCase>, protected PlayFixture {};

// The level, the top level reached and how long ago the level began: they name the case in ctest.
void PrintTo(const ClockCase& c, std::ostream* os) {
  *os << "level " << c.startLevel << " top " << c.topLevelReached << " begun " << c.secondsAgo
      << " s ago";
}

// The level clock is tested once per column, at its spawn, and only more than 150 seconds
// count; at the top the clock is never restarted.
TEST_P(LevelClock, ChangesTheLevelOnlyAfter150Seconds) {
  const ClockCase& t = GetParam();
  ReadyToPlay(14500 - t.startLevel * 2400);
  pc.Advance(200'000'000);
  z.game.level = static_cast<int16_t>(t.startLevel);
  z.game.delayStep = 2400;
  z.game.topLevelReached = static_cast<int16_t>(t.topLevelReached);
  const double start = pc.Clock() - t.secondsAgo;
  z.game.levelStart = start;
  // Late enough to come after the level change, whose fade throws earlier keys away.
  Key("Esc", 3'000'000);
  EXPECT_EQ(PlayLoop(z), Next::GameOver);
  EXPECT_EQ(z.game.level, t.wantLevel);
  EXPECT_EQ(z.game.dropInterval, t.wantInterval);
  if (t.wantClockRestarted) {
    EXPECT_GT(z.game.levelStart, start + 140);
  } else {
    EXPECT_EQ(z.game.levelStart, start);
  }
}

INSTANTIATE_TEST_SUITE_P(Timing, LevelClock,
                         ::testing::Values(ClockCase{0, 0, 149.9, 0, 14500, false},
                                           ClockCase{0, 0, 150.2, 1, 12100, true},
                                           ClockCase{3, 0, 151, 4, 4900, true},
                                           // At the top every spawn shrinks the interval,
                                           // here over the columns of three seconds.
                                           ClockCase{4, 0, 151, 4, 1000, false},
                                           ClockCase{4, 1, 500, 4, 1000, false}));

}  // namespace
}  // namespace zoks
