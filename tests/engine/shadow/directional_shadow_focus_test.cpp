// The directional light's orthographic fit: the focus step's light view and receiver bounds,
// and the projection step with and without casters, with the rotation-stable extent and the
// texel snapping.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/shadow/convex_volume.h"
#include "engine/shadow/directional_shadow_focus.h"
#include "fixtures/shadow/shadow_scene.h"

namespace obgl::testing {
namespace {

using fixtures::shadow::AxisBox;
using fixtures::shadow::S_CAMERA_SETUP;

Vector4 FocusTestTransform(const Matrix44& m, const Vector4& v) {
  Vector4 out{};
  TransformVector4(&out, m, v);
  return out;
}

// The half width the projection's x row was built with: out = V x ortho with V rigid, so the
// length of out's first column is 1 / half width.
float FocusTestWidth(const Matrix44& out, int column) {
  const float x = out.m[0][column];
  const float y = out.m[1][column];
  const float z = out.m[2][column];
  return 2.0f / std::sqrt(x * x + y * y + z * z);
}

// A camera at (0, 10, -30) looking at the origin, a light from above and behind it.
S_SHADOW_VIEW FocusTestView() {
  S_CAMERA_SETUP camera;
  camera.eye = {0.0f, 10.0f, -30.0f, 1.0f};
  camera.target = {0.0f, 0.0f, 0.0f, 1.0f};
  return fixtures::shadow::DirectionalView(camera,
                                           shadowvec::Normalize3({0.3f, -1.0f, 0.4f, 0.0f}, 0.0f));
}

TEST(DirectionalShadowFocus, StraightDownUsesZAsTheUpHintAndThreeDegreesOffStillUsesY) {
  struct Case {
    Vector4 light;
    Vector4 expectedUp;  // the light view's second column
  };
  const float s = 0.05233596f;  // sin 3 degrees; cos 3 degrees = 0.9986295
  const Case cases[] = {
      {{0.0f, -1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}},
      {{s, -0.9986295f, 0.0f, 0.0f}, {0.9986295f, s, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    S_SHADOW_VIEW view = FocusTestView();
    view.SetDirectionalLight(c.light);
    S_DIRECTIONAL_SHADOW_FOCUS focus;
    focus.stabilise = 1;  // builds the light view without receivers
    Matrix44 lightView{};
    EXPECT_FALSE(FocusDirectionalShadow(&focus, &lightView, view, nullptr));
    EXPECT_NEAR(lightView.m[0][1], c.expectedUp.x, 1e-5f);
    EXPECT_NEAR(lightView.m[1][1], c.expectedUp.y, 1e-5f);
    EXPECT_NEAR(lightView.m[2][1], c.expectedUp.z, 1e-5f);
    // +z of the light view runs along the light.
    EXPECT_NEAR(lightView.m[1][2], c.light.y, 1e-6f);
  }
}

TEST(DirectionalShadowFocus, WithoutReceiversOrStabilisingNothingIsFocused) {
  const S_SHADOW_VIEW view = FocusTestView();
  S_DIRECTIONAL_SHADOW_FOCUS focus;
  focus.receiverBounds.AddPoint({1.0f, 1.0f, 1.0f, 1.0f});
  Matrix44 lightView = IdentityMatrix44();
  lightView.m[3][0] = 42.0f;
  const Matrix44 receivers[1] = {fixtures::shadow::GroundReceiver(50.0f, -0.5f)};
  EXPECT_FALSE(FocusDirectionalShadow(&focus, &lightView, view, receivers));  // count 0
  EXPECT_TRUE(focus.receiverBounds.IsEmpty());
  EXPECT_EQ(lightView.m[3][0], 42.0f);
  EXPECT_EQ(focus.hasFocus, 0);
}

TEST(DirectionalShadowFocus, AVisibleReceiverIsBoundedInLightSpace) {
  S_SHADOW_VIEW view = FocusTestView();
  view.receiverCount = 1;
  const Matrix44 receivers[1] = {fixtures::shadow::GroundReceiver(20.0f, -0.5f)};
  S_DIRECTIONAL_SHADOW_FOCUS focus;
  Matrix44 lightView{};
  ASSERT_TRUE(FocusDirectionalShadow(&focus, &lightView, view, receivers));
  EXPECT_EQ(focus.hasFocus, 1);
  EXPECT_LT(focus.receiverBounds.min.x, focus.receiverBounds.max.x);
  EXPECT_LT(focus.receiverBounds.min.z, focus.receiverBounds.max.z);

  // The bounds hold every visible part of the receiver, in light space.
  S_CONVEX_VOLUME cameraVolume;
  BuildCameraVolume(&cameraVolume, view.camera);
  S_CONVEX_VOLUME box;
  box.BuildFromBoxMatrix(receivers[0]);
  S_POINT_LIST points;
  IntersectClosedVolumes(&points, box, cameraVolume);
  ASSERT_GT(points.count, 0u);
  for (uint32_t i = 0; i < points.count; ++i) {
    const Vector4 p = FocusTestTransform(lightView, points.points[i]);
    EXPECT_GE(p.x, focus.receiverBounds.min.x - 1e-4f);
    EXPECT_LE(p.x, focus.receiverBounds.max.x + 1e-4f);
    EXPECT_LE(p.z, focus.receiverBounds.max.z + 1e-4f);
  }
  // The light-to-world matrix undoes the light view.
  const Matrix44 round = MatrixProduct(lightView, focus.lightToWorld);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(round.m[r][c], r == c ? 1.0f : 0.0f, 1e-4f);
  }
}

TEST(DirectionalShadowFocus, AReceiverBehindTheCameraGivesNoFocusAndRepairedBounds) {
  S_SHADOW_VIEW view = FocusTestView();
  view.receiverCount = 1;
  const Matrix44 receivers[1] = {AxisBox({0.0f, 0.0f, -80.0f, 1.0f}, {2.0f, 2.0f, 2.0f, 0.0f})};
  S_DIRECTIONAL_SHADOW_FOCUS focus;
  Matrix44 lightView{};
  EXPECT_FALSE(FocusDirectionalShadow(&focus, &lightView, view, receivers));
  EXPECT_EQ(focus.hasFocus, 0);
  EXPECT_EQ(focus.receiverBounds.min.x, kEmptyBoxMin);
  EXPECT_EQ(focus.receiverBounds.max.x, kEmptyBoxMin);
}

TEST(DirectionalShadowFocus, WithoutCastersTheProjectionFallsBack) {
  S_DIRECTIONAL_SHADOW_FOCUS focus;
  Matrix44 out = IdentityMatrix44();
  Matrix44 lightView = IdentityMatrix44();
  Vector4 record[2] = {{9.0f, 9.0f, 9.0f, 9.0f}, {9.0f, 9.0f, 9.0f, 9.0f}};
  BuildDirectionalShadowProjection(&focus, &out, &lightView, record, nullptr);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(out.m[r][c], r == 3 && c == 3 ? 1.0f : 0.0f);
  }
  const S_SHADOW_VIEW view = FocusTestView();
  BuildDirectionalShadowProjection(&focus, &out, &lightView, record, &view);
  EXPECT_EQ(out.m[3][3], 2.0f * view.camera.farZ);
  EXPECT_EQ(out.m[0][0], view.camera.viewMatrix.m[0][0]);
  EXPECT_EQ(out.m[3][2], view.camera.viewMatrix.m[3][2]);
  EXPECT_EQ(record[0].x, 9.0f);
}

TEST(DirectionalShadowFocus, ReceiversAloneAreFittedOntoTheMap) {
  S_DIRECTIONAL_SHADOW_FOCUS focus;
  focus.hasFocus = 1;
  focus.receiverBounds = S_AABB({-2.0f, 4.0f, 10.0f, 1.0f}, {6.0f, 8.0f, 30.0f, 1.0f});
  Matrix44 out{};
  Matrix44 lightView = IdentityMatrix44();
  Vector4 record[2]{};
  const S_SHADOW_VIEW view = FocusTestView();
  BuildDirectionalShadowProjection(&focus, &out, &lightView, record, &view);
  // Recentred on x 2, y 6; mirrored x; depth 10 to 30 onto 0 to 1.
  EXPECT_EQ(lightView.m[3][0], -2.0f);
  EXPECT_EQ(lightView.m[3][1], -6.0f);
  const Vector4 corner = FocusTestTransform(out, {6.0f, 8.0f, 30.0f, 1.0f});
  EXPECT_NEAR(corner.x, -1.0f, 1e-6f);
  EXPECT_NEAR(corner.y, 1.0f, 1e-6f);
  EXPECT_NEAR(corner.z, 1.0f, 1e-6f);
  EXPECT_NEAR(FocusTestTransform(out, {-2.0f, 4.0f, 10.0f, 1.0f}).z, 0.0f, 1e-6f);
  EXPECT_EQ(focus.depthRange, 20.0f);
  EXPECT_EQ(record[0].z, -20.0f);
  EXPECT_EQ(record[0].w, -10.0f);
  EXPECT_EQ(record[1].w, 1.0f);
}

TEST(DirectionalShadowFocus, CastersNarrowTheFitAndStartItsDepth) {
  S_DIRECTIONAL_SHADOW_FOCUS focus;
  focus.hasFocus = 1;
  focus.hasCasters = 1;
  focus.receiverBounds = S_AABB({-10.0f, -10.0f, 10.0f, 1.0f}, {10.0f, 10.0f, 30.0f, 1.0f});
  focus.casterBounds = S_AABB({0.0f, -20.0f, 2.0f, 1.0f}, {4.0f, 20.0f, 40.0f, 1.0f});
  Matrix44 out{};
  Matrix44 lightView = IdentityMatrix44();
  Vector4 record[2]{};
  BuildDirectionalShadowProjection(&focus, &out, &lightView, record, nullptr);
  // x 0..4 (caster), y -10..10 (receiver), z from the casters' 2 to the receivers' 30.
  EXPECT_NEAR(FocusTestWidth(out, 0), 4.0f, 1e-5f);
  EXPECT_NEAR(FocusTestWidth(out, 1), 20.0f, 1e-5f);
  EXPECT_EQ(lightView.m[3][0], -2.0f);
  EXPECT_EQ(focus.depthRange, 28.0f);
  EXPECT_EQ(record[0].w, -2.0f);
}

TEST(DirectionalShadowFocus, CastersBesideTheReceiversWriteNoProjection) {
  S_DIRECTIONAL_SHADOW_FOCUS focus;
  focus.hasFocus = 1;
  focus.hasCasters = 1;
  focus.receiverBounds = S_AABB({-10.0f, -10.0f, 10.0f, 1.0f}, {10.0f, 10.0f, 30.0f, 1.0f});
  focus.casterBounds = S_AABB({20.0f, -10.0f, 2.0f, 1.0f}, {24.0f, 10.0f, 40.0f, 1.0f});
  Matrix44 out = IdentityMatrix44();
  Matrix44 lightView = IdentityMatrix44();
  Vector4 record[2] = {{9.0f, 9.0f, 9.0f, 9.0f}, {9.0f, 9.0f, 9.0f, 9.0f}};
  BuildDirectionalShadowProjection(&focus, &out, &lightView, record, nullptr);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(out.m[r][c], r == c ? 1.0f : 0.0f);
  }
  EXPECT_EQ(record[0].x, 9.0f);
  EXPECT_EQ(focus.depthRange, 0.0f);
  // The light view is still recentred, on the collapsed x range at 20.
  EXPECT_EQ(lightView.m[3][0], -20.0f);
}

// A camera whose frustum diagonal is 100: fov 90 degrees, aspect 1, near 1 and far
// 100 / (2 sqrt 2), so that the far face's diagonal (longer than the body diagonals) is 100.
S_SHADOW_VIEW FocusTestDiagonalView() {
  S_CAMERA_SETUP camera;
  camera.eye = {0.0f, 0.0f, 0.0f, 1.0f};
  camera.target = {0.0f, 0.0f, 1.0f, 1.0f};
  camera.fovY = 1.5707964f;
  camera.aspect = 1.0f;
  camera.nearZ = 1.0f;
  camera.farZ = 35.355339f;
  return fixtures::shadow::DirectionalView(camera, {0.0f, -1.0f, 0.0f, 0.0f});
}

TEST(DirectionalShadowFocus, TheStableExtentHalvesTheFrustumDiagonalTowardsTheRange) {
  const S_SHADOW_VIEW view = FocusTestDiagonalView();
  S_DIRECTIONAL_SHADOW_FOCUS focus;
  focus.stabilise = 1;
  Matrix44 lightView{};
  FocusDirectionalShadow(&focus, &lightView, view, nullptr);
  focus.hasFocus = 1;
  focus.hasCasters = 1;
  // x range 20 and y range 30 where receivers and casters overlap.
  focus.receiverBounds = S_AABB({0.0f, 0.0f, -50.0f, 1.0f}, {20.0f, 30.0f, 50.0f, 1.0f});
  focus.casterBounds = S_AABB({-5.0f, -5.0f, -60.0f, 1.0f}, {25.0f, 35.0f, 40.0f, 1.0f});
  Matrix44 out{};
  Vector4 record[2]{};
  BuildDirectionalShadowProjection(&focus, &out, &lightView, record, &view);
  // 100 halved twice (50 still exceeds 40) for x; once (50 is within 60) for y.
  EXPECT_NEAR(FocusTestWidth(out, 0), 25.0f, 1e-3f);
  EXPECT_NEAR(FocusTestWidth(out, 1), 50.0f, 1e-3f);
  // Depth from the casters' near side to the farthest camera corner in light space.
  S_CONVEX_VOLUME cameraVolume;
  BuildCameraVolume(&cameraVolume, view.camera);
  Matrix44 unshifted{};
  BuildLookAtDirection(&unshifted, {0.0f, -1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
                       view.camera.eye);
  S_AABB cameraInLight;
  cameraInLight.AddTransformedPoints(cameraVolume.corners, 8, unshifted);
  EXPECT_NEAR(focus.depthRange, cameraInLight.max.z + 60.0f, 1e-3f);
}

TEST(DirectionalShadowFocus, SnappingMovesTheViewByLessThanATexelAndKeepsTheExtents) {
  const S_SHADOW_VIEW view = FocusTestDiagonalView();
  S_DIRECTIONAL_SHADOW_FOCUS focus;
  focus.stabilise = 1;
  Matrix44 lightView{};
  FocusDirectionalShadow(&focus, &lightView, view, nullptr);
  focus.hasFocus = 1;
  focus.hasCasters = 1;
  focus.receiverBounds = S_AABB({0.3f, 0.7f, -50.0f, 1.0f}, {20.3f, 30.7f, 50.0f, 1.0f});
  focus.casterBounds = focus.receiverBounds;

  S_DIRECTIONAL_SHADOW_FOCUS unsnapped = focus;
  Matrix44 freeView = lightView;
  Matrix44 freeOut{};
  Vector4 record[2]{};
  BuildDirectionalShadowProjection(&unsnapped, &freeOut, &freeView, record, &view);

  focus.texelWidth = 512;
  focus.texelHeight = 256;
  Matrix44 out{};
  BuildDirectionalShadowProjection(&focus, &out, &lightView, record, &view);
  const float texelX = 25.0f / 512.0f;
  const float texelY = 50.0f / 256.0f;
  EXPECT_LT(std::fabs(lightView.m[3][0] - freeView.m[3][0]), texelX);
  EXPECT_LT(std::fabs(lightView.m[3][1] - freeView.m[3][1]), texelY);
  EXPECT_NEAR(std::remainder(lightView.m[3][0], texelX), 0.0f, 1e-4f);
  EXPECT_NEAR(std::remainder(lightView.m[3][1], texelY), 0.0f, 1e-4f);
  EXPECT_NEAR(FocusTestWidth(out, 0), FocusTestWidth(freeOut, 0), 1e-5f);
  EXPECT_NEAR(FocusTestWidth(out, 1), FocusTestWidth(freeOut, 1), 1e-5f);
}

TEST(DirectionalShadowFocus, AWholeFrameFitsTheCastersShadowsOntoTheReceivers) {
  fixtures::shadow::S_SHADOW_SCENE scene =
      fixtures::shadow::MakeRandomScene(11, {EShadowLightKind::kDirectional, 2, 40});
  S_DIRECTIONAL_SHADOW_FOCUS focus;
  Matrix44 lightView{};
  ASSERT_TRUE(FocusDirectionalShadow(&focus, &lightView, scene.view, scene.Receivers()));
  // The caster collector's part: grow the caster bounds in light space.
  for (uint32_t i = 0; i < scene.view.casterCount; ++i) {
    Vector4 corners[8];
    GetBoxMatrixCorners(corners, scene.Casters()[i]);
    focus.casterBounds.AddTransformedPoints(corners, 8, lightView);
  }
  focus.hasCasters = 1;
  const Matrix44 focusView = lightView;
  Matrix44 out = IdentityMatrix44();
  Vector4 record[2]{};
  BuildDirectionalShadowProjection(&focus, &out, &lightView, record, &scene.view);
  EXPECT_GT(focus.depthRange, 0.0f);
  // Every visible receiver point where casters can be (in light-space x and y) lands on the map.
  S_CONVEX_VOLUME cameraVolume;
  BuildCameraVolume(&cameraVolume, scene.view.camera);
  int checked = 0;
  for (uint32_t r = 0; r < scene.view.receiverCount; ++r) {
    S_CONVEX_VOLUME box;
    box.BuildFromBoxMatrix(scene.Receivers()[r]);
    S_POINT_LIST points;
    IntersectClosedVolumes(&points, box, cameraVolume);
    for (uint32_t i = 0; i < points.count; ++i) {
      const Vector4 q = FocusTestTransform(focusView, points.points[i]);
      if (q.x < focus.casterBounds.min.x || q.x > focus.casterBounds.max.x ||
          q.y < focus.casterBounds.min.y || q.y > focus.casterBounds.max.y) {
        continue;
      }
      const Vector4 p = FocusTestTransform(out, points.points[i]);
      EXPECT_LE(std::fabs(p.x), 1.0001f);
      EXPECT_LE(std::fabs(p.y), 1.0001f);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace obgl::testing
