// Shadows in the running program (OpenGL on EGL, the demo scenario, shadows on): every frame the
// strategy view steps posts one shadow job to the stage's worker, the frame waits for it and
// applies it before the shadow pass, a frame is read back and saved, and the stage's shutdown
// line counts the jobs posted and applied, and those with casters (the keep of the castle at
// the first look). With the view on a castle's keep, the ground the keep shades is darker
// than lit ground beside it at the same height.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/model/model_data.h"
#include "engine/model/model_object.h"
#include "engine/shadow/shadow_map_channel.h"
#include "engine/shadow/shadow_map_result.h"
#include "fixtures/map/demo_stage_data.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/renderer/stage_shared_params.h"
#include "game/map/stage/stage_root.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/screen_base.h"
#include "game/save/system_options.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

// How far the camera stands from a castle it is brought near.
constexpr float kShadowViewDistance = 30.0f;

class ShadowProgram : public SmallDemoMapProgram {};

// The castle keep (part 3, else part 0, as the stage's caster list takes it) nearest the
// view's look-at point, with its model; null when no castle shows one.
struct ShadowKeep {
  CStageCastleModel* castle = nullptr;
  const obgl::CModelData* model = nullptr;
  const Matrix44* world = nullptr;
};

ShadowKeep NearestShadowKeep(CStageRoot& stage) {
  const obgl::S_CAMERA& camera = stage.GetCamera();
  CStageCastleModelPool& castles = stage.Render().CastleModels();
  ShadowKeep best;
  float bestDistance = 0.0f;
  for (std::int32_t slot = 0; slot < castles.Capacity(); ++slot) {
    CStageCastleModel& castle = castles.Element(slot);
    if (!castle.IsAlive()) continue;
    for (std::int32_t part : {3, 0}) {
      obgl::CModelObject* model = *castle.GetPartModelSlot(part);
      if (model == nullptr || model->GetModel() == nullptr) continue;
      const Vector4 at = castle.GetPosition();
      const float d = (at.x - camera.target.x) * (at.x - camera.target.x) +
                      (at.z - camera.target.z) * (at.z - camera.target.z);
      if (best.castle == nullptr || d < bestDistance) {
        best = {&castle, model->GetModel(), castle.GetPartMatrix(0)};
        bestDistance = d;
      }
      break;
    }
  }
  return best;
}

Vector4 ShadowWorldPoint(const Matrix44& m, float x, float y, float z) {
  return {x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + m(3, 0),
          x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + m(3, 1),
          x * m(0, 2) + y * m(1, 2) + z * m(2, 2) + m(3, 2), 1.0f};
}
// The sum of the red, green and blue of the pixel a world point projects to; -1 off the frame.
std::int32_t ShadowPointBrightness(const Vector4& at, const fixtures::FrameImage& frame) {
  std::int32_t x = 0, y = 0;
  if (!ProjectOnStageFrame(at, frame, &x, &y, 2)) return -1;
  const std::uint8_t* p = &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
  return std::int32_t(p[0]) + std::int32_t(p[1]) + std::int32_t(p[2]);
}

TEST_F(ShadowProgram, EveryStrategyViewFramePostsOneShadowJobThatItsDrawApplies) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandOnTheMap(&drawn, 1)) << Log();
  CScreenBase* view = GetRootScreenBase();

  CStageRoot* stage = GetStageRoot();
  ASSERT_NE(stage, nullptr);
  const CRenderOptions* options = GetRenderOptions();
  ASSERT_NE(options, nullptr);
  if (!drawn) return;
  // The software renderer's device takes the shader path with shadows.
  ASSERT_NE(options->shadow, 0) << "use shaders " << options->useShaders << ", limited device "
                                << int(options->limitedDevice);
  ASSERT_NE(stage->ShadowChannel(), nullptr);
  ASSERT_NE(stage->ShadowMapper(), nullptr);
  // Whatever the pacing drew, every frame's job is applied by the time its stage is drawn.
  const std::uint32_t posted = stage->ShadowJobsPosted();
  ASSERT_GT(posted, 0u) << "the view's update posts no shadow job";
  fixtures::FrameImage frame;
  constexpr std::uint32_t kFrames = 3;
  for (std::uint32_t i = 1; i <= kFrames; ++i) {
    SCOPED_TRACE(i);
    RunRedrawnFrames(*app_, 1);
    EXPECT_EQ(stage->ShadowJobsPosted(), posted + i);
    frame = ReadRootStageFrame();
    EXPECT_EQ(stage->ShadowJobsApplied(), stage->ShadowJobsPosted());
    EXPECT_FALSE(stage->ShadowWork()->IsPending());
  }
  ASSERT_FALSE(frame.rgba.empty());
  fixtures::WriteFramePng("shadow_program_frame", frame);
  // Near it, the keep of the castle at the first look lies in the shadow range: it casts.
  view->OwnCamera().SetDistance(kShadowViewDistance);
  RunRedrawnFrames(*app_, 3);
  const std::uint32_t total = stage->ShadowJobsPosted();

  Stop();
  const std::string log = Log();
  const std::string line = "stage shadow: ";
  const std::size_t at = log.find(line);
  ASSERT_NE(at, std::string::npos) << log;
  unsigned logPosted = 0, logApplied = 0, withCasters = 0;
  ASSERT_EQ(std::sscanf(log.c_str() + at + line.size(), "%u jobs posted, %u applied, %u with",
                        &logPosted, &logApplied, &withCasters),
            3)
      << log.substr(at, 100);
  EXPECT_EQ(logPosted, total);
  EXPECT_EQ(logApplied, total);
  EXPECT_GT(withCasters, 0u);
  RecordProperty("shadow_jobs_with_casters", int(withCasters));
}

TEST_F(ShadowProgram, TheGroundACastleKeepShadesIsDarkerThanTheLitGroundBesideIt) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandOnTheMap(&drawn, 1)) << Log();
  if (!drawn) return;
  CScreenBase* view = GetRootScreenBase();
  CStageRoot* stage = GetStageRoot();
  ASSERT_NE(stage, nullptr);

  // The view looks at the nearest castle with a keep, from near and from the side the
  // light throws the keep's shadow to (a little aside), so that the shadow lies before the
  // keep and covers pixels enough.
  ShadowKeep keep = NearestShadowKeep(*stage);
  ASSERT_NE(keep.castle, nullptr) << "no castle of the demo shows a keep";
  const Vector4 base = keep.castle->GetPosition();
  Vector4 light = stage->PassLighting(0).light0Direction;
  if (light.y > 0.0f) light = {-light.x, -light.y, -light.z, 0.0f};
  ASSERT_LT(light.y, -0.05f) << "the light does not come from above";
  const float level = std::hypot(light.x, light.z);
  ASSERT_GT(level, 0.05f) << "the light comes straight down: the shadow stays under the keep";
  const float lx = light.x / level, lz = light.z / level;
  const Vector4 eye{base.x + kShadowViewDistance * (0.7f * lx - 0.25f * lz),
                    base.y + kShadowViewDistance * 0.6f,
                    base.z + kShadowViewDistance * (0.7f * lz + 0.25f * lx), 1.0f};
  view->OwnCamera().SetFromEyeAndTarget(eye, base);
  RunRedrawnFrames(*app_, 3);
  keep = NearestShadowKeep(*stage);
  ASSERT_NE(keep.castle, nullptr) << "the keep lost its model near the view";
  const fixtures::FrameImage frame = ReadRootStageFrame();
  ASSERT_FALSE(frame.rgba.empty());
  fixtures::WriteFramePng("shadow_program_keep_frame", frame);
  EXPECT_GT(stage->Render().ShadowCasters().size(), 0u);
  // The shadow map holds the keep's shadow: the receivers read it.
  EXPECT_TRUE(stage->MaterialTable().ShadowsShown());
  EXPECT_TRUE(stage->Render().Materials().ShadowsShown());

  // Where the light through the keep's top centre meets the ground, and halfway there from
  // the keep's foot: in shadow. Lit: as far from the keep across the light's way.
  const obgl::ModelVector4& lo = keep.model->GetPointA();
  const obgl::ModelVector4& hi = keep.model->GetPointB();
  const float cx = 0.5f * (lo.x + hi.x), cz = 0.5f * (lo.z + hi.z);
  const Vector4 top = ShadowWorldPoint(*keep.world, cx, hi.y, cz);
  const Vector4 foot = ShadowWorldPoint(*keep.world, cx, lo.y, cz);
  const float reach = (top.y - foot.y) / -light.y;
  const Vector4 tip{top.x + reach * light.x, foot.y, top.z + reach * light.z, 1.0f};
  const float halfX = 0.5f * (lo.x + hi.x) - lo.x, halfZ = 0.5f * (lo.z + hi.z) - lo.z;
  const float along = std::hypot(tip.x - foot.x, tip.z - foot.z);
  ASSERT_GT(along, 1.5f * std::max(halfX, halfZ)) << "the shadow stays under the keep";
  const float ux = (tip.x - foot.x) / along, uz = (tip.z - foot.z) / along;
  const CTerrainHeightField& ground = stage->Render().MainTerrain();
  const auto onGround = [&](float x, float z) {
    return Vector4{x, ground.GetSurfaceHeight(x, z), z, 1.0f};
  };
  const float mid = 0.5f * (along + std::max(halfX, halfZ));
  const Vector4 shaded = onGround(foot.x + ux * mid, foot.z + uz * mid);
  const Vector4 lit = onGround(foot.x - uz * mid * 2.0f, foot.z + ux * mid * 2.0f);
  ASSERT_NEAR(shaded.y, lit.y, 0.5f) << "the probes lie at different heights";
  const std::int32_t dark = ShadowPointBrightness(shaded, frame);
  const std::int32_t bright = ShadowPointBrightness(lit, frame);
  ASSERT_GE(dark, 0) << "the shadow lies off the frame";
  ASSERT_GE(bright, 0) << "the lit ground lies off the frame";
  EXPECT_LT(dark * 10, bright * 9) << "shadowed " << dark << ", lit " << bright;
}

// Passes that change nothing are left out: at the first look, where no caster stands in the
// shadow range, and zoomed out, the receivers draw without reading the empty shadow map, and
// the stage without its depth-value target (neither the demo's post effect nor its map effects
// read it). Drawn with every pass, the frames are the same bit for bit.
class ShadowProgramWithPostEffects : public ShadowProgram {
 protected:
  ShadowProgramWithPostEffects() { postEffects_ = true; }
};

TEST_F(ShadowProgramWithPostEffects, FramesWithoutThePassesThatChangeNothingAreTheSameBitForBit) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandOnTheMap(&drawn, 1)) << Log();
  if (!drawn) return;
  CStageRoot* stage = GetStageRoot();
  ASSERT_NE(stage, nullptr);
  ASSERT_TRUE(stage->PostEffect().IsActive());
  CMapCameraController& camera = GetRootScreenBase()->OwnCamera();
  // The camera at rest, then the sun flare's fade over (a quarter a frame).
  const auto settle = [&] {
    for (int frame = 0; frame < 600 && camera.IsMoving(); ++frame) RunRedrawnFrames(*app_, 1);
    RunRedrawnFrames(*app_, 4);
  };
  // Each frame from the same effect clock: the water's animation stands still.
  SharedShaderValue clock{};
  const auto frameWith = [&](bool everyPass, bool shadowCast) {
    stage->SetEveryPassDrawn(everyPass);
    SetSharedShaderParameter(kEffectClockSlot, clock);
    RunRedrawnFrames(*app_, 1);
    EXPECT_EQ(stage->MaterialTable().ShadowsShown(), everyPass || shadowCast);
    EXPECT_EQ(stage->Render().Materials().ShadowsShown(), everyPass || shadowCast);
    EXPECT_EQ(stage->PostEffect().DepthValuesRead(), everyPass);
    return ReadRootStageFrame();
  };
  settle();
  clock = GetSharedShaderParameter(kEffectClockSlot);
  // At the first look the nearest castle's keep casts; zoomed out nothing does.
  for (const bool zoomedOut : {false, true}) {
    SCOPED_TRACE(zoomedOut ? "zoomed out" : "at the first look");
    if (zoomedOut) {
      camera.SetDistance(camera.GetZoomLevelDistance(camera.GetZoomLevelCount() - 1));
      RunRedrawnFrames(*app_, 1);
      settle();
    }
    const fixtures::FrameImage left = frameWith(false, !zoomedOut);
    const fixtures::FrameImage every = frameWith(true, !zoomedOut);
    const fixtures::FrameImage again = frameWith(false, !zoomedOut);
    ASSERT_FALSE(left.rgba.empty());
    EXPECT_TRUE(left.rgba == again.rgba) << "the view changed between the frames";
    EXPECT_TRUE(left.rgba == every.rgba);
  }
  stage->SetEveryPassDrawn(false);
}

}  // namespace
}  // namespace app_test
