// The stage's shared plane, ray, matrix, spherical, random, colour and light operations.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/camera.h"
#include "game/map/stage/renderer/stage_render_geometry.h"

namespace {

// The fourth component is left out, so only the 3x3 part is measured. Rows of an orthonormal basis
// give 1 with themselves and 0 with each other.
float RowDot(const Matrix44& m, int a, int b) {
  return m.m[a][0] * m.m[b][0] + m.m[a][1] * m.m[b][1] + m.m[a][2] * m.m[b][2];
}

TEST(StageGeometryTest, PlanesThroughPointsWindOppositeToTriangleNormals) {
  const Vector4 p0{1, 2, 3, 1}, p1{3, 2, 3, 1}, p2{1, 2, 7, 1};
  // The edges from p0 are (2, 0, 0) and (0, 0, 4). Their normalised cross product is (0, -1, 0),
  // and d follows from p0 lying on the plane: -1 * 2 + d = 0.
  const StagePlane plane = PlaneFromPoints(p0, p1, p2);
  EXPECT_FLOAT_EQ(plane.b, -1.0f);  // x cross z points down
  EXPECT_FLOAT_EQ(plane.d, 2.0f);
  // Only a direction comes back here: d stays 0, where a plane through p0 with this normal would
  // need -2.
  const StagePlane normal = TriangleNormal(p0, p1, p2);
  EXPECT_FLOAT_EQ(normal.b, 1.0f);
  EXPECT_FLOAT_EQ(normal.d, 0.0f);
  // The normal keeps its given length, so b stays 2 and d is -(2 * 5).
  const StagePlane raw = PlaneFromPointNormal({0, 5, 0, 1}, {0, 2, 0, 0});
  EXPECT_FLOAT_EQ(raw.b, 2.0f);
  EXPECT_FLOAT_EQ(raw.d, -10.0f);
  EXPECT_FLOAT_EQ(PlaneHeightAt(plane, 10.0f, -4.0f), 2.0f);
}

TEST(StageGeometryTest, ARayMeetsAPlaneUnlessItRunsAlongIt) {
  const StagePlane ground{0, 1, 0, -2};  // y = 2
  Vector4 point{9, 9, 9, 9};
  float t = 7.0f;
  // The third argument is a second point on the line, not a direction. Height falls 2 per unit of
  // t, so 6 reaches 2 at t = 2 and z = 1 + 2 * 2 = 5. A t above 1, past the second point, still
  // counts.
  ASSERT_TRUE(IntersectRayPlane(ground, {1, 6, 1, 1}, {1, 4, 3, 1}, &point, &t));
  EXPECT_FLOAT_EQ(t, 2.0f);
  EXPECT_FLOAT_EQ(point.y, 2.0f);
  EXPECT_FLOAT_EQ(point.z, 5.0f);
  EXPECT_FLOAT_EQ(point.w, 1.0f);
  // Parallel: false, outputs untouched.
  point = {9, 9, 9, 9};
  t = 7.0f;
  EXPECT_FALSE(IntersectRayPlane(ground, {0, 6, 0, 1}, {5, 6, 3, 1}, &point, &t));
  EXPECT_FLOAT_EQ(point.x, 9.0f);
  EXPECT_FLOAT_EQ(t, 7.0f);
}

TEST(StageGeometryTest, SegmentsMeetTrianglesFromTheFrontInsideTheirEdges) {
  // Wound so that PlaneFromPoints' normal points up.
  const Vector4 a{0, 0, 0, 1}, b{0, 0, 4, 1}, c{4, 0, 0, 1};
  Vector4 hit{};
  float distance = 0.0f;
  // The distance is a length, not a fraction of the segment: the hit lies halfway along the 6
  // units, which gives 3.
  ASSERT_TRUE(SegmentTriangleDistance({1, 3, 1, 1}, {0, -6, 0, 0}, a, b, c, &hit, &distance));
  EXPECT_FLOAT_EQ(hit.y, 0.0f);
  EXPECT_FLOAT_EQ(distance, 3.0f);
  // Each miss breaks one condition. The first crosses inside the edges but along the normal, the
  // second lands at x + z = 6 where the triangle ends at 4, and the third starts below the plane
  // and moves away.
  const struct {
    const char* name;
    Vector4 start, direction;
  } misses[] = {{"from behind", {1, -3, 1, 1}, {0, 6, 0, 0}},
                {"outside the edges", {3, 3, 3, 1}, {0, -6, 0, 0}},
                {"the plane behind the start", {1, -1, 1, 1}, {0, -6, 0, 0}}};
  for (const auto& m : misses) {
    SCOPED_TRACE(m.name);
    EXPECT_FALSE(SegmentTriangleDistance(m.start, m.direction, a, b, c, &hit, &distance));
  }
  EXPECT_TRUE(PointInTriangle({1, 0, 1, 1}, a, b, c));
  EXPECT_TRUE(PointInTriangle({2, 0, 2, 1}, a, b, c));  // on the edge b-c
  // This point and the next lie on the line through b and c (x + z = 4) but beyond its ends, so
  // the other two edges must reject them.
  EXPECT_FALSE(PointInTriangle({-1, 0, 5, 1}, a, b, c));
  EXPECT_FALSE(PointInTriangle({5, 0, -1, 1}, a, b, c));
}

TEST(StageGeometryTest, AGrazingSegmentMeetsBothTrianglesOfAnEdgeWhereItTouchesIt) {
  // Two triangles sloping away on either side of the level edge from (x, h, z) to
  // (x + 2.5, h, z), wound to face up; the segment runs in the edge's vertical plane, one
  // step of 2.5 units that drops to height h at `reach` along the edge. The drops are powers
  // of two so that every input is exact and so is the meeting point.
  struct Case {
    const char* what;
    float x, h, z, drop, reach;
  };
  constexpr Case kCases[] = {
      {"near the origin, mid-edge", 0.0f, 3.0f, 0.0f, 1.0f / 256, 1.25f},
      {"far out, mid-edge", 2897.5f, 33.0f, 960.0f, 1.0f / 256, 1.25f},
      {"far out, at the edge's end", 2897.5f, 33.0f, 960.0f, 1.0f / 256, 2.5f},
      {"far out, flatter, at the edge's end", 3795.0f, 40.0f, 1900.0f, 1.0f / 1024, 2.5f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Vector4 a{c.x, c.h, c.z, 1}, end{c.x + 2.5f, c.h, c.z, 1};
    const Vector4 north{c.x, c.h - 0.66f, c.z + 2.5f, 1}, south{c.x, c.h - 0.66f, c.z - 2.5f, 1};
    // Start plus direction is exactly (x + reach, h, z), so the meeting point is the segment's
    // very end, which must still count as a hit.
    const Vector4 start{c.x + c.reach - 2.5f, c.h + c.drop, c.z, 1};
    const Vector4 direction{2.5f, -c.drop, 0, 0};
    Vector4 hits[2]{};
    float distance = 0.0f;
    // Both triangles share the edge from a to end. If rounding made each reject the touch, the
    // segment would slip through between them.
    ASSERT_TRUE(SegmentTriangleDistance(start, direction, a, north, end, &hits[0], &distance));
    ASSERT_TRUE(SegmentTriangleDistance(start, direction, a, end, south, &hits[1], &distance));
    for (const Vector4& hit : hits) {
      // The descent is so shallow that a height error grows 640 times in x for a drop of 1/256
      // (2.5 * 256), and 2560 times for 1/1024. Hence the looser tolerance in x than in y.
      EXPECT_NEAR(hit.x, c.x + c.reach, 1e-3f);
      EXPECT_NEAR(hit.y, c.h, 1e-5f);
      EXPECT_EQ(hit.z, c.z);
    }
  }
}

TEST(StageGeometryTest, MatrixHelpersInvertScaleAndMapTheScreen) {
  Matrix44 rotation{};
  MatrixRotationAxis(&rotation, {0, 1, 0, 0}, 0.7f);
  Matrix44 m = rotation;
  // Only the first row is scaled, so an inverse that assumed one common scale for the three rows
  // would fail.
  for (int c = 0; c < 3; ++c) m.m[0][c] *= 2.0f;
  m.m[3][0] = 5.0f;
  m.m[3][1] = -3.0f;
  m.m[3][2] = 8.0f;
  Matrix44 inverse{};
  InverseScaledRigid(&inverse, m);
  const Matrix44 product = MatrixProduct(m, inverse);
  Matrix44 general{};
  // The general inverse serves as an independent check on the scaled-rigid one.
  MatrixInverse(&general, m);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f) << r << c;
      EXPECT_NEAR(general.m[r][c], inverse.m[r][c], 1e-5f) << r << c;
    }
  }
  Matrix44 screen{};
  // Clip x from -1 to 1 maps to 0 to 640, and y is flipped so that 1 maps to 0 and -1 to 480.
  // Depth 0 to 1 maps to 0.25 to 1.
  ScreenQuadMatrix(&screen, 640, 480, 0.25f, 1.0f);
  EXPECT_FLOAT_EQ(screen.m[0][0], 320.0f);
  EXPECT_FLOAT_EQ(screen.m[1][1], -240.0f);
  EXPECT_FLOAT_EQ(screen.m[2][2], 0.75f);
  EXPECT_FLOAT_EQ(screen.m[3][0], 320.0f);
  EXPECT_FLOAT_EQ(screen.m[3][1], 240.0f);
  EXPECT_FLOAT_EQ(screen.m[3][2], 0.25f);
  EXPECT_FLOAT_EQ(screen.m[3][3], 1.0f);
  EXPECT_FLOAT_EQ(screen.m[0][1], 0.0f);
}

TEST(StageGeometryTest, BasisFromDirectionIsOrthonormalAlsoLookingStraightUp) {
  // In three cases the up vector is parallel or opposite to the direction, where their cross
  // product is zero and gives no right row. The lengths also vary, so the result must be
  // normalised.
  const struct {
    Vector4 direction, up;
  } cases[] = {{{0, 1, 0, 0}, {0, 1, 0, 0}},
               {{0, -3, 0, 0}, {0, 1, 0, 0}},
               {{1, -1, 2, 0}, {0, 1, 0, 0}},
               {{0, 1, 0, 0}, {0, -1, 0, 0}}};
  for (const auto& c : cases) {
    Matrix44 m = IdentityMatrix44();
    m.m[3][0] = 7.0f;
    BasisFromDirection(&m, c.direction, c.up);
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) EXPECT_NEAR(RowDot(m, a, b), a == b ? 1.0f : 0.0f, 1e-5f);
      EXPECT_EQ(m.m[a][3], 0.0f);
    }
    EXPECT_FLOAT_EQ(m.m[3][0], 7.0f);  // the fourth row is kept
  }
  // Straight up with up (0, 1, 0): the up vector becomes (0, 0, -1), so the right row is
  // (0, 0, -1) x (0, 1, 0) = (1, 0, 0).
  Matrix44 m{};
  BasisFromDirection(&m, {0, 1, 0, 0}, {0, 1, 0, 0});
  EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);
  EXPECT_FLOAT_EQ(m.m[2][1], 1.0f);
  EXPECT_FLOAT_EQ(GlobalUp().y, 1.0f);
  EXPECT_FLOAT_EQ(GlobalOrigin().w, 1.0f);
}

TEST(StageGeometryTest, SphericalCoordinatesRoundTrip) {
  const SphericalDirection back = DirectionToSpherical({0, 0, -1, 0});
  EXPECT_DOUBLE_EQ(back.length, 1.0);
  EXPECT_DOUBLE_EQ(back.pitch, 0.0);
  EXPECT_NEAR(back.yaw, 3.14159265, 1e-6);
  // A zero vector has no direction to divide out or measure; all three results must be exactly 0,
  // not NaN.
  const SphericalDirection zero = DirectionToSpherical({0, 0, 0, 0});
  EXPECT_EQ(zero.length, 0.0);
  EXPECT_EQ(zero.pitch, 0.0);
  EXPECT_EQ(zero.yaw, 0.0);
  const SphericalDirection up = DirectionToSpherical({0, 5, 0, 0});
  EXPECT_NEAR(up.pitch, 1.5707963, 1e-6);
  EXPECT_EQ(up.yaw, 0.0);
  const Vector4 v{3, 4, 2, 0};
  const SphericalDirection s = DirectionToSpherical(v);
  // The double results are narrowed to float before the way back, and the tolerance leaves room
  // for that.
  const Vector4 again = SphericalToDirection(float(s.length), float(s.pitch), float(s.yaw));
  EXPECT_NEAR(again.x, 3.0f, 1e-3f);
  EXPECT_NEAR(again.y, 4.0f, 1e-3f);
  EXPECT_NEAR(again.z, 2.0f, 1e-3f);
  EXPECT_EQ(again.w, 0.0f);
}

TEST(StageGeometryTest, RandomColourAndLightHelpers) {
  std::uint32_t state = 0;
  EXPECT_EQ(NextRandomUnit(&state), 0.0f);
  EXPECT_EQ(state, 1u);
  // The state steps from 1 to 69070, whose upper 16 bits are 1, so the result is 1 / 65535. The
  // first call gave 0 because its new state, 1, has no upper bits set.
  EXPECT_FLOAT_EQ(NextRandomUnit(&state), float(69070u >> 16) / 65535.0f);
  EXPECT_FLOAT_EQ(kRandomScale, 1.5259022e-5f);
  // Red is cut to its low byte, 0x12. Otherwise its ninth bit would spill into alpha and turn 0x78
  // into 0x79.
  EXPECT_EQ(PackArgb(0x112, 0x34, 0x56, 0x78), 0x78123456u);
  StageLightSet lights;
  SetLightPosition(&lights, {1, 2, 3, 9});
  EXPECT_EQ(GetLightPosition(lights).w, 1.0f);
  // The setter stores the direction normalised and negated, and the getter negates it again: (0,
  // 0, 2) is kept as z = -1 and read back as 1, not 2.
  SetLightDirection(&lights, 1, {0, 0, 2, 0});
  EXPECT_FLOAT_EQ(lights.entries[1].direction.z, -1.0f);
  EXPECT_FLOAT_EQ(GetLightDirection(lights, 1).z, 1.0f);
  EXPECT_EQ(GetLightDirection(lights, 1).w, 0.0f);
  SetLightColour(&lights, 0, {0.5f, 0.25f, 1, 1});
  EXPECT_FLOAT_EQ(GetLightColour(lights, 0).y, 0.25f);
  // The position sits at byte 64 of the record.
  EXPECT_EQ(
      reinterpret_cast<const char*>(&lights.position) - reinterpret_cast<const char*>(&lights), 64);
}

TEST(StageGeometryTest, TheCameraIsNearWithinFiveHundredOfItsTarget) {
  obgl::CCamera camera;
  camera.target = {100, 0, 100, 1};
  // The offset (0, 300, 400) has length 500, so the limit itself still counts as near.
  camera.eye = {100, 300, 500, 1};
  EXPECT_TRUE(IsCameraNear(camera));  // exactly 500
  camera.eye = {100, 300, 500.1f, 1};
  EXPECT_FALSE(IsCameraNear(camera));
}

}  // namespace
