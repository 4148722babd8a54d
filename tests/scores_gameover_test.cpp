// The game-over sequence: the fill with one zok from the top and the bottom, the rising tones,
// the words, and which screen follows with which best score.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/Flow.h"
#include "gfx/Text.h"
#include "scores/Scores.h"
#include "tests/scores_fixture.h"

namespace zoks::test {
namespace {

constexpr int kGarbage = 99;

// The words and their shadows cover this box; every other pixel of the well shows the fill.
bool UnderWords(int x, int y) {
  return x >= 165 && x <= 230 && y >= 88 && y <= 123;
}

// True when every pixel of cell (k, j) outside the words is zok c.
bool CellFilledWith(const Frame& f, int k, int j, int c) {
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) {
      const int sx = CellX(k) + x, sy = CellY(j) + y;
      if (!UnderWords(sx, sy) && Pixel(f, sx, sy) != ZokPixel(c, x, y)) return false;
    }
  }
  return true;
}
bool CellUntouched(const Frame& f, int k, int j) {
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) {
      if (Pixel(f, CellX(k) + x, CellY(j) + y) != kGarbage) return false;
    }
  }
  return true;
}

struct GameOverFixture : ScoresFixture {
  GameOverFixture() {
    // Whatever the well held is covered.
    FillBox(z.screen, 146, 12, 250, 191, kGarbage);
    PutZok(3, 0, 2);
  }
  // The fill image the sequence will choose: the next random number of an identically
  // seeded PC.
  static int ExpectedFillImage() {
    HeadlessPc twin;
    twin.FixSeed(12345);
    twin.Randomize(0);
    return static_cast<int>(std::floor(5 * twin.Random())) + 1;
  }
};

// Runs the sequence ended with Esc, watching the screen every millisecond: the first time the
// p-th tone has been started, the cells of pass p are drawn too (drawing calls no platform
// service in between), so shot p shows the well after pass p.
struct WatchedRun {
  std::map<size_t, Frame> afterTone;
  Frame end{};
  Next next = Next::End;
};
WatchedRun RunWatched(GameOverFixture& f) {
  WatchedRun run;
  // Drawing takes no time here, so the first frame after a tone shows its pass whole.
  f.pc.SetVideoByteCost(0);
  std::function<void()> watch = [&] {
    const size_t tones = f.pc.GetSpeaker().Requests().size();
    if (tones > 0 && !run.afterTone.count(tones)) run.afterTone[tones] = f.Snapshot();
    f.At(1000, watch);
  };
  f.At(0, watch);
  f.z.game.lastKey = 27;
  run.next = GameOver(f.z);
  run.end = f.Snapshot();
  return run;
}

TEST(GameOver, FillsEveryCellWithOneZokInRowPairsClosingIn) {
  GameOverFixture f;
  const WatchedRun run = RunWatched(f);
  EXPECT_EQ(run.next, Next::LevelSelect);

  const int n = GameOverFixture::ExpectedFillImage();
  for (int j = 0; j < well::kRows; ++j) {
    for (int k = 0; k < well::kColumns; ++k) {
      EXPECT_TRUE(CellFilledWith(run.end, k, j, n)) << "cell " << k << ", " << j;
    }
  }
  // The rows of pass p are 12 + 15 (p - 1) and the one mirrored about the middle.
  const int pairs[6][2] = {{12, 177}, {27, 162}, {42, 147}, {57, 132}, {72, 117}, {87, 102}};
  ASSERT_EQ(run.afterTone.size(), 6u);
  for (size_t p = 1; p <= 6; ++p) {
    const Frame& shot = run.afterTone.at(p);
    for (int j = 0; j < well::kRows; ++j) {
      const int y = CellY(j);
      bool filledByNow = false;
      for (size_t q = 0; q < p; ++q) filledByNow |= y == pairs[q][0] || y == pairs[q][1];
      for (int k = 0; k < well::kColumns; ++k) {
        if (filledByNow) {
          EXPECT_TRUE(CellFilledWith(shot, k, j, n)) << "pass " << p << " row y " << y;
        } else if (k != 3 || j != 0) {
          EXPECT_TRUE(CellUntouched(shot, k, j)) << "pass " << p << " row y " << y;
        }
      }
    }
  }
}

TEST(GameOver, WritesGameOverInThreeLayersOverTheFill) {
  GameOverFixture f;
  const WatchedRun run = RunWatched(f);
  ASSERT_EQ(run.afterTone.count(6), 1u);
  // The filled well with the words drawn on it: colour-1 shadows two pixels down and right,
  // black shadows one pixel, the yellow faces on top.
  Frame want = run.afterTone.at(6);
  Screen scratch;
  for (int r = 0; r < kScreenHeight; ++r) scratch.rowTable[r] = static_cast<uint16_t>(r * 320);
  scratch.target = want.data();
  DrawText(scratch, 1, 2, 2, 167, 90, "GAME");
  DrawText(scratch, 1, 2, 2, 167, 108, "OVER");
  DrawText(scratch, 0, 2, 2, 166, 89, "GAME");
  DrawText(scratch, 0, 2, 2, 166, 107, "OVER");
  DrawText(scratch, 14, 2, 2, 165, 88, "GAME");
  DrawText(scratch, 14, 2, 2, 165, 106, "OVER");
  EXPECT_TRUE(want == run.end);
  // All three layers show.
  for (const int colour : {0, 1, 14}) EXPECT_GT(f.CountColour(colour, 165, 88, 230, 123), 0);
}

TEST(GameOver, PassTonesRiseAndSilenceKeepsTheTiming) {
  int64_t duration[2] = {};
  for (const int16_t soundOn : {int16_t{1}, int16_t{-1}}) {
    GameOverFixture f;
    f.z.run.soundOn = soundOn;
    f.z.game.lastKey = 27;
    const int64_t start = f.pc.Now();
    GameOver(f.z);
    duration[soundOn == 1 ? 0 : 1] = f.pc.Now() - start;
    const auto& requests = f.pc.GetSpeaker().Requests();
    if (soundOn == 1) {
      ASSERT_EQ(requests.size(), 6u);
      for (size_t p = 1; p <= 6; ++p) {
        EXPECT_EQ(requests[p - 1].frequency, static_cast<int>(1000 * p));
        EXPECT_DOUBLE_EQ(requests[p - 1].ticks, static_cast<double>(p) / 10);
      }
    } else {
      EXPECT_TRUE(requests.empty());
    }
  }
  EXPECT_EQ(duration[0], duration[1]);
  // Six passes of more than 0.05 s each, then a hold of more than 2 s.
  EXPECT_GT(duration[0], 2'300'000);
  EXPECT_LT(duration[0], 2'600'000);
}

TEST(GameOver, EscSkipsTheBoardAndOnlyAStrictlyHigherScoreRaisesTheBest) {
  using Scores = std::array<int16_t, 6>;
  const Scores unchanged = {500, 400, 300, 200, 100, 0};
  const struct Case {
    int16_t lastKey;
    int16_t score;
    int16_t best;
    int16_t bestAfter;
    Next next;
    Scores table;  // the game is ranked before the fill, unless left with Esc
    int entry;
  } cases[] = {
      {27, 900, 100, 100, Next::LevelSelect, unchanged, 0},  // a game left with Esc: never
      {0, 900, 100, 900, Next::ScoreBoard, {900, 500, 400, 300, 200, 100}, 1},
      {0, 100, 100, 100, Next::ScoreBoard, unchanged, 0},  // equal is not enough
      {0, 0, 0, 0, Next::ScoreBoard, unchanged, 0},
      {0, -5, 0, 0, Next::ScoreBoard, unchanged, 0},
      {0, 5, -3, 5, Next::ScoreBoard, unchanged, 0},  // signed comparison
      {4, 450, 100, 450, Next::ScoreBoard, {500, 450, 400, 300, 200, 100}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "lastKey " << c.lastKey << " score " << c.score);
    GameOverFixture f;
    f.SetTable({500, 400, 300, 200, 100}, {"a", "b", "c", "d", "e"});
    f.z.game.lastKey = c.lastKey;
    f.z.game.score = c.score;
    f.z.run.bestScore = c.best;
    EXPECT_EQ(GameOver(f.z), c.next);
    EXPECT_EQ(f.z.run.bestScore, c.bestAfter);
    EXPECT_EQ(f.Scores(), c.table);
    if (c.entry != 0) {
      EXPECT_EQ(f.z.run.highScores[static_cast<size_t>(c.entry)].name, "____________");
    }
    // The board takes the entry from here and does not rank the game a second time.
    if (c.next == Next::ScoreBoard) {
      ASSERT_TRUE(f.z.game.rankedEntry.has_value());
      EXPECT_EQ(*f.z.game.rankedEntry, c.entry);
    }
  }
}

// The window closed, Ctrl+C or SIGTERM during the fill or the hold: the game is in the table
// already, under the default name, when the top level saves it; a game left with Esc is not.
TEST(GameOver, AStopDuringTheFillOrTheHoldKeepsTheGameRanked) {
  const struct Case {
    const char* what;
    int16_t lastKey;
    int64_t stopAt;
    std::array<int16_t, 6> table;
    std::string second;
  } cases[] = {
      {"during the fill", 0, 100'000, {500, 450, 400, 300, 200, 100}, "Noname"},
      {"during the hold", 0, 1'500'000, {500, 450, 400, 300, 200, 100}, "Noname"},
      {"after Esc", 27, 1'500'000, {500, 400, 300, 200, 100, 0}, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameOverFixture f;
    f.SetTable({500, 400, 300, 200, 100}, {"a", "b", "c", "d", "e"});
    f.z.game.lastKey = c.lastKey;
    f.z.game.score = 450;
    f.At(c.stopAt, [] { throw QuitRequest{}; });
    EXPECT_THROW(GameOver(f.z), QuitRequest);
    SettlePendingEntry(f.z.run);  // as the top level does before it saves
    EXPECT_EQ(f.Scores(), c.table);
    EXPECT_EQ(f.z.run.highScores[2].name, c.second);
  }
}

}  // namespace
}  // namespace zoks::test
