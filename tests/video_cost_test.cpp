// What writing to video memory costs in simulated time: the score board rises over about 0.8 s,
// as the copying made it rise on the PC, and nothing else the player times moves by a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "game/Flow.h"
#include "scores_fixture.h"

namespace zoks {
namespace {

using test::ScoresFixture;

TEST(VideoMemoryCost, ChargesEachByteAQuarterOfAMicrosecondWithoutLosingTheRest) {
  HeadlessPc pc;
  const struct Case {
    std::vector<int64_t> writes;
    int64_t wantUs;
  } cases[] = {
      {{4}, 1},
      {{3}, 0},
      {{3, 1}, 1},              // the quarters left over add up
      {{1, 1, 1, 1, 1, 1}, 1},  // six quarters: one whole, one half waits for more
      {{64000}, 16000},         // a whole screen
      {{0, -5}, 0},
  };
  for (const Case& c : cases) {
    HeadlessPc p;
    const int64_t before = p.Now();
    for (const int64_t bytes : c.writes) p.VideoWrites(bytes);
    EXPECT_EQ(p.Now() - before, c.wantUs) << c.writes.size() << " writes";
  }
}

TEST(VideoMemoryCost, OnlyTheScreenOfThePcCostsIt) {
  HeadlessPc pc;
  Screen screen;
  InitRowTable(screen, pc);
  int64_t before = pc.Now();
  FillBox(screen, 0, 0, 99, 39, 5);  // 4,000 bytes: 1 ms
  EXPECT_EQ(pc.Now() - before, 1000);
  // A screen drawn into other memory costs the PC nothing.
  std::vector<uint8_t> elsewhere(kScreenBytes);
  screen.target = elsewhere.data();
  before = pc.Now();
  FillBox(screen, 0, 0, 99, 39, 5);
  EXPECT_EQ(pc.Now(), before);
}

// The real board's size: 320 x 199, so 99 rising passes and the final whole copy.
TEST(VideoMemoryCost, TheScoreBoardRisesOverAboutEightTenthsOfASecond) {
  ScoresFixture f;
  f.SetBoard(320, 199);
  f.SetTable({0, 0, 0, 0, 0});
  f.Key("y", 5'000'000);
  // Every 2 ms: the highest screen row the board has reached (200 while none shows).
  std::vector<std::pair<int64_t, int>> tops;
  std::function<void()> watch = [&] {
    int top = kScreenHeight;
    for (int y = kScreenHeight - 1; y >= 0; --y) {
      if (ReadPixel(f.z.screen, 160, y) == 0) break;
      top = y;
    }
    tops.emplace_back(f.pc.Now(), top);
    f.At(2000, watch);
  };
  f.At(0, watch);
  ScoreBoard(f.z);

  const auto first = std::find_if(tops.begin(), tops.end(), [](auto& t) { return t.second < 200; });
  const auto whole = std::find_if(tops.begin(), tops.end(), [](auto& t) { return t.second == 0; });
  ASSERT_NE(first, tops.end()) << "the board never showed";
  ASSERT_NE(whole, tops.end()) << "the board never stood whole";
  const double seconds = static_cast<double>(whole->first - first->first) / 1e6;
  EXPECT_GT(seconds, 0.7);
  EXPECT_LT(seconds, 0.9);
  // It rises: never down again, and seen at many heights on the way.
  int distinct = 0;
  for (auto it = first; it != whole; ++it) {
    EXPECT_LE(std::next(it)->second, it->second);
    distinct += std::next(it)->second != it->second;
  }
  EXPECT_GT(distinct, 60);
}

// A game with the real artwork in which each column, once the one before has landed, is moved
// to the next well column in a fixed order: columns fall, land with their note, lines vanish,
// and the well fills. Keys follow the game's own moments, so both runs play the same game.
// Gives the moments of every sound up to the last fill tone, and the calibrated fall speed.
struct Timeline {
  std::vector<int64_t> sounds;
  int16_t delayBase = 0;
};

Timeline PlayUntilTheWellIsFull(double videoByteCostUs) {
  test::ScratchFolder folder("video-cost");
  test::CopyArtwork(folder.Path());
  folder.Enter();
  HeadlessPc pc;
  pc.SetVideoByteCost(videoByteCostUs);
  pc.FixSeed(99);
  pc.ScheduleKey(4'000'000, KeyForCharacter('\r'));
  Timeline t;
  std::ostringstream warnings;
  Zoks z(pc, warnings);
  z.run.monitorAnswerGiven = true;
  z.run.monitorAnswer = "C";
  size_t landings = 0;
  size_t seen = 0;
  std::function<void(HeadlessPc&)> watch = [&](HeadlessPc& p) {
    const auto& requests = p.GetSpeaker().Requests();
    for (; seen < requests.size(); ++seen) {
      // A landing note is two strings: the settings, then the note.
      if (!requests[seen].isMusic || requests[seen].music.size() != 1) continue;
      const int target = static_cast<int>(++landings * 3 % 7);
      int64_t at = p.Now() + 400'000;
      for (int k = 3; k != target; k += target < 3 ? -1 : 1, at += 30'000)
        p.ScheduleKey(at, *KeyFromName(target < 3 ? "Left" : "Right"));
    }
    if (!requests.empty() && !requests.back().isMusic && requests.back().frequency == 6000) {
      for (const SoundRequest& r : requests) t.sounds.push_back(r.atUs);
      t.delayBase = z.game.delayBase;
      throw PowerOff{};
    }
    p.ScheduleAction(p.Now() + 1000, watch);
  };
  pc.ScheduleAction(0, watch);
  pc.SetPowerOffAt(300'000'000);
  try {
    RunZoks(z);
  } catch (const PowerOff&) {
  }
  return t;
}

TEST(VideoMemoryCost, NothingElseThePlayerTimesMovesByAFrame) {
  const Timeline free = PlayUntilTheWellIsFull(0);
  const Timeline costly = PlayUntilTheWellIsFull(kVideoByteCostUs);
  // The calibration reads only the clock: the same fall speed.
  EXPECT_EQ(costly.delayBase, free.delayBase);
  ASSERT_EQ(costly.sounds.size(), free.sounds.size()) << "the games went differently";
  ASSERT_GT(free.sounds.size(), 12u);
  // Between one sound and the next (a column's spawn, fall, lock window and line search, or
  // one pass of the fill) the time is the same to within a display frame.
  for (size_t i = 1; i < free.sounds.size(); ++i) {
    const int64_t was = free.sounds[i] - free.sounds[i - 1];
    const int64_t is = costly.sounds[i] - costly.sounds[i - 1];
    EXPECT_LE(std::abs(is - was), kFrameUs) << "sound " << i << ": " << was << " us, now " << is;
  }
}

}  // namespace
}  // namespace zoks
