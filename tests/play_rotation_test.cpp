// Colour rotation: with zoks pending it works on the colour list, with all entered on the
// screen's pixels; either way the bottom colour moves to the top.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/Play.h"
#include "tests/Fixtures.h"

namespace zoks {
namespace {

using test::PlayFixture;

struct RotationCase {
  const char* name;
  std::vector<int> colours;  // bottom first
  int entered;
  int turns;
  std::vector<int> wantShown;    // the entered zoks on screen afterwards, bottom first
  std::vector<int> wantColours;  // ColumnColours 1 to ColumnLength afterwards
};

class Rotation : public ::testing::TestWithParam<RotationCase>, protected PlayFixture {};

// The case's name, so that ctest shows it instead of the bytes of the case.
void PrintTo(const RotationCase& c, std::ostream* os) {
  *os << c.name;
}

TEST_P(Rotation, BottomColourGoesToTheTop) {
  const RotationCase& t = GetParam();
  constexpr int kK = 3, kTop = 4;
  PlaceColumn(kK, kTop, t.colours, t.entered);
  for (int i = 0; i < t.turns; ++i) RotateColumn(z);

  const ColumnState& c = z.column;
  EXPECT_EQ(c.columnX, test::CellX(kK));
  EXPECT_EQ(c.columnY, test::CellY(kTop));
  EXPECT_EQ(c.enteredZoks, t.entered);
  EXPECT_EQ(c.pendingZoks, static_cast<int>(t.colours.size()) - t.entered);
  EXPECT_EQ(c.landed, 0);
  EXPECT_TRUE(ColumnImageMatchesScreen());
  for (size_t e = 0; e < t.wantShown.size(); ++e) {
    EXPECT_TRUE(CellIs(kK, kTop + t.entered - 1 - static_cast<int>(e), t.wantShown[e])) << e;
  }
  // Nothing else in the well changed.
  EXPECT_EQ(CellColour(kK, kTop - 1), 0);
  EXPECT_EQ(CellColour(kK, kTop + t.entered), 0);
  if (!t.wantColours.empty()) {
    for (size_t i = 0; i < t.wantColours.size(); ++i)
      EXPECT_EQ(c.columnColours[i + 1], t.wantColours[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Column, Rotation,
    ::testing::Values(
        RotationCase{"OneZokStaysAsItIs", {4}, 1, 1, {4}, {}},
        RotationCase{"TwoWithOnePendingSwapVisibleAndPending", {1, 2}, 1, 1, {2}, {2, 1}},
        RotationCase{"ThreeEnteredOnce", {1, 2, 3}, 3, 1, {2, 3, 1}, {}},
        RotationCase{"ThreeEnteredThriceIsBackAsItWas", {1, 2, 3}, 3, 3, {1, 2, 3}, {}},
        RotationCase{"TwoEnteredOnce", {5, 4}, 2, 1, {4, 5}, {}},
        RotationCase{"FourEnteredOnce", {1, 2, 3, 4}, 4, 1, {2, 3, 4, 1}, {}},
        RotationCase{"ThreeWithTwoPendingOnce", {1, 2, 3}, 1, 1, {2}, {2, 3, 1}},
        RotationCase{"FourWithOnePendingOnce", {1, 2, 3, 4}, 3, 1, {2, 3, 4}, {2, 3, 4, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

class RotationThenEntry : public ::testing::Test, protected PlayFixture {};

TEST_F(RotationThenEntry, PendingZoksEnterInTheRotatedOrder) {
  // A visible, B and C pending; one turn shows B, and once both others have entered the column
  // reads B, C, A from the bottom, as a turn of the whole column would have made it.
  PlaceColumn(3, 1, {1, 2, 3}, 1);
  RotateColumn(z);
  EXPECT_TRUE(CellIs(3, 1, 2));
  // The column steps down and the next zok enters, twice.
  StepDown(z);
  EnterNextZok(z);
  StepDown(z);
  EnterNextZok(z);
  EXPECT_EQ(z.column.pendingZoks, 0);
  EXPECT_TRUE(CellIs(3, 3, 2));
  EXPECT_TRUE(CellIs(3, 2, 3));
  EXPECT_TRUE(CellIs(3, 1, 1));
  EXPECT_TRUE(ColumnImageMatchesScreen());
}

}  // namespace
}  // namespace zoks
