// The time-running screen as scene 10's root: a space key posted to the window runs the
// HUD's proceed / pause action on the scene (sound 61). Without a player clan it only
// toggles the pause; with one it clears a set pause, and otherwise sets the run going with
// the lord's location as the run focus.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/core/scene_types.h"
#include "game/main_game_scene.h"
#include "game/run_scene_answers.h"
#include "game/scene_manager.h"
#include "game/screens/game_view_seams.h"
#include "game/screens/hud_actions.h"
#include "game/screens/progress_screen.h"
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

class ProgressScreenSceneTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetParam(ParamId::FrameMin, 1);
    SetRunSceneSeams(&GetRunSceneAnswers());
    SetGameViewSeams(&view_);
    SetHudSeams(&view_);
    SetPanelFactorySeams(&view_);
    CSceneManager::Instance().ResetInputState();
    CSceneManager::Instance().ChangeScene(scene_type::kMainGame);
    CSceneManager::Instance().Update();
    scene_ = GetCurrentMainGameScene();
    ASSERT_NE(scene_, nullptr);
    scene_->SetRunSubState(false);
    auto* screen = new CProgressScreen();
    SetRootWidget(screen);
    screen->Initialize();
    screen->GetDefaultPanel()->SetHidden(false);
  }
  void TearDown() override {
    ToolkitFrameTest::TearDown();
    CSceneManager::Instance().Shutdown();
    SetRunSceneSeams(nullptr);
    SetGameViewSeams(nullptr);
    SetHudSeams(nullptr);
    SetPanelFactorySeams(nullptr);
  }
  void PressSpace() {
    PostKey(win::WM_KEYDOWN, int32_t(CProgressScreen::kProceedKey));
    Pump();
  }

  fixtures::TestWorld world_;
  RecordingCallees callees_;
  InstalledCallees installed_{callees_};
  CGameViewSeamRecorder view_;
  CMainGameScene* scene_ = nullptr;
};

TEST_F(ProgressScreenSceneTest, WithoutAPlayerClanTheSpaceKeyOnlyTogglesThePause) {
  callees_.playerClan = false;
  PressSpace();
  EXPECT_TRUE(scene_->IsPaused());
  PressSpace();
  EXPECT_FALSE(scene_->IsPaused());
  EXPECT_EQ(host_.sounds, (std::vector<int32_t>{kHudProceedSound, kHudProceedSound}));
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

  view_.zoom_out_limited = false;
  PressSpace();
  EXPECT_FALSE(scene_->IsPaused());
  EXPECT_EQ(scene_->GetRunState(), CMainGameScene::kRunRunning);
  EXPECT_EQ(world_.GameState().GetRunFocusObject(), home);
  EXPECT_EQ(world_.GameState().GetRunStepValue(), 0);
  EXPECT_TRUE(view_.zoom_out_limited);
  EXPECT_EQ(host_.sounds, (std::vector<int32_t>{kHudProceedSound, kHudProceedSound}));

  // A stopped scene does not start.
  world_.GameState().SetRunFocusObject(nullptr);
  scene_->SetStopFlag(true);
  PressSpace();
  EXPECT_EQ(world_.GameState().GetRunFocusObject(), nullptr);
}

}  // namespace
