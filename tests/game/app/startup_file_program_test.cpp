// The running program started on a file: on a save it loads it through the loading scene and
// goes on with the saved scenes without any input; on a scenario file the start menu opens at
// that scenario's clan choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/game/app/startup_program_fixture.h"

namespace {

using app_test::StartupProgram;

class StartupFileProgram : public StartupProgram {
 protected:
  void SetUp() override {
    StartupProgram::SetUp();
    ASSERT_TRUE(fixtures::WriteDemoScenarioFiles((root_ / "data").string()));
    ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  }
};

TEST_F(StartupFileProgram, OnASaveItReachesTheSavedSceneThroughTheLoadingSceneWithNoInput) {
  std::int32_t stackDepth = 0;
  const std::filesystem::path save = SaveNewDemoLandGame(&stackDepth);
  ASSERT_FALSE(save.empty());

  Start(plat::DriverKind::kNull, save.string());
  ASSERT_TRUE(RunUntil(scene_type::kPhaseSelect)) << Describe();
  EXPECT_TRUE(Seen(scene_type::kDataLoad)) << Describe();
  EXPECT_TRUE(host_->boxes.empty()) << Describe();
  EXPECT_EQ(CSceneManager::Instance().GetStackDepth(), stackDepth);
  EXPECT_EQ(GetWorld()->GetGameState()->GetPlayerSeiryoku(),
            GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer));
}

TEST_F(StartupFileProgram, OnAScenarioFileTheMenuOpensAtItsClanChoice) {
  Start(plat::DriverKind::kNull, fixtures::ScenarioFilePath((root_ / "data").string(), 1));
  host_->script = {"", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kPhaseSelect)) << Describe();
  // The first box is the scenario's clan choice, not the top menu.
  ASSERT_GE(host_->boxes.size(), 2u) << Describe();
  EXPECT_NE(host_->boxes[0].front(), "New game");
  EXPECT_EQ(host_->boxes[0].back(), "Return");
  EXPECT_TRUE(Seen(scene_type::kDataLoad));
}

}  // namespace
