// The program's battle view over a recording one: the battle camera made at placement is the
// game view's field-battle camera and answers the scene's battle-camera calls, the strategy
// camera's calls go to the view before, the officers' battle and cut-in voices reach the map
// view, and the unit commands' context is the current scene's.
#include "game/battle/scene/kaisen_battle_view_answers.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/command/order_frame.h"
#include "game/core/scene_types.h"
#include "game/map/view/battle_camera.h"
#include "game/map/view/screen_base.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/world/officers/bushou.h"

namespace {

using SceneCamera = ISimBattleView::SceneCamera;

class KaisenProgramBattleViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetHeadlessMapView().voices.clear();
    previous_ = SetSimBattleView(&before_);
    InstallKaisenProgramBattleView();
    view_ = dynamic_cast<CKaisenProgramBattleView*>(&GetSimBattleView());
    ASSERT_NE(view_, nullptr);
  }
  void TearDown() override {
    RemoveKaisenProgramBattleView();
    SetSimBattleView(previous_);
    GetHeadlessMapView().voices.clear();
  }

  CRecordingBattleView before_;
  ISimBattleView* previous_ = nullptr;
  CKaisenProgramBattleView* view_ = nullptr;
};

TEST_F(KaisenProgramBattleViewTest, TheBattleCameraIsTheGameViewsFromPlacementToTheEnd) {
  EXPECT_EQ(GetFieldBattleCamera(), nullptr);
  const BattleViewHandle handle = view_->CreateBattleCamera();
  ASSERT_NE(handle, 0u);
  ASSERT_NE(view_->BattleCamera(), nullptr);
  EXPECT_EQ(GetFieldBattleCamera(), view_->BattleCamera());

  view_->AimBattleCamera(handle, {120.0f, 8.0f, 240.0f, 1.0f}, 0.5);
  view_->SetSceneCameraDistance(SceneCamera::kBattle, 138.0f);
  WorldPoint at{};
  float distance = 0.0f;
  ASSERT_TRUE(view_->GetSceneCamera(SceneCamera::kBattle, at, distance));
  EXPECT_FLOAT_EQ(at.x, 120.0f);
  EXPECT_FLOAT_EQ(at.z, 240.0f);
  EXPECT_FLOAT_EQ(distance, 138.0f);
  EXPECT_FLOAT_EQ(view_->CameraDistance(), 138.0f);
  EXPECT_DOUBLE_EQ(view_->CopySceneCameraState(SceneCamera::kBattle).yaw, 0.5);

  // A state copied and given back.
  ISimBattleView::SceneCameraState state = view_->CopySceneCameraState(SceneCamera::kBattle);
  state.distance = 200.0f;
  state.target = {10.0f, 0.0f, 20.0f, 1.0f};
  view_->RestoreSceneCameraState(SceneCamera::kBattle, state);
  ASSERT_TRUE(view_->GetSceneCamera(SceneCamera::kBattle, at, distance));
  EXPECT_FLOAT_EQ(at.x, 10.0f);
  EXPECT_FLOAT_EQ(distance, 200.0f);
  // None of it reached the view before.
  EXPECT_TRUE(before_.cameraCalls.empty());

  view_->DeleteBattleCamera(handle);
  EXPECT_EQ(view_->BattleCamera(), nullptr);
  EXPECT_EQ(GetFieldBattleCamera(), nullptr);
}

TEST_F(KaisenProgramBattleViewTest, AZoomOfTheBattleCameraRunsUntilItArrives) {
  const BattleViewHandle handle = view_->CreateBattleCamera();
  view_->SetSceneCameraDistance(SceneCamera::kBattle, 138.0f);
  view_->ZoomSceneCamera(SceneCamera::kBattle, 128.0f, 1000);
  EXPECT_TRUE(view_->IsSceneCameraMoving(SceneCamera::kBattle));
  EXPECT_LT(view_->SceneCameraMoveProgress(SceneCamera::kBattle), 1.0f);
  view_->StopSceneCameraMove(SceneCamera::kBattle);
  EXPECT_FALSE(view_->IsSceneCameraMoving(SceneCamera::kBattle));
  EXPECT_FLOAT_EQ(view_->SceneCameraMoveProgress(SceneCamera::kBattle), 1.0f);
  view_->DeleteBattleCamera(handle);
}

TEST_F(KaisenProgramBattleViewTest, TheStrategyCameraAndTheBattleOneWithoutAControllerGoBefore) {
  view_->MoveSceneCamera(SceneCamera::kStrategy, {5.0f, 0.0f, 6.0f, 1.0f}, 1000, -1.0f);
  view_->ZoomSceneCamera(SceneCamera::kBattle, 12.0f, 1000);
  view_->RestoreMapCameraModal(500, 24.0f, {1.0f, 0.0f, 2.0f, 1.0f});
  view_->ClearMarkedUnit();
  ASSERT_EQ(before_.cameraCalls.size(), 3u);
  EXPECT_EQ(before_.cameraCalls[0].camera, SceneCamera::kStrategy);
  EXPECT_EQ(before_.cameraCalls[1].camera, SceneCamera::kBattle);
  EXPECT_EQ(before_.markedUnitClears, 1);
}

TEST_F(KaisenProgramBattleViewTest, AnOfficersBattleVoiceOfTheVariantReachesTheMapView) {
  fixtures::TestWorld world;
  CBushou& officer = world.Bushou(20);
  officer.battleVoice = 7;
  officer.battleVoiceAlt[0] = 0;
  officer.battleVoiceAlt[1] = 42;
  CBushou& silent = world.Bushou(21);
  silent.battleVoice = 0;
  silent.battleVoiceAlt[0] = silent.battleVoiceAlt[1] = 0;
  const WorldPoint at{30.0f, 1.0f, 40.0f, 1.0f};
  EXPECT_TRUE(view_->PlayBattleVoice(&officer, 1, at));
  EXPECT_TRUE(view_->PlayBattleVoice(&officer, 0, at));
  EXPECT_FALSE(view_->PlayBattleVoice(&silent, 0, at));
  EXPECT_FALSE(view_->PlayBattleVoice(nullptr, 0, at));
  const auto& voices = GetHeadlessMapView().voices;
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].line, 42);
  EXPECT_EQ(voices[1].line, 7);
  EXPECT_TRUE(voices[0].hasPoint);
  EXPECT_FLOAT_EQ(voices[0].at.z, 40.0f);
  // Every request is still recorded.
  EXPECT_EQ(view_->battleVoices.size(), 4u);
}

// A cut-in's voice set names the officer's battle voice: sets 0 and 1 his recorded takes (his
// one battle voice where a take is missing), set 2 his one battle voice; each heard at the
// cut-in's point.
TEST_F(KaisenProgramBattleViewTest, ACutInsVoiceSetPlaysTheOfficersBattleVoiceAtItsPoint) {
  fixtures::TestWorld world;
  CBushou& officer = world.Bushou(20);
  officer.battleVoice = 7;
  officer.battleVoiceAlt[0] = 0;
  officer.battleVoiceAlt[1] = 42;
  struct Case {
    std::int32_t voiceSet;
    std::int32_t line;
  };
  const WorldPoint at{12.0f, 0.0f, 34.0f, 1.0f};
  for (const Case c : {Case{0, 7}, Case{1, 42}, Case{2, 7}}) {
    SCOPED_TRACE(c.voiceSet);
    GetHeadlessMapView().voices.clear();
    view_->PlayCutInVoice(&officer, c.voiceSet, at);
    const auto& voices = GetHeadlessMapView().voices;
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].line, c.line);
    EXPECT_FLOAT_EQ(voices[0].at.x, 12.0f);
  }
  GetHeadlessMapView().voices.clear();
  view_->PlayCutInVoice(nullptr, 0, at);
  EXPECT_TRUE(GetHeadlessMapView().voices.empty());
}

// The army unit commands' command context is the current scene's: its active command (69
// without a scene), and its target cleared.
TEST_F(KaisenProgramBattleViewTest, TheUnitCommandsReadAndClearTheCurrentScenesCommandContext) {
  const SceneTypeSource previous = SetSceneTypeSource([] { return scene_type::kMainGame; });
  fixtures::TestWorld world;
  CButai* unit = world.PlaceButai(30, &world.Seiryoku(1));
  SetCmdTargetInCurrentScene(unit);
  ASSERT_EQ(GetUnitTargetInCurrentScene(), unit);
  EXPECT_EQ(view_->CurrentCommandNumber(), GetActiveCommandInCurrentScene());
  view_->ClearCommandTarget();
  EXPECT_EQ(GetUnitTargetInCurrentScene(), nullptr);
  SetSceneTypeSource([] { return -1; });
  EXPECT_EQ(view_->CurrentCommandNumber(), 69);
  SetSceneTypeSource(previous);
}

}  // namespace
