// The running program started on a file: on a save it loads it through the loading scene and
// goes on with the saved scenes without any input; on a scenario file the start menu opens at
// that scenario's clan choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// A save of a later version (data version 99, version text "HZ07ZVVERSION99") given as the
// start-up file is taken as a save and refused by its load: the box's text, stderr and the log
// name the file and the version, and the start menu's load panel opens; no game begins.
TEST_F(StartupFileProgram, OnASaveOfALaterVersionTheLoadIsRefusedNamingTheVersion) {
  const std::filesystem::path save = SaveNewDemoLandGame();
  ASSERT_FALSE(save.empty());
  std::string bytes;
  {
    std::ifstream in(save, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 374u);
  bytes[0] = 99;
  bytes.replace(4, 16, std::string("HZ07ZVVERSION99") + '\0');
  std::ofstream(save, std::ios::binary | std::ios::trunc) << bytes;

  Start(plat::DriverKind::kNull, save.string());
  ASSERT_TRUE(RunUntil(scene_type::kDataLoad)) << Describe();
  ASSERT_TRUE(RunUntil(scene_type::kStartup)) << Describe();
  for (int i = 0; i < 40 && host_->boxes.empty(); ++i) {
    plat::os::AdvanceTestClockMs(16);
    app_->RunFrame(app_->GetMessageRecord());
  }
  const std::string why = save.string() +
                          ": a save of a later version of the game (data version 99, header "
                          "version 34, \"HZ07ZVVERSION99\")";
  // The box's text: the world's error text, with the file and the version.
  EXPECT_NE(GetWorld()->GetLastErrorText().find(why), std::string::npos)
      << GetWorld()->GetLastErrorText();
  EXPECT_NE(Log().find("the save cannot be loaded: " + why), std::string::npos) << Log();
  // Back at the load panel, no game begun.
  ASSERT_FALSE(host_->boxes.empty()) << Describe();
  EXPECT_EQ(host_->boxes.back().front(), "Slot 1");
  EXPECT_FALSE(Seen(scene_type::kPhaseSelect));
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
