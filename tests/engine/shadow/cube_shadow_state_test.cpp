// Cube shadow face focusing: the faces that see receivers, the caster tests, the near
// candidates and the face and distance matrices.
#include "engine/shadow/cube_shadow_state.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "fixtures/shadow/shadow_scene.h"

namespace obgl::testing {
namespace {

namespace fs = fixtures::shadow;

// A state whose receivers span `min` to `max` relative to a light at the origin.
S_CUBE_SHADOW_STATE CubeTestState(const Vector4& min, const Vector4& max, float range) {
  // The reset runs first, then the light and bounds are set by hand, and UpdateFaceRanges comes
  // last because it derives receiverFaces and receiverDistance from those bounds. The camera
  // therefore has no say in which receivers count.
  S_CUBE_SHADOW_STATE state{};
  S_SHADOW_VIEW view = fs::PointView(fs::S_CAMERA_SETUP{}, {0.0f, 0.0f, 0.0f, 1.0f}, range);
  EXPECT_TRUE(state.ResetForFrame(view));
  state.lightPosition = {0.0f, 0.0f, 0.0f, 1.0f};
  state.receiverBounds = S_AABB{min, max};
  state.UpdateFaceRanges(range);
  return state;
}

TEST(CubeShadowStateTest, TheReceiverBoundsChooseTheFacesAndTheDistance) {
  struct Case {
    Vector4 min;
    Vector4 max;
    // One bit per face: bits 0 and 1 are +x and -x, bits 2 and 3 are +y and -y, but the z pair
    // runs the other way, with bit 4 for -z and bit 5 for +z.
    uint32_t faces;
    float distance;
  };
  // A face drops out when the bounds lie wholly on the opposite side of the light; an axis they
  // straddle keeps both faces. The distance is the largest absolute coordinate, capped by the
  // range: the last row reaches 40 along -z, loses bit 5 and is cut to 20.
  const Case cases[] = {
      {{2.0f, -1.0f, -1.0f, 1.0f}, {5.0f, 1.0f, 1.0f, 1.0f}, 0b111101u, 5.0f},  // +x side only
      {{-5.0f, -1.0f, -1.0f, 1.0f}, {-2.0f, 1.0f, 1.0f, 1.0f}, 0b111110u, 5.0f},
      {{-1.0f, 2.0f, -1.0f, 1.0f}, {1.0f, 3.0f, 1.0f, 1.0f}, 0b110111u, 3.0f},
      {{-1.0f, -1.0f, -40.0f, 1.0f}, {1.0f, 1.0f, -30.0f, 1.0f}, 0b011111u, 20.0f},  // range
  };
  for (const Case& test : cases) {
    const S_CUBE_SHADOW_STATE state = CubeTestState(test.min, test.max, 20.0f);
    EXPECT_EQ(state.receiverFaces, test.faces) << test.min.x << "," << test.min.z;
    EXPECT_FLOAT_EQ(state.receiverDistance, test.distance);
  }
}

TEST(CubeShadowStateTest, ACasterOnTheUnseenSideReachesNoFaceOfThatAxis) {
  S_CUBE_SHADOW_STATE state =
      CubeTestState({2.0f, -1.0f, -1.0f, 1.0f}, {5.0f, 1.0f, 1.0f, 1.0f}, 20.0f);
  ASSERT_EQ(state.receiverFaces & 0b11u, 1u);
  float nears[kCubeFaceCount]{};
  // The box spans x from -4.5 to -3.5, where face 1 would look, but receivers start at x = 2, so
  // no shadow cast there could land on one.
  const Matrix44 behind = fs::AxisBox({-4.0f, 0.0f, 0.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.0f});
  EXPECT_EQ(state.TestCasterBox(behind, nears) & 0b11u, 0u);
  // This box spans x 0.5 to 1.5 and reaches 0.5 along y and z, so it only touches the edges of the
  // neighbouring pyramids. Comparing the whole mask with 1 requires that such a touch does not
  // count.
  const Matrix44 between = fs::AxisBox({1.0f, 0.0f, 0.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.0f});
  EXPECT_EQ(state.TestCasterBox(between, nears), 1u);
  EXPECT_FLOAT_EQ(nears[0], 0.5f);
  // casterFaces gathers the faces of both calls, so this also proves that the first box added
  // none.
  EXPECT_EQ(state.casterFaces, 1u);
}

TEST(CubeShadowStateTest, ACasterBeyondEveryReceiverIsRejectedBeforeAnyFaceTest) {
  S_CUBE_SHADOW_STATE state =
      CubeTestState({-5.0f, -5.0f, -5.0f, 1.0f}, {5.0f, 5.0f, 5.0f, 1.0f}, 20.0f);
  float nears[kCubeFaceCount]{};
  // Spans y from -11 to -9, while the receivers end at -5.
  const Matrix44 farLow = fs::AxisBox({0.0f, -10.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
  EXPECT_FALSE(state.PassesCasterRejection(farLow));
  EXPECT_EQ(state.TestCasterBox(farLow, nears), 0u);
  float nearOne = 0.0f;
  EXPECT_FALSE(state.TestCasterBoxFace(farLow, &nearOne, 3));
  EXPECT_EQ(state.casterFaces, 0u);
  // Spans y from -4 to -2, so face 3 first meets it at depth 2.
  const Matrix44 inside = fs::AxisBox({0.0f, -3.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
  EXPECT_TRUE(state.TestCasterBoxFace(inside, &nearOne, 3));
  EXPECT_FLOAT_EQ(nearOne, 2.0f);
  EXPECT_EQ(state.casterFaces, 1u << 3);
}

// In a 90-degree pyramid a point at depth d is visible only if |u| and |v| are within d. The near
// candidate is thus the largest of n, the smallest |u|, the smallest |v| and the minimum near:
// with u in [2, 3] and n = 1, nothing shows before depth 2.
TEST(CubeShadowStateTest, TheNearCandidateComesFromTheBoxsOffsetAcrossTheFace) {
  S_CUBE_SHADOW_STATE state =
      CubeTestState({-5.0f, -5.0f, -5.0f, 1.0f}, {5.0f, 5.0f, 5.0f, 1.0f}, 20.0f);
  struct Case {
    float ulo, uhi, vlo, vhi, n, f;
    uint32_t bit;
    float nearZ;
  };
  const Case cases[] = {
      {-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 4.0f, 1u, 1.0f},  // spans u = 0: keeps n
      {2.0f, 3.0f, -1.0f, 1.0f, 1.0f, 4.0f, 1u, 2.0f},   // u in [2, 3]
      {-1.0f, 1.0f, -3.0f, -2.5f, 1.0f, 4.0f, 1u, 2.5f},
      {-1.0f, 1.0f, -1.0f, 1.0f, -2.0f, 4.0f, 1u, kCubeShadowMinimumNear},  // never below 1e-4
      {5.0f, 6.0f, -1.0f, 1.0f, 1.0f, 4.0f, 0u, 0.0f},     // outside the 90-degree pyramid
      {-1.0f, 1.0f, -1.0f, 1.0f, -3.0f, -1.0f, 0u, 0.0f},  // behind the light
  };
  for (const Case& test : cases) {
    float nearOut = 0.0f;
    EXPECT_EQ(state.CanFaceTakeCaster(test.ulo, test.uhi, test.vlo, test.vhi, test.f, 0),
              test.bit != 0);
    EXPECT_EQ(
        state.AddCasterToFace(test.ulo, test.uhi, test.vlo, test.vhi, test.n, test.f, 0, &nearOut),
        test.bit)
        << test.ulo << "," << test.n;
    EXPECT_FLOAT_EQ(nearOut, test.nearZ);
  }
  // The cases share one state, so face 0 holds the smallest accepted near, from the box that
  // straddles the light's plane. The rejected rows leave no trace.
  EXPECT_FLOAT_EQ(state.faceDepths[0].nearZ, kCubeShadowMinimumNear);
  EXPECT_FLOAT_EQ(state.faceDepths[0].farZ, 4.0f);
}

TEST(CubeShadowStateTest, ASingleFaceFromOneToTenNormalisesDistanceBy0_06127) {
  S_CUBE_SHADOW_STATE state =
      CubeTestState({-20.0f, -20.0f, -20.0f, 1.0f}, {10.0f, 20.0f, 20.0f, 1.0f}, 30.0f);
  // Moved only after the face ranges were set up; AddCasterToFace takes light-relative extents, so
  // the new position shows up in the matrices and constants alone.
  state.lightPosition = {1.0f, 2.0f, 3.0f, 1.0f};
  float nearOut = 0.0f;
  ASSERT_EQ(state.AddCasterToFace(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 10.0f, 0, &nearOut), 1u);
  Matrix44 faces[kCubeFaceCount]{};
  // A marker value that any write to this matrix would replace.
  faces[1].m[0][0] = 9.0f;
  Matrix44 distance{};
  float constants[kCubeDistanceConstantCount]{};
  state.BuildFaceMatrices(faces, &distance, constants);
  // A face corner at depth 10 is sqrt(3) * 10 = 17.32 from the light, so s = 1 / (17.32 - 1) =
  // 0.06127. Distance times s, minus s, then runs from 0 at the near distance 1 to 1 at that
  // corner.
  const float s = 1.0f / (std::sqrt(3.0f) * 10.0f - 1.0f);
  EXPECT_NEAR(constants[3], 0.06127f, 1e-5f);
  EXPECT_FLOAT_EQ(constants[3], s);
  EXPECT_FLOAT_EQ(constants[4], -s);
  EXPECT_FLOAT_EQ(constants[0], -1.0f);
  EXPECT_FLOAT_EQ(distance.m[0][0], s);
  EXPECT_FLOAT_EQ(distance.m[3][1], -2.0f * s);
  EXPECT_FLOAT_EQ(distance.m[3][3], -s);
  EXPECT_EQ(faces[1].m[0][0], 9.0f) << "faces without casters keep their matrices";
  // Face 0 looks along +x from the light: a point 5 ahead lands in the face's centre.
  Vector4 p{6.0f, 2.0f, 3.0f, 1.0f};
  TransformVector4(&p, faces[0], p);
  EXPECT_NEAR(p.x / p.w, 0.0f, 1e-6f);
  EXPECT_NEAR(p.y / p.w, 0.0f, 1e-6f);
  EXPECT_GT(p.z / p.w, 0.0f);
  EXPECT_LT(p.z / p.w, 1.0f);
}

TEST(CubeShadowStateTest, FocusBoundsTheVisibleReceiversAroundThePointOrSpotLight) {
  for (EShadowLightKind kind : {EShadowLightKind::kPoint, EShadowLightKind::kSpot}) {
    S_SHADOW_VIEW view = kind == EShadowLightKind::kPoint
                             ? fs::PointView(fs::S_CAMERA_SETUP{}, {0.0f, 5.0f, 0.0f, 1.0f}, 40.0f)
                             : fs::SpotView(fs::S_CAMERA_SETUP{}, {0.0f, 5.0f, 0.0f, 1.0f},
                                            {0.0f, -1.0f, 0.0f, 0.0f}, 40.0f, 0.7f);
    const std::vector<Matrix44> receivers = {fs::GroundReceiver(10.0f, -0.5f)};
    // Focus gets a bare pointer, so this count must match the array's length.
    view.receiverCount = 1;
    S_CUBE_SHADOW_STATE state{};
    ASSERT_TRUE(state.ResetForFrame(view));
    state.Focus(view, receivers.data());
    // The ground lies below the light: face 3 (-y) sees it, face 2 (+y) does not.
    EXPECT_TRUE(state.receiverFaces & (1u << 3));
    EXPECT_FALSE(state.receiverFaces & (1u << 2));
    // The bounds are relative to the light: the ground's lowest point at y = -1 minus the light's
    // 5 gives -6, while lightPosition itself stays in world space.
    EXPECT_FLOAT_EQ(state.receiverBounds.min.y, -6.0f);
    EXPECT_FLOAT_EQ(state.lightPosition.y, 5.0f);
  }
}

TEST(CubeShadowStateTest, OtherLightKindsLeaveTheStateUntouched) {
  S_SHADOW_VIEW view = fs::DirectionalView(fs::S_CAMERA_SETUP{}, {0.0f, -1.0f, 0.0f, 0.0f});
  S_CUBE_SHADOW_STATE state{};
  EXPECT_FALSE(state.ResetForFrame(view));
  // An arbitrary mark that shows whether Focus wrote the mask.
  state.receiverFaces = 7;
  state.Focus(view, nullptr);
  EXPECT_EQ(state.receiverFaces, 7u);
  EXPECT_TRUE(state.receiverBounds.IsEmpty());
}

TEST(CubeShadowStateTest, AFaceWhoseDepthRangeClosedUpKeepsItsMatrix) {
  S_CUBE_SHADOW_STATE state =
      CubeTestState({-5.0f, -5.0f, -5.0f, 1.0f}, {5.0f, 5.0f, 5.0f, 1.0f}, 20.0f);
  float nearOut = 0.0f;
  ASSERT_EQ(state.AddCasterToFace(-1.0f, 1.0f, -1.0f, 1.0f, 3.0f, 4.0f, 0, &nearOut), 1u);
  state.receiverDistance = 3.0f;  // the receivers end where the caster begins: far = near
  Matrix44 faces[kCubeFaceCount]{};
  faces[0].m[0][0] = 9.0f;
  Matrix44 distance{};
  float constants[kCubeDistanceConstantCount]{};
  state.BuildFaceMatrices(faces, &distance, constants);
  // A perspective matrix divides by far minus near, which is 0 here, so the face is skipped
  // although its caster bit is set.
  EXPECT_EQ(faces[0].m[0][0], 9.0f);
  for (float c : constants) EXPECT_TRUE(std::isfinite(c));
}

}  // namespace
}  // namespace obgl::testing
