// The first start and the opening are kept for good: the first-boot scene and the title's
// opening mark them in the stored options (the ones the configuration file is written from),
// not only in the active ones, so that the next start reads them from the file. A new game's
// difficulty option is the preset the new-game setup chose.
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

// A new game's difficulty (option 65, which its saves carry and their summaries name) is the
// configuration's preset, the one the difficulty page chose and the confirmation showed.
TEST_F(FirstStartSceneTest, ANewGamesDifficultyOptionIsTheChosenPreset) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  constexpr std::int32_t kEditOne = 4;
  config.SetSelectedSlot(kEditOne);
  ASSERT_NE(config.GetOptions().Get(65), kEditOne);
  ASSERT_TRUE(game_->StartFromScenario(1, CHeadlessGame::kWatchMode)) << game_->GetError();
  EXPECT_EQ(config.GetOptions().Get(65), kEditOne);
  config.SetSelectedSlot(0);
}

}  // namespace
