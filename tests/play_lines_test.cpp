// Lines of three or more: how each line counts, the score by chain step and level, cells shared
// by two lines, the collapse, chains, the walls and the top row, and the fullest well.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/Layout.h"
#include "game/Play.h"
#include "tests/Fixtures.h"

namespace zoks {
namespace {

using test::CellX;
using test::CellY;
using test::PlayFixture;

struct ScanCase {
  const char* name;
  int level;
  int startScore;
  std::vector<std::string> well;
  int wantGain;
  int wantChains;
  std::vector<std::string> after;
};

class Scan : public ::testing::TestWithParam<ScanCase>, protected PlayFixture {};

// The case's name, so that ctest shows it instead of the bytes of the case.
void PrintTo(const ScanCase& c, std::ostream* os) {
  *os << c.name;
}

TEST_P(Scan, ClearsScoresAndCollapses) {
  const ScanCase& t = GetParam();
  z.game.level = static_cast<int16_t>(t.level);
  z.game.score = static_cast<int16_t>(t.startScore);
  SetWell(t.well);
  ScanLines(z);
  EXPECT_EQ(z.game.score, t.startScore + t.wantGain);
  EXPECT_EQ(z.scan.chainCount, t.wantChains);
  EXPECT_EQ(z.scan.linesFound, 0);  // the last pass found nothing
  EXPECT_EQ(WellRows(), Rows(t.after));
}

// A line of L cells is walked from each of its cells: L + (L - 1) + ... + 3 recorded cells, ten
// points each in the first pass at level 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, Scan,
    ::testing::Values(
        ScanCase{"RowOfThreeCounts3", 0, 0, {"2.111.2"}, 30, 1, {"2.....2"}},
        ScanCase{"RowOfFourCounts7", 0, 0, {"1111.2."}, 70, 1, {".....2."}},
        ScanCase{"RowOfFiveCounts12", 0, 0, {"3.22222"}, 120, 1, {"3......"}},
        ScanCase{"RowOfSixCounts18", 0, 0, {"444444."}, 180, 1, {}},
        ScanCase{"FullRowCounts25", 0, 0, {"5555555"}, 250, 1, {}},
        ScanCase{"FullColumnCounts75",
                 0,
                 0,
                 {"..3....", "..3....", "..3....", "..3....", "..3....", "..3....", "..3....",
                  "..3....", "..3....", "..3....", "..3....", "..3...."},
                 750,
                 1,
                 {}},
        ScanCase{"RisingDiagonalOfFour",
                 0,
                 0,
                 {"....1..", "...13..", "..124..", ".1235.."},
                 70,
                 1,
                 {".......", "....3..", "...24..", "..235.."}},
        ScanCase{"FallingDiagonalOfThree",
                 0,
                 0,
                 {"4......", "24.....", "314...."},
                 30,
                 1,
                 {".......", "2......", "31....."}},
        ScanCase{"LevelFourAddsTwenty", 4, 0, {"111...."}, 50, 1, {}},
        ScanCase{
            "NoLineLeavesEverything", 2, 40, {"1.1.1.1", "2211221"}, 0, 0, {"1.1.1.1", "2211221"}},
        ScanCase{"RunOfTwoNextToAWallCountsNothing", 0, 0, {".....33"}, 0, 0, {".....33"}},
        // The shared corner is flashed and cleared once but counts in both lines; the zok above
        // the vertical line falls exactly three cells.
        ScanCase{"CrossingLinesShareACell",
                 0,
                 0,
                 {"2......", "1......", "1......", "1114..."},
                 60,
                 1,
                 {".......", ".......", ".......", "2..4..."}},
        ScanCase{"VerticalClearCollapsesTheColumn",
                 0,
                 0,
                 {"..5....", "..4....", "..1....", "..1....", "..1....", "..3...."},
                 30,
                 1,
                 {"..5....", "..4....", "..3...."}},
        // The first pass clears the bottom 1s; the 2 and 3s above fall and make a row of 3s,
        // which the second pass clears with factors 9 and 4.
        ScanCase{"ChainScoresLess", 0, 0, {"233....", "1113..."}, 30 + 27, 2, {"2......"}},
        ScanCase{"ChainAtLevelTwo", 2, 0, {"233....", "1113..."}, 40 + 35, 2, {"2......"}},
        ScanCase{"TopRowClearMovesNothing",
                 0,
                 0,
                 {"111....", "234....", "452....", "234....", "452....", "234....", "452....",
                  "234....", "452....", "234....", "452....", "234...."},
                 30,
                 1,
                 {".......", "234....", "452....", "234....", "452....", "234....", "452....",
                  "234....", "452....", "234....", "452....", "234...."}},
        ScanCase{"ScoreStopsAtTheTopOfTwoBytes", 0, 32760, {"111...."}, 7, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChainStepCase {
  int chainBefore;
  int level;
  int wantChain;
  int wantGain;  // for a tally of 3
};

class ChainStep : public ::testing::TestWithParam<ChainStepCase>, protected PlayFixture {};

// The pass and the level, which name the case in ctest.
void PrintTo(const ChainStepCase& c, std::ostream* os) {
  *os << "after " << c.chainBefore << " passes at level " << c.level;
}

// The per-cell factor falls from 10 to 5 and the level bonus from 5 x Level to 0 over the
// passes of one landing; from the sixth pass on they stay.
TEST_P(ChainStep, ScoreFallsWithEveryPass) {
  const ChainStepCase& t = GetParam();
  SetWell({"111...."});
  z.game.level = static_cast<int16_t>(t.level);
  z.scan.chainCount = static_cast<int16_t>(t.chainBefore);
  z.scan.matchTally = 3;
  for (int k = 0; k < 3; ++k) {
    z.scan.matchX[size_t(k + 1)] = static_cast<int16_t>(CellX(k));
    z.scan.matchY[size_t(k + 1)] = static_cast<int16_t>(CellY(11));
  }
  ClearLines(z);
  EXPECT_EQ(z.scan.chainCount, t.wantChain);
  EXPECT_EQ(z.scan.clearCount, 3);
  EXPECT_EQ(z.scan.linesFound, 1);
  EXPECT_EQ(z.game.score, t.wantGain);
  EXPECT_EQ(WellRows(), Rows({}));
}

INSTANTIATE_TEST_SUITE_P(Lines, ChainStep,
                         ::testing::Values(ChainStepCase{0, 0, 1, 30}, ChainStepCase{0, 3, 1, 45},
                                           ChainStepCase{1, 3, 2, 27 + 12},
                                           ChainStepCase{2, 3, 3, 24 + 9},
                                           ChainStepCase{3, 3, 4, 21 + 6},
                                           ChainStepCase{4, 3, 5, 18 + 3},
                                           ChainStepCase{5, 3, 6, 15}, ChainStepCase{6, 4, 6, 15}));

class LineWalks : public ::testing::Test, protected PlayFixture {};

TEST_F(LineWalks, TheFrameIsNeverTakenForACell) {
  // Runs of two end at the walls; with the frame painted in their own colour, a walk that read
  // the frame would find three.
  const int colour = test::ProbeColour(3);
  constexpr ScreenBox frame = layout::kWellFrame;
  FillBox(z.screen, frame.left, frame.top, frame.right, frame.bottom, colour);
  FillBox(z.screen, well::kLeft, well::kTop, well::kLeft + well::kCell * well::kColumns - 1,
          well::kFloor - 1, 0);
  SetWell({"3.....3", ".3...33"});
  ScanLines(z);
  EXPECT_EQ(z.game.score, 0);
  EXPECT_EQ(z.scan.chainCount, 0);
}

TEST_F(LineWalks, ALandingWithoutLinesNeitherFlashesNorSounds) {
  SetWell({"1.2.3.4", "2121212"});
  const std::vector<uint8_t> before(z.pc.VideoMemory(), z.pc.VideoMemory() + kScreenBytes);
  const int64_t start = z.pc.Now();
  ScanLines(z);
  EXPECT_TRUE(z.pc.GetSpeaker().Requests().empty());
  EXPECT_EQ(std::vector<uint8_t>(z.pc.VideoMemory(), z.pc.VideoMemory() + kScreenBytes), before);
  EXPECT_EQ(z.pc.Now(), start);  // no wait either
}

TEST_F(LineWalks, AFlashSoundsFiveRisingTonesAndLeavesBlackMarksCleared) {
  SetWell({"..222.."});
  ScanLines(z);
  const auto& requests = z.pc.GetSpeaker().Requests();
  ASSERT_EQ(requests.size(), 5u);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(requests[size_t(k - 1)].frequency, 1000 * k);
    EXPECT_DOUBLE_EQ(requests[size_t(k - 1)].ticks, k / 10.0);
  }
  // Each turn waits for at least one clock step, so the tones never pile up.
  for (size_t k = 1; k < requests.size(); ++k) {
    EXPECT_GE(requests[k].atUs - requests[k - 1].atUs, 50'000);
  }
  EXPECT_EQ(WellRows(), Rows({}));
}

TEST_F(LineWalks, SoundOffKeepsTheSameTiming) {
  SetWell({"..222.."});
  const int64_t start = z.pc.Now();
  ScanLines(z);
  const int64_t withSound = z.pc.Now() - start;

  PlayFixture quiet;
  quiet.z.run.soundOn = -1;
  quiet.SetWell({"..222.."});
  // The same phase within a clock step, so both flashes wait alike.
  quiet.pc.Advance(start - quiet.pc.Now());
  ScanLines(quiet.z);
  EXPECT_TRUE(quiet.pc.GetSpeaker().Requests().empty());
  EXPECT_EQ(quiet.pc.Now() - start, withSound);
  EXPECT_EQ(quiet.WellRows(), WellRows());
}

TEST_F(LineWalks, TheFullestWellLosesNoEntry) {
  // Every cell of one colour: 7 columns of 75, 12 rows of 25, and on each diagonal direction
  // six lines of 7 and two each of 6, 5, 4 and 3 (230): 1285 recorded cells in one pass.
  std::vector<std::string> rows(12, "1111111");
  SetWell(rows);
  ScanLines(z);
  EXPECT_EQ(z.game.score, 12850);
  EXPECT_EQ(z.scan.chainCount, 1);
  EXPECT_EQ(WellRows(), Rows({}));
}

}  // namespace
}  // namespace zoks
