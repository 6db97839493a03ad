// The test programs' random state guard: the draws one test makes from the game's generator
// are undone when the next test starts. The second test runs after the first in the program's
// own order; shuffled it may run first, where it holds as well.
#include <gtest/gtest.h>

#include "lib/owinsys/system/random.h"

namespace {

// The generator's state when the program starts.
constexpr uint32_t kStartState = 1;

TEST(RandomStateGuard, ATestDrawsFromTheGamesGenerator) {
  RandomInt(100);
  RandomPercent(50);
  EXPECT_NE(GetRandomState(), kStartState);
}

TEST(RandomStateGuard, TheNextTestFindsTheStateTheProgramStartedWith) {
  EXPECT_EQ(GetRandomState(), kStartState);
}

}  // namespace
