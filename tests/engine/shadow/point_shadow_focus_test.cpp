// Point and spot light shadow focusing: the aim, the range, the cone and the projections.
#include "engine/shadow/point_shadow_focus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixtures/shadow/shadow_scene.h"

namespace obgl::testing {
namespace {

namespace fs = fixtures::shadow;

// A spot at the origin looking along +z: its light view is the identity.
S_SHADOW_VIEW PointTestSpotAlongZ(float range, float halfAngle) {
  // The half angle is in radians: at 0.5 the cone's side lies 0.546 z from the axis, so it is 5.46
  // wide on either side at z = 10.
  return fs::SpotView(fs::S_CAMERA_SETUP{}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
                      range, halfAngle);
}

// With a null receiver pointer there is nothing to aim at, so the light's direction falls back to
// the vector from its position to (0, 0, 0).
TEST(PointShadowFocusTest, WithoutReceiversTheLightAimsAtTheWorldOrigin) {
  const Vector4 position{10.0f, 20.0f, 5.0f, 1.0f};
  S_SHADOW_VIEW view = fs::PointView(fs::S_CAMERA_SETUP{}, position, 50.0f);
  S_POINT_SHADOW_FOCUS focus{};
  Matrix44 lightView{};
  FocusPointShadow(&focus, &lightView, view, nullptr);
  const float length = std::sqrt(10.0f * 10.0f + 20.0f * 20.0f + 5.0f * 5.0f);
  // The third column of the view holds the light's forward axis. The distance is sqrt(525) =
  // 22.91, so the expected column is (-0.436, -0.873, -0.218): the negated position, normalised.
  EXPECT_NEAR(lightView.m[0][2], -10.0f / length, 1e-6f);
  EXPECT_NEAR(lightView.m[1][2], -20.0f / length, 1e-6f);
  EXPECT_NEAR(lightView.m[2][2], -5.0f / length, 1e-6f);
  EXPECT_EQ(focus.hasFocus, 0);
  EXPECT_EQ(focus.lightPosition.x, 10.0f);
  // The position went in with w = 1, but the stored copy carries w = 0 while x comes through
  // unchanged.
  EXPECT_EQ(focus.lightPosition.w, 0.0f);
}

TEST(PointShadowFocusTest, ALightAtTheOriginWithoutReceiversStillGetsAView) {
  // A light at the origin has a zero-length vector to the fallback target, and normalising that
  // would give no direction. The fit must settle on +z forward and +y up instead.
  S_SHADOW_VIEW view = fs::PointView(fs::S_CAMERA_SETUP{}, {0.0f, 0.0f, 0.0f, 1.0f}, 50.0f);
  S_POINT_SHADOW_FOCUS focus{};
  Matrix44 lightView{};
  FocusPointShadow(&focus, &lightView, view, nullptr);
  EXPECT_NEAR(lightView.m[2][2], 1.0f, 1e-6f);
  EXPECT_NEAR(lightView.m[1][1], 1.0f, 1e-6f);
}

TEST(PointShadowFocusTest, ReceiversInRangeAreBoundedAndFarOnesAreNot) {
  struct Case {
    float range;
    bool focused;
  };
  // The camera looks at the origin from (0, 10, -20); the light hangs 10 above the receiver.
  const Case cases[] = {{50.0f, true}, {5.0f, false}};
  // The light hangs about 10 above the receiver, so a range of 50 reaches it and a range of 5
  // stops short.
  for (const Case& test : cases) {
    S_SHADOW_VIEW view = fs::PointView(fs::S_CAMERA_SETUP{}, {0.0f, 10.0f, 0.0f, 1.0f}, test.range);
    const std::vector<Matrix44> receivers = {fs::GroundReceiver(5.0f, -0.5f)};
    view.receiverCount = 1;
    S_POINT_SHADOW_FOCUS focus{};
    Matrix44 lightView{};
    FocusPointShadow(&focus, &lightView, view, receivers.data());
    EXPECT_EQ(focus.hasFocus != 0, test.focused) << test.range;
    // The frustum and the aim are checked just for the focused case; the other has no receiver
    // bounds to test.
    if (test.focused) {
      EXPECT_GE(focus.receiverFrustum.nearZ, 9.0f);
      EXPECT_LE(focus.receiverFrustum.farZ, test.range);
      EXPECT_GT(focus.receiverFrustum.tanX, 0.0f);
      // The light aims down towards the receiver.
      EXPECT_LT(lightView.m[1][2], -0.9f);
    }
  }
}

TEST(SpotShadowFocusTest, TheConeTangentNarrowsToTheFit) {
  S_SHADOW_VIEW view = PointTestSpotAlongZ(50.0f, 0.5f);
  // Corners at z = 10 reach y = +-1: tanY = 0.1.
  const std::vector<Matrix44> receivers = {
      fs::AxisBox({0.0f, 0.0f, 10.5f, 1.0f}, {1.0f, 1.0f, 0.5f, 0.0f})};
  // The helper view does not know the local receiver list, so the count has to be set to match the
  // array before the pointer is passed in.
  view.receiverCount = 1;
  S_SPOT_SHADOW_FOCUS focus{};
  Matrix44 lightView{};
  FocusSpotShadow(&focus, &lightView, view, receivers.data());
  EXPECT_EQ(focus.hasFocus, 1);
  // The box spans z = 10 to 11. Its near face gives 1 / 10 = 0.1 and its far face 1 / 11 = 0.091,
  // so the near corners set the tangent.
  EXPECT_NEAR(focus.receiverFrustum.tanY, 0.1f, 1e-5f);
  EXPECT_NEAR(focus.receiverFrustum.nearZ, 10.0f, 1e-4f);
  EXPECT_NEAR(focus.receiverFrustum.farZ, 11.0f, 1e-4f);
  // tan(min(0.5, 2 atan(0.1))) = tan(0.1993).
  EXPECT_NEAR(focus.coneTangent, 0.2020f, 1e-4f);
}

TEST(SpotShadowFocusTest, WithoutReceiversTheConeTangentIsZeroAndThereIsNoFocus) {
  S_SHADOW_VIEW view = PointTestSpotAlongZ(50.0f, 0.5f);
  S_SPOT_SHADOW_FOCUS focus{};
  Matrix44 lightView{};
  FocusSpotShadow(&focus, &lightView, view, nullptr);
  EXPECT_EQ(focus.hasFocus, 0);
  // Without receivers the tangent is exactly zero instead of falling back to the spot's own half
  // angle, so a reader has to look at hasFocus before using it.
  EXPECT_EQ(focus.coneTangent, 0.0f);
  // The view is the spot's own frame.
  EXPECT_NEAR(lightView.m[2][2], 1.0f, 1e-6f);
}

TEST(SpotShadowFocusTest, ReceiversOutsideTheConeOrBeyondTheRangeGiveNoFocus) {
  struct Case {
    Vector4 centre;
    Vector4 half;
    const char* what;
  };
  const Case cases[] = {
      {{0.0f, 0.0f, -10.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, "behind the apex"},
      {{30.0f, 0.0f, 10.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, "beside the cone"},
      // Accepted by the sphere test (within r of the range), but its near lies beyond the
      // range: near becomes far.
      {{0.0f, 0.0f, 54.0f, 1.0f}, {3.0f, 3.0f, 3.0f, 0.0f}, "beyond the range"},
  };
  // At z = 10 the cone is 5.46 wide, far short of the box at x = 30. The last box has a bounding
  // radius of sqrt(27) = 5.2, so its sphere starts at 48.8, inside the range of 50, while its near
  // face lies at 51.
  for (const Case& test : cases) {
    S_SHADOW_VIEW view = PointTestSpotAlongZ(50.0f, 0.5f);
    const std::vector<Matrix44> receivers = {fs::AxisBox(test.centre, test.half)};
    view.receiverCount = 1;
    S_SPOT_SHADOW_FOCUS focus{};
    Matrix44 lightView{};
    FocusSpotShadow(&focus, &lightView, view, receivers.data());
    EXPECT_EQ(focus.hasFocus, 0) << test.what;
    // The frustum must be invalid along with the cleared flag, because near equal to far, or an
    // untouched empty frustum, leaves no depth to project.
    EXPECT_FALSE(focus.receiverFrustum.IsValid()) << test.what;
  }
}

TEST(PointShadowProjectionTest, WithoutCastersTheProjectionIsTheNoShadowMatrix) {
  S_POINT_SHADOW_FOCUS point{};
  S_SPOT_SHADOW_FOCUS spot{};
  Matrix44 out{};
  // The 5 is a marker: finding 0 there afterwards shows that the matrix was really written and not
  // left as it came in.
  out.m[0][0] = 5.0f;
  Vector4 record[2] = {{9.0f, 9.0f, 9.0f, 9.0f}, {9.0f, 9.0f, 9.0f, 9.0f}};
  const Matrix44 identity = IdentityMatrix44();
  BuildPointShadowProjection(&point, &out, identity, record);
  EXPECT_EQ(out.m[0][0], 0.0f);
  EXPECT_EQ(out.m[3][3], 1.0f);
  // The point build has already cleared this element, so the marker is put back before the spot
  // build is tested.
  out.m[0][0] = 5.0f;
  BuildSpotShadowProjection(&spot, &out, identity, record);
  EXPECT_EQ(out.m[0][0], 0.0f);
  // Neither build touched the record: without casters it keeps the 9 it was filled with.
  EXPECT_EQ(record[0].x, 9.0f);
}

TEST(PointShadowProjectionTest, PointStartsFromTheReceiverNearAndSpotFromTheCasterNear) {
  const S_FRUSTUM_PARAM receivers{0.5f, 0.4f, 2.0f, 40.0f};
  const S_FRUSTUM_PARAM casters{0.3f, 0.6f, 5.0f, 30.0f};
  S_POINT_SHADOW_FOCUS point{};
  point.receiverFrustum = receivers;
  point.casterFrustum = casters;
  // The flag is set by hand since no focusing runs here; with it clear, both builds would return
  // the no-shadow matrix.
  point.hasCasters = 1;
  S_SPOT_SHADOW_FOCUS spot{};
  spot.receiverFrustum = receivers;
  spot.casterFrustum = casters;
  spot.hasCasters = 1;
  const Matrix44 identity = IdentityMatrix44();
  Matrix44 out{};
  Vector4 record[2]{};

  BuildPointShadowProjection(&point, &out, identity, record);
  // The build writes the chosen near back into the caster frustum: the receivers start at 2 and
  // the casters at 5, and the point light takes 2.
  EXPECT_FLOAT_EQ(point.casterFrustum.nearZ, 2.0f);
  EXPECT_FLOAT_EQ(point.depthRange, 28.0f);  // min far 30 - near 2
  // Each axis takes the narrower of the two tangents: x from the casters, min(0.5, 0.3) = 0.3, and
  // y from the receivers, min(0.4, 0.6) = 0.4. The minus sign mirrors x.
  EXPECT_FLOAT_EQ(out.m[0][0], -1.0f / 0.3f);
  EXPECT_FLOAT_EQ(out.m[1][1], 1.0f / 0.4f);
  EXPECT_FLOAT_EQ(record[0].w, -1.0f);
  // Stored depth 0 gives 1 / near, depth 1 gives 1 / far.
  EXPECT_FLOAT_EQ(record[1].w, 1.0f / 2.0f);
  // The record makes reciprocal depth linear in stored depth: z is 1/30 - 1/2 = -0.467 and w is
  // 1/2, so stored depth 1 adds up to 1/30.
  EXPECT_NEAR(record[1].z + record[1].w, 1.0f / 30.0f, 1e-7f);

  BuildSpotShadowProjection(&spot, &out, identity, record);
  // The same input gives a spot the caster near of 5, so its depth range is 30 - 5 = 25 and its
  // reciprocal starts at 1/5.
  EXPECT_FLOAT_EQ(spot.casterFrustum.nearZ, 5.0f);
  EXPECT_FLOAT_EQ(spot.depthRange, 25.0f);
  EXPECT_FLOAT_EQ(record[1].w, 1.0f / 5.0f);
}

TEST(PointShadowProjectionTest, TheNearIsNeverBelowTheMinimum) {
  S_POINT_SHADOW_FOCUS point{};
  // Both nears are 0, which would make the record's 1 / near infinite unless the build raises the
  // near first.
  point.receiverFrustum = S_FRUSTUM_PARAM{0.5f, 0.5f, 0.0f, 10.0f};
  point.casterFrustum = S_FRUSTUM_PARAM{0.5f, 0.5f, 0.0f, 10.0f};
  point.hasCasters = 1;
  Matrix44 out{};
  Vector4 record[2]{};
  BuildPointShadowProjection(&point, &out, IdentityMatrix44(), record);
  EXPECT_FLOAT_EQ(point.casterFrustum.nearZ, kPointShadowMinimumNear);
  EXPECT_TRUE(std::isfinite(record[1].z));
}

}  // namespace
}  // namespace obgl::testing
