// The map renderer's frame on the recording device: the camera-change counter with the unit
// display's distance-gated refresh, no level-of-detail refresh for a camera at rest, the
// depth-bias states of the terrain and map-layer passes without redundant writes, the
// reflection pass's zoom rule and clip plane, the effect clock, the season's apply rule (a
// forced reload leaving the layers its new textures) and the service operations.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/model/model_data.h"
#include "engine/model/model_object.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/owinsys/malloc_allocator.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/renderer/stage_shared_params.h"
#include "game/map/view/map_camera.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/game/map/stage/synthetic_map_suite.h"

namespace {

using gfx9::Call;
using gfx9::D3DRENDERSTATETYPE;
using gfx9::Op;

constexpr Vector4 kUp{0.0f, 1.0f, 0.0f, 0.0f};
constexpr Vector4 kTarget{1900.0f, 20.0f, 950.0f, 1.0f};

// The game view as the renderer asks it: one controller, no region.
class ViewQuery final : public IStageViewQuery {
 public:
  const CMapCameraController* GameViewCamera() const override { return &controller; }
  std::int32_t RegionAt(float, float) const override { return 0; }
  CMapCameraController controller;
};

// The controller at the first distance that belongs to the zoom level.
void SetZoomLevel(CMapCameraController& controller, std::int32_t level) {
  for (double distance = 1.0; distance < 20000.0; distance += 1.0) {
    controller.SetDistance(distance);
    if (controller.GetZoomLevel() == level) return;
  }
  FAIL() << "no distance of zoom level " << level;
}

class StageRenderFrameTest : public SyntheticMapSuite<obgl::testing::DeviceTest> {
 protected:
  // The map is built once; what a test makes on its device goes in TearDown.

  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
    Stage().SelectMap(0);
    Stage().SetCamera(&camera_);
    Stage().SetViewQuery(nullptr);
    StageUnitDisplayFreeze() = 0;
    StageCameraChangeCounter() = 0;
    ResetSharedShaderParameters();
    PlaceCamera(100.0f);
    // One frame to take the camera in.
    Stage().Update();
  }
  void TearDown() override {
    Stage().SetCamera(nullptr);
    Stage().SetViewQuery(nullptr);
    StageUnitDisplayFreeze() = 0;
    device_->EndFrame();
    Stage().Materials().Release();
    DeviceTest::TearDown();
  }

  // The eye `distance` behind and above the target, `offset` to its side.
  void PlaceCamera(float distance, float offset = 0.0f) {
    const Vector4 eye{kTarget.x + offset, kTarget.y + distance * 0.8f, kTarget.z - distance * 0.6f,
                      1.0f};
    camera_.Setup(eye, kTarget, kUp, 0.0f, 0.8f, 1.0f, 5000.0f, 16.0f / 9.0f, 0.0f);
  }

  // The depth-bias writes since the mark as (state, value) in order.
  std::vector<std::pair<D3DRENDERSTATETYPE, float>> BiasWrites(size_t mark) {
    std::vector<std::pair<D3DRENDERSTATETYPE, float>> out;
    for (const Call& call : Log().CallsSince(mark)) {
      if (call.op != Op::kSetRenderState) continue;
      const auto state = static_cast<D3DRENDERSTATETYPE>(call.args[0]);
      if (state == D3DRENDERSTATETYPE::D3DRS_SLOPESCALEDEPTHBIAS ||
          state == D3DRENDERSTATETYPE::D3DRS_DEPTHBIAS)
        out.emplace_back(state, call.FloatArg(1));
    }
    return out;
  }

  obgl::CCamera camera_;
};

struct RefreshCase {
  const char* name;
  float distance;
  int movingFrames;
  bool frozen;
  int refreshes;  // over the moving frames and the frame the camera stops
};

TEST_F(StageRenderFrameTest,
       TheUnitDisplayRefreshesOnAMovementsFirstFrameEveryThirtiethAndItsStop) {
  const RefreshCase cases[] = {
      {"one frame, close", 100.0f, 1, false, 2},
      {"one frame, at 178.25", 178.25f, 1, false, 0},
      {"one frame, far", 400.0f, 1, false, 0},
      {"one frame, frozen", 100.0f, 1, true, 0},
      // Counter 1, 31 and 61, then the stop.
      {"61 frames, close", 100.0f, 61, false, 4},
      {"30 frames, close", 100.0f, 30, false, 2},
  };
  for (const RefreshCase& c : cases) {
    SCOPED_TRACE(c.name);
    StageUnitDisplayFreeze() = c.frozen ? 1 : 0;
    PlaceCamera(c.distance);
    Stage().Update();
    Stage().Update();
    ASSERT_EQ(StageCameraChangeCounter(), 0u);
    const CMapUnitDisplay::Calls before = Stage().UnitDisplay().CallCounts();
    for (int frame = 1; frame <= c.movingFrames; ++frame) {
      PlaceCamera(c.distance, float(frame));
      Stage().Update();
      EXPECT_EQ(StageCameraChangeCounter(), std::uint32_t(frame));
    }
    Stage().Update();
    EXPECT_EQ(StageCameraChangeCounter(), 0u);
    const CMapUnitDisplay::Calls& after = Stage().UnitDisplay().CallCounts();
    EXPECT_EQ(after.refresh - before.refresh, c.refreshes);
    EXPECT_EQ(after.update - before.update, c.frozen ? 0 : c.movingFrames + 1);
    EXPECT_EQ(Stage().SavedViewMatrix().m[3][0], camera_.viewMatrix.m[3][0]);
  }
}

TEST_F(StageRenderFrameTest, ACameraAtRestRunsNoLevelOfDetailRefresh) {
  // A refresh with the camera far from its target fades the sea patch out: the patch shown
  // by hand stays shown only while no refresh runs.
  PlaceCamera(2000.0f);
  Stage().Update();
  EXPECT_FALSE(Stage().SeaPlaneLayer().FadeTarget());
  Stage().SetGroundLayerOn(0);
  for (int frame = 0; frame < 100; ++frame) Stage().Update();
  EXPECT_TRUE(Stage().SeaPlaneLayer().FadeTarget());
  EXPECT_EQ(StageCameraChangeCounter(), 0u);
  PlaceCamera(2000.0f, 1.0f);
  Stage().Update();
  EXPECT_FALSE(Stage().SeaPlaneLayer().FadeTarget());
}

TEST_F(StageRenderFrameTest, TheTerrainAndMapLayerPassesDrawUnderTheConstantBiasThenResetIt) {
  using enum D3DRENDERSTATETYPE;
  using Writes = std::vector<std::pair<D3DRENDERSTATETYPE, float>>;
  const float bias = Stage().DepthBias();
  ASSERT_EQ(bias, 0.0001f);
  device_->SetDepthBias(0.0f, 0.0f);
  size_t mark = Log().Mark();
  Stage().DrawTerrain();
  // Mode 1 with the stored biases, the renderer's bias, then mode 0.
  EXPECT_EQ(BiasWrites(mark), (Writes{{D3DRS_SLOPESCALEDEPTHBIAS, 0.0f},
                                      {D3DRS_DEPTHBIAS, 0.0f},
                                      {D3DRS_SLOPESCALEDEPTHBIAS, 0.0f},
                                      {D3DRS_DEPTHBIAS, bias},
                                      {D3DRS_SLOPESCALEDEPTHBIAS, 0.0f},
                                      {D3DRS_DEPTHBIAS, 0.0f}}));
  EXPECT_EQ(RS(D3DRS_DEPTHBIAS), 0u);
  // The same frame again: the stored bias needs no second write.
  const Writes again{{D3DRS_SLOPESCALEDEPTHBIAS, 0.0f},
                     {D3DRS_DEPTHBIAS, bias},
                     {D3DRS_SLOPESCALEDEPTHBIAS, 0.0f},
                     {D3DRS_DEPTHBIAS, 0.0f}};
  for (const bool battle : {false, true}) {
    SCOPED_TRACE(battle ? "battle ground" : "strategy map");
    Stage().SelectMap(battle ? 1 : 0);
    mark = Log().Mark();
    Stage().DrawTerrain();
    EXPECT_EQ(BiasWrites(mark), again);
    EXPECT_EQ(Log().CountSince(mark), again.size()) << Log().Dump(mark);
    mark = Log().Mark();
    Stage().Draw();
    EXPECT_EQ(BiasWrites(mark), again);
    EXPECT_EQ(Log().CountSince(mark), again.size()) << Log().Dump(mark);
  }
  Stage().SelectMap(0);
}

TEST_F(StageRenderFrameTest, TheReflectionDrawsOnlyWithAMapCameraUpToZoomLevelFour) {
  ViewQuery view;
  size_t mark = Log().Mark();
  Stage().DrawReflection();
  EXPECT_EQ(Log().CountSince(mark), 0u) << "no game view";
  Stage().SetViewQuery(&view);
  SetZoomLevel(view.controller, 5);
  mark = Log().Mark();
  Stage().DrawReflection();
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);

  SetZoomLevel(view.controller, 4);
  device_->SetZFunc(7);
  mark = Log().Mark();
  Stage().DrawReflection();
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZFUNC), gfx9::D3DCMP_LESSEQUAL);
  std::vector<std::uint64_t> clip;
  for (const Call& call : Log().CallsSince(mark))
    if (call.op == Op::kSetRenderState &&
        call.args[0] == std::uint64_t(D3DRENDERSTATETYPE::D3DRS_CLIPPLANEENABLE))
      clip.push_back(call.args[1]);
  EXPECT_EQ(clip, (std::vector<std::uint64_t>{1, 0}));
}

struct ClockCase {
  float time;
  float cycles;
  float period;
  float expectedTime;
  float expectedCycles;
};

TEST_F(StageRenderFrameTest, TheEffectClockStepsASixtiethAndWrapsOnlyPastItsPeriod) {
  const ClockCase cases[] = {
      {0.0f, 0.0f, 60.0f, kEffectClockStep, 0.0f},
      {0.99f, 2.0f, 1.0f, 0.99f + kEffectClockStep - 1.0f, 3.0f},
      // Reaching the period exactly does not wrap.
      {1.0f - kEffectClockStep, 0.0f, 1.0f, (1.0f - kEffectClockStep) + kEffectClockStep, 0.0f},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.time);
    SetSharedShaderParameter(kEffectClockSlot, {c.time, c.cycles, c.period, 0.0f});
    ClearSharedShaderParameterDirty(kEffectClockSlot);
    Stage().AdvanceEffectClock();
    const SharedShaderValue clock = GetSharedShaderParameter(kEffectClockSlot);
    EXPECT_FLOAT_EQ(clock[0], c.expectedTime);
    EXPECT_EQ(clock[1], c.expectedCycles);
    EXPECT_EQ(clock[2], c.period);
    EXPECT_EQ(clock[3], kEffectClockStep);
    EXPECT_TRUE(IsSharedShaderParameterDirty(kEffectClockSlot));
  }
  // An unchanged value leaves the slot clean.
  const SharedShaderValue now{5.0f, 1.0f, 60.0f, kEffectClockStep};
  SetSharedShaderParameter(kEffectClockSlot, now);
  ClearSharedShaderParameterDirty(kEffectClockSlot);
  SetSharedShaderParameter(kEffectClockSlot, now);
  EXPECT_FALSE(IsSharedShaderParameterDirty(kEffectClockSlot));
  // The full update runs the clock once.
  Stage().Update();
  EXPECT_FLOAT_EQ(GetSharedShaderParameter(kEffectClockSlot)[0], now[0] + kEffectClockStep);
}

TEST_F(StageRenderFrameTest, TheSeasonAppliesOnceUnlessForced) {
  StageSeasonRecord record{0, 2, 0, 1};
  Stage().SetCurrentSeasonRecord(&record);
  StageAppliedSeason() = 4;
  EXPECT_EQ(Stage().UpdateSeason(0), 0);
  EXPECT_EQ(StageAppliedSeason(), 2);
  // A change of the applied season behind the renderer's back shows whether a call applies.
  StageAppliedSeason() = 2;
  EXPECT_EQ(Stage().UpdateSeason(0), 0);
  EXPECT_EQ(StageAppliedSeason(), 2);
  record.season = 3;
  EXPECT_EQ(Stage().UpdateSeason(0), 0);
  EXPECT_EQ(StageAppliedSeason(), 3);
  EXPECT_EQ(Stage().UpdateSeason(1), 0);
  EXPECT_EQ(StageAppliedSeason(), 3);
  Stage().SetCurrentSeasonRecord(nullptr);
}

TEST_F(StageRenderFrameTest, AForcedSeasonReloadLeavesTheLayersTheNewTextures) {
  StageSeasonRecord record{0, 1, 0, 1};
  Stage().SetCurrentSeasonRecord(&record);
  EXPECT_EQ(Stage().UpdateSeason(1), 0);
  // The full reload made the water, road and sky contexts anew: the layers read these.
  const CStageMaterialSet& materials = Stage().Materials();
  const StageLayerResources& resources = Stage().LayerResources();
  EXPECT_EQ(resources.waterTextures, materials.Texture(StageTextureSlot::kWaterTextures));
  EXPECT_EQ(resources.roadTexture, materials.Texture(StageTextureSlot::kTextures1302));
  EXPECT_EQ(resources.skyTextures, materials.Texture(StageTextureSlot::kTextures1311));
  // A frame after it draws the sea and the sky from them (the freed ones before the mend).
  Stage().Update();
  Stage().Draw();
  Stage().SetCurrentSeasonRecord(nullptr);
}

TEST_F(StageRenderFrameTest, TheBattleTimeTableGivesTheSkyItsState) {
  struct Case {
    std::int32_t season;
    std::int32_t slot;
    std::int32_t state;
  };
  const Case cases[] = {{0, 0, 0},  {0, 4, 0},  {0, 5, 1},  {0, 8, 2},  {1, 9, 3},
                        {1, 10, 4}, {3, 13, 5}, {0, 14, 6}, {0, 15, 7}, {2, 1, 3},
                        {2, 0, 0},  {1, 1, 0},  {3, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.season << " " << c.slot);
    Stage().SetBattleTimeStateForSeason(c.season, c.slot);
    EXPECT_EQ(Stage().SkyLayer().TargetIndex(), c.state);
  }
  Stage().SetBattleTimeState(12);
  EXPECT_EQ(Stage().SkyLayer().TargetIndex(), 5);
}

TEST_F(StageRenderFrameTest, TheServiceOperationsReachTheirMembers) {
  // The sea patch: the flag makes the fade immediate.
  Stage().SetGroundLayerOff(1);
  EXPECT_FALSE(Stage().SeaPlaneLayer().FadeTarget());
  EXPECT_EQ(Stage().SeaPlaneLayer().FadeLevel(), 0.0f);
  Stage().SetGroundLayerOn(0);
  EXPECT_TRUE(Stage().SeaPlaneLayer().FadeTarget());
  EXPECT_EQ(Stage().SeaPlaneLayer().FadeLevel(), 0.0f);
  Stage().SetGroundLayerOn(1);
  EXPECT_EQ(Stage().SeaPlaneLayer().FadeLevel(), 1.0f);

  // Overlay mode and flag.
  Stage().SelectOverlay(7);
  Stage().SetOverlayMode(1);
  EXPECT_EQ(Stage().GetOverlayMode(), 1);
  EXPECT_EQ(Stage().GetOverlayFlag(), 1);
  EXPECT_EQ(Stage().OverlaySelection(), 0);
  Stage().SetOverlayMode(2);
  EXPECT_EQ(Stage().GetOverlayFlag(), 0);
  Stage().SetOverlayFlag(1);
  EXPECT_EQ(Stage().GetOverlayFlag(), 1);
  Stage().Update();
  EXPECT_EQ(Stage().FrameState().mapDisplayMode, 2);
  Stage().SetOverlayMode(0);

  // The unit display knows no unit yet.
  EXPECT_FALSE(Stage().HasUnitDisplay(12));
  EXPECT_EQ(Stage().GetUnitDisplayValue(12), 0);
  EXPECT_EQ(Stage().GetUnitRect(12).right, 0.0f);
  EXPECT_EQ(Stage().GetUnitCellRect(12).bottom, 0.0f);
  EXPECT_EQ(Stage().FindObjectEntry(5), nullptr);

  // Roads: an index past the table answers the count.
  const std::uint32_t roads = std::uint32_t(Stage().RoadLayer().Items().size());
  EXPECT_EQ(Stage().GetRoadInfo(roads + 3), roads);
  EXPECT_EQ(Stage().GetRoadInfoAlt(roads + 3), roads);

  // The model pass marks its pass done, and nothing with models off.
  Stage().SetModelsEnabled(false);
  Stage().DrawModels(1);
  EXPECT_EQ(Stage().PassDone(1), 0);
  Stage().SetModelsEnabled(true);
  Stage().DrawModels(1);
  EXPECT_EQ(Stage().PassDone(1), 1);
  EXPECT_EQ(Stage().PassDone(0), 0);
  Stage().DrawModels(0);
  EXPECT_EQ(Stage().PassDone(0), 1);
}

TEST_F(StageRenderFrameTest, TheFrameRecordFollowsTheMapAndTheCamera) {
  ViewQuery view;
  SetZoomLevel(view.controller, 3);
  Stage().SetViewQuery(&view);
  PlaceCamera(300.0f);
  Stage().Update();
  const StageFrameState& frame = Stage().FrameState();
  EXPECT_EQ(frame.camera.eye.y, camera_.eye.y);
  EXPECT_EQ(frame.heightScale, MapConstants().heightScale);
  EXPECT_EQ(frame.stageMode, 0);
  EXPECT_TRUE(frame.detail);
  EXPECT_TRUE(frame.hasCameraController);
  EXPECT_EQ(frame.zoomLevel, 3);
  EXPECT_EQ(frame.cameraDistance, float(view.controller.GetDistance()));
  EXPECT_EQ(frame.farthestZoomDistance, GetZoomTableEntry(0));
  EXPECT_EQ(frame.blockStates.data(), Stage().MainBlockStates().data());
  PlaceCamera(2000.0f);
  Stage().Update();
  EXPECT_FALSE(frame.detail);
}

TEST_F(StageRenderFrameTest, ShadowCastersAreTheShownFacilitiesNearTheLookAtPointUpToEighty) {
  fixtures::MallocAllocator heap;
  obgl::CModelData* data = obgl::CModelData::CreateEmpty(&heap);
  const float lo[3] = {-1.0f, 0.0f, -2.0f};
  const float hi[3] = {1.0f, 3.0f, 2.0f};
  data->SetBounds(lo, hi);
  obgl::CModelObject model;
  model.SetModel(data);
  CStageFacilityModelPool& pool = Stage().FacilityModels();
  // Slot k stands k / 10 units east of the look-at point; the tenth of each ten is hidden,
  // and slots 0..9 of a second row lie beyond the radius.
  constexpr std::int32_t kNear = 100;
  constexpr std::int32_t kFar = 10;
  const auto place = [&](std::int32_t slot, float x, float z, bool shown) {
    CStageFacilityModel& facility = pool.Element(slot);
    facility.SetAlive(true);
    facility.SetVisible(shown);
    facility.SetPartModel(&model, 0);
    Matrix44 world;
    MatrixTranslation(&world, Vector4{x, 0.0f, z, 1.0f});
    facility.SetPartMatrix(world, 0);
  };
  for (std::int32_t k = 0; k < kFar; ++k) place(k, kTarget.x + 25.5f, kTarget.z, true);
  for (std::int32_t k = kFar; k < kFar + kNear; ++k)
    place(k, kTarget.x + float(k - kFar) / 10.0f, kTarget.z + 3.0f, k % 10 != 9);

  std::vector<StageShadowCaster> casters;
  std::uint32_t count = 0;
  Stage().CollectShadowCasters(casters, count);
  ASSERT_EQ(count, kStageShadowCasterLimit);
  ASSERT_EQ(casters.size(), std::size_t(kStageShadowCasterLimit));
  // The first near slots in order, the hidden ones left out.
  EXPECT_EQ(casters[0].world, pool.Element(kFar).GetPartMatrix(0));
  EXPECT_EQ(casters[9].world, pool.Element(kFar + 10).GetPartMatrix(0));
  EXPECT_EQ(casters[0].boundsMin.z, -2.0f);
  EXPECT_EQ(casters[0].boundsMax.y, 3.0f);
  // A count already at the limit takes nothing more.
  Stage().CollectShadowCasters(casters, count);
  EXPECT_EQ(casters.size(), std::size_t(kStageShadowCasterLimit));

  for (std::int32_t k = 0; k < kFar + kNear; ++k) {
    pool.Element(k).SetPartModel(nullptr, 0);
    pool.Element(k).SetAlive(false);
  }
  model.SetModel(nullptr);
  data->Release();
}

}  // namespace
