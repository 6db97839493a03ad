// The loading scene: a save and a scenario loaded on the loader thread, the time the display
// stays, the no-display flag, the play-begin steps against the headless runner's, the saved
// scene stack, a failed load, the edit-data mode and a close during the load.
#include "game/scenes/data_load_scene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/save/edit_bushou_store.h"
#include "game/save/hist_edit_store.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/os/clock.h"
#include "platform/os/thread.h"
#include "tests/game/app/startup_flow_test_fixture.h"

namespace {

class DataLoadSceneTest : public StartupFlowTest {
 protected:
  // A watch-mode game of the demo scenario saved in a slot once the time-running month is on
  // top of the stack (the stack [3, 10]).
  void SaveAtTheRunningMonth(std::int32_t slot) {
    ASSERT_TRUE(game_->StartFromScenario(1, CHeadlessGame::kWatchMode)) << game_->GetError();
    ASSERT_TRUE(RunUntilScene(scene_type::kMainGame)) << game_->GetError();
    ASSERT_TRUE(game_->SaveSlot(slot)) << game_->GetError();
    ASSERT_EQ(Scenes().GetStackDepth(), 2);
    GetPlayBeginRecorder().journal.clear();
  }
  // The loading scene made current for the save of a slot.
  CDataLoadScene& LoadSlot(std::int32_t slot, bool noDisplay) {
    CDataLoadScene& loading = *GetDataLoadScene();
    loading.SetSave(slot);
    loading.SetNoDisplay(noDisplay);
    SetLoadPending(true);
    Scenes().ChangeScene(scene_type::kDataLoad);
    Scenes().Update();
    return loading;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    return GetHeadlessPresentation().plainMessages;
  }
};

TEST_F(DataLoadSceneTest, ASaveLoadsOnAHighestPriorityThreadAndNothingMovesOnBeforeThreeSeconds) {
  SaveAtTheRunningMonth(1);
  GetWorld()->Clear();
  const std::uint64_t start = GetTimeMs();
  CDataLoadScene& loading = LoadSlot(1, false);
  std::uint64_t left = 0;
  const auto deadline = std::chrono::steady_clock::now() + kLoadLimit;
  while (Current() == scene_type::kDataLoad && std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(game_->RunFrame()) << game_->GetError();
    left = GetTimeMs();
    std::this_thread::yield();
  }
  EXPECT_GE(left - start, std::uint64_t(CDataLoadScene::kMinimumShownMs));
  EXPECT_EQ(loading.GetLoaderPriority(), plat::os::THREAD_PRIORITY_HIGHEST);
  EXPECT_FALSE(IsLoadPending());
  EXPECT_EQ(Flow().journal.front(), "loading-window");
  EXPECT_EQ(Flow().journal[1], "fade:34/0.5");
  // The map steps, then the saved stack [3, 10].
  EXPECT_EQ(GetPlayBeginRecorder().journal, "towns stage rebuild focus hud ");
  ASSERT_TRUE(RunUntilScene(scene_type::kMainGame, 4)) << game_->GetError();
  ASSERT_EQ(Scenes().GetStackDepth(), 2);
  EXPECT_EQ(Scenes().GetStackScene(0)->GetType(), scene_type::kPhaseSelect);
  // Leaving the scene fades the screen back in: the game's map shows.
  EXPECT_EQ(Flow().journal.back(), "fade-in:34/0.5");
}

TEST_F(DataLoadSceneTest, WithoutADisplayThereIsNoRootNoFadeAndNoWait) {
  SaveAtTheRunningMonth(1);
  GetWorld()->Clear();
  Flow().journal.clear();
  const std::uint64_t start = GetTimeMs();
  LoadSlot(1, true);
  ASSERT_TRUE(game_->RunFrame()) << game_->GetError();
  EXPECT_LE(GetTimeMs() - start, std::uint64_t(2 * CHeadlessGame::kFrameMs));
  EXPECT_TRUE(Flow().journal.empty());
  EXPECT_EQ(GetPlayBeginRecorder().journal, "towns ");
  EXPECT_FALSE(IsLoadPending());
  ASSERT_TRUE(RunUntilScene(scene_type::kMainGame, 4)) << game_->GetError();
  EXPECT_EQ(Scenes().GetStackDepth(), 2);
  EXPECT_EQ(GetDataLoadScene()->GetLoaderPriority(), plat::os::THREAD_PRIORITY_HIGHEST);
}

TEST_F(DataLoadSceneTest, ANewGameRunsThePlayBeginStepsAndGivesTheHeadlessRunnersWorld) {
  const std::int32_t clan = fixtures::kPlayableClanPlayer;
  CDataLoadScene& loading = *GetDataLoadScene();
  loading.SetScenario(1, clan);
  loading.SetNoDisplay(false);
  Scenes().ChangeScene(scene_type::kDataLoad);
  ASSERT_TRUE(RunUntilScene(scene_type::kPhaseSelect, 1000)) << game_->GetError();
  // The game began in the update of the frame that ended then.
  const std::uint64_t began = GetTimeMs() - CHeadlessGame::kFrameMs;
  EXPECT_EQ(GetPlayBeginRecorder().journal, "towns stage rebuild focus hud ");
  EXPECT_EQ(GetWorld()->GetGameState()->GetPlayerSeiryoku(), GetWorld()->GetSeiryoku(clan));
  EXPECT_EQ(Scenes().GetStackDepth(), 1);
  ASSERT_TRUE(game_->SaveSlot(2)) << game_->GetError();
  // The headless runner's new game at the same time of its clock.
  game_.reset();
  game_ = std::make_unique<CHeadlessGame>();
  plat::os::AdvanceTestClockMs(began);
  ASSERT_TRUE(game_->StartFromScenario(1, clan)) << game_->GetError();
  ASSERT_TRUE(game_->RunFrame()) << game_->GetError();
  ASSERT_TRUE(game_->SaveSlot(1)) << game_->GetError();
  ExpectSlotsOneAndTwoAlike();
}

TEST_F(DataLoadSceneTest, AFailedLoadIsToldOnceResetsTheWorldAndGoesBackToTheLoadPanel) {
  SaveAtTheRunningMonth(1);
  // The save is cut short after its header.
  std::filesystem::resize_file(cloud_.PathOf("savedaZVEN01.h07"), 2000);
  GetHeadlessPresentation().Clear();
  LoadSlot(1, false);
  ASSERT_TRUE(RunUntilScene(scene_type::kStartup, 1000))
      << game_->GetError() << " " << Current() << " " << Messages().size();
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  // The box names the file and why, as stderr and the log do.
  EXPECT_NE(messages[0].find(cloud_.PathOf("savedaZVEN01.h07") +
                             ": damaged or cut short (its contents cannot be read)"),
            std::string::npos)
      << messages[0];
  EXPECT_FALSE(IsLoadPending());
  std::int32_t validClans = 0;
  for (const CSeiryoku* clan : GetWorld()->GetSeiryokuList()) validClans += clan->IsValid();
  EXPECT_EQ(validClans, 0);
  EXPECT_EQ(Scenes().GetStackDepth(), 1);
  EXPECT_EQ(GetStartupScene()->GetStep(), startup_step::kLoadPanel);
  EXPECT_EQ(GetStartupScene()->GetPathKey(), startup_step::kLoadPath);
  EXPECT_EQ(GetPlayBeginRecorder().journal, "");
  // The start menu shows again: the loading fade's cover is lifted.
  EXPECT_EQ(Flow().journal.back(), "fade-in:34/0.5");
}

TEST_F(DataLoadSceneTest, TheEditDataModeLoadsScenarioSevenAndTheStoresThenGoesBack) {
  fixtures::ScenarioFileDesc seven;
  seven.number = CDataLoadScene::kEditDataScenario;
  seven.title = "Demo Seven";
  ASSERT_TRUE(
      fixtures::WriteWorldScenarioFile(fixtures::ScenarioFilePath(folder_.Path(), 7), seven));
  Scenes().ChangeScene(scene_type::kReserved21);
  Scenes().Update();
  CDataLoadScene& loading = *GetDataLoadScene();
  loading.SetEditData();
  loading.SetNoDisplay(true);
  Scenes().PushScene(scene_type::kDataLoad);
  ASSERT_TRUE(RunUntilScene(scene_type::kReserved21, 10)) << game_->GetError();
  EXPECT_EQ(Scenes().GetStackDepth(), 1);
  std::int32_t validClans = 0;
  for (const CSeiryoku* clan : GetWorld()->GetSeiryokuList()) validClans += clan->IsValid();
  EXPECT_GT(validClans, 0);
  EXPECT_NE(g_histEditStore, nullptr);
  EXPECT_FALSE(CEditBushouStore::Instance().GetCurrentFilePath().empty());
  ReleaseHistEditStore();
}

TEST_F(DataLoadSceneTest, ACloseDuringTheLoadJoinsTheLoaderBeforeTheSceneGoes) {
  SaveAtTheRunningMonth(1);
  GetWorld()->Clear();
  CDataLoadScene& loading = LoadSlot(1, false);
  Scenes().ChangeScene(scene_type::kClose);
  Scenes().Update();
  EXPECT_FALSE(loading.IsLoaderRunning());
  EXPECT_EQ(Current(), scene_type::kClose);
}

}  // namespace
