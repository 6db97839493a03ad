// The dialogs' field-battle seams over the scene: its state and time test, the run flag as
// its time gate, the step as one scene update, and everything else going to the seams
// installed before.
#include "game/battle/scene/kaisen_dialog_seams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/kaisen_scene.h"
#include "game/ui/dialogs/message_boxes.h"

namespace {

class KaisenDialogSeamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetDialogSeamRecorder().journal.clear();
    InstallKaisenDialogSeams();
  }
  void TearDown() override {
    RemoveKaisenDialogSeams();
    CKaisenScene& scene = CKaisenScene::Get();
    scene.SetState(0);
    scene.SetTimeGate(1);
    scene.SetPendingQuestion(-1);
    GetDialogSeamRecorder().journal.clear();
  }
};

TEST_F(KaisenDialogSeamsTest, InstallingPutsThemOverTheRecorderAndRemovingGivesItBack) {
  EXPECT_TRUE(AreKaisenDialogSeamsInstalled());
  EXPECT_NE(dynamic_cast<CKaisenDialogSeams*>(&GetDialogSeams()), nullptr);
  // What is not the battle's goes on to the seams before.
  GetDialogSeams().StartFade(2, 0.5f);
  GetDialogSeams().PushCameraState();
  EXPECT_EQ(GetDialogSeamRecorder().journal.size(), 2u);
  RemoveKaisenDialogSeams();
  EXPECT_FALSE(AreKaisenDialogSeamsInstalled());
  EXPECT_EQ(&GetDialogSeams(), &GetDialogSeamRecorder());
}

TEST_F(KaisenDialogSeamsTest, TheStateAndTheStrategyTimeAreTheScenes) {
  CKaisenScene& scene = CKaisenScene::Get();
  struct Case {
    std::int32_t state;
    bool timeRuns;
  };
  for (const Case c : {Case{0, true}, Case{2, false}, Case{4, true}, Case{5, false}, Case{9, false},
                       Case{11, false}}) {
    SCOPED_TRACE(c.state);
    scene.SetState(c.state);
    EXPECT_EQ(GetDialogSeams().GetBattleSceneState(), c.state);
    EXPECT_EQ(GetDialogSeams().IsStrategyTimeRunning(), c.timeRuns);
  }
  // The battle seams do not reach the recorder.
  EXPECT_TRUE(GetDialogSeamRecorder().journal.empty());
}

TEST_F(KaisenDialogSeamsTest, TheRunFlagIsTheTimeGateAndTheConfirmedMessageOpensIt) {
  CKaisenScene& scene = CKaisenScene::Get();
  GetDialogSeams().SetBattleSceneRunning(false);
  EXPECT_EQ(scene.TimeGate(), 0);
  GetDialogSeams().SetBattleSceneRunning(true);
  EXPECT_EQ(scene.TimeGate(), 1);
  GetDialogSeams().SetBattleSceneRunning(false);
  GetDialogSeams().ContinueBattleScene();
  EXPECT_EQ(scene.TimeGate(), 1);
}

TEST_F(KaisenDialogSeamsTest, AStepIsOneSceneUpdate) {
  // Without a battle an update only takes the pending question (and asks nothing outside
  // the running state).
  CKaisenScene& scene = CKaisenScene::Get();
  scene.SetPendingQuestion(2);
  GetDialogSeams().StepBattleScene(1);
  EXPECT_EQ(scene.PendingQuestion(), -1);
  EXPECT_EQ(scene.GetState(), 0);
}

TEST_F(KaisenDialogSeamsTest, ABattleMessageOutsideTheRunningStateShowsNothing) {
  CKaisenScene::Get().SetState(2);
  EXPECT_EQ(ShowBattleMessage("The enemy falls back.", nullptr), 0);
  EXPECT_TRUE(GetDialogSeamRecorder().journal.empty());
}

}  // namespace
