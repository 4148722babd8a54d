// The headless PC: the same simulated machine with no window and no sleeping. Keys arrive at
// scheduled moments of simulated time, so a ten-minute game runs in about a second and the same
// inputs always give the same screens.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Pc.h"

namespace zoks {

class HeadlessPc : public Pc {
 public:
  // The PC is switched on at this time of day (seconds since midnight).
  explicit HeadlessPc(double startSeconds = 12 * 3600.0);

  // The key enters the queue once simulated time reaches atUs (microseconds since switch-on).
  void ScheduleKey(int64_t atUs, KeyPress key);
  // Runs the action once simulated time reaches atUs (screenshots of scripted runs).
  void ScheduleAction(int64_t atUs, std::function<void(HeadlessPc&)> action);
  // Once simulated time reaches atUs the machine is switched off: the platform call that gets
  // there throws PowerOff.
  void SetPowerOffAt(int64_t atUs) {
    powerOffUs_ = atUs;
    UpdateIdleDue();
  }
  // Calls Idle after every platform call, not only when something is due: for a PC that
  // watches every moment.
  void WatchEveryMoment() {
    everyMoment_ = true;
    UpdateIdleDue();
  }
  // Lets simulated time pass, as if the game were busy elsewhere.
  void Advance(int64_t us) { Spend(us); }
  // Keys still waiting to be typed.
  size_t PendingScheduledKeys() const { return keys_.size() - nextKey_; }
  int64_t LastScheduledKeyUs() const { return keys_.empty() ? 0 : keys_.back().atUs; }

 protected:
  void Idle() override;

 private:
  // Idle is due at the next key, action or switch-off, and at least every few milliseconds,
  // so a signal to quit is seen at once.
  void UpdateIdleDue();

  struct ScheduledKey {
    int64_t atUs;
    KeyPress key;
  };
  struct ScheduledAction {
    int64_t atUs;
    std::function<void(HeadlessPc&)> action;
  };
  std::vector<ScheduledKey> keys_;
  size_t nextKey_ = 0;
  std::vector<ScheduledAction> actions_;
  int64_t powerOffUs_ = -1;
  bool quitThrown_ = false;
  bool everyMoment_ = false;
};

}  // namespace zoks
