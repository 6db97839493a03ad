// The first start and the opening are kept for good: the first-boot scene and the title's
// opening mark them in the stored options (the ones the configuration file is written from),
// not only in the active ones, so that the next start reads them from the file.
#include <gtest/gtest.h>

#include "game/scenes/title_scene.h"
#include "tests/game/app/startup_flow_test_fixture.h"

namespace {

class FirstStartSceneTest : public StartupFlowTest {};

TEST_F(FirstStartSceneTest, TheFirstStartAndTheOpeningAreStoredForTheFile) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  config.GetOptions().SetFlag(option_flag::kFirstBoot, false);
  config.GetOptions().SetMovieViewed(startup_flow::kOpeningMovie, false);
  config.SetStoredOptions(config.GetOptions());
  config.ClearDirty();
  Scenes().ChangeScene(scene_type::kBoot);
  Scenes().Update();
  ASSERT_TRUE(RunUntilScene(scene_type::kStartup, 12));
  const CSystemOptions& stored = config.GetStoredOptions();
  EXPECT_TRUE(stored.GetFlag(option_flag::kFirstBoot));
  EXPECT_TRUE(stored.IsMovieViewed(startup_flow::kOpeningMovie));
  EXPECT_TRUE(config.GetOptions().GetFlag(option_flag::kFirstBoot));
  EXPECT_TRUE(config.IsDirty());
}

}  // namespace
