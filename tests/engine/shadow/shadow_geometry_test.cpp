// The shadow fits' toolkit: boxes, box matrices, spheres, frustum parameters, frames and the
// light's view and projection matrices.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "engine/shadow/shadow_geometry.h"
#include "fixtures/shadow/shadow_scene.h"
#include "tests/engine/math/matrix_test_support.h"

namespace obgl::testing {
namespace {

// A tolerance of 0 asks for equal values. The w is compared too, which lets these tests tell
// points (w = 1) from directions (w = 0).
void ExpectShadowVectorNear(const Vector4& actual, const Vector4& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Returning the result by value lets a transform be nested inside an expectation.
Vector4 GeometryTestTransform(const Matrix44& m, const Vector4& v) {
  Vector4 out{};
  TransformVector4(&out, m, v);
  return out;
}

// A rotation about y by 30 degrees with a translation, written out.
Matrix44 GeometryTestRigid() {
  // These are the cosine and sine of 30 degrees. Vectors are rows, so the translation sits in row
  // 3: the point (1, 0, 0) goes to (3.866, -2, 4.5).
  const float c = 0.8660254f;
  const float s = 0.5f;
  Matrix44 m{};
  m.m[0][0] = c;
  m.m[0][2] = -s;
  m.m[1][1] = 1.0f;
  m.m[2][0] = s;
  m.m[2][2] = c;
  m.m[3][0] = 3.0f;
  m.m[3][1] = -2.0f;
  m.m[3][2] = 5.0f;
  m.m[3][3] = 1.0f;
  return m;
}

TEST(ShadowGeometry, EmptyBoxesCarryTheSentinels) {
  const S_AABB box;
  // The sentinels are compared as bits, so a nearby float does not pass. The two patterns differ
  // only in the sign bit: min starts hugely positive and max at its negation, so the first
  // ordinary point replaces both.
  EXPECT_EQ(std::bit_cast<uint32_t>(box.min.x), 0x7722B3DBu);
  EXPECT_EQ(std::bit_cast<uint32_t>(box.min.z), 0x7722B3DBu);
  EXPECT_EQ(std::bit_cast<uint32_t>(box.max.y), 0xF722B3DBu);
  EXPECT_EQ(box.min.w, 1.0f);
  EXPECT_EQ(box.max.w, 1.0f);
  EXPECT_TRUE(box.IsEmpty());
  const S_FRUSTUM_PARAM frustum;
  // The tangents start at 0 and not at a sentinel, because they are magnitudes that can only grow
  // from there.
  EXPECT_EQ(frustum.tanX, 0.0f);
  EXPECT_EQ(std::bit_cast<uint32_t>(frustum.nearZ), 0x7722B3DBu);
  EXPECT_EQ(std::bit_cast<uint32_t>(frustum.farZ), 0xF722B3DBu);
}

TEST(ShadowGeometry,
     TheFirstPointSetsBothCornersAndRepairTurnsAnEmptyBoxIntoThePointAtTheMinimumSentinel) {
  S_AABB box;
  // The point arrives with w = 0, yet the corners keep w = 1.
  box.AddPoint({1.0f, -2.0f, 3.0f, 0.0f});
  ExpectShadowVectorNear(box.min, {1.0f, -2.0f, 3.0f, 1.0f}, 0.0f);
  ExpectShadowVectorNear(box.max, {1.0f, -2.0f, 3.0f, 1.0f}, 0.0f);

  S_AABB empty;
  // Repair raises max to min and leaves min alone, so an empty box collapses to one huge positive
  // point, not to the origin.
  empty.Repair();
  EXPECT_EQ(empty.max.x, kEmptyBoxMin);
  EXPECT_EQ(empty.max.y, kEmptyBoxMin);
  EXPECT_EQ(empty.max.z, kEmptyBoxMin);
  EXPECT_EQ(empty.min.x, kEmptyBoxMin);
}

TEST(ShadowGeometry, BoxCentreSizeAndIntersection) {
  const S_AABB a({0.0f, 0.0f, 0.0f, 1.0f}, {4.0f, 2.0f, 6.0f, 1.0f});
  const S_AABB b({1.0f, -1.0f, 5.0f, 1.0f}, {3.0f, 1.0f, 9.0f, 1.0f});
  ExpectShadowVectorNear(a.GetCenter(), {2.0f, 1.0f, 3.0f, 1.0f}, 0.0f);
  // A size is a difference of two points, so its w is 0, while the centre is a point with w = 1.
  ExpectShadowVectorNear(a.GetSize(), {4.0f, 2.0f, 6.0f, 0.0f}, 0.0f);
  S_AABB both;
  both.Intersect(a, b);
  // The result takes the larger minimum and the smaller maximum on each axis; on z that is max(0,
  // 5) = 5 and min(6, 9) = 6.
  ExpectShadowVectorNear(both.min, {1.0f, 0.0f, 5.0f, 1.0f}, 0.0f);
  ExpectShadowVectorNear(both.max, {3.0f, 1.0f, 6.0f, 1.0f}, 0.0f);
  // Disjoint boxes give an inverted result: no emptiness test is made.
  const S_AABB far({10.0f, 10.0f, 10.0f, 1.0f}, {11.0f, 11.0f, 11.0f, 1.0f});
  both.Intersect(a, far);
  // On x the result runs from 10 down to 4. A caller that needs to know whether boxes overlap has
  // to test the result itself.
  EXPECT_GT(both.min.x, both.max.x);
}

TEST(ShadowGeometry, TransformedAndProjectedPointsGrowTheBox) {
  const Vector4 points[2] = {{1.0f, 0.0f, 0.0f, 7.0f}, {0.0f, 0.0f, 1.0f, 7.0f}};
  S_AABB moved;
  moved.AddTransformedPoints(points, 2, GeometryTestRigid());
  // The w of the inputs is ignored: each is taken as a point.
  ExpectShadowVectorNear(moved.min, {3.5f, -2.0f, 4.5f, 1.0f}, 1e-5f);
  // The points land at (3.866, -2, 4.5) and (3.5, -2, 5.866), so the corners mix coordinates from
  // both.
  ExpectShadowVectorNear(moved.max, {3.8660254f, -2.0f, 5.8660254f, 1.0f}, 1e-5f);

  Matrix44 halve{};
  halve.m[0][0] = 1.0f;
  halve.m[1][1] = 1.0f;
  halve.m[2][2] = 1.0f;
  // This element doubles w for a point with w = 1, so the projected points are divided by 2. For w
  // = 0 it contributes nothing.
  halve.m[3][3] = 2.0f;
  const Vector4 projected[2] = {{4.0f, 2.0f, 2.0f, 1.0f}, {6.0f, 6.0f, 6.0f, 0.0f}};
  S_AABB box;
  box.AddProjectedPoints(projected, 2, halve);
  // (4, 2, 2) / 2 and (6, 6, 6) kept undivided: its w is 0.
  ExpectShadowVectorNear(box.min, {2.0f, 1.0f, 1.0f, 1.0f}, 0.0f);
  ExpectShadowVectorNear(box.max, {6.0f, 6.0f, 6.0f, 1.0f}, 0.0f);
}

TEST(ShadowGeometry, BoxMatricesAndTheirAxisAlignedBoxes) {
  Matrix44 turned = fixtures::shadow::AxisBox({1.0f, 2.0f, 3.0f, 1.0f}, {1.0f, 2.0f, 3.0f, 0.0f});
  turned.m[0][1] = -1.0f;  // row 0 = (1, -1, 0)
  S_AABB box;
  BoxMatrixToAabb(&box, turned);
  // The half extent on an axis is the sum of absolute values down that column. For y it is |-1| +
  // |2| = 3 around the centre 2, giving -1 to 5; without the absolute values the tilted row would
  // shrink the box.
  ExpectShadowVectorNear(box.min, {0.0f, -1.0f, 0.0f, 1.0f}, 0.0f);
  ExpectShadowVectorNear(box.max, {2.0f, 5.0f, 6.0f, 1.0f}, 0.0f);

  S_AABB grown({-10.0f, 0.0f, 0.0f, 1.0f}, {-9.0f, 1.0f, 1.0f, 1.0f});
  grown.AddBoxMatrix(turned);
  // Growing keeps the old corner where it already reaches further: min x stays at -10, while max x
  // moves from -9 to 2.
  ExpectShadowVectorNear(grown.min, {-10.0f, -1.0f, 0.0f, 1.0f}, 0.0f);
  ExpectShadowVectorNear(grown.max, {2.0f, 5.0f, 6.0f, 1.0f}, 0.0f);

  // The box of a box matrix after a transform is the box of the transformed box matrix.
  const Matrix44 m = GeometryTestRigid();
  // Only the 3x3 part is transposed. The translation is left out, since half extents are
  // directions and must not be moved.
  Matrix44 transpose{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) transpose.m[r][c] = m.m[c][r];
  }
  S_AABB direct;
  TransformBoxMatrixToAabb(&direct, turned, m, transpose);
  S_AABB viaProduct;
  // With row vectors the box matrix stands on the left, so its own placement applies first and the
  // transform second.
  BoxMatrixToAabb(&viaProduct, MatrixProduct(turned, m));
  ExpectShadowVectorNear(direct.min, viaProduct.min, 1e-5f);
  ExpectShadowVectorNear(direct.max, viaProduct.max, 1e-5f);
}

TEST(ShadowGeometry, AnAxisAlignedBoxPlacedByAMatrixRoundTripsThroughItsBoxMatrix) {
  const Vector4 min{-1.0f, 2.0f, 3.0f, 1.0f};
  const Vector4 max{5.0f, 4.0f, 4.0f, 1.0f};
  Matrix44 box{};
  AabbToBoxMatrix(&box, min, max, IdentityMatrix44());
  // Rows 0 to 2 hold half extents and row 3 the centre: x from -1 to 5 gives a half extent of 3
  // and a centre of 2.
  ExpectShadowVectorNear(shadowvec::Row(box, 0), {3.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
  ExpectShadowVectorNear(shadowvec::Row(box, 3), {2.0f, 3.0f, 3.5f, 1.0f}, 0.0f);
  S_AABB back;
  BoxMatrixToAabb(&back, box);
  ExpectShadowVectorNear(back.min, min, 0.0f);
  ExpectShadowVectorNear(back.max, max, 0.0f);

  // Placed by a rigid matrix, its corners are the matrix's images of the box's corners.
  Vector4 placedCorners[8];
  AabbToBoxMatrix(&box, min, max, GeometryTestRigid());
  GetBoxMatrixCorners(placedCorners, box);
  Vector4 expected[8];
  GetTransformedAabbCorners(expected, min, max, GeometryTestRigid());
  // Corners are compared index by index, so the two functions must agree on the numbering as well
  // as on the positions.
  for (int i = 0; i < 8; ++i) ExpectShadowVectorNear(placedCorners[i], expected[i], 1e-5f);
}

TEST(ShadowGeometry, CornerBitsSelectTheMaximumSides) {
  Vector4 corners[8];
  GetAabbCorners(corners, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 2.0f, 3.0f, 1.0f});
  ExpectShadowVectorNear(corners[0], {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
  // Bit 0 of the index picks the maximum z, bit 1 the maximum y and bit 2 the maximum x, so corner
  // 5 would be (1, 0, 3).
  ExpectShadowVectorNear(corners[1], {0.0f, 0.0f, 3.0f, 1.0f}, 0.0f);
  ExpectShadowVectorNear(corners[2], {0.0f, 2.0f, 0.0f, 1.0f}, 0.0f);
  ExpectShadowVectorNear(corners[4], {1.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
  ExpectShadowVectorNear(corners[7], {1.0f, 2.0f, 3.0f, 1.0f}, 0.0f);
  Vector4 boxCorners[8];
  GetBoxMatrixCorners(
      boxCorners, fixtures::shadow::AxisBox({0.5f, 1.0f, 1.5f, 1.0f}, {0.5f, 1.0f, 1.5f, 0.0f}));
  for (int i = 0; i < 8; ++i) ExpectShadowVectorNear(boxCorners[i], corners[i], 0.0f);
}

TEST(ShadowGeometry, ClassifyingABoxMatrixAgainstAPlane) {
  // Unit half extents: the box reaches 1 along the plane's normal.
  const Matrix44 box =
      fixtures::shadow::AxisBox({0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
  struct Case {
    float d;
    EBoxPlaneSide side;
  };
  const Case cases[] = {
      {0.5f, EBoxPlaneSide::kStraddles}, {-0.5f, EBoxPlaneSide::kStraddles},
      {1.0f, EBoxPlaneSide::kInside},    {-1.0f, EBoxPlaneSide::kOutside},
      {3.0f, EBoxPlaneSide::kInside},    {-3.0f, EBoxPlaneSide::kOutside},
  };
  for (const Case& c : cases) {
    // The normal is the x axis and the box is centred at the origin, so d is the centre's signed
    // distance. It is compared with the reach of 1, and a box that just touches the plane counts
    // as fully on its side: d = 1 is inside, d = -1 outside.
    EXPECT_EQ(ClassifyBoxMatrixByPlane({1.0f, 0.0f, 0.0f, c.d}, box), c.side) << c.d;
  }
}

TEST(ShadowGeometry, ASphereGrowsJustEnoughToReachAPoint) {
  S_SPHERE sphere{};
  // The sphere starts as a point at the origin. The new radius is (0 + 2) / 2 = 1 and the centre
  // moves 1 towards the point, so the far side stays where it was.
  sphere.AddPoint({2.0f, 0.0f, 0.0f, 1.0f});
  EXPECT_FLOAT_EQ(sphere.radius, 1.0f);
  EXPECT_FLOAT_EQ(sphere.x, 1.0f);
  EXPECT_FLOAT_EQ(sphere.y, 0.0f);

  const S_SPHERE before = sphere;
  const Vector4 inside[2] = {{1.0f, 0.5f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};  // on surface
  // The second point lies exactly 1 from the centre. A point on the surface must not change the
  // sphere, hence the exact comparison below.
  sphere.AddPoint(inside, 2);
  EXPECT_EQ(sphere.radius, before.radius);
  EXPECT_EQ(sphere.x, before.x);

  S_SPHERE unit{0.0f, 0.0f, 0.0f, 1.0f};
  // The point is 3 away from a unit sphere, so the radius becomes (1 + 3) / 2 = 2 and the centre
  // moves to x = 1. The sphere now spans -1 to 3 and still covers the old one.
  unit.AddPoint({3.0f, 0.0f, 0.0f, 1.0f});
  EXPECT_FLOAT_EQ(unit.radius, 2.0f);
  EXPECT_FLOAT_EQ(unit.x, 1.0f);
}

TEST(ShadowGeometry, SpheresAgainstACone) {
  // Apex at the origin along +z, tangent 0.5, length 10.
  struct Case {
    S_SPHERE sphere;
    bool touches;
    const char* what;
  };
  const Case cases[] = {
      {{0.0f, 0.0f, -0.5f, 1.0f}, true, "the apex lies in the sphere"},
      {{0.0f, 0.0f, 5.0f, 0.1f}, true, "on the axis"},
      {{3.0f, 0.0f, 5.0f, 0.6f}, true, "reaches the side: (5 . 0.5 + 0.6)^2 >= 9"},
      {{3.0f, 0.0f, 5.0f, 0.4f}, false, "just short of the side"},
      {{0.0f, 0.0f, -2.0f, 1.0f}, false, "behind the apex and not covering it"},
      {{5.5f, 0.0f, 10.5f, 1.0f}, true, "beyond the range: against the radius at R, 6^2"},
      {{6.5f, 0.0f, 10.5f, 1.0f}, false, "beyond the range and wider than the end"},
      {{0.0f, 0.0f, 11.5f, 1.0f}, false, "beyond the range by more than its radius"},
  };
  for (const Case& c : cases) {
    // At z = 5 the side test compares 9 with (2.5 + 0.6)^2 = 9.61, a hit, and with (2.5 + 0.4)^2 =
    // 8.41, a miss. Past the end the cone's radius stops at 5: 5.5^2 = 30.25 is within 6^2 = 36,
    // but 6.5^2 = 42.25 is not.
    EXPECT_EQ(IsSphereInCone(c.sphere, 0.5f, 10.0f), c.touches) << c.what;
  }
}

TEST(ShadowGeometry, FrustumParametersFromAFieldOfView) {
  S_FRUSTUM_PARAM frustum;
  // The first argument is the full vertical angle in radians: tan(1.5708 / 2) = 1 gives tanY, and
  // the aspect of 2 then makes tanX 2.
  frustum.SetFromFov(1.5707964f, 2.0f, 1.0f, 50.0f);
  EXPECT_NEAR(frustum.tanY, 1.0f, 1e-6f);
  EXPECT_NEAR(frustum.tanX, 2.0f, 1e-6f);
  EXPECT_NEAR(frustum.GetAspect(), 2.0f, 1e-6f);
  EXPECT_NEAR(frustum.GetFovY(), 1.5707964f, 1e-6f);
  EXPECT_TRUE(frustum.IsValid());

  S_FRUSTUM_PARAM flat{3.0f, 0.0f, 1.0f, 2.0f};
  // A tanY of 0 would divide by zero, so the aspect falls back to 1 whatever tanX holds.
  EXPECT_EQ(flat.GetAspect(), 1.0f);

  const S_FRUSTUM_PARAM invalid[] = {
      {1.0f, 1.0f, 5.0f, 5.0f}, {0.0f, 1.0f, 1.0f, 5.0f}, {1.0f, -1.0f, 1.0f, 5.0f}, {}};
  // The entries fail for near equal to far, a zero tanX, a negative tanY, and the empty default
  // whose near lies above its far.
  for (const S_FRUSTUM_PARAM& f : invalid) EXPECT_FALSE(f.IsValid());
}

TEST(ShadowGeometry, FrustumParametersMergeIntersectAndGrowByPoints) {
  S_FRUSTUM_PARAM a{1.0f, 0.5f, 2.0f, 10.0f};
  const S_FRUSTUM_PARAM b{0.5f, 1.0f, 1.0f, 20.0f};
  // The merge works on a copy because the intersection below needs the original values of a.
  S_FRUSTUM_PARAM merged = a;
  // Merging takes the larger tangents, the smaller near and the larger far, which covers both
  // frustums.
  merged.Merge(b);
  EXPECT_EQ(merged.tanX, 1.0f);
  EXPECT_EQ(merged.tanY, 1.0f);
  EXPECT_EQ(merged.nearZ, 1.0f);
  EXPECT_EQ(merged.farZ, 20.0f);
  // Intersecting is the reverse: the smaller tangents, the larger near and the smaller far.
  a.Intersect(b);
  EXPECT_EQ(a.tanX, 0.5f);
  EXPECT_EQ(a.tanY, 0.5f);
  EXPECT_EQ(a.nearZ, 2.0f);
  EXPECT_EQ(a.farZ, 10.0f);

  S_FRUSTUM_PARAM grown;
  const Vector4 points[3] = {
      {2.0f, -1.0f, 4.0f, 1.0f}, {-3.0f, 1.0f, 2.0f, 1.0f}, {100.0f, 100.0f, 0.0f, 1.0f}};
  // The first two points give |x| / z of 2 / 4 = 0.5 and 3 / 2 = 1.5, and the larger one is kept.
  // Negative coordinates count by magnitude.
  grown.AddPoints(points, 3);
  // The point at z = 0 widens only the depth range, never the tangents.
  EXPECT_EQ(grown.tanX, 1.5f);
  EXPECT_EQ(grown.tanY, 0.5f);
  EXPECT_EQ(grown.nearZ, 0.0f);
  EXPECT_EQ(grown.farZ, 4.0f);

  S_FRUSTUM_PARAM viaPoints;
  Matrix44 forward = IdentityMatrix44();
  forward.m[3][2] = 2.0f;
  const Vector4 local[2] = {{1.0f, 1.0f, 0.0f, 0.0f}, {-3.0f, 0.0f, 4.0f, 5.0f}};
  viaPoints.AddTransformedPoints(local, 2, forward);  // w ignored: taken as points
  // After the shift by 2 along z the points have z = 2 and z = 6, so both x ratios are 0.5: 1 / 2
  // and 3 / 6.
  EXPECT_EQ(viaPoints.tanX, 0.5f);
  EXPECT_EQ(viaPoints.tanY, 0.5f);
  EXPECT_EQ(viaPoints.nearZ, 2.0f);
  EXPECT_EQ(viaPoints.farZ, 6.0f);

  S_FRUSTUM_PARAM viaBox;
  Matrix44 shift = IdentityMatrix44();
  shift.m[3][2] = 10.0f;
  // The shift moves the box to z = 5 to 15, clear of the light's plane. The near corners are the
  // widest seen from the light, so they set the tangents.
  viaBox.AddTransformedAabb(S_AABB({-1.0f, -2.0f, -5.0f, 1.0f}, {1.0f, 2.0f, 5.0f, 1.0f}), shift);
  EXPECT_FLOAT_EQ(viaBox.tanX, 0.2f);  // x 1 at the near z 5
  EXPECT_FLOAT_EQ(viaBox.tanY, 0.4f);
  EXPECT_EQ(viaBox.nearZ, 5.0f);
  EXPECT_EQ(viaBox.farZ, 15.0f);
}

TEST(ShadowGeometry, FrustumCornersRunNearThenFarInXThenY) {
  const S_FRUSTUM_PARAM frustum{0.5f, 0.25f, 2.0f, 4.0f};
  Vector4 corners[8];
  frustum.GetCorners(corners);
  // A corner is the tangent times its own depth: 0.5 * 2 = 1 at the near plane and 0.5 * 4 = 2 at
  // the far one. Here bit 0 is x, bit 1 is y and bit 2 is far, which is not the numbering that
  // GetAabbCorners uses.
  ExpectShadowVectorNear(corners[0], {-1.0f, -0.5f, 2.0f, 1.0f}, 0.0f);
  ExpectShadowVectorNear(corners[1], {1.0f, -0.5f, 2.0f, 1.0f}, 0.0f);
  ExpectShadowVectorNear(corners[2], {-1.0f, 0.5f, 2.0f, 1.0f}, 0.0f);
  ExpectShadowVectorNear(corners[3], {1.0f, 0.5f, 2.0f, 1.0f}, 0.0f);
  ExpectShadowVectorNear(corners[4], {-2.0f, -1.0f, 4.0f, 1.0f}, 0.0f);
  ExpectShadowVectorNear(corners[7], {2.0f, 1.0f, 4.0f, 1.0f}, 0.0f);
}

TEST(ShadowGeometry, PerspectiveMirrorsXMapsTheDepthRangeAndInvertsExactly) {
  const S_FRUSTUM_PARAM frustum{0.5f, 0.25f, 2.0f, 10.0f};
  Matrix44 p{};
  frustum.BuildPerspective(&p, 1.0f);
  // The scales are the reciprocals of the tangents, -1 / 0.5 and 1 / 0.25, with x negated.
  EXPECT_FLOAT_EQ(p.m[0][0], -2.0f);
  EXPECT_FLOAT_EQ(p.m[1][1], 4.0f);
  // This element copies the view depth into w, which is what makes the later division a
  // perspective one.
  EXPECT_FLOAT_EQ(p.m[2][3], 1.0f);
  // The corner becomes (-2, 2, 0, 2) before the division by w, hence x = -1, y = 1 and depth 0.
  const Vector4 nearCorner = GeometryTestTransform(p, {1.0f, 0.5f, 2.0f, 1.0f});
  ExpectShadowVectorNear(shadowvec::Scale4(nearCorner, 1.0f / nearCorner.w),
                         {-1.0f, 1.0f, 0.0f, 1.0f}, 1e-6f);
  // The opposite far corner becomes (10, -10, 10, 10), so the far plane lands on depth 1 and x is
  // mirrored again.
  const Vector4 farCorner = GeometryTestTransform(p, {-5.0f, -2.5f, 10.0f, 1.0f});
  ExpectShadowVectorNear(shadowvec::Scale4(farCorner, 1.0f / farCorner.w),
                         {1.0f, -1.0f, 1.0f, 1.0f}, 1e-6f);

  Matrix44 inverse{};
  InvertPerspective(&inverse, p);
  ExpectMatrixNear(MatrixProduct(p, inverse), IdentityMatrix44(), 1e-6f);

  // A frustum without extent would divide by zero: the output stays as it was.
  Matrix44 untouched = IdentityMatrix44();
  const S_FRUSTUM_PARAM degenerate[] = {
      {0.5f, 0.0f, 2.0f, 10.0f}, {0.0f, 0.5f, 2.0f, 10.0f}, {0.5f, 0.5f, 3.0f, 3.0f}};
  // The entries cover the three divisors in turn: tanY of 0, tanX of 0, and far minus near of 0.
  for (const S_FRUSTUM_PARAM& f : degenerate) {
    f.BuildPerspective(&untouched, 1.0f);
    ExpectMatrixNear(untouched, IdentityMatrix44(), 0.0f);
  }
}

TEST(ShadowGeometry, ProjectedExtentUndoesTheHalfUnitShift) {
  const S_FRUSTUM_PARAM frustum{0.5f, 0.25f, 2.0f, 10.0f};
  Matrix44 p{};
  frustum.BuildPerspective(&p, 1.0f);
  Matrix44 inverse{};
  InvertPerspective(&inverse, p);
  const S_AABB box({-0.5f, -0.5f, 0.0f, 1.0f}, {0.5f, 0.0f, 1.0f, 1.0f});
  // w = 0.5 m23 + m33, a = 1 m11 / w, b = -1 m00 / w.
  const float w = 0.5f * inverse.m[2][3] + inverse.m[3][3];
  const float a = inverse.m[1][1] / w;
  const float b = -inverse.m[0][0] / w;
  // With w = 0.3 the two terms are 0.25 / 0.3 = 0.833 and 0.5 / 0.3 = 1.667, and their squares add
  // up to about 3.47.
  EXPECT_FLOAT_EQ(GetProjectedExtentSquared(box, inverse), a * a + b * b);
}

TEST(ShadowGeometry, TheWeightedCentreLeansTowardsNearPoints) {
  const Vector4 points[3] = {
      {2.0f, 4.0f, 1.0f, 1.0f}, {-2.0f, 0.0f, 2.0f, 1.0f}, {50.0f, 50.0f, 0.0f, 1.0f}};
  Vector4 offset{};
  // Each point weighs 1 / z^2, so x is (2 - 0.5) / 1.25 = 1.2. The offset is the negated centre,
  // (-1.2, -3.2): adding it moves the weighted centre to zero.
  GetWeightedCenterOffset(&offset, points, 3);
  // Weights 1 and 1/4; the point at z = 0 would weigh infinitely and is left out.
  ExpectShadowVectorNear(offset, {-(2.0f - 0.5f) / 1.25f, -4.0f / 1.25f, 0.0f, 0.0f}, 1e-6f);
  // With no points the sum of the weights is 0, and the result must be a zero offset and not 0 /
  // 0.
  GetWeightedCenterOffset(&offset, points, 0);
  ExpectShadowVectorNear(offset, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
}

TEST(ShadowGeometry, FloatRemainders) {
  EXPECT_FLOAT_EQ(FloatMod(7.5f, 2.0f), 1.5f);
  // The remainder keeps the sign of the dividend, as fmod does: -7.5 gives -1.5 and not 0.5. Code
  // that snaps positions on both sides of zero has to allow for that.
  EXPECT_FLOAT_EQ(FloatMod(-7.5f, 2.0f), -1.5f);
  EXPECT_FLOAT_EQ(FloatMod(1.0f, 4.0f), 1.0f);
  // fmod by 0 is NaN; a zero-sized snap must not poison the light view.
  EXPECT_EQ(FloatMod(3.0f, 0.0f), 0.0f);
}

TEST(ShadowGeometry, VectorAndPlaneHelpers) {
  const Vector4 plane{0.0f, 1.0f, 0.0f, -2.0f};
  // The plane is y = 2, so a point at y = 3 gives 3 - 2 = 1. In the next check w is 0 and the
  // plane's distance drops out, leaving 3.
  EXPECT_EQ(PlaneDot(plane, {5.0f, 3.0f, 1.0f, 1.0f}), 1.0f);
  EXPECT_EQ(PlaneDot(plane, {5.0f, 3.0f, 1.0f, 0.0f}), 3.0f);
  Vector4 made{};
  // The normal comes first and the point second. The normal is stored as given, without
  // normalising, so d = -(2 * 3) = -6, and the w of 9 in both inputs is ignored.
  MakePlane({0.0f, 0.0f, 2.0f, 9.0f}, {1.0f, 1.0f, 3.0f, 9.0f}, &made);
  ExpectShadowVectorNear(made, {0.0f, 0.0f, 2.0f, -6.0f}, 0.0f);
  Vector4 point{};
  ToPoint({1.0f, 2.0f, 3.0f, 0.0f}, &point);
  ExpectShadowVectorNear(point, {1.0f, 2.0f, 3.0f, 1.0f}, 0.0f);
  // The sum is 1 + 4 + 9 = 14; the w values of 5 and 0 take no part.
  EXPECT_EQ(DistanceSquared({1.0f, 2.0f, 3.0f, 5.0f}, {2.0f, 4.0f, 6.0f, 0.0f}), 14.0f);
  Vector4 v{1.0f, 2.0f, 3.0f, 1.0f};
  // The function must read the whole input before it writes, or the new x would leak into y and z.
  TransformVector4(&v, GeometryTestRigid(), v);  // out may be the input
  ExpectShadowVectorNear(v, {3.0f + 0.8660254f + 1.5f, 0.0f, 5.0f - 0.5f + 2.5980762f, 1.0f},
                         1e-5f);
}

TEST(ShadowGeometry, TheLookAtAlongZIsTheIdentityAndTheProjectionsMirrorX) {
  Matrix44 view{};
  BuildLookAtDirection(&view, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f},
                       {0.0f, 0.0f, 0.0f, 1.0f});
  // A zero tolerance is possible because these axes are exact unit vectors and the eye is at the
  // origin.
  ExpectMatrixNear(view, IdentityMatrix44(), 0.0f);

  Matrix44 ortho{};
  // The first two values are half extents: the point (2, 4, 3) lands on the corner (-1, 1) at
  // depth (3 - 1) / (3 - 1) = 1.
  BuildShadowOrtho(&ortho, 2.0f, 4.0f, 1.0f, 3.0f);
  const Vector4 right = GeometryTestTransform(MatrixProduct(view, ortho), {2.0f, 4.0f, 3.0f, 1.0f});
  ExpectShadowVectorNear(right, {-1.0f, 1.0f, 1.0f, 1.0f}, 1e-6f);
  const Vector4 nearPoint = GeometryTestTransform(ortho, {0.0f, 0.0f, 1.0f, 1.0f});
  EXPECT_FLOAT_EQ(nearPoint.z, 0.0f);

  // A look-at from elsewhere: the eye maps to the origin and +z runs along the direction.
  const Vector4 eye{3.0f, 4.0f, 5.0f, 1.0f};
  BuildLookAtDirection(&view, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, eye);
  ExpectShadowVectorNear(GeometryTestTransform(view, eye), {0.0f, 0.0f, 0.0f, 1.0f}, 1e-6f);
  // The point lies 2 ahead of the eye along +x, the looking direction, so it ends up at z = 2 in
  // the view.
  ExpectShadowVectorNear(GeometryTestTransform(view, {5.0f, 4.0f, 5.0f, 1.0f}),
                         {0.0f, 0.0f, 2.0f, 1.0f}, 1e-6f);
}

TEST(ShadowGeometry, TheOrthographicProjectionRefusesAFlatRectangleAndWidensAZeroDepth) {
  Matrix44 out = IdentityMatrix44();
  // A half extent this small would give a huge scale. The build refuses and leaves the output
  // alone, which the identity set above makes visible.
  BuildShadowOrtho(&out, 1e-6f, 1.0f, 0.0f, 1.0f);
  ExpectMatrixNear(out, IdentityMatrix44(), 0.0f);
  BuildShadowOrtho(&out, 1.0f, 1e-6f, 0.0f, 1.0f);
  ExpectMatrixNear(out, IdentityMatrix44(), 0.0f);
  BuildShadowOrtho(&out, 1.0f, 1.0f, 5.0f, 5.0f);
  // Near and far are both 5, so the depth is widened to 0.01 instead of refused: the scale is 1 /
  // 0.01 = 100 and the offset -5 * 100 = -500.
  EXPECT_FLOAT_EQ(out.m[2][2], 100.0f);
  EXPECT_FLOAT_EQ(out.m[3][2], -500.0f);
  EXPECT_FLOAT_EQ(out.m[0][0], -1.0f);
}

TEST(ShadowGeometry, FittingToARectangleMapsItOntoTheShadowMap) {
  const S_AABB rect({2.0f, -1.0f, 1.0f, 1.0f}, {6.0f, 3.0f, 9.0f, 1.0f});
  Matrix44 out{};
  // The rectangle's centre is (4, 1) with half extents of 2, so x = 6 maps to -(6 - 4) / 2 = -1.
  // Depth runs from 1 to 9, giving (9 - 1) / 8 = 1 at the far side.
  FitOrthoToRect(&out, rect, IdentityMatrix44());
  ExpectShadowVectorNear(GeometryTestTransform(out, {6.0f, 3.0f, 9.0f, 1.0f}),
                         {-1.0f, 1.0f, 1.0f, 1.0f}, 1e-6f);
  ExpectShadowVectorNear(GeometryTestTransform(out, {2.0f, -1.0f, 1.0f, 1.0f}),
                         {1.0f, -1.0f, 0.0f, 1.0f}, 1e-6f);

  const S_AABB degenerate[] = {
      S_AABB({1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}),  // no width
      S_AABB({0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}),  // no depth
      S_AABB(),                                                    // empty
  };
  for (const S_AABB& box : degenerate) {
    // The output starts as a rigid matrix and not as the identity, because the identity is also
    // the input: a box that was wrongly passed through would otherwise go unnoticed.
    Matrix44 kept = GeometryTestRigid();
    FitOrthoToRect(&kept, box, IdentityMatrix44());
    ExpectMatrixNear(kept, GeometryTestRigid(), 0.0f);
  }
}

TEST(ShadowGeometry, AFrameAndItsViewAreInverses) {
  S_BASIS basis;
  Matrix44 view{};
  const Vector4 forward = shadowvec::Normalize3({1.0f, -1.0f, 2.0f, 0.0f}, 0.0f);
  // The up hint is not at right angles to the direction, so the frame has to derive its own up
  // vector; the dot products below check this.
  basis.BuildWithView(&view, forward, {0.0f, 1.0f, 0.0f, 0.0f}, {4.0f, 5.0f, 6.0f, 1.0f});
  EXPECT_NEAR(shadowvec::Dot3(basis.right, basis.up), 0.0f, 1e-6f);
  EXPECT_NEAR(shadowvec::Dot3(basis.right, basis.forward), 0.0f, 1e-6f);
  EXPECT_EQ(basis.right.w, 0.0f);
  EXPECT_EQ(basis.position.w, 1.0f);
  // The basis matrix takes local coordinates to the world and the view takes them back, so their
  // product must be the identity, translation included.
  ExpectMatrixNear(MatrixProduct(basis.AsMatrix(), view), IdentityMatrix44(), 1e-5f);

  // An up hint along the direction has no right vector: the frame stays finite (zero).
  basis.BuildFromDirection({0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f},
                           {0.0f, 0.0f, 0.0f, 1.0f});
  // The cross product of parallel vectors is zero, and normalising it must return zero instead of
  // NaN. A caller gets a frame without a right axis and has to choose another up hint to avoid
  // that.
  ExpectShadowVectorNear(basis.right, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
}

}  // namespace
}  // namespace obgl::testing
