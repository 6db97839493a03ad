// Every test of a game test program that holds the system configuration starts on the
// options and the achievement record the test before it started on: a test that sets an
// option or a difficulty setting, or registers an officer (directly, or through a new game, a
// command phase, a settings page or a configuration file its program loads) and leaves it
// would change what the tests after it find, in an order that depends on the run (CTest's
// groups of suites, a shuffled order).
#include <gtest/gtest.h>

#include "game/save/achievement_record.h"
#include "game/save/system_config.h"

namespace {

class SystemOptionsGuard final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    CSystemConfig& config = CSystemConfig::GetInstance();
    active_ = config.GetOptions();
    stored_ = config.GetStoredOptions();
    achievements_ = config.GetAchievements();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    CSystemConfig& config = CSystemConfig::GetInstance();
    config.SetOptions(active_);
    config.SetStoredOptions(stored_);
    config.GetAchievements() = achievements_;
  }

 private:
  CSystemOptions active_;
  CSystemOptions stored_;
  CAchievementRecord achievements_;
};

[[maybe_unused]] const bool kSystemOptionsGuarded = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SystemOptionsGuard);
  return true;
}();

}  // namespace
