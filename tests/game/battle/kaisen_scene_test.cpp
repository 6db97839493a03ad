// The field-battle scene: its life on the map heap with the managers of the map and the
// battle, the battle heap taken and given back, the idle state that starts a battle, the
// time and state tests, and the forwarding of the strategy view's frame to the manager that
// owns the map.
#include "game/battle/kaisen_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_cut_in_queue.h"
#include "game/save/system_config.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/map_managers.h"
#include "game/world/turn/turn_predicates.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

// The army units' display as the scene sees it: records what is forwarded to it.
class SceneTestDisplay final : public CMapManagerBase {
 public:
  std::uint32_t Update(std::uint32_t deltaMs, CStageRender*, std::int32_t) override {
    return Step(deltaMs);
  }
  std::uint32_t UpdateSeconds(float seconds, CStageRender*, std::int32_t mode) override {
    advancedSeconds.push_back(seconds);
    lastMode = mode;
    return StepSeconds(seconds);
  }
  void Render(const obgl::S_CAMERA& camera) override {
    ++renders;
    CMapManagerBase::Render(camera);
  }
  void Tick() override {}
  void DrawHook() override { ++drawHooks; }
  void CollectBounds(std::vector<ManagerBoundsBox>& boxes) override { boxes.push_back({}); }
  CMapObject* PickFocus() override {
    ++picks;
    return nullptr;
  }

  std::vector<float> advancedSeconds;
  std::int32_t lastMode = -1;
  int renders = 0;
  int drawHooks = 0;
  int picks = 0;
};

// The presentation's managers: record the steps and the frame services, and can refuse one
// step.
class SceneTestManagers final : public IMapSceneManagers {
 public:
  bool InitStep(MapSceneStep step, obgl::IMemoryAllocator*) override {
    inits.push_back(step);
    return !(refuse && *refuse == step);
  }
  void ReleaseStep(MapSceneStep step) override {
    releases.push_back(step);
    const CKaisenScene& scene = CKaisenScene::Get();
    if (step == MapSceneStep::kEffectGeometry) battleHeapAtMapTeardown = scene.HasBattleHeap();
    if (step == MapSceneStep::kBattleProjectiles) mapHeapAtBattleTeardown = scene.HasMapHeap();
  }
  void BeginFrame(std::uint32_t deltaMs) override { frameDeltas.push_back(deltaMs); }
  void AdvancePopups(std::uint32_t deltaMs) override { popupDeltas.push_back(deltaMs); }
  void DrawPopups() override { ++popupDraws; }
  CMapManagerBase* DisplayManager() override { return &display; }

  int Count(const std::vector<MapSceneStep>& steps, MapSceneStep step) const {
    return static_cast<int>(std::count(steps.begin(), steps.end(), step));
  }

  SceneTestDisplay display;
  std::optional<MapSceneStep> refuse;
  std::vector<MapSceneStep> inits;
  std::vector<MapSceneStep> releases;
  std::optional<bool> battleHeapAtMapTeardown;
  std::optional<bool> mapHeapAtBattleTeardown;
  std::vector<std::uint32_t> frameDeltas;
  std::vector<std::uint32_t> popupDeltas;
  int popupDraws = 0;
};

class KaisenSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The battle heap comes from the archive loader's scratch region.
    SetHostFolder(archives_.Path().string());
    ASSERT_TRUE(
        fixtures::WriteResourceArchives(archives_.Path().string(), {1, 1, 1, 1, 1, 1, 1, 1}));
    ASSERT_TRUE(CDataFileLoader::Init());
    previous_ = SetMapSceneManagers(&managers_);
    GetHeadlessBattleView().Clear();
    speed_ = CSystemConfig::GetInstance().GetOptions().Get(3);
  }
  void TearDown() override {
    CKaisenScene& scene = CKaisenScene::Get();
    scene.ReleaseBattle();
    scene.Shutdown();
    scene.SetState(0);
    scene.SetRequestFlag(0);
    scene.SetPendingQuestion(-1);
    GetSetupBlock() = {};
    GetHeadlessBattleView().Clear();
    CSystemConfig::GetInstance().GetOptions().Set(3, speed_);
    SetMapSceneManagers(previous_);
    CDataFileLoader::Destroy();
    SetHostFolder("");
  }
  CKaisenScene& Scene() { return CKaisenScene::Get(); }

  owtest::TempDir archives_;
  SceneTestManagers managers_;
  IMapSceneManagers* previous_ = nullptr;
  std::int32_t speed_ = 0;
};

TEST_F(KaisenSceneTest, InitializeTakesTheMapHeapOnceAndShutdownGivesItBack) {
  ASSERT_EQ(Scene().Initialize(), 1);
  EXPECT_TRUE(Scene().HasMapHeap());
  EXPECT_TRUE(MapManagersAreUp());
  EXPECT_TRUE(IsMapBattleSetUp());
  EXPECT_FALSE(IsBattleSetUp());
  EXPECT_TRUE(GetMapObjectGrid().IsReady());
  EXPECT_EQ(GetCutInQueue().Capacity(), kKaisenCutInEntries);
  EXPECT_EQ(GetCutInQueue().QueuedCount(), 0u);
  EXPECT_EQ(Scene().SiegeTally().Capacity(), CKaisenScene::kSiegeTallyNodes);
  EXPECT_EQ(Scene().SiegeTally().BucketCount(), 2u);
  // The map level and the map-level battle set came up on the map heap.
  EXPECT_EQ(managers_.Count(managers_.inits, MapSceneStep::kEffectGeometry), 1);
  EXPECT_EQ(managers_.Count(managers_.inits, MapSceneStep::kGroundOffsets), 1);
  EXPECT_GT(Scene().MapAllocator()->GetUsedSize(), 0u);

  EXPECT_EQ(Scene().GetState(), 0);
  EXPECT_EQ(Scene().PendingQuestion(), -1);
  EXPECT_EQ(Scene().WinnerSide(), -1);
  EXPECT_EQ(Scene().LingerSteps(), 4);
  EXPECT_EQ(Scene().StepDivisor(), 4);
  EXPECT_EQ(Scene().TimeGate(), 1);
  EXPECT_EQ(Scene().SavedGameSpeed(), -1);
  EXPECT_EQ(Scene().BattleGameSpeed(), -1);
  EXPECT_EQ(Scene().BattlePoint(), (WorldPoint{0.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(Scene().GetRequestFlag(), 0u);

  // A second Initialize answers 0 and changes nothing.
  EXPECT_EQ(Scene().Initialize(), 0);
  EXPECT_TRUE(MapManagersAreUp());

  Scene().Shutdown();
  EXPECT_FALSE(Scene().HasMapHeap());
  EXPECT_FALSE(MapManagersAreUp());
  EXPECT_FALSE(IsMapBattleSetUp());
  EXPECT_EQ(GetCutInQueue().Capacity(), 0u);
  EXPECT_EQ(Scene().SiegeTally().Capacity(), 0u);
  EXPECT_EQ(Scene().ActiveManager(), nullptr);
  EXPECT_EQ(Scene().Initialize(), 1);
}

TEST_F(KaisenSceneTest, AManagerThatCannotComeUpFailsInitializeWithNothingKept) {
  for (MapSceneStep refused : {MapSceneStep::kObjectDisplay, MapSceneStep::kEffectGeometry,
                               MapSceneStep::kMapFigureMotions, MapSceneStep::kGroundOffsets}) {
    managers_.refuse = refused;
    EXPECT_EQ(Scene().Initialize(), 0) << static_cast<int>(refused);
    EXPECT_FALSE(Scene().HasMapHeap());
    EXPECT_FALSE(MapManagersAreUp());
    EXPECT_FALSE(IsMapBattleSetUp());
    EXPECT_EQ(GetCutInQueue().Capacity(), 0u);
  }
  managers_.refuse.reset();
  EXPECT_EQ(Scene().Initialize(), 1);
}

TEST_F(KaisenSceneTest, TheDisplayOwnsTheMapInTheStillStatesAndTheUnitManagerInTheOthers) {
  ASSERT_EQ(Scene().Initialize(), 1);
  for (std::int32_t state = 0; state < CKaisenScene::kStates; ++state) {
    Scene().SetState(state);
    const bool still = state <= 2 || (state >= 7 && state <= 9);
    const CMapManagerBase* expected =
        still ? static_cast<const CMapManagerBase*>(&managers_.display) : &GetUnitManager();
    EXPECT_EQ(Scene().ActiveManager(), expected) << state;
    EXPECT_EQ(IsKaisenRunning(), !still) << state;
    EXPECT_EQ(IsKaisenActive(), state != 0) << state;
    EXPECT_EQ(IsStrategyTimeRunning(), state == 0 || state == 4) << state;
  }
}

TEST_F(KaisenSceneTest, TheViewsFrameGoesToTheActiveManager) {
  // Without a set-up scene there is no manager and nothing is forwarded.
  Scene().Advance(0.1f, nullptr, 0);
  Scene().Render();
  EXPECT_TRUE(managers_.display.advancedSeconds.empty());
  EXPECT_EQ(managers_.popupDraws, 0);

  ASSERT_EQ(Scene().Initialize(), 1);
  SceneTestDisplay& display = managers_.display;
  Scene().Advance(0.05f, nullptr, 2);
  ASSERT_EQ(display.advancedSeconds.size(), 1u);
  EXPECT_FLOAT_EQ(display.advancedSeconds[0], 0.05f);
  EXPECT_EQ(display.lastMode, 2);
  const obgl::S_CAMERA camera{};
  Scene().PrepareFrame(camera);
  EXPECT_EQ(display.renders, 1);
  EXPECT_EQ(managers_.frameDeltas, std::vector<std::uint32_t>{display.LastDelta()});
  std::vector<ManagerBoundsBox> boxes;
  Scene().DrawActive(boxes);
  EXPECT_EQ(boxes.size(), 1u);
  Scene().PickHovered();
  EXPECT_EQ(display.picks, 1);

  // Popups advance and draw, except in the aftermath.
  Scene().Render();
  Scene().UpdateOverlays();
  EXPECT_EQ(display.drawHooks, 1);
  EXPECT_EQ(managers_.popupDraws, 1);
  EXPECT_EQ(managers_.popupDeltas, std::vector<std::uint32_t>{display.LastDelta()});
  Scene().SetState(9);
  Scene().Render();
  Scene().UpdateOverlays();
  EXPECT_EQ(display.drawHooks, 2);
  EXPECT_EQ(managers_.popupDraws, 1);
  EXPECT_EQ(managers_.popupDeltas.size(), 1u);

  // A running battle's frame goes to the unit manager.
  Scene().SetState(4);
  Scene().Advance(0.25f, nullptr, 0);
  EXPECT_EQ(display.advancedSeconds.size(), 1u);
  EXPECT_EQ(GetUnitManager().LastDelta(), 250u);
}

TEST_F(KaisenSceneTest, TimeRunsInTheIdleStateAndOtherwiseByTheGateUnlessAScriptAsks) {
  ASSERT_EQ(Scene().Initialize(), 1);
  struct Case {
    std::int32_t state;
    std::int32_t scriptMode;
    std::int32_t gate;
    std::int32_t allowed;
  };
  for (const Case& c : std::array<Case, 6>{
           {{0, 0, 0, 1}, {0, 2, 0, 1}, {4, 0, 1, 1}, {4, 0, 0, 0}, {4, 1, 1, 0}, {6, 2, 1, 0}}}) {
    Scene().SetState(c.state);
    Scene().SetTimeGate(c.gate);
    GetSetupBlock().specialState = c.scriptMode;
    EXPECT_EQ(Scene().IsTimeAllowed(), c.allowed) << c.state << " " << c.scriptMode;
  }
}

TEST_F(KaisenSceneTest, TheOpeningPendingWordIsTheRequestTest) {
  EXPECT_EQ(IsKaisenRequested(), 0u);
  Scene().SetRequestFlag(1);
  EXPECT_EQ(IsKaisenRequested(), 1u);
}

TEST_F(KaisenSceneTest, WithoutABattleToStartUpdateOnlyTakesAPendingQuestion) {
  ASSERT_EQ(Scene().Initialize(), 1);
  CRecordingBattleView& view = GetHeadlessBattleView();
  Scene().SetPendingQuestion(2);
  GetSetupBlock().specialState = 1;
  Scene().Update(0);
  // The question's frame runs no state, and outside the running state nothing is asked; the
  // strategy camera goes back to the return view.
  EXPECT_EQ(Scene().PendingQuestion(), -1);
  EXPECT_EQ(Scene().GetState(), 0);
  EXPECT_FALSE(view.transitionRaised);
  EXPECT_TRUE(view.questions.empty());
  ASSERT_EQ(view.cameraCalls.size(), 1u);
  EXPECT_EQ(view.cameraCalls[0].op, CRecordingBattleView::CameraOp::kModal);
  EXPECT_EQ(view.cameraCalls[0].ms, 500);

  GetSetupBlock().specialState = 0;
  Scene().Update(0);
  EXPECT_EQ(Scene().GetState(), 0);
  EXPECT_FALSE(Scene().InUpdate());
  EXPECT_EQ(view.cameraCalls.size(), 1u);
}

std::vector<CRecordingBattleView::CameraCall> CameraCallsOf(CRecordingBattleView::CameraOp op) {
  std::vector<CRecordingBattleView::CameraCall> calls;
  for (const CRecordingBattleView::CameraCall& call : GetHeadlessBattleView().cameraCalls)
    if (call.op == op) calls.push_back(call);
  return calls;
}

std::vector<std::uint32_t> HudSwitchesOf(ISimBattleView::HudSwitch which) {
  std::vector<std::uint32_t> values;
  for (const CRecordingBattleView::HudSwitchCall& call : GetHeadlessBattleView().hudSwitches)
    if (call.which == which) values.push_back(call.value);
  return values;
}

TEST_F(KaisenSceneTest, AScriptsBattleFliesTheCameraToItsPointAndWaitsInTheApproach) {
  ASSERT_EQ(Scene().Initialize(), 1);
  CRecordingBattleView& view = GetHeadlessBattleView();
  CRecordingBattleView::SceneCameraModel& camera =
      view.Camera(ISimBattleView::SceneCamera::kStrategy);
  camera.position = {10.0f, 5.0f, 20.0f, 1.0f};
  camera.distance = 30.0f;
  view.cameraMoveFrames = 3;
  KaisenSetupBlock& script = GetSetupBlock();
  script.specialState = 1;
  script.battleArea = {100.0f, 0.0f, 200.0f, 1.0f};
  const WorldPoint area{100.0f, 0.0f, 200.0f, 1.0f};
  Scene().Update(1);
  EXPECT_EQ(Scene().GetState(), 1);
  EXPECT_EQ(Scene().Paused(), 1);
  EXPECT_FALSE(Scene().InUpdate());
  EXPECT_EQ(Scene().GetRequestFlag(), 1u);
  EXPECT_TRUE(view.transitionRaised);
  EXPECT_EQ(view.markedUnitClears, 1);
  EXPECT_EQ(HudSwitchesOf(ISimBattleView::HudSwitch::kRefreshParts),
            std::vector<std::uint32_t>{0xFFu});
  EXPECT_EQ(HudSwitchesOf(ISimBattleView::HudSwitch::kPart4Disabled),
            std::vector<std::uint32_t>{1u});
  EXPECT_EQ(Scene().ReturnPosition(), (WorldPoint{10.0f, 5.0f, 20.0f, 1.0f}));
  EXPECT_FLOAT_EQ(Scene().ReturnDistance(), 30.0f);
  EXPECT_EQ(Scene().BattlePoint(), area);
  EXPECT_EQ(CameraCallsOf(CRecordingBattleView::CameraOp::kStop).size(), 1u);
  const auto moves = CameraCallsOf(CRecordingBattleView::CameraOp::kMove);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].camera, ISimBattleView::SceneCamera::kStrategy);
  EXPECT_EQ(moves[0].target, area);
  EXPECT_EQ(moves[0].ms, 1000);
  EXPECT_LT(moves[0].distance, 0.0f);  // the distance is kept

  // The approach waits while the camera flies: nothing more happens for two frames.
  for (int frame = 0; frame < 2; ++frame) {
    Scene().Update(0);
    EXPECT_EQ(Scene().GetState(), 1);
  }
  EXPECT_TRUE(view.oneShotEffects.empty());
  EXPECT_TRUE(CameraCallsOf(CRecordingBattleView::CameraOp::kZoom).empty());
  // Then the point's effect plays and the camera closes in.
  Scene().Update(0);
  EXPECT_EQ(Scene().GetState(), 2);
  ASSERT_EQ(view.oneShotEffects.size(), 1u);
  EXPECT_EQ(view.oneShotEffects[0].first, 68);
  EXPECT_EQ(view.oneShotEffects[0].second, area);
  const auto zooms = CameraCallsOf(CRecordingBattleView::CameraOp::kZoom);
  ASSERT_EQ(zooms.size(), 1u);
  EXPECT_FLOAT_EQ(zooms[0].distance, 12.0f);
  EXPECT_EQ(zooms[0].ms, 1000);
  EXPECT_EQ(HudSwitchesOf(ISimBattleView::HudSwitch::kMapMarkersSuspended),
            std::vector<std::uint32_t>{1u});
  EXPECT_EQ(HudSwitchesOf(ISimBattleView::HudSwitch::kSpeedBar), std::vector<std::uint32_t>{0u});
  EXPECT_EQ(view.hudRefreshRequests, 1);
}

TEST_F(KaisenSceneTest, AScriptsBattleWithoutCameraLeavesTheHudAndTheReturnViewAlone) {
  ASSERT_EQ(Scene().Initialize(), 1);
  CRecordingBattleView& view = GetHeadlessBattleView();
  view.Camera(ISimBattleView::SceneCamera::kStrategy).position = {7.0f, 1.0f, 9.0f, 1.0f};
  view.cameraMoveFrames = 3;
  const WorldPoint returnBefore = Scene().ReturnPosition();
  KaisenSetupBlock& script = GetSetupBlock();
  script.specialState = 1;
  script.noCamera = 1;
  std::vector<std::int32_t> states;
  Scene().SetStateObserver([&states](std::int32_t state) { states.push_back(state); });
  Scene().Update(0);
  Scene().SetStateObserver(nullptr);
  // Nothing waits for a camera: the approach goes on to the deployment at once, whose empty
  // record fails, and the map is given back.
  EXPECT_EQ(states, (std::vector<std::int32_t>{1, 2, 0}));
  EXPECT_FALSE(view.transitionRaised);
  EXPECT_TRUE(HudSwitchesOf(ISimBattleView::HudSwitch::kRefreshParts).empty());
  EXPECT_TRUE(HudSwitchesOf(ISimBattleView::HudSwitch::kPart4Disabled).empty());
  EXPECT_EQ(CameraCallsOf(CRecordingBattleView::CameraOp::kStop).size(), 1u);
  EXPECT_TRUE(CameraCallsOf(CRecordingBattleView::CameraOp::kMove).empty());
  EXPECT_EQ(Scene().ReturnPosition(), returnBefore);
  // Without a point of the script's, the battle is where the camera is.
  EXPECT_EQ(Scene().BattlePoint(), (WorldPoint{7.0f, 1.0f, 9.0f, 1.0f}));
}

// The white transition's fade follows the move of the camera the game view shows (the
// strategy camera in the still states, the battle camera in the others).
TEST_F(KaisenSceneTest, TheTransitionFadeFollowsTheShownCamerasMove) {
  using SceneCamera = ISimBattleView::SceneCamera;
  ASSERT_EQ(Scene().Initialize(), 1);
  CRecordingBattleView& view = GetHeadlessBattleView();
  struct Case {
    std::int32_t state;
    SceneCamera camera;
    std::int32_t framesLeft;  // of 4
    float fade;               // -1: the words are left alone
    int terrain;              // -1: left alone, else shown
  };
  const obgl::S_CAMERA camera{};
  for (const Case& c : std::array<Case, 6>{{{2, SceneCamera::kStrategy, 1, 0.5f, -1},
                                            {3, SceneCamera::kBattle, 3, 0.75f, 0},
                                            {6, SceneCamera::kBattle, 3, 0.0f, 1},
                                            {6, SceneCamera::kBattle, 0, 1.0f, 0},
                                            {7, SceneCamera::kStrategy, 1, 0.25f, -1},
                                            {4, SceneCamera::kBattle, 2, -1.0f, -1}}}) {
    SCOPED_TRACE(c.state);
    Scene().SetState(c.state);
    view.Camera(c.camera).frames = 4;
    view.Camera(c.camera).framesLeft = c.framesLeft;
    view.sceneFade = -1.0f;
    view.battleTerrainShown = false;
    Scene().PrepareFrame(camera);
    EXPECT_FLOAT_EQ(view.sceneFade, c.fade);
    EXPECT_EQ(view.battleTerrainShown, c.terrain == 1);
    view.Camera(c.camera).framesLeft = 0;
  }
  // An event's black veil leaves the words alone.
  Scene().SetEventFade(true);
  Scene().SetState(3);
  view.sceneFade = -1.0f;
  Scene().PrepareFrame(camera);
  EXPECT_FLOAT_EQ(view.sceneFade, -1.0f);
  Scene().SetEventFade(false);
}

// The veils in front of the camera: the white one submitted eight times over the flights,
// the black one of an event's fade once, each alpha (f + 0.2) f 255.
TEST_F(KaisenSceneTest, TheVeilsLieInFrontOfTheCameraWithTheFadesAlpha) {
  using SceneCamera = ISimBattleView::SceneCamera;
  ASSERT_EQ(Scene().Initialize(), 1);
  CRecordingBattleView& view = GetHeadlessBattleView();
  obgl::CCamera camera;
  camera.Setup({10.0f, 20.0f, 30.0f, 1.0f}, {10.0f, 0.0f, 60.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.0f},
               0.0f, 0.8f, 2.0f, 1000.0f, 16.0f / 9.0f, 0.0f);
  // State 2 at three quarters of the strategy camera's move: fade 0.5, alpha 89.
  Scene().SetState(2);
  view.Camera(SceneCamera::kStrategy).frames = 4;
  view.Camera(SceneCamera::kStrategy).framesLeft = 1;
  view.veils.clear();
  Scene().PrepareFrame(camera);
  ASSERT_EQ(view.veils.size(), 1u);
  const ISimBattleView::SceneVeil& white = view.veils[0];
  EXPECT_EQ(white.colour, 0x59FFFFFFu);
  EXPECT_EQ(white.submissions, 8);
  EXPECT_FLOAT_EQ(view.sceneFade, 0.5f);
  // Its centre lies 1.1 near distances along the view from the eye, its normal the view's.
  const Vector4 forward{0.0f, -20.0f / std::sqrt(1300.0f), 30.0f / std::sqrt(1300.0f), 0.0f};
  const float cx = (white.corners[0].x + white.corners[3].x) * 0.5f;
  const float cy = (white.corners[0].y + white.corners[3].y) * 0.5f;
  const float cz = (white.corners[0].z + white.corners[3].z) * 0.5f;
  EXPECT_NEAR(cx, 10.0f, 1e-3f);
  EXPECT_NEAR(cy, 20.0f + forward.y * 2.2f, 1e-3f);
  EXPECT_NEAR(cz, 30.0f + forward.z * 2.2f, 1e-3f);
  EXPECT_NEAR(white.normal.z, forward.z, 1e-4f);
  EXPECT_NEAR(
      std::hypot(white.corners[1].x - white.corners[0].x, white.corners[1].y - white.corners[0].y,
                 white.corners[1].z - white.corners[0].z),
      2000.0f, 0.1f);
  // With the event fade: in state 6 the black veil with fade p (p = 0.25 of the battle
  // camera's move), once; the stage's words are left alone.
  view.Camera(SceneCamera::kStrategy).framesLeft = 0;
  Scene().SetEventFade(true);
  Scene().SetState(6);
  view.Camera(SceneCamera::kBattle).frames = 4;
  view.Camera(SceneCamera::kBattle).framesLeft = 3;
  view.veils.clear();
  view.sceneFade = -1.0f;
  Scene().PrepareFrame(camera);
  ASSERT_EQ(view.veils.size(), 1u);
  EXPECT_EQ(view.veils[0].colour, 0x1C000000u);
  EXPECT_EQ(view.veils[0].submissions, 1);
  EXPECT_FLOAT_EQ(view.sceneFade, -1.0f);
  // A running state draws no black veil; a still one a whole one.
  Scene().SetState(4);
  view.veils.clear();
  Scene().PrepareFrame(camera);
  EXPECT_TRUE(view.veils.empty());
  Scene().SetState(8);
  Scene().PrepareFrame(camera);
  ASSERT_EQ(view.veils.size(), 1u);
  EXPECT_EQ(view.veils[0].colour, 0xFF000000u);
  Scene().SetEventFade(false);
  view.Camera(SceneCamera::kBattle).framesLeft = 0;
}

// The ambient effect of a game scene's frames: 116 over a running battle and 59 over the map,
// each below zoom level 2; a held effect that is no longer wanted stops.
TEST_F(KaisenSceneTest, TheAmbientEffectFollowsTheBattleAndTheZoom) {
  using SceneCamera = ISimBattleView::SceneCamera;
  ASSERT_EQ(Scene().Initialize(), 1);
  CRecordingBattleView& view = GetHeadlessBattleView();
  const obgl::S_CAMERA camera{};
  const auto playing = [&view]() {
    std::vector<std::int32_t> ids;
    for (const CRecordingBattleView::Running& effect : view.effects)
      if (effect.running && (effect.id == 116 || effect.id == 59)) ids.push_back(effect.id);
    return ids;
  };
  Scene().SetState(4);
  view.zoomLevelOverride[std::size_t(SceneCamera::kBattle)] = 1;
  Scene().PrepareFrame(camera);
  EXPECT_EQ(playing(), std::vector<std::int32_t>{116});
  Scene().PrepareFrame(camera);
  EXPECT_EQ(playing(), std::vector<std::int32_t>{116}) << "held, not started again";
  view.zoomLevelOverride[std::size_t(SceneCamera::kBattle)] = 2;
  Scene().PrepareFrame(camera);
  EXPECT_TRUE(playing().empty());
  Scene().SetState(0);
  view.zoomLevelOverride[std::size_t(SceneCamera::kStrategy)] = 0;
  Scene().PrepareFrame(camera);
  EXPECT_EQ(playing(), std::vector<std::int32_t>{59});
  // Outside a game scene nothing changes.
  view.gameSceneCurrent = false;
  Scene().SetState(4);
  Scene().PrepareFrame(camera);
  EXPECT_EQ(playing(), std::vector<std::int32_t>{59});
  view.gameSceneCurrent = true;
  view.zoomLevelOverride[std::size_t(SceneCamera::kBattle)] = 0;
  Scene().PrepareFrame(camera);
  EXPECT_EQ(playing(), std::vector<std::int32_t>{116});
  Scene().SetState(0);
}

TEST_F(KaisenSceneTest, TheGameSpeedOptionSetsTheFramesPerBattleStep) {
  ASSERT_EQ(Scene().Initialize(), 1);
  GetSetupBlock().specialState = 1;
  for (const auto& [speed, divisor] :
       std::array<std::pair<std::int32_t, std::int32_t>, 4>{{{0, 16}, {1, 12}, {2, 8}, {3, 2}}}) {
    CSystemConfig::GetInstance().GetOptions().Set(3, speed);
    // The approach waits for a flight that has not arrived.
    GetHeadlessBattleView().Camera(ISimBattleView::SceneCamera::kStrategy).framesLeft = 100;
    Scene().SetState(1);
    Scene().Update(0);
    EXPECT_EQ(Scene().GetState(), 1);
    EXPECT_EQ(Scene().StepDivisor(), divisor) << speed;
  }
}

// A battle started, concluded and started again brings the map-level set back on the map
// heap between the two, and the battle heap goes back each time.
TEST_F(KaisenSceneTest, EachBattleTakesTheBattleHeapAndGivesTheMapItsSetBack) {
  ASSERT_EQ(Scene().Initialize(), 1);
  const std::size_t mapUse = Scene().MapAllocator()->GetUsedSize();
  for (int battle = 1; battle <= 2; ++battle) {
    ASSERT_TRUE(Scene().EnterBattleSet()) << battle;
    EXPECT_TRUE(Scene().HasBattleHeap());
    EXPECT_TRUE(HasReservedRegions());
    EXPECT_TRUE(IsBattleSetUp());
    EXPECT_FALSE(IsMapBattleSetUp());
    EXPECT_EQ(GetUnitManager().Allocator(), Scene().BattleAllocator());
    // The 6 MiB less the allocator's own heads.
    EXPECT_GT(Scene().BattleAllocator()->GetTotalSize(), CKaisenScene::kBattleHeapBytes - 1024);
    EXPECT_LE(Scene().BattleAllocator()->GetTotalSize(), CKaisenScene::kBattleHeapBytes);
    EXPECT_TRUE(PrepareBattleResources(Scene().BattleAllocator()));

    Scene().ReleaseBattle();
    EXPECT_FALSE(Scene().HasBattleHeap());
    EXPECT_FALSE(HasReservedRegions());
    EXPECT_FALSE(IsBattleSetUp());
    EXPECT_TRUE(IsMapBattleSetUp());
    EXPECT_EQ(managers_.Count(managers_.inits, MapSceneStep::kMapFigureMotions), 1 + battle);
    EXPECT_EQ(Scene().MapAllocator()->GetUsedSize(), mapUse) << battle;
  }
  // Without a battle there is nothing to release.
  managers_.inits.clear();
  Scene().ReleaseBattle();
  EXPECT_TRUE(managers_.inits.empty());
}

// A battle set that cannot come up leaves the heap taken until the battle is released; a
// second try uses the same heap.
TEST_F(KaisenSceneTest, ABattleSetThatCannotComeUpKeepsTheBattleHeapUntilTheRelease) {
  ASSERT_EQ(Scene().Initialize(), 1);
  managers_.refuse = MapSceneStep::kBattleProjectiles;
  EXPECT_FALSE(Scene().EnterBattleSet());
  EXPECT_TRUE(Scene().HasBattleHeap());
  EXPECT_FALSE(IsBattleSetUp());
  EXPECT_FALSE(IsMapBattleSetUp());
  EXPECT_EQ(Scene().BattleAllocator()->GetUsedSize(), 0u);
  managers_.refuse.reset();
  ASSERT_TRUE(Scene().EnterBattleSet());
  Scene().ReleaseBattle();
  EXPECT_FALSE(Scene().HasBattleHeap());
  EXPECT_FALSE(HasReservedRegions());
  EXPECT_TRUE(IsMapBattleSetUp());
}

TEST_F(KaisenSceneTest, ShuttingDownDuringABattleFreesTheBattleHeapBeforeTheMapHeap) {
  for (bool releaseFirst : {true, false}) {
    ASSERT_EQ(Scene().Initialize(), 1);
    ASSERT_TRUE(Scene().EnterBattleSet());
    managers_.battleHeapAtMapTeardown.reset();
    managers_.mapHeapAtBattleTeardown.reset();
    // The stage's order: the battle first, then the scene.
    if (releaseFirst) Scene().ReleaseBattle();
    Scene().Shutdown();
    EXPECT_EQ(managers_.mapHeapAtBattleTeardown, std::optional<bool>(true)) << releaseFirst;
    EXPECT_EQ(managers_.battleHeapAtMapTeardown, std::optional<bool>(false)) << releaseFirst;
    EXPECT_FALSE(Scene().HasBattleHeap());
    EXPECT_FALSE(HasReservedRegions());
    EXPECT_FALSE(IsBattleSetUp());
    EXPECT_FALSE(MapManagersAreUp());
  }
}

}  // namespace
