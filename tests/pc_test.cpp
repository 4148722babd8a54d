// The simulated PC: timing model, key queue, clock and random numbers.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessPc.h"

namespace zoks {
namespace {

TEST(Pc, ClockAdvancesInTicks) {
  HeadlessPc pc(0.0);
  const double first = pc.Clock();
  EXPECT_EQ(first, 0.0);
  pc.Advance(1'000'000);
  const double later = pc.Clock();
  EXPECT_NEAR(later, 18.0 / kTicksPerSecond, 1e-9);
}

}  // namespace
}  // namespace zoks
