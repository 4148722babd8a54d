// The sums of keeping the simulated PC in step with the wall clock.
#include "platform/WallPacer.h"

namespace zoks {

// Relates simulated time to wall time through one pair of base moments, which Start sets and the
// other methods measure against or shift.
void WallPacer::Start(int64_t simUs, int64_t wallUs) {
  simBaseUs_ = simUs;
  wallBaseUs_ = wallUs;
  lastSyncSimUs_ = simUs;
  callsSinceSync_ = 0;
}

int64_t WallPacer::AheadUs(int64_t simUs, int64_t wallUs) const {
  return (simUs - simBaseUs_) - (wallUs - wallBaseUs_);
}

void WallPacer::CatchUp(int64_t simUs, int64_t wallUs) {
  const int64_t ahead = AheadUs(simUs, wallUs);
  if (ahead >= -kMaxLagUs) return;
  droppedUs_ += -ahead;
  Resume(simUs, wallUs);
}

std::optional<int64_t> WallPacer::RestUntil(int64_t simUs, int64_t wallUs) const {
  if (AheadUs(simUs, wallUs) <= kAheadUs) return std::nullopt;
  return (simUs - simBaseUs_) + wallBaseUs_ + kSleepPastUs;
}

void WallPacer::Resume(int64_t simUs, int64_t wallUs) {
  // Moving only the wall base brings AheadUs to zero: with simBaseUs_ 0, simulated 1000 and wall
  // 301000 give a wall base of 300000.
  wallBaseUs_ = wallUs - (simUs - simBaseUs_);
}

}  // namespace zoks
