// Keeping the simulated PC in step with the wall clock, for the PCs that play in real time (the
// window, the web page). The game busy-waits as it would on a PC, so the simulated PC runs
// ahead whenever it can; the face rests (sleeps, hands control to the browser) when it is far
// enough ahead, and gives up catching up when it has fallen too far behind.
//
// The pacer only does the sums: its face reads its own wall clock and rests in its own way.
#pragma once

#include <cstdint>
#include <optional>

namespace zoks {

class WallPacer {
 public:
  // The wall clock is looked at after this much simulated time, or after this many platform
  // calls, whichever comes first: often enough to keep in step, rarely enough to cost nothing
  // on the many calls of a polling loop.
  static constexpr int64_t kSyncSimUs = 1000;
  static constexpr int kSyncCalls = 128;
  // When the simulated PC is this far ahead of the wall clock it rests, until a little past the
  // moment it is due: it then runs a short stretch without resting. Fewer wake-ups, and never
  // more than a few ms out of step.
  static constexpr int64_t kAheadUs = 2000;
  static constexpr int64_t kSleepPastUs = 4000;
  // Further behind than this (a dragged window, a stopped process, a stalled tab) and the
  // simulated PC does not race to catch up: the wall clock's reference moves instead.
  static constexpr int64_t kMaxLagUs = 250000;

  // From now on simulated time `simUs` and wall time `wallUs` correspond.
  void Start(int64_t simUs, int64_t wallUs);

  // The cheap part of every platform call: true when it is time to look at the wall clock.
  // (Here in the header: the game makes thousands of platform calls a millisecond.)
  bool SyncDue(int64_t simUs) {
    if (simUs - lastSyncSimUs_ < kSyncSimUs && ++callsSinceSync_ < kSyncCalls) return false;
    callsSinceSync_ = 0;
    lastSyncSimUs_ = simUs;
    return true;
  }

  // How far simulated time is ahead of the wall clock; negative when it is behind.
  int64_t AheadUs(int64_t simUs, int64_t wallUs) const;
  // When simulated time has fallen more than kMaxLagUs behind, moves the wall clock's reference
  // so that the two are in step now, and counts the wall time given up.
  void CatchUp(int64_t simUs, int64_t wallUs);
  // When simulated time is more than kAheadUs ahead: the wall time to rest until, kSleepPastUs
  // past the moment simulated time is due. Otherwise nothing.
  std::optional<int64_t> RestUntil(int64_t simUs, int64_t wallUs) const;
  // After the simulated PC stood still (paused, its window or tab hidden): in step again from
  // this moment, with nothing to catch up on and nothing counted as given up.
  void Resume(int64_t simUs, int64_t wallUs);

  // Wall time that simulated time did not catch up on, in all.
  int64_t DroppedUs() const { return droppedUs_; }

 private:
  int64_t simBaseUs_ = 0;
  int64_t wallBaseUs_ = 0;
  int64_t lastSyncSimUs_ = 0;
  int callsSinceSync_ = 0;
  int64_t droppedUs_ = 0;
};

}  // namespace zoks
