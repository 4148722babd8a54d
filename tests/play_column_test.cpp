// The falling column: sideways moves against the frame and the zoks, steps down to the floor
// and onto zoks, the hard drop with pending zoks, and the entry of pending zoks.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/Play.h"
#include "tests/Fixtures.h"

namespace zoks {
namespace {

using test::CellX;
using test::CellY;
using test::PlayFixture;

struct Column {
  int k, topRow;
  std::vector<int> colours;  // bottom first
  int entered;
};

struct MoveCase {
  const char* name;
  std::vector<std::string> well;  // before, without the column
  Column column;
  bool left;
  int wantK;                       // the column's well column afterwards
  int wantLanded;                  // Landed afterwards
  std::vector<std::string> after;  // the well afterwards, column included
};

class Moves : public ::testing::TestWithParam<MoveCase>, protected PlayFixture {};

// The case's name, so that ctest shows it instead of the bytes of the case.
void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

TEST_P(Moves, GoOnlyWhereEveryCoveredCellIsFree) {
  const MoveCase& t = GetParam();
  SetWell(t.well);
  PlaceColumn(t.column.k, t.column.topRow, t.column.colours, t.column.entered);
  if (t.left) {
    MoveLeft(z);
  } else {
    MoveRight(z);
  }
  EXPECT_EQ(z.column.columnX, CellX(t.wantK));
  EXPECT_EQ(z.column.columnY, CellY(t.column.topRow));
  EXPECT_EQ(z.column.landed, t.wantLanded);
  EXPECT_EQ(WellRows(), Rows(t.after));
  EXPECT_TRUE(ColumnImageMatchesScreen());
}

INSTANTIATE_TEST_SUITE_P(
    Column, Moves,
    ::testing::Values(
        MoveCase{"LeftWallRefuses", {}, {0, 10, {1}, 1}, true, 0, 0, {"1......", "......."}},
        MoveCase{"RightWallRefuses",
                 {},
                 {6, 9, {1, 2}, 2},
                 false,
                 6,
                 0,
                 {"......2", "......1", "......."}},
        MoveCase{"FreeCellsLetItGo",
                 {".......", ".......", ".......", "3......"},
                 {1, 8, {1, 2, 3}, 3},
                 true,
                 0,
                 1,
                 {"3......", "2......", "1......", "3......"}},
        MoveCase{"CellBesideTheTopZokBlocks",
                 {"..4....", ".......", ".......", "......."},
                 {3, 8, {1, 2, 3}, 3},
                 true,
                 3,
                 0,
                 {"..43...", "...2...", "...1...", "......."}},
        MoveCase{"CellBesideTheBottomZokBlocks",
                 {".......", ".......", "....5..", "......."},
                 {3, 8, {1, 2, 3}, 3},
                 false,
                 3,
                 0,
                 {"...3...", "...2...", "...15..", "......."}},
        MoveCase{"MoveOntoSupportLands",
                 {".......", "....5.."},
                 {3, 10, {1}, 1},
                 false,
                 4,
                 1,
                 {"....1..", "....5.."}},
        MoveCase{"RefusedMoveStillProbesBelow",
                 {"4......", ".1....."},
                 {1, 10, {2}, 1},
                 true,
                 1,
                 1,
                 {"42.....", ".1....."}},
        MoveCase{
            "RefusedMoveOnTheFloorLands", {"....3.."}, {5, 11, {2}, 1}, true, 5, 1, {"....32."}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FallCase {
  const char* name;
  std::vector<std::string> well;
  Column column;
  int wantSteps;  // steps until Landed
  int wantTopRow;
};

class Falls : public ::testing::TestWithParam<FallCase>, protected PlayFixture {};

void PrintTo(const FallCase& c, std::ostream* os) {
  *os << c.name;
}

TEST_P(Falls, StepDownUntilTheCellBelowIsTaken) {
  const FallCase& t = GetParam();
  SetWell(t.well);
  PlaceColumn(t.column.k, t.column.topRow, t.column.colours, t.column.entered);
  ProbeBelow(z);
  int steps = 0;
  while (z.column.landed == 0 && steps < 20) {
    StepDown(z);
    ++steps;
    EXPECT_TRUE(ColumnImageMatchesScreen());
  }
  EXPECT_EQ(steps, t.wantSteps);
  EXPECT_EQ(z.column.columnY, CellY(t.wantTopRow));
  // The column's zoks are where it came to rest and nowhere above.
  for (int j = 0; j < t.wantTopRow; ++j) EXPECT_EQ(CellColour(t.column.k, j), 0) << j;
  for (int e = 1; e <= t.column.entered; ++e) {
    EXPECT_TRUE(CellIs(t.column.k, t.wantTopRow + t.column.entered - e, t.column.colours[e - 1]));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Column, Falls,
    ::testing::Values(FallCase{"OneZokToTheFloor", {}, {3, 0, {1}, 1}, 11, 11},
                      FallCase{"ThreeZoksToTheFloor", {}, {0, 0, {1, 2, 3}, 3}, 9, 9},
                      FallCase{"OntoAZok", {"...5..."}, {3, 0, {2}, 1}, 10, 10},
                      FallCase{
                          "OntoAStack", {"..1....", "..2....", "..3...."}, {2, 2, {4, 5}, 2}, 5, 7},
                      FallCase{"AlreadyResting", {"...4..."}, {3, 10, {2}, 1}, 0, 10}),
    [](const auto& info) { return std::string(info.param.name); });

class ColumnOps : public ::testing::Test, protected PlayFixture {};

TEST_F(ColumnOps, TheFloorAloneLandsAColumnInTheBottomRow) {
  // The pixel under the bottom row lies on the frame; a hole in the frame there changes nothing.
  FillBox(z.screen, CellX(2), 192, CellX(2) + 14, 199, 0);
  PlaceColumn(2, 10, {1}, 1);
  ProbeBelow(z);
  EXPECT_EQ(z.column.landed, 0);
  StepDown(z);
  EXPECT_EQ(z.column.landed, 1);
}

TEST_F(ColumnOps, ProbeBelowNeverFreesALandedColumn) {
  PlaceColumn(3, 0, {1}, 1);
  z.column.landed = 1;
  ProbeBelow(z);
  EXPECT_EQ(z.column.landed, 1);
}

TEST_F(ColumnOps, HardDropStacksPendingZoksOnTopInColourOrder) {
  SetWell({"...2..."});
  PlaceColumn(3, 0, {1, 3, 4, 5}, 1);
  HardDrop(z);
  EXPECT_EQ(z.column.landed, 1);
  EXPECT_EQ(z.column.pendingZoks, 0);
  EXPECT_EQ(z.column.enteredZoks, 4);
  // It rests on row 10, and each pending zok adds a cell on top.
  EXPECT_EQ(z.column.columnY, CellY(10) - 3 * 15);
  EXPECT_EQ(WellRows(), Rows({"...5...", "...4...", "...3...", "...1...", "...2..."}));
  EXPECT_TRUE(ColumnImageMatchesScreen());
}

TEST_F(ColumnOps, HardDropOverAnEmptyColumnReachesTheFloor) {
  PlaceColumn(5, 2, {2, 3}, 2);
  HardDrop(z);
  EXPECT_EQ(z.column.columnY, well::kFloor - 30);
  EXPECT_EQ(WellRows(), Rows({".....3.", ".....2."}));
  EXPECT_TRUE(ColumnImageMatchesScreen());
}

TEST_F(ColumnOps, HardDropNeverGoesAboveTheTopRow) {
  // The column was moved beside the middle into a well column with two free cells: only one of
  // its three pending zoks fits; the others stay pending and nothing is drawn on the frame.
  SetWell({".......", ".......", "1......", "2......", "1......", "2......", "1......", "2......",
           "1......", "2......", "1......", "2......"});
  PlaceColumn(0, 0, {3, 4, 5, 3}, 1);
  const std::vector<uint8_t> before(z.pc.VideoMemory(), z.pc.VideoMemory() + kScreenBytes);
  HardDrop(z);
  EXPECT_EQ(z.column.landed, 1);
  EXPECT_EQ(z.column.columnY, CellY(0));
  EXPECT_EQ(z.column.enteredZoks, 2);
  EXPECT_EQ(z.column.pendingZoks, 2);
  EXPECT_TRUE(ColumnImageMatchesScreen());
  EXPECT_EQ(WellRows()[0], "4......");
  EXPECT_EQ(WellRows()[1], "3......");
  for (int y = 0; y < well::kTop; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      ASSERT_EQ(z.pc.VideoMemory()[y * kScreenWidth + x], before[size_t(y * kScreenWidth + x)])
          << x << "," << y;
    }
  }
}

TEST_F(ColumnOps, EnterNextZokGrowsTheColumnUpward) {
  PlaceColumn(3, 1, {2, 5, 1}, 1);
  EnterNextZok(z);
  EXPECT_EQ(z.column.columnY, CellY(0));
  EXPECT_EQ(z.column.enteredZoks, 2);
  EXPECT_EQ(z.column.pendingZoks, 1);
  EXPECT_EQ(WellRows(), Rows({"...5...", "...2...", ".......", ".......", ".......", ".......",
                              ".......", ".......", ".......", ".......", ".......", "......."}));
  EXPECT_TRUE(ColumnImageMatchesScreen());
}

}  // namespace
}  // namespace zoks
