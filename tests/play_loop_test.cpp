// The play loop on a headless PC: the lock window, the spawn with its preview, clamps and room
// probe, which passes count, scripted columns, the fall speed and a whole game to a full well.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/Play.h"
#include "gfx/KeyReader.h"
#include "tests/Fixtures.h"

namespace zoks {
namespace {

using test::CellX;
using test::CellY;
using test::PlayFixture;

constexpr int64_t kMs = 1000;

// --- The lock window -------------------------------------------------------------------------

struct LockCase {
  const char* name;
  std::vector<std::string> well;  // the column rests on the 5 in the middle of the bottom row
  const char* key;                // typed 50 ms into the window, or nullptr
  int wantK;
  int wantLanded;
  int wantLastKey;
};

class LockWindow : public ::testing::TestWithParam<LockCase>, protected PlayFixture {};

// The case's name, so that ctest shows it instead of the bytes of the case.
void PrintTo(const LockCase& c, std::ostream* os) {
  *os << c.name;
}

TEST_P(LockWindow, AllowsOneSidewaysMove) {
  const LockCase& t = GetParam();
  SetWell(t.well);
  PlaceColumn(3, 10, {1}, 1);
  ProbeBelow(z);
  ASSERT_EQ(z.column.landed, 1);
  if (t.key) Key(t.key, 50 * kMs);
  const double before = pc.Clock();
  const int64_t start = pc.Now();
  LockDelay(z);
  const int64_t spent = pc.Now() - start;
  EXPECT_EQ(z.column.columnX, CellX(t.wantK));
  EXPECT_EQ(z.column.landed, t.wantLanded);
  EXPECT_EQ(z.game.lastKey, t.wantLastKey);
  EXPECT_EQ(z.run.soundOn, 1);
  EXPECT_TRUE(ColumnImageMatchesScreen());
  const bool moved =
      t.wantK != 3 || (t.key && (std::string(t.key) == "Left" || std::string(t.key) == "Right"));
  if (moved) {
    EXPECT_LT(spent, 60 * kMs);  // the move ends the window at once
  } else {
    EXPECT_GE(pc.Clock() - before, 0.2);
    EXPECT_LT(spent, 250 * kMs);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Play, LockWindow,
    ::testing::Values(LockCase{"NoKeyLocks", {"...5..."}, nullptr, 3, 1, 0},
                      LockCase{"MoveWithRoomBelowFallsOn", {"...5..."}, "Left", 2, 0, 4},
                      LockCase{"BlockedMoveLocks", {"..2....", "...5..."}, "Left", 3, 1, 4},
                      LockCase{"MoveOntoSupportLocks", {"...55.."}, "Right", 4, 1, 6},
                      LockCase{"SoundKeyIsIgnored", {"...5..."}, "S", 3, 1, 0},
                      LockCase{"RotateKeyIsIgnored", {"...5..."}, "Space", 3, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class LockWindowKeys : public ::testing::Test, protected PlayFixture {};

TEST_F(LockWindowKeys, EscIsDiscardedButStaysInLastKey) {
  SetWell({"...5..."});
  PlaceColumn(3, 10, {1}, 1);
  ProbeBelow(z);
  // Esc held down through the whole window: the last key read is Esc.
  for (int64_t t = 0; t < 400 * kMs; t += kMs) Key("Esc", t);
  LockDelay(z);
  EXPECT_EQ(z.column.landed, 1);
  EXPECT_EQ(z.column.columnX, CellX(3));
  EXPECT_EQ(z.game.lastKey, keycode::kEsc);
}

TEST_F(LockWindowKeys, AtMostOneMovePerWindow) {
  PlaceColumn(3, 11, {1}, 1);
  ProbeBelow(z);
  Key("Left", 20 * kMs);
  Key("Left", 40 * kMs);
  LockDelay(z);
  EXPECT_EQ(z.column.columnX, CellX(2));
  EXPECT_EQ(z.column.landed, 1);  // on the floor
}

// --- Spawning --------------------------------------------------------------------------------

struct SpawnCase {
  int firstTakenRow;  // the middle column is full from this row down; 12: empty
  bool wantSpawn;
  int wantFreeCells;
  int wantLength;
};

class Spawn : public ::testing::TestWithParam<SpawnCase>, protected PlayFixture {};

// How full the middle column is, which names the case in ctest.
void PrintTo(const SpawnCase& c, std::ostream* os) {
  *os << "middle column full from row " << c.firstTakenRow;
}

TEST_P(Spawn, ProbesTheRoomAndClampsTheColumn) {
  const SpawnCase& t = GetParam();
  for (int j = t.firstTakenRow; j < well::kRows; ++j) PutZok(3, j, j % 2 ? 2 : 5);
  ReadyToPlay();
  ForceNextColumn({1, 2, 3, 4});
  z.game.level = 3;  // four-zok columns may follow
  const bool spawned = SpawnColumn(z);
  EXPECT_EQ(spawned, t.wantSpawn);
  EXPECT_EQ(z.game.freeCells, t.wantFreeCells);

  // The preview of the next column is drawn either way: bottom zok in the lowest cell, the
  // box's own background below the last one.
  const int n = z.game.nextCount;
  ASSERT_GE(n, 2);
  ASSERT_LE(n, 4);
  for (int i = 1; i <= n; ++i) {
    const int y = 15 * n - 3 - 15 * (i - 1);
    EXPECT_EQ(ReadPixel(z.screen, 290, y), test::ProbeColour(z.game.nextColours[size_t(i)]));
    EXPECT_EQ(ReadPixel(z.screen, 283, y), 6);  // a zok's corner shows the box's colour 6
  }
  for (int y = 15 * n + 12; y <= 71; ++y) {
    EXPECT_EQ(ReadPixel(z.screen, 283, y), PlayFixture::kPreviewColour) << y;
  }
  if (!spawned) return;

  const ColumnState& c = z.column;
  EXPECT_EQ(c.columnLength, t.wantLength);
  EXPECT_EQ(c.enteredZoks, 1);
  EXPECT_EQ(c.pendingZoks, t.wantLength - 1);
  EXPECT_EQ(c.columnX, well::kSpawnX);
  EXPECT_EQ(c.columnY, well::kTop);
  EXPECT_EQ(c.landed, 0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(c.columnColours[size_t(i)], i);
  EXPECT_TRUE(CellIs(3, 0, 1));
  EXPECT_TRUE(ColumnImageMatchesScreen());
}

INSTANTIATE_TEST_SUITE_P(Play, Spawn,
                         ::testing::Values(SpawnCase{12, true, 11, 4}, SpawnCase{5, true, 5, 4},
                                           SpawnCase{4, true, 4, 3}, SpawnCase{3, true, 3, 2},
                                           SpawnCase{2, true, 2, 1}, SpawnCase{1, false, 1, 0},
                                           SpawnCase{0, false, 0, 0}));

class SpawnDraws : public ::testing::Test, protected PlayFixture {
 protected:
  // Spawns `count` columns in an empty middle column at the level, and gives the lengths of
  // the spawned columns and of the previews.
  std::pair<std::set<int>, std::set<int>> Spawns(int level, int count, bool firstEachTime) {
    ReadyToPlay();
    z.game.level = static_cast<int16_t>(level);
    std::set<int> lengths, nexts;
    for (int i = 0; i < count; ++i) {
      if (firstEachTime) z.game.firstColumn = 1;
      EXPECT_TRUE(SpawnColumn(z));
      // The first column of a game is of its own kind.
      if (firstEachTime || i > 0) lengths.insert(z.column.columnLength);
      nexts.insert(z.game.nextCount);
      for (int e = 1; e <= z.column.columnLength; ++e) {
        const int colour = z.column.columnColours[size_t(e)];
        EXPECT_TRUE(colour >= 1 && colour <= 5);
        EXPECT_NE(colour, z.column.columnColours[size_t(e - 1)]);
      }
      for (int e = 1; e <= z.game.nextCount; ++e) {
        EXPECT_NE(z.game.nextColours[size_t(e)], z.game.nextColours[size_t(e - 1)]);
      }
      ClearCell(3, 0);
    }
    return {lengths, nexts};
  }
};

TEST_F(SpawnDraws, LowLevelsFollowWithAtMostThree) {
  const auto [lengths, nexts] = Spawns(2, 200, false);
  EXPECT_EQ(nexts, (std::set<int>{2, 3}));
  EXPECT_EQ(*lengths.rbegin(), 3);
}

TEST_F(SpawnDraws, HighLevelsFollowWithUpToFour) {
  const auto [lengths, nexts] = Spawns(3, 200, false);
  EXPECT_EQ(nexts, (std::set<int>{2, 3, 4}));
  EXPECT_EQ(lengths, (std::set<int>{2, 3, 4}));
}

TEST_F(SpawnDraws, TheFirstColumnMayHaveFourAtAnyLevel) {
  const auto [lengths, nexts] = Spawns(0, 200, true);
  EXPECT_EQ(lengths, (std::set<int>{2, 3, 4}));
  EXPECT_EQ(z.game.firstColumn, -1);
}

// --- Passes and keys -------------------------------------------------------------------------

struct PassCase {
  const char* key;
  int wantCounted;
};

class Passes : public ::testing::TestWithParam<PassCase>, protected PlayFixture {};

// The key, which names the case in ctest.
void PrintTo(const PassCase& c, std::ostream* os) {
  *os << "key " << c.key;
}

// Only a hard drop's pass does not count toward the next step; keys that do nothing count.
TEST_P(Passes, CountTowardTheNextStep) {
  const PassCase& t = GetParam();
  // Without the cost of drawing, every moment of this test falls on a whole polling pass.
  pc.SetVideoByteCost(0);
  ReadyToPlay(30000);  // no automatic step in this test
  ForceNextColumn({1, 2});
  int before = -1, after = -1;
  const int64_t at = pc.Now() + 20 * kMs;
  pc.ScheduleKey(at, KeyOf(t.key));
  pc.ScheduleAction(at, [&](HeadlessPc&) { before = z.run.dropCounter; });
  pc.ScheduleAction(at + 1, [&](HeadlessPc&) { after = z.run.dropCounter; });
  Key("Esc", 600 * kMs);
  EXPECT_EQ(PlayLoop(z), Next::GameOver);
  EXPECT_EQ(z.game.lastKey, keycode::kEsc);
  EXPECT_GT(before, 0);
  EXPECT_EQ(after - before, t.wantCounted);
}

INSTANTIATE_TEST_SUITE_P(Play, Passes,
                         ::testing::Values(PassCase{"Down", 0}, PassCase{"Left", 1},
                                           PassCase{"Right", 1}, PassCase{"Space", 1},
                                           PassCase{"Up", 1}, PassCase{"F1", 1}, PassCase{"x", 1},
                                           PassCase{"s", 1}));

struct ScriptCase {
  const char* name;
  std::vector<std::string> well;
  std::vector<std::pair<const char*, int>> keys;  // key, milliseconds after the start
  int stopMs;
  std::vector<std::string> wantRows;  // rows 1 to 11 when the PC is switched off
};

class Scripted : public ::testing::TestWithParam<ScriptCase>, protected PlayFixture {};

// The case's name, so that ctest shows it instead of the bytes of the case.
void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.name;
}

// A four-zok column (1, 2, 3, 4 from the bottom) spawns; the keys play it; the PC is switched
// off while the next column waits in the top row.
TEST_P(Scripted, PlaysTheColumn) {
  const ScriptCase& t = GetParam();
  SetWell(t.well);
  ReadyToPlay();
  ForceNextColumn({1, 2, 3, 4});
  for (const auto& [key, ms] : t.keys) Key(key, ms * kMs);
  pc.SetPowerOffAt(pc.Now() + t.stopMs * kMs);
  EXPECT_THROW(PlayLoop(z), PowerOff);
  std::vector<std::string> rows = WellRows();
  // The next column has spawned in the middle of the top row, and nothing else is there.
  EXPECT_EQ(z.column.columnX, well::kSpawnX);
  EXPECT_TRUE(CellIs(3, 0, z.column.columnColours[1]));
  rows[0][3] = '.';
  EXPECT_EQ(rows[0], ".......");
  rows.erase(rows.begin());
  EXPECT_EQ(rows, t.wantRows);
}

INSTANTIATE_TEST_SUITE_P(
    Play, Scripted,
    ::testing::Values(
        ScriptCase{"DropBringsEveryPendingZok",
                   {},
                   {{"Down", 10}},
                   500,
                   {".......", ".......", ".......", ".......", ".......", ".......", ".......",
                    "...4...", "...3...", "...2...", "...1..."}},
        ScriptCase{"RotateThenDrop",
                   {},
                   {{"Space", 10}, {"Down", 20}},
                   500,
                   {".......", ".......", ".......", ".......", ".......", ".......", ".......",
                    "...1...", "...4...", "...3...", "...2..."}},
        ScriptCase{"MoveTwiceThenDrop",
                   {},
                   {{"Right", 10}, {"6", 20}, {"Down", 30}},
                   500,
                   {".......", ".......", ".......", ".......", ".......", ".......", ".......",
                    ".....4.", ".....3.", ".....2.", ".....1."}},
        // Moved aside onto a stack with one free cell under it, the column lands by its next
        // step before any pending zok has entered: those never come in.
        ScriptCase{"LandingAsideLosesPendingZoks",
                   {".......", ".......", "..3....", "..5....", "..3....", "..5....", "..3....",
                    "..5....", "..3....", "..5....", "..3....", "..5...."},
                   {{"Left", 10}},
                   1000,
                   {"..1....", "..3....", "..5....", "..3....", "..5....", "..3....", "..5....",
                    "..3....", "..5....", "..3....", "..5...."}},
        // The column falls on by itself, its zoks entering one per step, and lands on the floor.
        ScriptCase{"FallsAndGrowsToTheFloor",
                   {},
                   {},
                   11 * 580 + 400,
                   {".......", ".......", ".......", ".......", ".......", ".......", ".......",
                    "...4...", "...3...", "...2...", "...1..."}}),
    [](const auto& info) { return std::string(info.param.name); });

class Game : public ::testing::Test, protected PlayFixture {};

TEST_F(Game, EscAndCapitalKEndTheGameAtOnce) {
  for (const char* key : {"Esc", "K"}) {
    PlayFixture f;
    f.ReadyToPlay();
    f.Key(key, 100 * kMs);
    const int64_t start = f.pc.Now();
    EXPECT_EQ(PlayLoop(f.z), Next::GameOver);
    EXPECT_EQ(f.z.game.lastKey, keycode::kEsc);
    EXPECT_LT(f.pc.Now() - start, 101 * kMs);
  }
}

TEST_F(Game, TheSoundKeyTogglesDuringTheFallAndCarriesOver) {
  struct Round {
    std::vector<const char*> keys;
    int wantSoundOn;
  };
  // Twice leaves the sound on; once switches it off, and it stays off in the next game.
  const Round rounds[] = {{{"s", "S"}, 1}, {{"S"}, -1}, {{}, -1}, {{"s"}, 1}};
  for (const Round& r : rounds) {
    SetWell({});
    ReadyToPlay();
    int64_t at = 50 * kMs;
    for (const char* key : r.keys) Key(key, at += 10 * kMs);
    Key("Esc", 200 * kMs);
    EXPECT_EQ(PlayLoop(z), Next::GameOver);
    EXPECT_EQ(z.run.soundOn, r.wantSoundOn);
  }
}

TEST_F(Game, ColumnsFallACellEveryCalibratedInterval) {
  // As a game start does: calibrate, then the interval of level 0 (shown as level 1).
  CalibrateSpeed(z);
  ReadyToPlay(z.game.delayBase - z.game.delayStep * z.game.level);
  ASSERT_EQ(z.game.dropInterval, 14500);
  // The column's bottom edge, sampled every millisecond of simulated time.
  std::vector<int64_t> stepTimes;
  int lastBottom = -1;
  for (int64_t t = 0; t < 5'000 * kMs; t += kMs) {
    pc.ScheduleAction(pc.Now() + t, [&](HeadlessPc& p) {
      const int bottom = z.column.columnY + 15 * z.column.enteredZoks;
      if (lastBottom >= 0 && bottom != lastBottom) stepTimes.push_back(p.Now());
      lastBottom = bottom;
    });
  }
  pc.SetPowerOffAt(pc.Now() + 5'000 * kMs);
  EXPECT_THROW(PlayLoop(z), PowerOff);
  ASSERT_GE(stepTimes.size(), 7u);
  for (size_t i = 1; i < stepTimes.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(stepTimes[i] - stepTimes[i - 1]) / 1e6, 0.58, 0.003) << i;
  }
}

TEST_F(Game, RunsFromTheFirstColumnToAFullWell) {
  ReadyToPlay();
  // Never longer than half an hour of play; a game without keys fills the middle much sooner.
  pc.SetPowerOffAt(pc.Now() + 1'800'000 * kMs);
  const int64_t start = pc.Now();
  EXPECT_EQ(PlayLoop(z), Next::GameOver);
  EXPECT_NE(z.game.lastKey, keycode::kEsc);
  EXPECT_LE(z.game.freeCells, 1);
  EXPECT_NE(CellColour(3, 1), 0);
  // Every landed column played its note; at most four zoks each, so at least three columns
  // filled the eleven probed cells.
  const auto& requests = pc.GetSpeaker().Requests();
  const auto notes = std::count_if(requests.begin(), requests.end(), [](const SoundRequest& r) {
    return r.isMusic && r.music == "Mbt120o2l16";
  });
  EXPECT_GE(notes, 3);
  // Each of them fell for at least five cells' time in all.
  EXPECT_GT(pc.Now() - start, 5 * 580 * kMs);
}

}  // namespace
}  // namespace zoks
