#include "game/save/bgm_options.h"

#include <gtest/gtest.h>

#include "game/core/sound/sound_manager.h"
#include "game/save/system_config.h"

namespace {

class BgmOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { CSystemConfig::GetInstance().ResetToDefaults(); }
  void TearDown() override {
    ShutdownSoundManager();
    CSystemConfig::GetInstance().ResetToDefaults();
    CSystemConfig::GetInstance().ClearDirty();
  }
};

TEST_F(BgmOptionsTest, WithoutASoundManagerNothingHappens) {
  EXPECT_FALSE(ReloadBgmAssignments());
  EXPECT_EQ(SaveBgmAssignments(), 0);
}

TEST_F(BgmOptionsTest, AssignmentsRoundTripThroughTheOptions) {
  // The default output driver is the offline one: the manager runs without a device.
  ASSERT_TRUE(InitSoundManager(SSoundSettings{}));
  CBgmAssignments& assignments = GetSoundManager()->Assignments();
  ASSERT_TRUE(assignments.Set(9, 0, 33));
  CSystemConfig& config = CSystemConfig::GetInstance();
  config.ClearDirty();
  EXPECT_EQ(SaveBgmAssignments(), 1);
  for (const CSystemOptions* options : {&config.GetOptions(), &config.GetStoredOptions()}) {
    EXPECT_EQ(options->GetMusicSlot(0), 400);
    EXPECT_EQ(options->GetMusicSlot(9), 433);
    EXPECT_EQ(options->GetMusicSlot(11), 433);  // a variant of situation 9
  }
  EXPECT_TRUE(config.IsDirty());

  ASSERT_TRUE(assignments.Set(9, 0, 9));
  // A downloadable track whose content is not installed stays as it was.
  config.GetOptions().SetMusicSlot(30, 5);
  ASSERT_TRUE(ReloadBgmAssignments());
  const CBgmAssignments::SaveForm form = assignments.ToSaveForm();
  EXPECT_EQ(form[9], 433);
  EXPECT_EQ(form[10], 433);
  EXPECT_EQ(form[30], 430);
}

}  // namespace
