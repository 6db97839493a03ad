// Every test of a game test program starts on the game's random state the test before it
// started on: a test that draws from the one generator (a new game, a month, a battle) and
// leaves it moved on would change what the draws of the tests after it give, in an order that
// depends on the run (CTest's groups of suites, a shuffled order).
#include <gtest/gtest.h>

#include <cstdint>

#include "lib/owinsys/system/random.h"

namespace {

class RandomStateGuard final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { saved_ = GetRandomState(); }
  void OnTestEnd(const ::testing::TestInfo&) override { SetRandomState(saved_); }

 private:
  uint32_t saved_ = 0;
};

[[maybe_unused]] const bool kRandomStateGuarded = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RandomStateGuard);
  return true;
}();

}  // namespace
