// Keeping the simulated PC in step with the wall clock: when the wall clock is looked at, when
// and how long the PC rests, and when it gives up catching up.
#include <gtest/gtest.h>

#include <optional>

#include "platform/WallPacer.h"

namespace zoks {
namespace {

// Started at moments other than zero, so a sum that forgets a reference shows.
constexpr int64_t kSimStart = 10'000;
constexpr int64_t kWallStart = 500'000;

WallPacer Started() {
  WallPacer pacer;
  pacer.Start(kSimStart, kWallStart);
  return pacer;
}

TEST(WallPacer, LooksAtTheWallClockAfterAMillisecondOrAfter128Calls) {
  WallPacer pacer = Started();
  // Calls that cost no simulated time: every 128th.
  for (int call = 1; call < WallPacer::kSyncCalls; ++call)
    ASSERT_FALSE(pacer.SyncDue(kSimStart)) << "call " << call;
  EXPECT_TRUE(pacer.SyncDue(kSimStart));
  // Calls that do: once a millisecond of simulated time has passed since the last look, and
  // that look starts the count of calls afresh.
  EXPECT_FALSE(pacer.SyncDue(kSimStart + WallPacer::kSyncSimUs - 1));
  EXPECT_TRUE(pacer.SyncDue(kSimStart + WallPacer::kSyncSimUs));
  for (int call = 1; call < WallPacer::kSyncCalls; ++call)
    ASSERT_FALSE(pacer.SyncDue(kSimStart + WallPacer::kSyncSimUs + 1)) << "call " << call;
  EXPECT_TRUE(pacer.SyncDue(kSimStart + WallPacer::kSyncSimUs + 1));
}

TEST(WallPacer, RestsOnlyWhenFarEnoughAheadAndUntilALittlePastTheMomentDue) {
  struct Case {
    const char* what;
    int64_t simPassed, wallPassed;
    std::optional<int64_t> restUntil;  // wall time
  };
  const Case cases[] = {
      {"in step", 7'000, 7'000, std::nullopt},
      {"behind", 7'000, 9'000, std::nullopt},
      {"ahead by just the allowance", 7'000 + WallPacer::kAheadUs, 7'000, std::nullopt},
      // Simulated time 9.001 ms after the start is due at wall time 9.001 ms after it.
      {"ahead by more", 7'001 + WallPacer::kAheadUs, 7'000,
       kWallStart + 7'001 + WallPacer::kAheadUs + WallPacer::kSleepPastUs},
      {"far ahead", 50'000, 1'000, kWallStart + 50'000 + WallPacer::kSleepPastUs},
  };
  for (const Case& c : cases) {
    const WallPacer pacer = Started();
    const int64_t sim = kSimStart + c.simPassed, wall = kWallStart + c.wallPassed;
    EXPECT_EQ(pacer.AheadUs(sim, wall), c.simPassed - c.wallPassed) << c.what;
    EXPECT_EQ(pacer.RestUntil(sim, wall), c.restUntil) << c.what;
  }
}

TEST(WallPacer, TooFarBehindTheWallClocksReferenceMovesInsteadOfRacing) {
  struct Case {
    const char* what;
    int64_t behindUs;
    bool moves;
  };
  const Case cases[] = {
      {"a little behind", 3'000, false},
      {"behind by just the limit", WallPacer::kMaxLagUs, false},
      {"further behind", WallPacer::kMaxLagUs + 1, true},
      {"a stall of a minute", 60'000'000, true},
  };
  for (const Case& c : cases) {
    WallPacer pacer = Started();
    const int64_t sim = kSimStart + 20'000, wall = kWallStart + 20'000 + c.behindUs;
    pacer.CatchUp(sim, wall);
    EXPECT_EQ(pacer.AheadUs(sim, wall), c.moves ? 0 : -c.behindUs) << c.what;
    EXPECT_EQ(pacer.DroppedUs(), c.moves ? c.behindUs : 0) << c.what;
    // From then on the step is counted from where the reference is now.
    EXPECT_EQ(
        pacer.RestUntil(sim + 3'000, wall),
        c.moves ? std::optional<int64_t>(wall + 3'000 + WallPacer::kSleepPastUs) : std::nullopt)
        << c.what;
  }
}

TEST(WallPacer, TheTimeGivenUpAddsUpOverStallsButNotOverPauses) {
  WallPacer pacer = Started();
  pacer.CatchUp(kSimStart, kWallStart + 300'000);
  pacer.CatchUp(kSimStart + 1'000, kWallStart + 300'000 + 1'000 + 400'000);
  EXPECT_EQ(pacer.DroppedUs(), 700'000);
  // A pause of ten seconds: in step again at once, nothing given up, nothing to catch up on.
  const int64_t sim = kSimStart + 1'000, wall = kWallStart + 701'000 + 10'000'000;
  pacer.Resume(sim, wall);
  EXPECT_EQ(pacer.AheadUs(sim, wall), 0);
  pacer.CatchUp(sim, wall);
  EXPECT_EQ(pacer.DroppedUs(), 700'000);
  EXPECT_EQ(pacer.RestUntil(sim + 5'000, wall + 1'000), wall + 5'000 + WallPacer::kSleepPastUs);
}

}  // namespace
}  // namespace zoks
