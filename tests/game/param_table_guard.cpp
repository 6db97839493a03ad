// Every test of a game test program starts on the parameter table the test before it started
// on: a test that sets parameters (directly, or through a parameter file its program loads)
// and leaves them would change what the tests after it find, in an order that depends on the
// run (CTest's groups of suites, a shuffled order).
#include <gtest/gtest.h>

#include "game/core/param_table.h"

namespace {

class ParamTableGuard final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { saved_ = GetParamTable(); }
  void OnTestEnd(const ::testing::TestInfo&) override { GetParamTable() = saved_; }

 private:
  CParamTable saved_;
};

[[maybe_unused]] const bool kParamTableGuarded = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ParamTableGuard);
  return true;
}();

}  // namespace
