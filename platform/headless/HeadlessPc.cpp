// The headless PC's key schedule, timed actions and switch-off time.
#include "platform/headless/HeadlessPc.h"

#include <algorithm>

namespace zoks {

namespace {
// How often, in simulated time, the PC looks for a signal to quit when nothing else is due.
constexpr int64_t kSignalLookUs = 10'000;
}  // namespace

HeadlessPc::HeadlessPc(double startSeconds) {
  SetStartTime(startSeconds);
  UpdateIdleDue();
}

void HeadlessPc::UpdateIdleDue() {
  if (everyMoment_) {
    SetIdleDue(0);
    return;
  }
  int64_t due = Now() + kSignalLookUs;
  if (nextKey_ < keys_.size()) due = std::min(due, keys_[nextKey_].atUs);
  if (!actions_.empty()) due = std::min(due, actions_.front().atUs);
  if (powerOffUs_ >= 0) due = std::min(due, powerOffUs_);
  SetIdleDue(due);
}

void HeadlessPc::ScheduleKey(int64_t atUs, KeyPress key) {
  // Stable insertion keeps keys of the same moment in the order given.
  auto pos = std::upper_bound(keys_.begin() + static_cast<std::ptrdiff_t>(nextKey_), keys_.end(),
                              atUs, [](int64_t t, const ScheduledKey& k) { return t < k.atUs; });
  keys_.insert(pos, ScheduledKey{atUs, key});
  Idle();
}

void HeadlessPc::ScheduleAction(int64_t atUs, std::function<void(HeadlessPc&)> action) {
  auto pos = std::upper_bound(actions_.begin(), actions_.end(), atUs,
                              [](int64_t t, const ScheduledAction& a) { return t < a.atUs; });
  actions_.insert(pos, ScheduledAction{atUs, std::move(action)});
  UpdateIdleDue();
}

void HeadlessPc::Idle() {
  while (nextKey_ < keys_.size() && keys_[nextKey_].atUs <= Now()) {
    PushKey(keys_[nextKey_].key);
    ++nextKey_;
  }
  while (!actions_.empty() && actions_.front().atUs <= Now()) {
    auto action = std::move(actions_.front().action);
    actions_.erase(actions_.begin());
    action(*this);
  }
  if (powerOffUs_ >= 0 && Now() >= powerOffUs_) {
    // Switched off once: what is looked at or drawn afterwards costs time but stops nothing.
    powerOffUs_ = -1;
    UpdateIdleDue();
    throw PowerOff{};
  }
  UpdateIdleDue();
  // Once: the calls the game makes while it saves must run.
  if (QuitSignalled() && !quitThrown_) {
    quitThrown_ = true;
    throw QuitRequest{};
  }
}

}  // namespace zoks
