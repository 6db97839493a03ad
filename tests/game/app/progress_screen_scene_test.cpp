// The time-running screen as scene 10's root: a space key posted to the window runs the
// HUD's proceed / pause action on the scene (sound 61). Without a player clan it only
// toggles the pause; with one it clears a set pause, and otherwise sets the run going with
// the lord's location as the run focus.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/world/test_world.h"
#include "game/app/toolkit_scene_hook.h"
#include "game/core/param_table.h"
#include "game/core/scene_types.h"
#include "game/month/main_game_scene.h"
#include "game/month/run_scene_answers.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/scene_screen_seams.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/view/progress_screen.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "tests/game/app/main_game_test_doubles.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using main_game_test::InstalledCallees;
using main_game_test::RecordingCallees;
using namespace toolkit_test;

// Scene 10 current (its start-up wait passed over), the screen's other seams recorded.
class SceneTenTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetParam(ParamId::FrameMin, 1);
    SetRunSceneSeams(&GetRunSceneAnswers());
    CSceneManager::Instance().ResetInputState();
    CSceneManager::Instance().ChangeScene(scene_type::kMainGame);
    CSceneManager::Instance().Update();
    scene_ = GetCurrentMainGameScene();
    ASSERT_NE(scene_, nullptr);
    scene_->SetRunSubState(false);
  }
  void TearDown() override {
    ToolkitFrameTest::TearDown();
    CSceneManager::Instance().Shutdown();
    SetRunSceneSeams(nullptr);
    CStrategyCmdContext::Instance10().ClosePanel(nullptr);
  }

  fixtures::TestWorld world_;
  RecordingCallees callees_;
  InstalledCallees installed_{callees_};
  CMainGameScene* scene_ = nullptr;
};

// With the time-running screen as the toolkit's root, its map input active.
class ProgressScreenSceneTest : public SceneTenTest {
 protected:
  void SetUp() override {
    SceneTenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    screen_ = new CProgressScreen();
    SetRootWidget(screen_);
    screen_->Initialize();
  }
  void PressSpace() {
    PostKey(win::WM_KEYDOWN, int32_t(CProgressScreen::kProceedKey));
    PostKey(win::WM_KEYUP, int32_t(CProgressScreen::kProceedKey));
    Pump();
  }

  CProgressScreen* screen_ = nullptr;
};

TEST_F(ProgressScreenSceneTest, WithoutAPlayerClanTheSpaceKeyOnlyTogglesThePause) {
  callees_.playerClan = false;
  PressSpace();
  EXPECT_TRUE(scene_->IsPaused());
  PressSpace();
  EXPECT_FALSE(scene_->IsPaused());
  EXPECT_EQ(host_.sounds,
            (std::vector<int32_t>{hud_action::kProceedSound, hud_action::kProceedSound}));
  EXPECT_EQ(scene_->GetRunState(), CMainGameScene::kRunWithoutStart);
  EXPECT_EQ(world_.GameState().GetRunFocusObject(), nullptr);
}

TEST_F(ProgressScreenSceneTest, WithAPlayerClanItClearsASetPauseElseSetsTheRunGoingAtTheLord) {
  CSeiryoku& clan = world_.Seiryoku(3);
  clan.SetPlayer(true);
  CKyoten* home = world_.PlaceKyoten(10, &clan);
  world_.GameState().SetPlayerGundan(home->GetGundan());
  CBushou& lord = world_.Bushou(40);
  clan.SetDaimyou(&lord);
  lord.SetLocationKyoten(home);
  world_.GameState().SetRunStepValue(7);
  ASSERT_EQ(world_.GameState().GetPlayerSeiryoku(), &clan);

  scene_->SetHaltFlag(0, true);
  PressSpace();
  EXPECT_FALSE(scene_->IsPaused());
  EXPECT_EQ(world_.GameState().GetRunFocusObject(), nullptr) << "clearing the pause is all";

  screen_->OwnCamera().SetZoomOutLimit(false);
  PressSpace();
  EXPECT_FALSE(scene_->IsPaused());
  EXPECT_EQ(scene_->GetRunState(), CMainGameScene::kRunRunning);
  EXPECT_EQ(world_.GameState().GetRunFocusObject(), home);
  EXPECT_EQ(world_.GameState().GetRunStepValue(), 0);
  EXPECT_NE(screen_->OwnCamera().State().zoomOutLimit, 0);
  EXPECT_EQ(host_.sounds,
            (std::vector<int32_t>{hud_action::kProceedSound, hud_action::kProceedSound}));

  // A stopped scene does not start.
  world_.GameState().SetRunFocusObject(nullptr);
  scene_->SetStopFlag(true);
  PressSpace();
  EXPECT_EQ(world_.GameState().GetRunFocusObject(), nullptr);
}

TEST_F(SceneTenTest, SceneTenMakesTheTimeRunningScreenItsRootOnceAndWaitsForIt) {
  CToolkitSceneHook hook;
  CSceneManager& scenes = CSceneManager::Instance();
  scenes.AddHook(&hook);
  SetSceneScreenSeams(&GetProgramSceneScreens());
  scenes.ChangeScene(scene_type::kReserved14);
  scenes.Update();
  scenes.PushScene(scene_type::kMainGame);
  scenes.Update();
  scenes.Update();
  widget* root = GetRootWidget();
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->IsKindOf(CProgressScreen::kTypeId));
  // Uncovered again, the scene keeps its screen.
  scenes.PushScene(scene_type::kReserved21);
  scenes.Update();
  scenes.PopScene();
  scenes.Update();
  EXPECT_EQ(GetRootWidget(), root);
  // The start-up wait's end starts the run on the screen: its transition holds the month's
  // end for the frame.
  auto* screen = static_cast<CProgressScreen*>(root);
  EXPECT_FALSE(screen->IsTransitionPending());
  GetCurrentMainGameScene()->SetRunSubState(true);
  scenes.Update();  // the wait begins
  EXPECT_FALSE(screen->IsTransitionPending());
  callees_.nowMs += CMainGameScene::kStartWaitMs;
  scenes.Update();
  EXPECT_TRUE(screen->IsTransitionPending());
  EXPECT_NE(screen->OwnCamera().State().zoomOutLimit, 0);
  EXPECT_FALSE(screen->AreInfoPanelsEnabled());
  SetSceneScreenSeams(nullptr);
  scenes.RemoveHook(&hook);
}

}  // namespace
