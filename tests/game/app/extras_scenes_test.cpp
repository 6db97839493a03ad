// Scenes 20, 24 and 25 on the program's scene manager with scripted dialogs, and scene 5's
// turn request from the game state's watch mode and watch flag: the directory returns at
// once without its control and always clears the directory mode; the historical-data scene
// saves the store only when the menu changed it (a failed save keeps it dirty and tells the
// player once) and ends on the menu's Back; the in-game settings mark the settings changed,
// raise the refresh request and go back to the month's phases.
#include "game/scenes/extras_scenes.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "fixtures/save/edit_data_builder.h"
#include "fixtures/world/test_world.h"
#include "game/core/scene_types.h"
#include "game/month/ai_turn_wait_row.h"
#include "game/save/hist_edit_store.h"
#include "game/save/system_config.h"
#include "game/scenes/scene_manager.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"

namespace {

class ScriptedExtrasDialogs final : public IExtrasSceneDialogs {
 public:
  std::int32_t RunHistEditMenu() override {
    ++menus;
    activeDuringMenu.push_back(ActiveHistEditStore != nullptr);
    if (onMenu) onMenu();
    if (results.empty()) return extras_scene::kMenuBack;
    const std::int32_t next = results.front();
    results.pop_front();
    return next;
  }
  void RunSettingsDialog(std::int32_t mode) override { modes.push_back(mode); }

  std::deque<std::int32_t> results;
  std::function<void()> onMenu;
  std::int32_t menus = 0;
  std::vector<bool> activeDuringMenu;
  std::vector<std::int32_t> modes;
};

class ExtrasScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetExtrasSceneDialogs(&dialogs_);
    GetHeadlessPresentation().Clear();
    Scenes().ResetInputState();
    Scenes().ChangeScene(scene_type::kReserved21);
    Scenes().Update();
  }
  void TearDown() override {
    Scenes().Shutdown();
    ReleaseHistEditStore();
    SetDirectoryMode(false);
    TakeSettingsRefreshRequest();
    SetExtrasSceneDialogs(previous_);
    GetHeadlessPresentation().Clear();
  }
  static CSceneManager& Scenes() { return CSceneManager::Instance(); }
  static std::int32_t CurrentType() {
    const CGameScene* current = Scenes().GetCurrentScene();
    return current != nullptr ? current->GetType() : -1;
  }
  EditDataFolders Folders() const {
    return {home_.User().string(), home_.BaseUser().string(), home_.Documents().string()};
  }
  std::filesystem::path Hdata() const { return home_.SetData() / "HDATA000.07H"; }

  ScriptedExtrasDialogs dialogs_;
  fixtures::EditDataHome home_;
  fixtures::TestWorld world_;

 private:
  IExtrasSceneDialogs* previous_ = nullptr;
};

TEST_F(ExtrasScenesTest, TheDirectoryReturnsOnItsFirstUpdateAndClearsTheDirectoryMode) {
  Scenes().PushScene(scene_type::kBushouDirectory);
  Scenes().Update();
  ASSERT_EQ(CurrentType(), scene_type::kBushouDirectory);
  EXPECT_EQ(GetCurrentBushouDirectoryScene(),
            static_cast<CBushouDirectoryScene*>(Scenes().GetCurrentScene()));
  EXPECT_TRUE(IsDirectoryMode());
  Scenes().Update();
  EXPECT_EQ(CurrentType(), scene_type::kReserved21);
  EXPECT_EQ(GetCurrentBushouDirectoryScene(), nullptr);
  EXPECT_FALSE(IsDirectoryMode());
}

TEST_F(ExtrasScenesTest, TheHistoricalDataSceneSavesOnlyAChangedStoreAndEndsOnBack) {
  CreateHistEditStore(Folders());
  ASSERT_NE(g_histEditStore, nullptr);
  ASSERT_TRUE(std::filesystem::exists(Hdata()));
  const auto written = std::filesystem::last_write_time(Hdata());
  std::filesystem::remove(Hdata());
  // An unchanged store is not written: the file stays away.
  dialogs_.results = {0, extras_scene::kMenuBack};
  Scenes().PushScene(scene_type::kHistEdit);
  Scenes().Update();
  Scenes().Update();
  EXPECT_EQ(dialogs_.menus, 2);
  EXPECT_EQ(dialogs_.activeDuringMenu, (std::vector<bool>{true, true}));
  EXPECT_EQ(ActiveHistEditStore, nullptr);
  EXPECT_FALSE(std::filesystem::exists(Hdata()));
  EXPECT_EQ(CurrentType(), scene_type::kReserved21);
  // A menu that changed it: saved once, clean again.
  dialogs_.onMenu = [] { g_histEditStore->SetDirty(true); };
  Scenes().PushScene(scene_type::kHistEdit);
  Scenes().Update();
  Scenes().Update();
  EXPECT_TRUE(std::filesystem::exists(Hdata()));
  EXPECT_FALSE(g_histEditStore->IsDirty());
  EXPECT_TRUE(GetHeadlessPresentation().plainMessages.empty());
  static_cast<void>(written);
}

TEST_F(ExtrasScenesTest, AFailedHistoricalSaveKeepsTheStoreDirtyAndTellsThePlayerOnce) {
  CreateHistEditStore(Folders());
  ASSERT_NE(g_histEditStore, nullptr);
  // The file's place taken by a folder: the write cannot replace it.
  std::filesystem::remove(Hdata());
  std::filesystem::create_directory(Hdata());
  dialogs_.onMenu = [] { g_histEditStore->SetDirty(true); };
  Scenes().PushScene(scene_type::kHistEdit);
  Scenes().Update();
  Scenes().Update();
  EXPECT_TRUE(g_histEditStore->IsDirty());
  EXPECT_EQ(GetHeadlessPresentation().plainMessages.size(), 1u);
  EXPECT_EQ(CurrentType(), scene_type::kReserved21);
}

TEST_F(ExtrasScenesTest, TheInGameSettingsMarkTheChangeRaiseTheRefreshAndGoToThePhases) {
  world_.GameState().SetSettingsChanged(false);
  Scenes().PushScene(scene_type::kGameSetting);
  Scenes().Update();
  ASSERT_EQ(CurrentType(), scene_type::kGameSetting);
  // Without a toolkit to take it, the root is the test's to free.
  std::unique_ptr<CDialogHostRoot> root(dynamic_cast<CDialogHostRoot*>(Scenes().GetUiRoot()));
  EXPECT_NE(root, nullptr);
  Scenes().Update();
  EXPECT_EQ(dialogs_.modes, std::vector<std::int32_t>{extras_scene::kInGameSettings});
  EXPECT_TRUE(world_.GameState().IsSettingsChanged());
  EXPECT_TRUE(TakeSettingsRefreshRequest());
  EXPECT_FALSE(TakeSettingsRefreshRequest());
  // The month's phases took over (and went on to their first phase in the same update).
  Scenes().Update();
  EXPECT_NE(CurrentType(), scene_type::kGameSetting);
  EXPECT_GT(Scenes().GetScene(scene_type::kPhaseSelect)->GetFrameCount(), 0);
}

// The request the delegated phase's row hands on, by the game state.
AiTurnPhaseStart g_lastStart;
void RecordStart(CAiTurnSequencer&, const AiTurnPhaseStart& start) { g_lastStart = start; }

TEST_F(ExtrasScenesTest, TheTurnRowPassesTheWatchModeAndTheWatchFlag) {
  struct Case {
    bool watch, flag;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << c.watch << c.flag);
    world_.GameState().SetWatchMode(c.watch);
    world_.GameState().SetWatchFlag(c.flag);
    g_lastStart = {};
    AiTurnWaitRow<&RecordStart> row;
    row();
    EXPECT_EQ(g_lastStart.fullDelegation, c.watch);
    EXPECT_EQ(g_lastStart.strategyStarted, c.flag);
  }
  world_.GameState().SetWatchMode(false);
  world_.GameState().SetWatchFlag(false);
}

}  // namespace
