// The map's answers to the simulation's seams without a loaded stage: every question and
// request reaches the headless answers as before (so that a drawn and an undrawn game decide
// alike), the camera-state stack reads and moves the root view's camera, and installing and
// removing the answers gives the previous ones back.
#include "game/map/view/stage_map_view.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/sim_presentation.h"

namespace {

class StageMapViewTest : public ::testing::Test {
 protected:
  void SetUp() override { CScreenBase::ClearSavedCameraState(); }
  void TearDown() override {
    // Null when the test never asked for a root view. The root is cleared before the delete so
    // that the global root never points at a destroyed screen.
    if (screen_ != nullptr) {
      SetRootWidget(nullptr);
      delete screen_;
    }
    CScreenBase::ClearSavedCameraState();
  }
  // Call at most once per test: the fixture holds a single pointer and deletes only the last
  // screen made. The screen is already the root when Initialize runs.
  CGameViewScreen& MakeRootView() {
    screen_ = new CGameViewScreen();
    SetRootWidget(screen_);
    screen_->Initialize();
    return *screen_;
  }

  CGameViewScreen* screen_ = nullptr;
};

TEST_F(StageMapViewTest, WithoutAStageTheHeadlessViewAnswers) {
  CRecordingMapView headless;
  headless.allVisible = true;
  headless.camera = {10.0f, 0.0f, 20.0f, 1.0f};
  CStageMapView view(headless);
  EXPECT_EQ(view.MapPointToWorld({300, 400}), headless.MapPointToWorld({300, 400}));
  EXPECT_TRUE(view.IsMapCellVisible({5, 6}));
  // The point lies 3 and 4 units from the headless camera on x and z, 5 along the ground. The
  // check compares the two views with each other, so it does not depend on how the distance is
  // measured.
  const WorldPoint point{13.0f, 0.0f, 24.0f, 1.0f};
  EXPECT_FLOAT_EQ(view.GetCameraDistance(point), headless.GetCameraDistance(point));
  BuildingModelInfo model;
  EXPECT_FALSE(view.GetBuildingModel(nullptr, model));
  view.PlayEffect(7, point, nullptr, 1.0f);
  ASSERT_EQ(headless.effects.size(), 1u);
  EXPECT_EQ(headless.effects[0].id, 7);
  // No root view: the target is the headless camera's, and a move goes to it.
  WorldPoint target;
  EXPECT_EQ(view.GetCameraTarget(target), headless.GetCameraTarget(target));
  view.MoveCameraTarget(point, 300);
  ASSERT_EQ(headless.cameraMoves.size(), 1u);
}

TEST_F(StageMapViewTest, WithARootViewTheCameraIsTheViews) {
  CRecordingMapView headless;
  CStageMapView view(headless);
  CGameViewScreen& screen = MakeRootView();
  screen.LookAtWorld({700.0f, 0.0f, 300.0f, 1.0f});
  WorldPoint target;
  ASSERT_TRUE(view.GetCameraTarget(target));
  EXPECT_FLOAT_EQ(target.x, 700.0f);
  EXPECT_FLOAT_EQ(target.z, 300.0f);
  // The move takes 500 ms and no frame runs here, so the camera is still under way. The
  // destination is therefore read from the move's end point, not from the current target.
  view.MoveCameraTarget({900.0f, 0.0f, 400.0f, 1.0f}, 500);
  EXPECT_TRUE(headless.cameraMoves.empty());
  EXPECT_TRUE(screen.OwnCamera().IsMoving());
  EXPECT_DOUBLE_EQ(screen.OwnCamera().State().moveTo.x, 900.0);
}

TEST_F(StageMapViewTest, TheCameraStackReadsAndMovesTheRootViewsCamera) {
  CMapViewCamera camera;
  // With no root view there is no camera to read, and the record comes back default-constructed.
  EXPECT_EQ(camera.Read(), CameraRecord{});
  CGameViewScreen& screen = MakeRootView();
  screen.LookAtWorld({1200.0f, 0.0f, 640.0f, 1.0f});
  const CameraRecord record = camera.Read();
  EXPECT_FLOAT_EQ(record.coords[0], 1200.0f);
  EXPECT_FLOAT_EQ(record.coords[2], 640.0f);
  // The record keeps the distance as the raw bits of a float in an integer slot: 50.0f would be
  // stored as 0x42480000. Reading it takes a bit_cast; a numeric conversion would give a huge
  // number.
  EXPECT_FLOAT_EQ(std::bit_cast<float>(record.values[0]), float(screen.OwnCamera().GetDistance()));
  // Elsewhere, then back to the record by the first move: its distance, yaw and pitch.
  screen.LookAtWorld({100.0f, 0.0f, 100.0f, 1.0f});
  screen.OwnCamera().SetDistance(1186.0);
  // The reset must come before MoveTo, since it is the first move that also takes over the
  // record's distance and angles.
  camera.ResetMotion();
  camera.MoveTo(record, 700, true);
  const MapCameraState& state = screen.OwnCamera().State();
  EXPECT_TRUE(screen.OwnCamera().IsMoving());
  EXPECT_EQ(state.moveDuration, 700u);
  EXPECT_DOUBLE_EQ(state.moveTo.x, 1200.0);
  EXPECT_DOUBLE_EQ(state.moveTo.z, 640.0);
  EXPECT_FLOAT_EQ(float(state.toDistance), std::bit_cast<float>(record.values[0]));
}

TEST_F(StageMapViewTest, WithoutAStageTheMapRequestsReachThePresentationBehind) {
  CRecordingPresentation behind;
  CMapPresentation presentation(behind);
  presentation.DrawRoadState(nullptr, true, 2);
  presentation.CommitRoadLayer();
  presentation.StartMapCameraZoom(4, 500);
  presentation.FocusMapCamera(nullptr);
  presentation.PlayMapEffect(12, {64, 64});
  presentation.PlayEventScene(894);
  presentation.RequestView(ISimPresentation::ViewRequest::kRefreshGameView, nullptr, 0);
  EXPECT_EQ(behind.roadLayerCommits, 1);
  // The commit is counted by the map's presentation and also passed on, so both counters stand at
  // 1 after one call.
  EXPECT_EQ(presentation.RoadCommits(), 1);
  EXPECT_EQ(behind.eventScenes, std::vector<std::int32_t>{894});
  EXPECT_EQ(behind.cameraFocus.size(), 1u);
  // A road level drawn with no stage changes nothing.
  CStageDataEdit edit;
  // Nothing is asserted: the test passes as long as the call returns without a stage to draw on.
  edit.SetRoadLevel(3, 2);
}

TEST_F(StageMapViewTest, InstallingPutsTheMapOverTheSeamsAndRemovingGivesThemBack) {
  // The addresses are taken before installing, so the checks at the end compare identity, not just
  // type.
  ISimMapView* view = &GetSimMapView();
  ISimPresentation* presentation = &GetSimPresentation();
  IMapCamera* camera = GetMapCamera();
  IDataEditStage* edit = &GetDataEditStage();
  ISimBattleView* battleView = &GetSimBattleView();
  InstallStageMapView();
  // The second install must change nothing. If it saved the map's own answers as the previous
  // ones, the single removal below would give those back instead of the originals.
  InstallStageMapView();
  EXPECT_TRUE(IsStageMapViewInstalled());
  EXPECT_NE(dynamic_cast<CStageMapView*>(&GetSimMapView()), nullptr);
  EXPECT_NE(dynamic_cast<CMapPresentation*>(&GetSimPresentation()), nullptr);
  EXPECT_NE(dynamic_cast<CMapViewCamera*>(GetMapCamera()), nullptr);
  EXPECT_NE(dynamic_cast<CStageDataEdit*>(&GetDataEditStage()), nullptr);
  EXPECT_NE(dynamic_cast<CStageBattleView*>(&GetSimBattleView()), nullptr);
  RemoveStageMapView();
  EXPECT_FALSE(IsStageMapViewInstalled());
  EXPECT_EQ(&GetSimMapView(), view);
  EXPECT_EQ(&GetSimPresentation(), presentation);
  EXPECT_EQ(GetMapCamera(), camera);
  EXPECT_EQ(&GetDataEditStage(), edit);
  EXPECT_EQ(&GetSimBattleView(), battleView);
}

// The field-battle scene's strategy camera: without a root view the recorder's camera
// answers; with one, the scene reads, stops, moves, zooms, copies and restores the root
// view's camera (a distance of -1 keeps the present one), while the battle camera and the
// stage's words stay the recorder's.
TEST_F(StageMapViewTest, TheFieldBattleScenesStrategyCameraIsTheRootViewsCamera) {
  using SceneCamera = ISimBattleView::SceneCamera;
  CStageBattleView view;
  WorldPoint position;
  float distance = 0.0f;
  ASSERT_TRUE(view.GetSceneCamera(SceneCamera::kStrategy, position, distance));
  EXPECT_FLOAT_EQ(distance, view.Camera(SceneCamera::kStrategy).distance);
  view.MoveSceneCamera(SceneCamera::kStrategy, {50.0f, 0.0f, 60.0f, 1.0f}, 1000, -1.0f);
  // This one recorded call is the baseline: the count must stay at 1 through all the strategy
  // calls made once a root view exists.
  ASSERT_EQ(view.cameraCalls.size(), 1u);

  CGameViewScreen& screen = MakeRootView();
  screen.LookAtWorld({700.0f, 0.0f, 300.0f, 1.0f});
  const double before = screen.OwnCamera().GetDistance();
  ASSERT_TRUE(view.GetSceneCamera(SceneCamera::kStrategy, position, distance));
  EXPECT_FLOAT_EQ(position.x, 700.0f);
  EXPECT_FLOAT_EQ(position.z, 300.0f);
  EXPECT_FLOAT_EQ(distance, static_cast<float>(before));
  // A copy by value, taken before any move, so it still holds x 700 and the first distance after
  // the camera is sent to 900 and set to 50.
  const ISimBattleView::SceneCameraState saved = view.CopySceneCameraState(SceneCamera::kStrategy);
  EXPECT_FLOAT_EQ(saved.target.x, 700.0f);
  EXPECT_FLOAT_EQ(saved.distance, static_cast<float>(before));

  view.MoveSceneCamera(SceneCamera::kStrategy, {900.0f, 0.0f, 400.0f, 1.0f}, 1000, -1.0f);
  EXPECT_EQ(view.cameraCalls.size(), 1u);
  ASSERT_TRUE(view.IsSceneCameraMoving(SceneCamera::kStrategy));
  // No frame has run since the move began, so progress is exactly 0. Once stopped, a camera that
  // is not moving reports 1, the same as a finished move.
  EXPECT_FLOAT_EQ(view.SceneCameraMoveProgress(SceneCamera::kStrategy), 0.0f);
  EXPECT_DOUBLE_EQ(screen.OwnCamera().State().moveTo.x, 900.0);
  EXPECT_DOUBLE_EQ(screen.OwnCamera().State().moveTo.z, 400.0);
  view.StopSceneCameraMove(SceneCamera::kStrategy);
  EXPECT_FALSE(view.IsSceneCameraMoving(SceneCamera::kStrategy));
  EXPECT_FLOAT_EQ(view.SceneCameraMoveProgress(SceneCamera::kStrategy), 1.0f);
  // The -1 was not taken as a distance: after the stopped move the camera still has the one it
  // started with.
  EXPECT_DOUBLE_EQ(screen.OwnCamera().GetDistance(), before);

  view.ZoomSceneCamera(SceneCamera::kStrategy, 60.0f, 1000);
  EXPECT_TRUE(screen.OwnCamera().IsMoving());
  view.StopSceneCameraMove(SceneCamera::kStrategy);
  // Set directly, without a move, so the new distance can be read back at once.
  view.SetSceneCameraDistance(SceneCamera::kStrategy, 50.0f);
  EXPECT_DOUBLE_EQ(screen.OwnCamera().GetDistance(), 50.0);
  EXPECT_FLOAT_EQ(view.SceneCameraZoomLevelDistance(SceneCamera::kStrategy, 3),
                  screen.OwnCamera().GetZoomLevelDistance(3));
  view.RestoreSceneCameraState(SceneCamera::kStrategy, saved);
  EXPECT_DOUBLE_EQ(screen.OwnCamera().GetDistance(), saved.distance);
  EXPECT_DOUBLE_EQ(screen.OwnCamera().GetTarget().x, 700.0);
  EXPECT_EQ(view.cameraCalls.size(), 1u);

  // The battle camera is not the root view's.
  view.ZoomSceneCamera(SceneCamera::kBattle, 128.0f, 1000);
  // The battle zoom is the second recorded call, hence index 1, and the root view's distance stays
  // as restored.
  ASSERT_EQ(view.cameraCalls.size(), 2u);
  EXPECT_EQ(view.cameraCalls[1].camera, SceneCamera::kBattle);
  EXPECT_DOUBLE_EQ(screen.OwnCamera().GetDistance(), saved.distance);
  view.SetBattleTransition(true);
  EXPECT_TRUE(view.transitionRaised);
}

}  // namespace
