/*
 * Checks how six clip planes are taken from a view-projection matrix and what is then built on
 * them: point tests, the eight corners and their bounds. A test first fills an S_VIEW_FRUSTUM
 * through SetFromViewProjection or its auto-order variant, and the queries read the planes left
 * there. The identity and a projection with slopes of 1 keep the expected numbers exact enough to
 * work out by hand. Later tests bring in a real camera, matrices that cannot be inverted and the
 * free plane helpers.
 */
#include "engine/geometry/view_frustum.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/matrix_builders.h"
#include "engine/scene/camera.h"
#include "tests/engine/geometry/geometry_test_support.h"

namespace obgl {
namespace {

using testing::ExpectPointNear;
using testing::ExpectVectorNear;

// A frustum projection with tan(half fov) 1 in both directions, near n and far f; depth
// along +z (left-handed) or -z (right-handed), with z/w in [0, 1].
Matrix44 FrustumTestProjection(float n, float f, bool rightHanded) {
  // The zeroed matrix matters: m[3][3] stays 0, so for a row vector w is plain depth, z or -z,
  // with nothing added.
  Matrix44 m{};
  m.m[0][0] = 1.0f;
  m.m[1][1] = 1.0f;
  // With n 1 and f 10, left-handed, this is 10/9 and m[3][2] is -10/9: z 1 gives 0/1 = 0, and z 10
  // gives (100/9 - 10/9)/10 = 1. Right-handed, z -1 and -10 give the same two depths.
  m.m[2][2] = rightHanded ? f / (n - f) : f / (f - n);
  m.m[2][3] = rightHanded ? -1.0f : 1.0f;
  m.m[3][2] = rightHanded ? n * f / (n - f) : -n * f / (f - n);
  return m;
}

TEST(ViewFrustum, TheIdentityGivesTheUnitClipBox) {
  struct Case {
    uint32_t flags;
    float minZ;
  };
  for (const Case c : {Case{kFrustumNearAtZero, 0.0f}, Case{0, -1.0f}}) {
    S_VIEW_FRUSTUM frustum;
    // The flag alone decides where the near plane lies: at z 0 when set, at z -1 when clear. The
    // far plane stays at 1 in both cases.
    frustum.SetFromViewProjection(IdentityMatrix44(), false, c.flags);
    S_SHAPE_AABB box;
    frustum.GetCornerBounds(&box, nullptr);
    ExpectVectorNear(box.max, {1, 1, 1, 0}, 1e-6f);
    ExpectVectorNear(box.min, {-1, -1, c.minZ, 0}, 1e-6f);
  }
}

TEST(ViewFrustum, PlanesAreOutwardNormalisedAndInOrder) {
  S_VIEW_FRUSTUM nearFirst;
  nearFirst.SetFromViewProjection(IdentityMatrix44(), false, kFrustumNearAtZero);
  // A plane (a, b, c, d) has its inside where ax + by + cz + d <= 0. The first entry reads -x - 1
  // <= 0, that is x >= -1. The order is x low, x high, y low, y high, then near and far.
  const Vector4 expected[6] = {
      {-1, 0, 0, -1}, {1, 0, 0, -1}, {0, -1, 0, -1}, {0, 1, 0, -1}, {0, 0, -1, 0}, {0, 0, 1, -1},
  };
  for (int i = 0; i < 6; ++i) ExpectVectorNear(nearFirst.planes[i], expected[i], 0.0f);
  // A sign is 1 where that part of the normal is negative. The distance does not count: five of
  // the planes have d = -1, yet the fourth entry stays 0.
  const uint8_t signs[6][3] = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}};
  for (int i = 0; i < 6; ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(nearFirst.signs[i][k], signs[i][k]) << i << "," << k;
    EXPECT_EQ(nearFirst.signs[i][3], 0);
  }

  S_VIEW_FRUSTUM farFirst;
  farFirst.SetFromViewProjection(IdentityMatrix44(), true, kFrustumNearAtZero);
  // With the second argument true, slots 4 and 5 trade places and the planes keep their values.
  ExpectVectorNear(farFirst.planes[4], expected[5], 0.0f);
  ExpectVectorNear(farFirst.planes[5], expected[4], 0.0f);

  // A projection matrix's planes come out with unit normals.
  S_VIEW_FRUSTUM projected;
  // The side planes need scaling here: x <= w becomes x - z <= 0, whose normal (1, 0, -1) has
  // length 1.414 before it is normalised.
  projected.SetFromViewProjection(FrustumTestProjection(1, 10, false), false, 0);
  for (const Vector4& plane : projected.planes) {
    EXPECT_NEAR(geom::Length3(plane), 1.0f, 1e-6f);
  }
}

TEST(ViewFrustum, PointsOnAPlaneAreInside) {
  S_VIEW_FRUSTUM frustum;
  frustum.SetFromViewProjection(IdentityMatrix44(), false, kFrustumNearAtZero);
  struct Case {
    Vector4 p;
    bool inside;
  };
  // The point's own w is ignored and the plane's distance is added whole. With w 0 in a four-part
  // product, {1, 0, 0.5} against (1, 0, 0, -1) would give 1 and fall outside; here 1 - 1 = 0
  // counts as inside.
  const Case cases[] = {
      {{0, 0, 0.5f, 0}, true}, {{1, 0, 0.5f, 0}, true},        {{1, 1, 1, 0}, true},
      {{-1, -1, 0, 7}, true},  {{1.0001f, 0, 0.5f, 0}, false}, {{0, 0, -0.0001f, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(frustum.ContainsPoint(c.p), c.inside) << c.p.x;
}

TEST(ViewFrustum, CornersFollowThePlaneTriplesWithSlotZeroTheFirstNearCorner) {
  S_VIEW_FRUSTUM frustum;
  frustum.SetFromViewProjection(FrustumTestProjection(1, 10, false), false, kFrustumNearAtZero);
  // Slots 0 to 3 have y positive and 4 to 7 y negative; each group runs near left, near right, far
  // right, far left. With slopes of 1, x and y are as large as the depth: 1 at the near plane, 10
  // at the far one.
  const Vector4 expected[8] = {
      {-1, 1, 1, 1},  {1, 1, 1, 1},  {10, 10, 10, 1},  {-10, 10, 10, 1},
      {-1, -1, 1, 1}, {1, -1, 1, 1}, {10, -10, 10, 1}, {-10, -10, 10, 1},
  };
  Vector4 corners[8];
  frustum.GetCorners(corners);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    ExpectVectorNear(corners[i], expected[i], 1e-4f);
  }
  // The corner record gets all eight corners, corner 0 in slot 0.
  Vector4 record[8];
  // The value 99 lies outside the frustum, so a slot left unwritten would show up in the
  // comparison.
  for (Vector4& slot : record) slot = {99, 99, 99, 99};
  S_SHAPE_AABB box;
  frustum.GetCornerBounds(&box, record);
  for (int i = 0; i < 8; ++i) ExpectVectorNear(record[i], corners[i], 0.0f);
  ExpectVectorNear(box.max, {10, 10, 10, 0}, 1e-4f);
  ExpectVectorNear(box.min, {-10, -10, 1, 0}, 1e-4f);
}

TEST(ViewFrustum, AutoOrderPutsFarFirstWhenDepthRunsAlongTheView) {
  struct Case {
    bool rightHanded;
    float yaw;
    bool farFirst;
  };
  // Turned a quarter about y so that the x and y columns' cross product has an x part.
  const Case cases[] = {
      {false, 0.0f, true},  // the test value is 0: far first
      {false, 1.5707964f, true},
      {true, 1.5707964f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    Matrix44 turn{};
    MatrixRotationY(&turn, c.yaw);
    const Matrix44 m = MatrixProduct(turn, FrustumTestProjection(1, 10, c.rightHanded));
    S_VIEW_FRUSTUM automatic, given;
    automatic.SetFromViewProjectionAutoOrder(m, kFrustumNearAtZero);
    given.SetFromViewProjection(m, c.farFirst, kFrustumNearAtZero);
    // Zero tolerance: choosing the order automatically may swap slots 4 and 5 but must not change
    // a plane's value.
    for (int i = 0; i < 6; ++i) ExpectVectorNear(automatic.planes[i], given.planes[i], 0.0f);
  }
}

TEST(ViewFrustum, ACameraFrustumSpansItsFieldOfViewFromNearToFar) {
  const Vector4 eye{3, 4, -10, 1};
  const float fovY = 0.8f, nearZ = 1.0f, farZ = 100.0f, aspect = 1.5f;
  // Depth 0..1, as the near plane at z = 0 expects, whatever an earlier test left.
  const uint32_t convention = GetProjectionConvention();
  SetProjectionConvention(2);
  CCamera camera;
  camera.Setup(eye, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, fovY, nearZ, farZ, aspect, 0.0f);
  S_VIEW_FRUSTUM frustum;
  frustum.SetFromViewProjectionAutoOrder(camera.viewProjectionMatrix, kFrustumNearAtZero);
  // The convention is shared beyond this test, so it goes back once the matrix has been built and
  // read, before a check can fail.
  SetProjectionConvention(convention);

  const Vector4 view = geom::Normalize3(geom::Sub(Vector4{0, 0, 0, 0}, eye));
  const Vector4 right = geom::Normalize3(geom::Cross3(view, {0, 1, 0, 0}));
  // Right and view are perpendicular unit vectors, so their cross product already has length 1.
  const Vector4 up = geom::Cross3(right, view);
  const auto along = [&](float distance) { return geom::AddScaled(eye, view, distance); };
  EXPECT_TRUE(frustum.ContainsPoint({0, 0, 0, 1}));
  EXPECT_TRUE(frustum.ContainsPoint(along(50.0f)));
  EXPECT_FALSE(frustum.ContainsPoint(along(0.5f)));
  EXPECT_FALSE(frustum.ContainsPoint(along(101.0f)));
  // The edge lies at tan(0.4) = 0.4228 of the distance, about 21.1 at distance 50. An offset of
  // 22.5 is outside and 20 is inside.
  EXPECT_FALSE(frustum.ContainsPoint(geom::AddScaled(along(50.0f), up, 50.0f * 0.45f)));
  EXPECT_TRUE(frustum.ContainsPoint(geom::AddScaled(along(50.0f), up, 50.0f * 0.40f)));

  // Each corner lies at the near or the far distance, tan(fovY / 2) times that distance off
  // the view axis vertically and aspect times as far sideways.
  Vector4 corners[8];
  frustum.GetCorners(corners);
  const float tanHalf = std::tan(fovY * 0.5f);
  int nearCount = 0;
  for (const Vector4& c : corners) {
    const Vector4 offset = geom::Sub(c, eye);
    const float depth = geom::Dot3(offset, view);
    const bool atNear = std::fabs(depth - nearZ) < 1e-3f;
    EXPECT_TRUE(atNear || std::fabs(depth - farZ) < 0.05f) << depth;
    // Counting the near corners rules out a result in which all eight lie on one plane, which the
    // either-or check above would accept.
    nearCount += atNear ? 1 : 0;
    // The tolerance grows with depth, as the offsets do: about 0.42 up and 0.63 sideways at depth
    // 1, but 42.3 and 63.4 at depth 100.
    EXPECT_NEAR(std::fabs(geom::Dot3(offset, up)), depth * tanHalf, depth * 1e-4f);
    EXPECT_NEAR(std::fabs(geom::Dot3(offset, right)), depth * tanHalf * aspect, depth * 1e-4f);
  }
  EXPECT_EQ(nearCount, 4);
}

TEST(ViewFrustum, ASingularMatrixGivesFiniteCornersAndPlanes) {
  Matrix44 flat = IdentityMatrix44();
  // Both x planes then have a zero normal, so there is no length to divide by, and the corner
  // triples that use them have no single meeting point.
  flat.m[0][0] = 0.0f;  // x is lost: left and right become the same plane
  S_VIEW_FRUSTUM frustum;
  frustum.SetFromViewProjection(flat, false, kFrustumNearAtZero);
  Vector4 corners[8];
  frustum.GetCorners(corners);
  for (const Vector4& c : corners) {
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
  }
  Matrix44 zero{};
  // Here the planes are built from zeros alone, where a plain division by the length would be 0/0,
  // a NaN.
  frustum.SetFromViewProjection(zero, false, 0);
  for (const Vector4& plane : frustum.planes) EXPECT_FALSE(geom::HasNaN(plane));
}

TEST(ViewFrustum, PlaneHelpers) {
  // The distance is scaled along with the normal: the length of (0, 3, 4) is 5, so 10 becomes 2.
  ExpectVectorNear(NormalizePlane({0, 3, 4, 10}), {0, 0.6f, 0.8f, 2}, 1e-6f);
  EXPECT_TRUE(IsInFrontOfPlane({0, 1, 0, -1}, {0, 2, 0, 1}));
  // A point on the plane, 1 - 1 = 0, is not in front of it, which agrees with ContainsPoint
  // counting it as inside.
  EXPECT_FALSE(IsInFrontOfPlane({0, 1, 0, -1}, {0, 1, 0, 1}));
  // All four components: w 0 makes the point a direction.
  EXPECT_TRUE(IsInFrontOfPlane({0, 1, 0, -1}, {0, 0.5f, 0, 0}));
}

}  // namespace
}  // namespace obgl
