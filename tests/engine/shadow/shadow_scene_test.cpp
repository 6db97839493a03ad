// The shadow scene builders: cameras with their matrices, box matrices, and random scenes
// that are valid and the same for the same seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fixtures/shadow/shadow_scene.h"

namespace obgl::testing {
namespace {

using fixtures::shadow::MakeRandomScene;
using fixtures::shadow::S_RANDOM_SCENE_OPTIONS;
using fixtures::shadow::S_SHADOW_SCENE;

// Leaves w out, so rows and points can be measured whatever their w holds.
float SceneTestLength(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

TEST(ShadowScene, TheCameraCarriesItsViewMatrix) {
  fixtures::shadow::S_CAMERA_SETUP setup;
  const S_CAMERA camera = fixtures::shadow::MakeCamera(setup);
  Vector4 eye{};
  TransformVector4(&eye, camera.viewMatrix, setup.eye);
  // A view matrix takes the camera's own position to the origin, so the length left here is
  // rounding error alone.
  EXPECT_NEAR(SceneTestLength(eye), 0.0f, 1e-4f);
  EXPECT_EQ(camera.nearZ, setup.nearZ);
  EXPECT_EQ(camera.farZ, setup.farZ);
  EXPECT_EQ(camera.fovY, setup.fovY);
  EXPECT_NE(camera.projectionMatrix.m[0][0], 0.0f);
}

TEST(ShadowScene, BoxMatricesHoldHalfAxesAndTheCentre) {
  // Rows 0 to 2 are the half axes and row 3 is the centre. The 0.7 turn changes no length, so row
  // 0 keeps its 2 and row 2 its 0.5, still at right angles.
  const Matrix44 turned =
      fixtures::shadow::TurnedBox({1.0f, 2.0f, 3.0f, 1.0f}, {2.0f, 1.0f, 0.5f, 0.0f}, 0.7f);
  EXPECT_NEAR(SceneTestLength(shadowvec::Row(turned, 0)), 2.0f, 1e-6f);
  EXPECT_NEAR(SceneTestLength(shadowvec::Row(turned, 2)), 0.5f, 1e-6f);
  EXPECT_NEAR(shadowvec::Dot3(shadowvec::Row(turned, 0), shadowvec::Row(turned, 2)), 0.0f, 1e-6f);
  EXPECT_EQ(turned.m[3][3], 1.0f);
  EXPECT_EQ(turned.m[0][3], 0.0f);
  const std::vector<Matrix44> grid =
      fixtures::shadow::CasterGrid({0.0f, 0.0f, 0.0f, 1.0f}, 10, 4.0f);
  // Stops the test on a wrong count, since the loop below would pass on an empty grid.
  ASSERT_EQ(grid.size(), 10u);
  for (const Matrix44& box : grid) EXPECT_GT(box.m[3][1], 0.0f);  // standing on the ground
}

TEST(ShadowScene, TheSameSeedGivesTheSameScene) {
  const S_RANDOM_SCENE_OPTIONS options{EShadowLightKind::kSpot, 3, 20};
  const S_SHADOW_SCENE a = MakeRandomScene(99, options);
  const S_SHADOW_SCENE b = MakeRandomScene(99, options);
  const S_SHADOW_SCENE c = MakeRandomScene(100, options);
  // 3 receivers and 20 casters make 23 boxes. The comparisons below take their byte count from
  // this size, and a count of 0 would make any two scenes look equal.
  ASSERT_EQ(a.boxes.size(), 23u);
  // Compares bits, not values within a tolerance: a difference in the last place of one float
  // fails.
  EXPECT_EQ(std::memcmp(a.boxes.data(), b.boxes.data(), a.boxes.size() * sizeof(Matrix44)), 0);
  EXPECT_EQ(std::memcmp(a.view.lightDescription, b.view.lightDescription, 96), 0);
  // Without this, a builder that ignored its seed would pass the two checks above.
  EXPECT_NE(std::memcmp(a.boxes.data(), c.boxes.data(), a.boxes.size() * sizeof(Matrix44)), 0);
}

TEST(ShadowScene, RandomScenesAreValid) {
  const EShadowLightKind kinds[] = {EShadowLightKind::kDirectional, EShadowLightKind::kPoint,
                                    EShadowLightKind::kSpot};
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    // Seed 1 gives a point light, 2 a spot and 3 a directional, so the 200 seeds cover each kind
    // at least 66 times.
    const EShadowLightKind kind = kinds[seed % 3];
    const S_SHADOW_SCENE scene = MakeRandomScene(seed, {kind, 2, 10});
    const S_SHADOW_VIEW& view = scene.view;
    // Must hold before going on, because the kind decides which light readers are checked below.
    ASSERT_EQ(view.lightKind, kind);
    EXPECT_EQ(view.receiverCount, 2u);
    EXPECT_EQ(view.casterCount, 10u);
    EXPECT_EQ(scene.boxes.size(), 12u);
    EXPECT_LT(view.camera.nearZ, view.camera.farZ);
    EXPECT_GT(view.camera.nearZ, 0.0f);
    EXPECT_GT(view.camera.fovY, 0.34f);
    EXPECT_LT(view.camera.fovY, 1.58f);
    EXPECT_GT(view.camera.eye.y, 0.0f);
    if (kind == EShadowLightKind::kDirectional) {
      EXPECT_NEAR(SceneTestLength(view.LightDirection()), 1.0f, 1e-5f);
      EXPECT_LT(view.LightDirection().y, 0.0f);
    } else {
      EXPECT_GT(view.SquaredRange(), 0.0f);
      EXPECT_EQ(view.LightPosition().w, 1.0f);
      EXPECT_GT(view.LightPosition().y, 0.0f);
    }
    // A separate test, not another else: a spot light has a position and range as well, so it
    // passes through the checks above and these.
    if (kind == EShadowLightKind::kSpot) {
      EXPECT_NEAR(SceneTestLength(view.SpotDirection()), 1.0f, 1e-5f);
      EXPECT_GT(view.SpotConeHalfAngle(), 0.09f);
      EXPECT_LT(view.SpotConeHalfAngle(), 1.21f);
    }
    for (const Matrix44& box : scene.boxes) {
      // A half axis of length zero would flatten the box and leave its matrix without an inverse.
      for (int r = 0; r < 3; ++r) EXPECT_GT(SceneTestLength(shadowvec::Row(box, r)), 0.0f);
      EXPECT_EQ(box.m[3][3], 1.0f);
    }
  }
}

}  // namespace
}  // namespace obgl::testing
