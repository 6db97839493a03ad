// The test programs' options guard: what one test sets in the process's system configuration
// (an option, a difficulty setting, a help page seen, in the active and the stored options; an
// officer registered in the achievement record) is gone when the next test starts. The second test
// runs after the first in the program's own order; shuffled it may run first, where it holds as
// well.
#include <gtest/gtest.h>

#include "game/save/system_config.h"

namespace {

constexpr std::int32_t kGuardedOption = 4;
constexpr std::int32_t kGuardedSetting = 5;
constexpr std::int32_t kGuardedHelpPage = 22;
constexpr std::int32_t kGuardedOfficer = 30;

TEST(SystemOptionsGuard, ATestChangesTheActiveAndTheStoredOptions) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  CSystemOptions& active = config.GetOptions();
  active.Set(kGuardedOption, active.Get(kGuardedOption) + 1);
  active.SetSetting2(kGuardedSetting, active.GetSetting2(kGuardedSetting) == 0 ? 2 : 0);
  active.SetHelpSeen(kGuardedHelpPage, !active.IsHelpSeen(kGuardedHelpPage));
  config.StoreActiveOptions();
  EXPECT_TRUE(config.GetStoredOptions().StoredFieldsDiffer(CSystemOptions{}));
  config.GetAchievements().SetOfficerRegistered(kGuardedOfficer, true);
  EXPECT_TRUE(config.GetAchievements().IsOfficerRegistered(kGuardedOfficer));
}

TEST(SystemOptionsGuard, TheNextTestFindsTheOptionsTheProgramStartedWith) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  const CSystemOptions fresh;
  EXPECT_EQ(config.GetOptions().Get(kGuardedOption), fresh.Get(kGuardedOption));
  EXPECT_EQ(config.GetOptions().GetSetting2(kGuardedSetting), fresh.GetSetting2(kGuardedSetting));
  EXPECT_EQ(config.GetOptions().IsHelpSeen(kGuardedHelpPage), fresh.IsHelpSeen(kGuardedHelpPage));
  EXPECT_FALSE(config.GetStoredOptions().StoredFieldsDiffer(fresh));
  EXPECT_FALSE(config.GetAchievements().IsOfficerRegistered(kGuardedOfficer));
}

}  // namespace
