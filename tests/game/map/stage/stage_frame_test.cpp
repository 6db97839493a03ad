// The stage frame on the recording device: nothing before the capabilities are checked, the
// passes in their order with their contexts and fog, the reflection pre-pass's target, clip
// plane and projection, the pass lights with their halving rule, and the shadow
// preparation's refusals and range.
#include "game/map/stage/stage_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/effect/shader/effect_shader.h"
#include "engine/gfx/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_context.h"
#include "engine/shaders/map/shadow_map_shader.h"
#include "engine/shaders/map/water_camera.h"
#include "engine/shaders/map/water_shader.h"
#include "engine/shadow/shadow_map_channel.h"
#include "engine/shadow/shadow_mapper.h"
#include "fixtures/map/env_table_builder.h"
#include "fixtures/shader/map_shader_libraries_scenery.h"
#include "fixtures/shader/map_shader_libraries_water.h"
#include "game/map/stage/models/part_model_pool.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/renderer/stage_render_lod.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/screen_base.h"
#include "game/save/system_config.h"
#include "tests/engine/shaders/shader_fixture.h"
#include "tests/game/map/stage/stage_frame_data.h"

namespace {

using gfx9::Call;
using gfx9::Op;

constexpr int32_t kCgQualityOption = 13;

// The game view as the stage asks it: the camera controller in use, no region.
class FrameViewQuery final : public IStageViewQuery {
 public:
  const CMapCameraController* GameViewCamera() const override { return &controller; }
  std::int32_t RegionAt(float, float) const override { return 0; }
  CMapCameraController controller;
};

// The first distance of the controller's zoom level.
float FirstDistanceOfLevel(const CMapCameraController& controller, std::int32_t level) {
  for (float distance = 1.0f; distance < 20000.0f; distance += 1.0f)
    if (controller.GetZoomLevelOfDistance(distance) == level) return distance;
  ADD_FAILURE() << "no distance of zoom level " << level;
  return 0.0f;
}

class StageFrameTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    if (HasFatalFailure()) return;
    ResetRenderOptionsForTest();
    options_ = CreateRenderOptions();
    options_->capabilitiesChecked = 1;
    options_->useShaders = 1;
    options_->limitedDevice = 0;
    options_->fogType = 1;
    SetQuality(1);
    data_ = std::make_unique<stagetest::StageFrameData>(EncodedTable());
    root_ = stagetest::StartStageRoot(&registry_);
    ASSERT_NE(root_, nullptr);
    ASSERT_NE(root_->Scene(), nullptr);
    root_->FrameInputs().passTrace = &trace_;
  }
  void TearDown() override {
    if (root_) {
      root_->FrameInputs() = StageFrameInputs{};
    }
    DestroyStageRoot();
    data_.reset();
    for (obgl::CResource* r : made_) r->Release();
    ResetRenderOptionsForTest();
    CSystemConfig::GetInstance().GetOptions().Set(kCgQualityOption, 1);
    CSystemConfig::GetInstance().GetOptions().Set(58, 0);
    ShaderTest::TearDown();
  }
  virtual bool EncodedTable() const { return false; }
  static void SetQuality(int32_t step) {
    CSystemConfig::GetInstance().GetOptions().Set(kCgQualityOption, step);
  }
  // A 64 x 32 reflection target, its depth surface and both water materials.
  void GiveReflectionSet() {
    StageReflectionSet& set = root_->FrameInputs().reflection;
    set.colour = device_->CreateTexture(64, 32, 1, 1, 0, 0);
    set.depth = device_->CreateDepthSurface(64, 32, 5, 0, 0, false);
    set.calmWater = dynamic_cast<obgl::CCalmWaterShader2*>(
        Make<obgl::CCalmWaterShader2>(fixtures::CalmWaterShader2Library()));
    set.streamWater = dynamic_cast<obgl::CStreamWaterShader*>(
        Make<obgl::CStreamWaterShader>(fixtures::StreamWaterShaderLibrary()));
    ASSERT_TRUE(set.colour && set.depth && set.calmWater && set.streamWater);
    made_.insert(made_.end(), {set.colour, set.depth, set.calmWater, set.streamWater});
  }
  void Frame() {
    ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
    root_->RenderFrame(device_);
    device_->EndFrame();
  }
  std::vector<Call> CallsOf(size_t mark, Op op) const {
    std::vector<Call> out;
    for (const Call& c : const_cast<StageFrameTest*>(this)->Log().CallsSince(mark))
      if (c.op == op) out.push_back(c);
    return out;
  }
  // The sun flare's halos drawn since the mark: strips of 144 triangles.
  size_t HaloDraws(size_t mark) const {
    size_t n = 0;
    for (const Call& c : CallsOf(mark, Op::kDrawPrimitive))
      n += c.Arg(0) == uint64_t(gfx9::D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP) && c.Arg(2) == 144;
    return n;
  }
  // The passes of the trace: "<context>:<fog|nofog>".
  std::vector<std::string> Passes() const {
    std::vector<std::string> out;
    for (const std::string& entry : trace_)
      if (entry.rfind("Pass:", 0) == 0) out.push_back(entry.substr(5));
    return out;
  }

  CRenderOptions* options_ = nullptr;
  std::unique_ptr<stagetest::StageFrameData> data_;
  CDeviceObjectRegistry registry_;
  CStageRoot* root_ = nullptr;
  std::vector<std::string> trace_;
  std::vector<obgl::CResource*> made_;
};

TEST_F(StageFrameTest, BeforeTheCapabilitiesAreCheckedTheFrameDrawsNothing) {
  GiveReflectionSet();
  options_->capabilitiesChecked = 0;
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  const size_t mark = Log().Mark();
  root_->RenderFrame(device_);
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);
  EXPECT_TRUE(trace_.empty());
  EXPECT_EQ(root_->Pattern().Phase(), 0.0f);
  device_->EndFrame();
}

TEST_F(StageFrameTest, TheReflectionStepDrawsTheMirroredStageFirstThenThePassesInOrder) {
  GiveReflectionSet();
  root_->PlacedObjects().ClearCalls();
  // A texture left on stage 2 by earlier drawing.
  device_->SetTexture(2, &root_->FrameInputs().reflection.colour->Record());
  const size_t mark = Log().Mark();
  Frame();
  EXPECT_EQ(State().textures[2], nullptr);
  EXPECT_TRUE(device_->GetInstancing());
  EXPECT_EQ(device_->GetInstanceLimit(), -1);
  // The renderer's passes sit inside the stage root's: its reflection in the mirrored pass,
  // its terrain (with the backdrop) in the opaque pass, its instances after the two model
  // lists, its models in the model pass and its map layers before the last pass.
  const std::vector<std::string> expected = {"Reflection",
                                             "Pass:0:fog",
                                             "Renderer:Reflection",
                                             "End",
                                             "Pass:0:fog",
                                             "Renderer:Terrain",
                                             "End",
                                             "Pass:1:fog",
                                             "Coordinator:0",
                                             "Coordinator:1",
                                             "Renderer:Instances",
                                             "End",
                                             "Pass:10:fog",
                                             "Coordinator:2",
                                             "End",
                                             "Pass:15:fog",
                                             "Renderer:Models",
                                             "End",
                                             "Renderer:MapLayers",
                                             "Pass:10:fog",
                                             "End"};
  EXPECT_EQ(trace_, expected);
  EXPECT_EQ(root_->PlacedObjects().Calls(),
            (std::vector<std::string>{"Prepare:0", "Draw:0", "Prepare:1", "Draw:1", "Prepare:2",
                                      "Draw:2"}));
  EXPECT_FLOAT_EQ(root_->Pattern().Phase(), 1.0f / 30.0f);
  EXPECT_EQ(root_->SunFlare().SunPosition().w, 1.0f);
  EXPECT_EQ(HaloDraws(mark), 1u);

  // The target push clears colour, depth and stencil to (100, 160, 230, 255), 1.0 and 0.
  const std::vector<Call> clears = CallsOf(mark, Op::kClear);
  ASSERT_FALSE(clears.empty()) << Log().Dump(mark);
  EXPECT_EQ(clears[0].Arg(2), 7u);
  EXPECT_EQ(clears[0].Arg(3), 0xFF64A0E6u);
  EXPECT_FLOAT_EQ(clears[0].FloatArg(4), 1.0f);
  EXPECT_EQ(clears[0].Arg(5), 0u);

  // Clockwise culling while coordinator 2 draws, none again after it.
  std::vector<uint64_t> culls;
  for (const Call& c : CallsOf(mark, Op::kSetRenderState))
    if (c.Arg(0) == uint64_t(gfx9::D3DRENDERSTATETYPE::D3DRS_CULLMODE)) culls.push_back(c.Arg(1));
  ASSERT_GE(culls.size(), 2u);
  EXPECT_EQ(std::vector<uint64_t>(culls.end() - 2, culls.end()),
            (std::vector<uint64_t>{gfx9::D3DCULL_CW, gfx9::D3DCULL_NONE}));
  EXPECT_EQ(device_->RenderTargetStackDepth(), 0);
}

TEST_F(StageFrameTest, TheClipPlaneIsTheWaterPlaneInTheReflectedCamerasClipSpace) {
  GiveReflectionSet();
  size_t mark = Log().Mark();
  Frame();
  const std::vector<Call> planes = CallsOf(mark, Op::kSetClipPlane);
  ASSERT_EQ(planes.size(), 1u);
  EXPECT_EQ(planes[0].Arg(0), 0u);
  const float plane[4] = {planes[0].FloatArg(1), planes[0].FloatArg(2), planes[0].FloatArg(3),
                          planes[0].FloatArg(4)};
  obgl::CCamera reflected;
  obgl::MakeReflectionCameraY(reflected, root_->GetCamera(), 3.807375f, 1.0f);
  // World points on the water give 0 in clip space, points above it are kept, below cut.
  const auto side = [&](float x, float y, float z) {
    const float world[4] = {x, y, z, 1.0f};
    float clip[4] = {};
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) clip[j] += world[i] * reflected.viewProjectionMatrix.m[i][j];
    return plane[0] * clip[0] + plane[1] * clip[1] + plane[2] * clip[2] + plane[3] * clip[3];
  };
  const float scale = std::fabs(side(1925.0f, 13.807375f, 1000.0f));
  EXPECT_NEAR(side(1925.0f, 3.807375f, 1000.0f) / scale, 0.0f, 1e-4f);
  EXPECT_NEAR(side(1900.0f, 3.807375f, 990.0f) / scale, 0.0f, 1e-4f);
  EXPECT_GT(side(1925.0f, 10.0f, 1000.0f), 0.0f);
  EXPECT_LT(side(1925.0f, -10.0f, 1000.0f), 0.0f);

  // The same camera again: the cached plane, no device call.
  mark = Log().Mark();
  Frame();
  EXPECT_TRUE(CallsOf(mark, Op::kSetClipPlane).empty());
}

TEST_F(StageFrameTest, TheWaterMaterialsProjectTheReflectionThroughTheReflectedCamera) {
  GiveReflectionSet();
  Frame();
  const StageReflectionSet& set = root_->FrameInputs().reflection;
  EXPECT_EQ(set.calmWater->GetReflectionContext(), &set.colour->Record());
  EXPECT_FLOAT_EQ(set.calmWater->GetHalfTexelU(), 0.5f / 64.0f);
  EXPECT_FLOAT_EQ(set.calmWater->GetHalfTexelV(), 0.5f / 32.0f);
  obgl::CCamera reflected;
  obgl::MakeReflectionCameraY(reflected, root_->GetCamera(), 3.807375f, 1.0f);
  // A world point seen by the reflected camera lands where its clip position maps on the
  // texture: u = 0.5 x / w + 0.5 + half texel, v = -0.5 y / w + 0.5 + half texel.
  const float world[4] = {1930.0f, 2.0f, 980.0f, 1.0f};
  float clip[4] = {};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) clip[j] += world[i] * reflected.viewProjectionMatrix.m[i][j];
  for (obgl::CWaterShaderBase* water : {static_cast<obgl::CWaterShaderBase*>(set.calmWater),
                                        static_cast<obgl::CWaterShaderBase*>(set.streamWater)}) {
    const Matrix44& eye = water->GetEyeMatrix();
    float row[3] = {};
    for (int r = 0; r < 3; ++r)
      for (int i = 0; i < 4; ++i) row[r] += eye.m[r][i] * world[i];
    EXPECT_NEAR(row[2], clip[3], 1e-3f * std::fabs(clip[3]));
    EXPECT_NEAR(row[0] / row[2], 0.5f * clip[0] / clip[3] + 0.5f + water->GetHalfTexelU(), 1e-4f);
    EXPECT_NEAR(row[1] / row[2], -0.5f * clip[1] / clip[3] + 0.5f + water->GetHalfTexelV(), 1e-4f);
  }
}

TEST_F(StageFrameTest, AtReflectionStepZeroNoTargetIsPushedAndThePlaneIsLeftAlone) {
  GiveReflectionSet();
  SetQuality(0);
  // The sun flare's 2D draw would apply the frame's own pending target.
  root_->SunFlare().Release();
  const size_t mark = Log().Mark();
  Frame();
  EXPECT_TRUE(CallsOf(mark, Op::kSetClipPlane).empty());
  EXPECT_TRUE(CallsOf(mark, Op::kSetRenderTarget).empty()) << Log().Dump(mark);
  EXPECT_EQ(std::count(trace_.begin(), trace_.end(), "Renderer:Reflection"), 0);
  ASSERT_FALSE(trace_.empty());
  EXPECT_EQ(trace_.front(), "Pass:0:fog");
  EXPECT_EQ(root_->FrameInputs().reflection.calmWater->GetReflectionContext(), nullptr);
}

TEST_F(StageFrameTest, TheFogRuleOfEveryPass) {
  GiveReflectionSet();
  const struct {
    const char* name;
    bool overview;
    bool battle;
    int32_t fogType;
    std::vector<std::string> passes;
  } cases[] = {
      {"strategy map", false, false, 1, {"0:fog", "0:fog", "1:fog", "10:fog", "15:fog", "10:fog"}},
      {"overview",
       true,
       false,
       1,
       {"0:nofog", "0:nofog", "1:nofog", "10:nofog", "15:nofog", "10:nofog"}},
      {"no fog type",
       false,
       false,
       0,
       {"0:nofog", "0:nofog", "1:nofog", "10:nofog", "15:nofog", "10:nofog"}},
      {"field battle", false, true, 2, {"0:fog", "0:fog", "1:fog", "10:fog", "15:fog", "10:nofog"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A controller taken into the strategic overview, or one at its default view.
    FrameViewQuery view;
    if (c.overview) {
      Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
      float yaw = 0.0f, pitch = 0.0f;
      view.controller.ApplyOverviewTransition(FirstDistanceOfLevel(view.controller, 5), 362.0f,
                                              false, false, false, &position, &yaw, &pitch);
    }
    ASSERT_EQ(view.controller.IsOverviewActive(), c.overview);
    root_->Render().SetViewQuery(&view);
    options_->fogType = c.fogType;
    root_->Render().SelectMap(c.battle ? 1 : 0);
    trace_.clear();
    Frame();
    EXPECT_EQ(Passes(), c.passes);
    root_->Render().SetViewQuery(nullptr);
  }
  root_->Render().SelectMap(0);
}

TEST_F(StageFrameTest, TheColourScaleRewritesTheEffectShadersConstantsFromTheirBases) {
  auto* effect = dynamic_cast<obgl::COBGLEffectShader*>(root_->GetShader(28));
  ASSERT_NE(effect, nullptr);
  effect->SetBaseColour(0, Vector4{0.8f, 0.6f, 0.4f, 1.0f});
  effect->SetBaseColour(1, Vector4{0.2f, 0.4f, 1.0f, 0.5f});
  StageFrameInputs& inputs = root_->FrameInputs();
  effect->ClearDirtyColourConstants();
  SetEffectColorScale(Vector4{0.5f, 0.25f, 1.0f, 1.0f}, effect, inputs);
  EXPECT_EQ(effect->DirtyColourConstants(), 3u);
  EXPECT_EQ(effect->GetColourConstant(0).x, 0.4f);
  EXPECT_EQ(effect->GetColourConstant(0).y, 0.15f);
  EXPECT_EQ(effect->GetColourConstant(1).z, 1.0f);
  EXPECT_EQ(effect->GetColourConstant(1).w, 0.5f);
  // The same scale again changes nothing.
  effect->ClearDirtyColourConstants();
  SetEffectColorScale(Vector4{0.5f, 0.25f, 1.0f, 1.0f}, effect, inputs);
  EXPECT_EQ(effect->DirtyColourConstants(), 0u);
  // Every pass of the frame hands the constants back at their base colours.
  Frame();
  EXPECT_EQ(inputs.effectColourScale.x, 1.0f);
  EXPECT_EQ(effect->GetColourConstant(0).x, 0.8f);
  EXPECT_EQ(effect->GetColourConstant(1).y, 0.4f);
}

TEST_F(StageFrameTest, PassesTheSceneRefusesAreSkippedWithTheirColourScaleResets) {
  // The scene begins no pass on a context of the adding kind: every pass after the opaque
  // one is refused.
  for (int32_t index : {1, 10, 15}) root_->PassContext(index)->SetKind(obgl::kContextAdds);
  root_->FrameInputs().effectColourScale = Vector4{0.5f, 0.5f, 0.5f, 1.0f};
  root_->PlacedObjects().ClearCalls();
  const size_t mark = Log().Mark();
  Frame();
  EXPECT_EQ(Passes(), std::vector<std::string>{"0:fog"});
  std::vector<std::string> renderer;
  std::copy_if(trace_.begin(), trace_.end(), std::back_inserter(renderer),
               [](const std::string& entry) { return entry.starts_with("Renderer:"); });
  EXPECT_EQ(renderer, (std::vector<std::string>{"Renderer:Terrain", "Renderer:MapLayers"}));
  EXPECT_TRUE(root_->PlacedObjects().Calls().empty());
  EXPECT_EQ(root_->FrameInputs().effectColourScale.x, 0.5f);
  EXPECT_EQ(HaloDraws(mark), 1u);
  for (int32_t index : {1, 10, 15}) root_->PassContext(index)->SetKind(obgl::kContextReplaces);
}

// ---- pass lights ---------------------------------------------------------------------

Vector4 Light(const obgl::CSceneContext& context, int vector) {
  return context.GetLights(obgl::LightKind::Directional)[vector];
}

void ExpectColour(const Vector4& got, const Vector4& full, bool halved) {
  const float f = halved ? 0.5f : 1.0f;
  EXPECT_EQ(got.x, full.x * f);
  EXPECT_EQ(got.y, full.y * f);
  EXPECT_EQ(got.z, full.z * f);
  EXPECT_EQ(got.w, full.w);
}

// Table 602 holds words that tell where they lie: every colour its own.
class StagePassLightTest : public StageFrameTest {
 protected:
  bool EncodedTable() const override { return true; }
};

TEST_F(StagePassLightTest, PassLightsHalveTheirColoursByTheTable) {
  for (int32_t i = 0; i < kStageOwnerTints; ++i)
    root_->FrameInputs().ownerTints[size_t(i)] = Vector4{0.25f * float(i + 1), 0.5f, 2.0f, 0.75f};
  const struct {
    const char* name;
    int32_t useShaders;
    uint8_t limited;
    bool plainHalved;    // contexts 0 and 15..17
    bool limitedHalved;  // contexts 1..14
  } cases[] = {
      {"shaders on", 1, 0, false, false},
      {"limited device", 1, 1, false, true},
      {"shaders off", 0, 0, true, true},
  };
  // The context of each of the records 0..5.
  constexpr int32_t kRecordContexts[] = {0, 1, 10, 15, 16, 17};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    options_->useShaders = c.useShaders;
    options_->limitedDevice = c.limited;
    root_->SetUpPassLights();
    for (int32_t record = 0; record < 6; ++record) {
      const int32_t index = kRecordContexts[record];
      SCOPED_TRACE(index);
      const obgl::CSceneContext& context = *root_->PassContext(index);
      const S_LIGHT_SET_RECORD& full = root_->PassLighting(record);
      const bool halved = (index == 1 || index == 10) ? c.limitedHalved : c.plainHalved;
      EXPECT_EQ(context.GetCount(obgl::LightKind::Directional), 1u);
      EXPECT_EQ(Light(context, 0).y, full.light0Direction.y);
      ExpectColour(Light(context, 1), full.light0Colour, halved);
      // Its secondary light is the record's last 48 bytes.
      EXPECT_EQ(context.GetLights(obgl::LightKind::Hemisphere)[0].x, full.direction2.x);
      EXPECT_EQ(context.GetLights(obgl::LightKind::Hemisphere)[2].w, full.values112.w);
      EXPECT_FALSE(context.HasAmbient());
    }
    // The record keeps the full colour of the table.
    S_LIGHT_SET_RECORD set1{};
    root_->EnvironmentTable(0).GetLightSet1(&set1);
    EXPECT_EQ(root_->PassLighting(1).light0Colour.x, set1.light0Colour.x);
    for (int32_t tint = 0; tint < kStageOwnerTints; ++tint) {
      const obgl::CSceneContext& context = *root_->PassContext(2 + tint);
      EXPECT_EQ(Light(context, 0).x, root_->PassLighting(1).light0Direction.x);
      ExpectColour(Light(context, 1), root_->FrameInputs().ownerTints[size_t(tint)],
                   c.limitedHalved);
      EXPECT_EQ(context.GetLights(obgl::LightKind::Hemisphere)[0].y, 1.0f);
      EXPECT_EQ(context.GetLights(obgl::LightKind::Hemisphere)[1].x, 0.5f);
    }
    for (uint32_t part = 0; part < kPartColourCount; ++part) {
      const obgl::CSceneContext& context = *root_->PassContext(11 + int32_t(part));
      const S_PART_COLOUR& colour = PartColour(part);
      EXPECT_EQ(Light(context, 0).z, root_->PassLighting(2).light0Direction.z);
      ExpectColour(Light(context, 1), Vector4{colour.r, colour.g, colour.b, colour.a},
                   c.limitedHalved);
    }
    // Context 18 is never halved and takes its ambient colour.
    const obgl::CSceneContext& overlay = *root_->PassContext(18);
    ExpectColour(Light(overlay, 1), Vector4{2.3f, 2.3f, 2.3f, 1.0f}, false);
    ASSERT_TRUE(overlay.HasAmbient());
    EXPECT_FLOAT_EQ(overlay.GetAmbient()->x, 0.1f);
    EXPECT_EQ(root_->PassLighting(6).ambient.w, 1.0f);
  }
}

TEST_F(StagePassLightTest, TheHighQualityShadowOptionTakesTheSecondTable) {
  CSystemConfig::GetInstance().GetOptions().Set(58, 1);
  root_->SetUpPassLights();
  S_LIGHT_SET_RECORD demo{};
  root_->EnvironmentTable(1).GetLightSet2(&demo);
  EXPECT_EQ(root_->PassLighting(2).light0Colour.x, demo.light0Colour.x);
  EXPECT_EQ(Light(*root_->PassContext(10), 1).x, demo.light0Colour.x);
}

// ---- shadow map ----------------------------------------------------------------------

TEST_F(StageFrameTest, ShadowPreparationAnswersFalseWithoutShadowsInUse) {
  const struct {
    const char* name;
    int32_t useShaders;
    uint8_t limited;
    int32_t shadow;
  } cases[] = {
      {"shaders off", 0, 0, 1},
      {"limited device", 1, 1, 1},
      {"shadow option off", 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    options_->useShaders = c.useShaders;
    options_->limitedDevice = c.limited;
    options_->shadow = c.shadow;
    EXPECT_FALSE(root_->PrepareShadowMap());
  }
}

TEST_F(StageFrameTest, EachPreparedFramePostsOneShadowJobThatIsAppliedAfterTheWait) {
  ASSERT_NE(root_->ShadowChannel(), nullptr);
  ASSERT_NE(root_->GetShader(32), nullptr);
  obgl::CShadowMapChannel& channel = *root_->ShadowChannel();
  const uint32_t completed = channel.CompletedJobs();
  EXPECT_TRUE(root_->PrepareShadowMap());
  EXPECT_EQ(std::count(trace_.begin(), trace_.end(), "Shadow:Kick"), 1);
  EXPECT_TRUE(std::any_of(trace_.begin(), trace_.end(), [](const std::string& entry) {
    return entry.starts_with("Renderer:ShadowCasters");
  }));
  EXPECT_EQ(root_->BattleStore().CountOf("ShadowCasters"), 1u);
  // The shadow region is the one receiver.
  EXPECT_EQ(channel.ReceiverCount(), 1u);
  EXPECT_TRUE(root_->WaitShadowWorker());
  EXPECT_EQ(channel.CompletedJobs(), completed + 1);
  EXPECT_FALSE(root_->ShadowWork()->IsPending());
  EXPECT_EQ(root_->ShadowJobsPosted(), 1u);
  EXPECT_EQ(root_->ShadowJobsApplied(), 1u);
  // The fit reached the mapper: its light is the pass light.
  obgl::CShadowMapper* mapper = root_->ShadowMapper();
  EXPECT_EQ(mapper->GetLightKind(), obgl::EShadowLightKind::kDirectional);
  // Nothing more to wait for until the next frame is prepared.
  EXPECT_TRUE(root_->WaitShadowWorker());
  EXPECT_EQ(channel.CompletedJobs(), completed + 1);
  // The 1024 pair is bound without the high-quality option, the 2048 pair with it.
  EXPECT_EQ(mapper->GetTargetWidth(), 1024);
  CSystemConfig::GetInstance().GetOptions().Set(58, 1);
  EXPECT_TRUE(root_->PrepareShadowMap());
  EXPECT_TRUE(root_->WaitShadowWorker());
  EXPECT_EQ(mapper->GetTargetWidth(), 2048);
}

// The game views' host posts the frame's fit at the renderer update and applies it at the start
// of the frame, before the shadow pass draws with the mapper.
TEST_F(StageFrameTest, TheViewHostPostsTheShadowJobAtTheUpdateAndAppliesItBeforeTheShadowPass) {
  ASSERT_NE(root_->ShadowChannel(), nullptr);
  ASSERT_EQ(obgl::CDX9GraphicsDevice::GetDevice(), device_);
  CScreenStageHost* installed = SetScreenStageHost(nullptr);
  CScreenStageHost& host = GetScreenStageHost();
  for (uint32_t frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(frame);
    trace_.clear();
    host.UpdateRenderer(frame == 1, true);
    EXPECT_EQ(root_->ShadowJobsPosted(), frame);
    EXPECT_EQ(root_->ShadowJobsApplied(), frame - 1);
    ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
    host.RenderFrame();
    device_->EndFrame();
    EXPECT_EQ(root_->ShadowJobsApplied(), frame);
    EXPECT_FALSE(root_->ShadowWork()->IsPending());
    // The first pass of the frame is the shadow pass.
    const auto kick = std::find(trace_.begin(), trace_.end(), "Shadow:Kick");
    const auto apply = std::find(trace_.begin(), trace_.end(), "Shadow:Apply");
    const auto pass = std::find_if(trace_.begin(), trace_.end(), [](const std::string& entry) {
      return entry.starts_with("Pass:");
    });
    ASSERT_NE(pass, trace_.end());
    EXPECT_EQ(*pass, "Pass:0:nofog");
    EXPECT_LT(kick, apply);
    EXPECT_LT(apply, pass);
  }
  // Without shadows the update posts nothing and the frame has nothing to wait for.
  options_->shadow = 0;
  host.UpdateRenderer(false, true);
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  host.RenderFrame();
  device_->EndFrame();
  EXPECT_EQ(root_->ShadowJobsPosted(), 3u);
  EXPECT_EQ(root_->ShadowJobsApplied(), 3u);
  SetScreenStageHost(installed);
}

// An update that expects the map's held picture posts no shadow job; a frame that draws the
// stage all the same fits its light itself, before its shadow pass, also after an earlier
// update's job that no frame drew.
TEST_F(StageFrameTest, AFrameWhoseUpdatePostedNoShadowJobFitsItsOwnBeforeTheShadowPass) {
  ASSERT_NE(root_->ShadowChannel(), nullptr);
  ASSERT_EQ(obgl::CDX9GraphicsDevice::GetDevice(), device_);
  CScreenStageHost* installed = SetScreenStageHost(nullptr);
  CScreenStageHost& host = GetScreenStageHost();
  const auto drawFrame = [&] {
    trace_.clear();
    ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
    host.RenderFrame();
    device_->EndFrame();
    // The frame's own fit is applied after its kick (an earlier job's before it).
    const auto kick = std::find(trace_.begin(), trace_.end(), "Shadow:Kick");
    const auto apply = std::find(kick, trace_.end(), "Shadow:Apply");
    const auto pass = std::find_if(trace_.begin(), trace_.end(), [](const std::string& entry) {
      return entry.starts_with("Pass:");
    });
    ASSERT_NE(kick, trace_.end());
    ASSERT_NE(apply, trace_.end());
    ASSERT_NE(pass, trace_.end());
    EXPECT_LT(apply, pass);
  };
  // Held pictures: updates post nothing.
  for (int i = 0; i < 3; ++i) host.UpdateRenderer(false, false);
  EXPECT_EQ(root_->ShadowJobsPosted(), 0u);
  drawFrame();
  EXPECT_EQ(root_->ShadowJobsPosted(), 1u);
  EXPECT_EQ(root_->ShadowJobsApplied(), 1u);
  // A job posted at an update whose frame was not drawn is not the next drawn frame's.
  host.UpdateRenderer(false, true);
  EXPECT_EQ(root_->ShadowJobsPosted(), 2u);
  host.UpdateRenderer(false, false);
  drawFrame();
  EXPECT_EQ(root_->ShadowJobsPosted(), 3u);
  EXPECT_EQ(root_->ShadowJobsApplied(), 3u);
  // A frame whose update posted its job draws with that one.
  host.UpdateRenderer(false, true);
  trace_.clear();
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  host.RenderFrame();
  device_->EndFrame();
  EXPECT_EQ(std::count(trace_.begin(), trace_.end(), "Shadow:Kick"), 0);
  EXPECT_EQ(root_->ShadowJobsPosted(), 4u);
  EXPECT_EQ(root_->ShadowJobsApplied(), 4u);
  SetScreenStageHost(installed);
}

TEST_F(StageFrameTest, TheShadowRangeFollowsTheCameraAndIsClampedToItsFarDistance) {
  auto* material = dynamic_cast<obgl::CShadowMapShader*>(root_->GetShader(32));
  ASSERT_NE(material, nullptr);
  const float far = root_->GetCamera().farZ;
  ASSERT_GT(far, 100.0f);
  // Without a controller the range is 50 to 100.
  EXPECT_TRUE(root_->PrepareShadowMap());
  EXPECT_EQ(material->GetShadowNear(), 50.0f);
  EXPECT_EQ(material->GetShadowFar(), 100.0f);

  // The controller's depth fade, as its last view update wrote it.
  FrameViewQuery view;
  obgl::CCamera viewCamera;
  view.controller.Update(viewCamera);
  const float fadeNear = view.controller.GetFadeNear(), fadeFar = view.controller.GetFadeFar();
  ASSERT_GT(fadeFar, fadeNear);
  ASSERT_LT(fadeNear, far);
  root_->Render().SetViewQuery(&view);
  EXPECT_TRUE(root_->PrepareShadowMap());
  EXPECT_EQ(material->GetShadowNear(), fadeNear);
  EXPECT_EQ(material->GetShadowFar(), fadeFar);

  // A near value beyond the stage camera's far distance is clamped to it, the far to 1.5 x.
  const float stageFar = root_->GetCamera().farZ;
  root_->GetCamera().farZ = fadeNear / 2.0f;
  EXPECT_TRUE(root_->PrepareShadowMap());
  EXPECT_EQ(material->GetShadowNear(), fadeNear / 2.0f);
  EXPECT_EQ(material->GetShadowFar(), 1.5f * (fadeNear / 2.0f));
  root_->GetCamera().farZ = stageFar;
  root_->Render().SetViewQuery(nullptr);
}

TEST_F(StageFrameTest, TheShadowPassClearsTheShadowMapThenTheDepthUnlessTheChainClearsIt) {
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  size_t mark = Log().Mark();
  root_->BeginFrameTargets(device_);
  EXPECT_EQ(Passes(), std::vector<std::string>{"0:nofog"});
  std::vector<Call> clears = CallsOf(mark, Op::kClear);
  ASSERT_EQ(clears.size(), 2u);
  // No caster was fitted: the shadow map is only cleared, to the farthest depth, and the
  // receivers draw this frame without reading it.
  EXPECT_EQ(std::count(trace_.begin(), trace_.end(), "Shadow"), 0);
  EXPECT_EQ(clears[0].Arg(3), uint64_t(obgl::kShadowClearColour));
  EXPECT_FALSE(root_->MaterialTable().ShadowsShown());
  EXPECT_FALSE(root_->Render().Materials().ShadowsShown());
  // Then the post-effect chain's scene targets, pushed and cleared whole, depth and stencil
  // included: the depth clear after the shadow pass would be overwritten unread, so it is not
  // made.
  EXPECT_EQ(clears[1].Arg(2),
            uint64_t(gfx9::D3DCLEAR_TARGET | gfx9::D3DCLEAR_ZBUFFER | gfx9::D3DCLEAR_STENCIL));
  ASSERT_TRUE(root_->PostEffect().IsActive());
  EXPECT_EQ(device_->GetRenderTarget(0),
            root_->PostEffect().SceneTarget(root_->PostEffect().HighRange())->LevelSurface(0));
  // The demo's techniques read no depth values: the scene is drawn without that target.
  EXPECT_EQ(device_->GetRenderTarget(1), nullptr);
  EXPECT_TRUE(root_->PostEffect().Resolve(nullptr));
  device_->EndFrame();
  // Drawn with every pass, the frame reads the cleared shadow map and keeps the depth values.
  root_->SetEveryPassDrawn(true);
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  root_->BeginFrameTargets(device_);
  EXPECT_TRUE(root_->MaterialTable().ShadowsShown());
  EXPECT_TRUE(root_->Render().Materials().ShadowsShown());
  EXPECT_EQ(device_->GetRenderTarget(1),
            root_->PostEffect().DepthTarget(root_->PostEffect().HighRange())->LevelSurface(0));
  EXPECT_TRUE(root_->PostEffect().Resolve(nullptr));
  device_->EndFrame();
  root_->SetEveryPassDrawn(false);
  // Without the chain the scene draws on the depth the shadow pass leaves: it is cleared.
  root_->PostEffect().InvalidateDeviceObjects();
  ASSERT_FALSE(root_->PostEffect().IsActive());
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  mark = Log().Mark();
  root_->RenderShadowPass(device_);
  clears = CallsOf(mark, Op::kClear);
  ASSERT_FALSE(clears.empty());
  EXPECT_EQ(clears.back().Arg(2), uint64_t(gfx9::D3DCLEAR_ZBUFFER | gfx9::D3DCLEAR_STENCIL));
  EXPECT_FLOAT_EQ(clears.back().FloatArg(4), 1.0f);
  device_->EndFrame();
  // Without the shadow option there is no shadow pass at all.
  options_->shadow = 0;
  trace_.clear();
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  root_->RenderShadowPass(device_);
  EXPECT_TRUE(trace_.empty());
  device_->EndFrame();
}

}  // namespace
