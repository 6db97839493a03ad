// The real-time month (scene 10) and the field battle above it (scene 8) on the program's
// scene manager, with recording callees: the start-up wait and countdown, the pauses, the
// end of the month and the battle's pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/month/main_game_scene.h"
#include "game/month/phase_select_scene.h"
#include "game/scenes/scene_manager.h"
#include "tests/game/app/main_game_test_doubles.h"

namespace {

using main_game_test::InstalledCallees;
using main_game_test::RecordingCallees;

class MainGameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { SetParam(ParamId::FrameMin, 1); }
  void TearDown() override {
    CSceneManager::Instance().Shutdown();
    SetParam(ParamId::FrameMin, 1);
  }
  static CSceneManager& Manager() { return CSceneManager::Instance(); }
  static int32_t CurrentType() {
    CGameScene* current = Manager().GetCurrentScene();
    return current != nullptr ? current->GetType() : -1;
  }
  // The phase selector at phase 5 with scene 10 pushed and entered.
  static CMainGameScene& EnterMonthThroughThePhases() {
    Manager().ResetInputState();
    Manager().ChangeScene(scene_type::kPhaseSelect);
    Manager().Update();
    while (
        static_cast<CPhaseSelectScene*>(Manager().GetScene(scene_type::kPhaseSelect))->GetPhase() !=
        5) {
      Manager().Update();  // the phase's scene is pushed
      Manager().Update();  // a pass-through phase leaves by itself
      if (CurrentType() != scene_type::kPhaseSelect) {
        Manager().PopScene();
        Manager().Update();
      }
    }
    Manager().Update();
    EXPECT_EQ(CurrentType(), scene_type::kMainGame);
    return *GetMainGameScene();
  }

  fixtures::TestWorld world;
  RecordingCallees callees;
  InstalledCallees installed{callees};
};

TEST_F(MainGameSceneTest, TheStartUpWaitRunsForThreeSecondsThenTimeRuns) {
  CMainGameScene scene;
  callees.nowMs = 1000;
  scene.OnEnter();
  EXPECT_EQ(scene.GetRunState(), CMainGameScene::kRunBeforeStart);
  scene.Update();
  EXPECT_EQ(scene.GetRunState(), CMainGameScene::kRunStartWait);
  callees.nowMs = 3999;
  scene.Update();
  EXPECT_EQ(scene.GetRunState(), CMainGameScene::kRunStartWait);
  EXPECT_EQ(callees.clockSteps, 0);
  callees.nowMs = 4000;
  scene.Update();
  EXPECT_EQ(scene.GetRunState(), CMainGameScene::kRunRunning);
  EXPECT_EQ(callees.clockSteps, 1);
  EXPECT_TRUE(callees.sounds.empty());  // no countdown armed
}

TEST_F(MainGameSceneTest, AnArmedCountdownPlaysSixtyFiveOnceWhenTheWaitEnds) {
  struct Case {
    bool watch;
    int32_t kaisenState;
    size_t sounds;
  };
  for (const Case& c : {Case{false, 0, 1}, Case{true, 0, 0}, Case{false, 3, 0}}) {
    RecordingCallees local;
    InstalledCallees use(local);
    local.watchMode = c.watch;
    local.kaisenState = c.kaisenState;
    CMainGameScene scene;
    scene.OnEnter();
    scene.SetMonthStartCountdown(true);
    for (uint64_t ms = 0; ms <= 10000; ms += 500) {
      local.nowMs = ms;
      scene.Update();
    }
    EXPECT_EQ(local.sounds.size(), c.sounds) << c.watch << " " << c.kaisenState;
    if (c.sounds == 1) {
      EXPECT_EQ(local.sounds[0], CMainGameScene::kPauseSound);
    }
    if (c.watch) {
      EXPECT_EQ(scene.GetRunState(), CMainGameScene::kRunWithoutStart);
    }
  }
}

TEST_F(MainGameSceneTest, AHoverPausePlaysSixtyFiveOnlyWhenItNewlyPausesARunningScene) {
  CMainGameScene scene;
  scene.OnEnter();
  scene.SetHoverPause(true);  // still before the start: nothing runs yet
  scene.SetHoverPause(false);
  EXPECT_TRUE(callees.sounds.empty());
  scene.SetRunSubState(false);
  ASSERT_FALSE(scene.IsBlocked());
  scene.SetHoverPause(true);
  scene.SetHoverPause(true);
  EXPECT_EQ(callees.sounds, (std::vector<int32_t>{CMainGameScene::kPauseSound}));
  scene.SetHoverPause(false);
  callees.playerClan = false;  // without a player clan the control only pauses
  scene.ProceedOrPause();
  scene.SetHoverPause(true);  // already paused
  EXPECT_EQ(callees.sounds.size(), 1u);
  const int32_t steps = callees.clockSteps;
  scene.Update();
  EXPECT_EQ(callees.clockSteps, steps);
}

TEST_F(MainGameSceneTest, EveryHaltAndPauseHoldsTimeAndRefreshesTen) {
  CMainGameScene scene;
  scene.OnEnter();
  scene.SetRunSubState(false);
  using Setter = void (*)(CMainGameScene&, bool);
  const Setter setters[] = {
      [](CMainGameScene& s, bool on) { s.SetHaltFlag(0, on); },
      [](CMainGameScene& s, bool on) { s.SetHaltFlag(1, on); },
      [](CMainGameScene& s, bool on) { s.SetHaltFlag(2, on); },
      [](CMainGameScene& s, bool on) { s.SetHoldPause(on); },
      [](CMainGameScene& s, bool on) { s.SetStopFlag(on); },
  };
  for (Setter set : setters) {
    set(scene, true);
    callees.steps.clear();
    scene.Update();
    EXPECT_EQ(callees.steps, (std::vector<std::string>{"unsuspend", "refresh 10"}));
    set(scene, false);
  }
  scene.Update();
  EXPECT_EQ(callees.clockSteps, 1);
}

TEST_F(MainGameSceneTest, TheMonthsEndTellsTheScreenOnceAndTheMonthStartTurnFollows) {
  callees.watchMode = true;  // time runs without the start-up wait
  callees.date.Set(1560, 4, 30, 20);
  CMainGameScene& month = EnterMonthThroughThePhases();
  Manager().Update();  // 20:00
  Manager().Update();  // 22:00: the clock says the month is over
  EXPECT_TRUE(month.IsMonthOver());
  EXPECT_EQ(callees.clockSteps, 2);
  EXPECT_EQ(callees.CountSteps("month over"), 1);
  EXPECT_EQ(CurrentType(), scene_type::kPhaseSelect);
  Manager().Update();
  EXPECT_EQ(CurrentType(), scene_type::kMonthTurn);
  EXPECT_EQ(callees.clockSteps, 2);
  EXPECT_EQ(callees.CountSteps("month over"), 1);
}

TEST_F(MainGameSceneTest, AFieldBattlePushesSceneEightWhichStepsAtTheBattlePaceAndLeaves) {
  callees.watchMode = true;
  CMainGameScene& month = EnterMonthThroughThePhases();
  Manager().Update();
  ASSERT_EQ(callees.clockSteps, 1);
  callees.kaisenState = 1;
  callees.kaisenRunning = true;
  Manager().Update();
  ASSERT_EQ(CurrentType(), scene_type::kFieldBattle);
  EXPECT_EQ(callees.clockSteps, 1);  // the frame that pushed the battle took no step
  const int32_t counter = month.GetStepper().GetFrameCounter();
  for (int i = 0; i < 101; ++i) Manager().Update();
  // The first battle frame still uses the stored FrameMin (1); then every 50th frame.
  int32_t expected = 0;
  for (int32_t c = counter; c < counter + 101; ++c)
    if (c == counter || c % 50 == 0) ++expected;
  EXPECT_EQ(callees.clockSteps, 1 + expected);
  EXPECT_EQ(GetParam(ParamId::FrameMin), 50);
  callees.kaisenState = 0;
  callees.kaisenRunning = false;
  Manager().Update();
  EXPECT_EQ(CurrentType(), scene_type::kMainGame);
  // Back at the month's pace after at most one more battle-paced step.
  const int32_t before = callees.clockSteps;
  for (int i = 0; i < 51; ++i) Manager().Update();
  EXPECT_GE(callees.clockSteps, before + 2);
}

TEST_F(MainGameSceneTest, AMonthEndingDuringABattleEndsTheBattleSceneThenTheMonth) {
  callees.watchMode = true;
  callees.date.Set(1560, 4, 30, 22);
  callees.kaisenState = 1;
  callees.kaisenRunning = true;
  CMainGameScene& month = EnterMonthThroughThePhases();
  Manager().Update();
  ASSERT_EQ(CurrentType(), scene_type::kFieldBattle);
  Manager().Update();  // the battle's first frame takes the month's last step
  EXPECT_TRUE(month.IsMonthOver());
  EXPECT_EQ(CurrentType(), scene_type::kMainGame);
  Manager().Update();
  EXPECT_EQ(CurrentType(), scene_type::kPhaseSelect);
  EXPECT_EQ(callees.clockSteps, 1);
  EXPECT_EQ(callees.CountSteps("month over"), 1);
  // The battle waits for the next month.
  EXPECT_EQ(callees.kaisenAbandons, 0);
}

// A game that goes while its battle runs (to the main menu, or to a load) takes the battle
// with it: the scene change leaves scene 8 without its own end-scene request.
TEST_F(MainGameSceneTest, AGameThatGoesWhileItsBattleRunsAbandonsTheBattle) {
  callees.watchMode = true;
  EnterMonthThroughThePhases();
  callees.kaisenState = 1;
  callees.kaisenRunning = true;
  Manager().Update();
  ASSERT_EQ(CurrentType(), scene_type::kFieldBattle);
  Manager().Update();
  EXPECT_EQ(callees.kaisenAbandons, 0);
  Manager().ChangeScene(scene_type::kStartup);
  Manager().Update();
  EXPECT_EQ(CurrentType(), scene_type::kStartup);
  EXPECT_EQ(callees.kaisenAbandons, 1);
}

TEST_F(MainGameSceneTest, TheCommandPhasesSettingsReachTheTablesSceneTen) {
  Manager().ResetInputState();
  CMainGameScene& month = *GetMainGameScene();
  SetMonthStartCountdown(true);
  SetMonthEntryAction(true);
  EXPECT_TRUE(month.IsCountdownArmed());
  EXPECT_TRUE(month.HasMonthEntryAction());
  callees.watchMode = true;
  SetMonthStartCountdown(true);
  EXPECT_FALSE(month.IsCountdownArmed());
  SetScenePhotoFlag(Manager().GetScene(scene_type::kMonthTurn), true);
  SetScenePhotoFlag(nullptr, true);
  EXPECT_FALSE(month.GetPhotoFlag());
  SetScenePhotoFlag(&month, true);
  EXPECT_TRUE(month.GetPhotoFlag());
}

// The field-battle mode moves on once per frame of the month, in scene 10 and in the battle
// scene 8 above it alike, paused while the month holds, and not after the month's end.
TEST_F(MainGameSceneTest, TheFieldBattleModeUpdatesOncePerFrameOfTheMonthPausedWhileItHolds) {
  callees.watchMode = true;
  callees.date.Set(1560, 4, 29, 20);
  CMainGameScene& month = EnterMonthThroughThePhases();
  callees.kaisenUpdates.clear();
  Manager().Update();
  EXPECT_EQ(callees.kaisenUpdates, std::vector<bool>{false});
  month.SetHoldPause(true);
  Manager().Update();
  EXPECT_EQ(callees.kaisenUpdates, (std::vector<bool>{false, true}));
  month.SetHoldPause(false);

  callees.kaisenState = 1;
  callees.kaisenRunning = true;
  Manager().Update();  // the frame that pushes the battle scene
  ASSERT_EQ(CurrentType(), scene_type::kFieldBattle);
  const std::size_t pushed = callees.kaisenUpdates.size();
  for (int frame = 0; frame < 5; ++frame) Manager().Update();
  EXPECT_EQ(callees.kaisenUpdates.size(), pushed + 5);
  EXPECT_EQ(std::count(callees.kaisenUpdates.begin(), callees.kaisenUpdates.end(), true), 1);

  // Once the month is over the battle no longer moves.
  callees.date.Set(1560, 4, 30, 22);
  callees.kaisenState = 0;
  callees.kaisenRunning = false;
  for (int frame = 0; frame < 3 && !month.IsMonthOver(); ++frame) Manager().Update();
  ASSERT_TRUE(month.IsMonthOver());
  const std::size_t atEnd = callees.kaisenUpdates.size();
  month.RunTimeFrame(false);
  EXPECT_EQ(callees.kaisenUpdates.size(), atEnd);
}

}  // namespace
