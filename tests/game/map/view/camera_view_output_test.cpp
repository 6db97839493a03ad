// The camera view output: what an update writes into the engine camera (eye and look-at
// with their clearance over the ground, field of view, clip planes, depth fade) and hands
// to the stage (the view elevation), for the map and the battle close-up.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/map/stage/render_options.h"
#include "game/map/view/battle_camera.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_view_hooks.h"
#include "tests/game/map/view/map_camera_test_support.h"

namespace {

using camera_test::CameraTest;
using camera_test::kMaxPitch;
using camera_test::RegisteredSyntheticMap;

constexpr float kRadiansToDegrees = 180.0f / 3.1415927f;

float EyeDistance(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

using CameraViewOutput = CameraTest;

TEST_F(CameraViewOutput, TheMapEyeOrbitsTheTargetThroughA35DegreeView) {
  CMapCameraController camera;
  obgl::CCamera engine = StageCamera();
  camera.SetTarget(Vector4{1000.0f, 0.0f, 800.0f, 1.0f});
  camera.SetYaw(0.0);
  camera.SetDistance(362.0);
  camera.Update(engine);
  EXPECT_EQ(engine.target.x, 1000.0f);
  EXPECT_EQ(engine.target.z, 800.0f);
  EXPECT_NEAR(engine.eye.x, 1000.0f, 1e-3f);  // yaw 0: on the +z side, looking toward -z
  EXPECT_GT(engine.eye.z, 800.0f);
  EXPECT_NEAR(EyeDistance(engine.eye, engine.target), 362.0f, 0.02f);
  EXPECT_NEAR(std::asin((engine.eye.y - engine.target.y) / 362.0f), camera.GetPitch(), 1e-3);
  EXPECT_NEAR(engine.fovY * kRadiansToDegrees, 35.0f, 1e-4f);
}

TEST_F(CameraViewOutput, ClipPlanesScaleTheNearPlaneWithTheDistance) {
  struct Case {
    float cameraNear, cameraFar;
    double distance;
    float nearZ, farZ;
  };
  const Case cases[] = {
      {1.0f, 3500.0f, 10.0, 1.0f, 3500.0f},       {1.0f, 3500.0f, 20.0, 1.0f, 3500.0f},
      {1.0f, 3500.0f, 100.0, 5.0f, 3500.0f},      {1.0f, 3500.0f, 2000.0, 60.0f, 3500.0f},
      {1.0f, 2000.0f, 100.0, 5.0f, 3500.0f},      {1.0f, 6000.0f, 300.0, 15.0f, 6000.0f},
      {4000.0f, 3500.0f, 10.0, 4000.0f, 4050.0f},
  };
  for (const Case& c : cases) {
    hooks.cameraNear = c.cameraNear;
    hooks.cameraFar = c.cameraFar;
    CMapCameraController camera;
    obgl::CCamera engine = StageCamera();
    camera.SetDistance(c.distance);
    camera.Update(engine);
    EXPECT_FLOAT_EQ(engine.nearZ, c.nearZ) << c.distance;
    EXPECT_FLOAT_EQ(engine.farZ, c.farZ) << c.distance;
  }
  hooks.cameraNear = 1.0f;
  hooks.cameraFar = 3500.0f;
  CMapCameraController camera;
  obgl::CCamera engine = StageCamera();
  for (double d = 2.0; d <= 5170.0; d += 101.0) {
    camera.SetDistance(d);
    camera.Update(engine);
    EXPECT_GE(engine.farZ, engine.nearZ + 50.0f) << d;
  }
}

// The program's hooks keep the defaults: the clip settings are the render options' own near
// distance and view far distance once they are published and loaded, so the loaded options'
// 6,000 keeps the whole map before the far plane at the farthest zoom.
TEST(CameraClipSettings, AreThePublishedRenderOptionsNearAndViewFarDistance) {
  ResetRenderOptionsForTest();
  MapViewHooks defaults;
  EXPECT_FLOAT_EQ(defaults.GetCameraNear(), 1.0f);
  EXPECT_FLOAT_EQ(defaults.GetCameraFar(), 3500.0f);
  CRenderOptions* options = CreateRenderOptions();
  ASSERT_NE(options, nullptr);
  // Published, not loaded yet: the defaults.
  EXPECT_FLOAT_EQ(defaults.GetCameraNear(), 1.0f);
  EXPECT_FLOAT_EQ(defaults.GetCameraFar(), 3500.0f);
  // As CRenderOptions::Load leaves them.
  options->constantB = 3.0f;
  options->viewFarDistance = 6000.0f;
  options->capabilitiesChecked = 1;
  EXPECT_FLOAT_EQ(defaults.GetCameraNear(), 3.0f);
  EXPECT_FLOAT_EQ(defaults.GetCameraFar(), 6000.0f);
  ResetRenderOptionsForTest();
}

TEST_F(CameraViewOutput, TheViewElevationReachesTheStageClampedToNineTenths) {
  CMapCameraController camera;
  obgl::CCamera engine = StageCamera();
  camera.SetDistance(5170.0);  // the pitch curve has reached 76 degrees
  camera.Update(engine);
  ASSERT_FALSE(hooks.elevations.empty());
  const Vector4 handed = hooks.elevations.back();
  EXPECT_FLOAT_EQ(handed.x, static_cast<float>(kMaxPitch));
  EXPECT_FLOAT_EQ(handed.y, 0.9f);
  EXPECT_FLOAT_EQ(handed.z, 1.0f);
}

TEST_F(CameraViewOutput, TheMapDepthFadeFollowsTheEyeHeight) {
  struct Case {
    double distance, pitch;  // the eye height is distance x sin(pitch)
    float fadeNear, fadeFar;
  };
  const Case cases[] = {
      {24.0, 0.2, 50.0f, 100.0f},                // 4.8: held at the first row
      {100.0, std::asin(0.52), 60.0f, 200.0f},   // 52: halfway between 24 and 80
      {400.0, std::asin(0.325), 35.0f, 150.5f},  // 130: halfway between 80 and 180
      {5170.0, kMaxPitch, 0.0f, 1.0f},           // far above 180
  };
  for (const Case& c : cases) {
    CMapCameraController camera;
    obgl::CCamera engine = StageCamera();
    camera.SetDistance(c.distance);
    camera.SetPitch(c.pitch);
    camera.Update(engine);
    EXPECT_NEAR(camera.GetFadeNear(), c.fadeNear, 0.01f) << c.distance;
    EXPECT_NEAR(camera.GetFadeFar(), c.fadeFar, 0.05f) << c.distance;
  }
}

TEST_F(CameraViewOutput, TheCloseUpHasItsOwnViewTables) {
  struct Case {
    double distance;
    float fovDegrees, nearZ, fadeNear, fadeFar, minPitch, maxPitch;
  };
  const Case cases[] = {
      {8.0, 62.0f - 2.0f * 3.0f / 7.0f, 1.0f, 2.0f + 3.0f * 3.0f / 7.0f, 30.0f, 0.25f, 0.67f},
      {26.0, 58.0f, 2.5f, 12.5f, 85.0f, 0.36f, 0.78f},
      {128.0, 54.0f, 2.5f, 20.0f, 120.0f, 1.1f, 1.1f},
  };
  for (const Case& c : cases) {
    CKaisenCameraController camera;
    obgl::CCamera engine = StageCamera();
    camera.EnterCloseUp();
    camera.SetDistance(c.distance);
    camera.Update(engine);
    EXPECT_NEAR(engine.fovY * kRadiansToDegrees, c.fovDegrees, 0.01f) << c.distance;
    EXPECT_FLOAT_EQ(engine.nearZ, c.nearZ) << c.distance;
    EXPECT_FLOAT_EQ(engine.farZ, 4625.0f) << c.distance;
    EXPECT_NEAR(camera.GetFadeNear(), c.fadeNear, 1e-4f) << c.distance;
    EXPECT_NEAR(camera.GetFadeFar(), c.fadeFar, 1e-4f) << c.distance;
    EXPECT_NEAR(camera.State().minPitch, c.minPitch, 1e-6) << c.distance;
    EXPECT_NEAR(camera.State().maxPitch, c.maxPitch, 1e-6) << c.distance;
  }
}

// One synthetic map for the suite: its full grid takes a moment to build.
class CameraViewOverRidge : public CameraTest {
 protected:
  static void SetUpTestSuite() { ridge_ = new RegisteredSyntheticMap; }
  static void TearDownTestSuite() {
    delete ridge_;
    ridge_ = nullptr;
  }
  static RegisteredSyntheticMap* ridge_;
};
RegisteredSyntheticMap* CameraViewOverRidge::ridge_ = nullptr;

TEST_F(CameraViewOverRidge, TheEyeStandsClearOfTheGroundItLooksOver) {
  const float kYaws[] = {0.0f, 1.5707964f, 3.1415927f, -1.5707964f, 0.7f};
  const double kDistances[] = {8.0, 30.0, 51.0, 60.0, 180.0};
  // On the crest and on both flanks.
  const float kTargetsZ[] = {960.0f, 900.0f, 1040.0f};
  int raised = 0;
  for (const float z : kTargetsZ) {
    for (const double d : kDistances) {
      for (const float yaw : kYaws) {
        CMapCameraController camera;
        obgl::CCamera engine = StageCamera();
        camera.SetTarget(Vector4{2000.0f, 0.0f, z, 1.0f});
        camera.SetDistance(d);
        camera.SetYaw(yaw);
        camera.SetPitch(0.0);  // as low as the curve allows
        camera.Update(engine);
        const Vector4& e = engine.eye;
        const Vector4& l = engine.target;
        const float sampled = ridge_->ExactHeight(0.9f * e.x + 0.1f * l.x, 0.9f * e.z + 0.1f * l.z);
        const float clearance = d < 52.0 ? 5.0f : 10.0f;
        EXPECT_GE(e.y, sampled + clearance - 1e-3f) << z << " " << d << " " << yaw;
        // Raised or not, the eye keeps its orbit around the look-at point.
        EXPECT_NEAR(EyeDistance(e, l), static_cast<float>(d), 0.01f) << z << " " << d << " " << yaw;
        EXPECT_GE(l.y, static_cast<float>(camera.GetTarget().y) - 1e-4f);
        raised += l.y > static_cast<float>(camera.GetTarget().y) + 1e-3f ? 1 : 0;
      }
    }
  }
  EXPECT_GT(raised, 10);  // low eyes over the flanks were lifted
}

TEST_F(CameraViewOverRidge, TheTargetRidesTheSmoothedGround) {
  CMapCameraController camera;
  camera.SetTarget(Vector4{2000.0f, 500.0f, 960.0f, 1.0f});
  EXPECT_NEAR(camera.GetTarget().y, GetCameraHeightGrid()->HeightAt({2000.0f, 0.0f, 960.0f, 1.0f}),
              1e-4);
  EXPECT_GT(camera.GetTarget().y, 20.0);  // the crest, averaged over a 30-unit cell
  EXPECT_LT(camera.GetTarget().y, 200 * 0.165);
}

}  // namespace
