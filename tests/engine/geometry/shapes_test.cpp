/*
 * Covers building shapes, reading their derived parts, moving them by a matrix and setting their
 * orientation. Matrices act on row vectors: rows 0 to 2 turn and scale, row 3 moves. Axial shapes
 * and segments measure orientation from +y, and oriented boxes from the world axes. Many cases go
 * out and back, from segment to capsule or from quaternion to shape and back again, so the two
 * directions must keep agreeing. The w component is checked closely because the functions differ:
 * some clear it, some carry it along, and some take it from the transform.
 */
#include "engine/geometry/shapes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/geometry/shape_transforms.h"
#include "tests/engine/geometry/geometry_test_support.h"

namespace obgl {
namespace {

using testing::ExpectPointNear;
using testing::ExpectSameRotation;
using testing::ExpectVectorNear;

constexpr float kHalfSqrt2 = 0.70710678f;

TEST(ShapeToolkit, QuaternionFromToTable) {
  struct Case {
    Vector4 from, to, expected;
  };
  // Quaternions are stored x, y, z, w, so a quarter turn about z is (0, 0, sin 45°, cos 45°). In
  // the half turns two components tie for smallest and the later axis is taken: for x that is z,
  // and z x x = y; for z it is y, and y x z = x.
  const Case cases[] = {
      // Equal vectors: no turn.
      {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}},
      // Opposite: a half turn about the axis of the smallest component (z here) crossed with a.
      {{0, 1, 0, 0}, {0, -1, 0, 0}, {-1, 0, 0, 0}},
      {{1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0}},
      {{0, 0, 1, 0}, {0, 0, -1, 0}, {1, 0, 0, 0}},
      // A quarter turn about z.
      {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, kHalfSqrt2, kHalfSqrt2}},
      // A dot product past 1 from rounding is no turn.
      {{1.0001f, 0, 0, 0}, {1.0001f, 0, 0, 0}, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    ExpectVectorNear(QuaternionFromTo(c.from, c.to), c.expected, 1e-6f);
  }
  // Nearly opposite but not parallel within the tolerance: still the half turn.
  const Vector4 a{0, 1, 0, 0};
  const Vector4 b{0.04f, -0.9992f, 0, 0};
  const Vector4 q = QuaternionFromTo(a, b);
  // The exact turn would have w = sqrt((1 - 0.9992) / 2) = 0.02, so a w of exactly 0 shows that
  // the half turn was substituted. It takes a to (0, -1, 0), which misses b by about 0.04.
  EXPECT_EQ(q.w, 0.0f);
  ExpectVectorNear(q, {-1, 0, 0, 0}, 1e-6f);
}

TEST(ShapeToolkit, QuaternionFromToTurnsTheFirstVectorOntoTheSecond) {
  const Vector4 pairs[][2] = {
      {{0, 1, 0, 0}, {0.6f, 0.8f, 0, 0}},
      {{0.48f, 0.6f, 0.64f, 0}, {0, 0, 1, 0}},
      {{0.267261f, -0.534522f, 0.801784f, 0}, {-0.872872f, 0.218218f, 0.436436f, 0}},
  };
  // Going through the matrix checks the turn itself, whatever the sign of the quaternion, and ties
  // the quaternion's sense of rotation to the row vector convention. The last pair is
  // perpendicular, a quarter turn about a slanted axis.
  for (const auto& pair : pairs) {
    const Matrix44 r = QuaternionToMatrix(QuaternionFromTo(pair[0], pair[1]));
    ExpectPointNear(geom::TransformDirection(pair[0], r), pair[1], 1e-5f);
  }
}

TEST(ShapeToolkit, ConstructionWritesWZeroAndDerivesAxialShapesFromSegments) {
  const S_SHAPE_SEGMENT segment = MakeSegment({1, 2, 3, 7}, {1, 6, 3, 9});
  EXPECT_EQ(segment.p0.w, 0.0f);
  EXPECT_EQ(segment.p1.w, 0.0f);
  // The centre is the midpoint, and the half length is half of the distance 4 between the ends.
  // AxisSegment goes back by centre ∓ axis·halfLength, with p0 at the negative end.
  const S_SHAPE_CAPSULE capsule = MakeCapsule(segment, 0.5f);
  ExpectVectorNear(capsule.centre, {1, 4, 3, 0}, 0.0f);
  ExpectVectorNear(capsule.axis, {0, 1, 0, 0}, 0.0f);
  EXPECT_FLOAT_EQ(capsule.halfLength, 2.0f);
  EXPECT_FLOAT_EQ(capsule.radius, 0.5f);
  const S_SHAPE_SEGMENT back = AxisSegment(capsule);
  ExpectVectorNear(back.p0, segment.p0, 0.0f);
  ExpectVectorNear(back.p1, segment.p1, 0.0f);
  const S_SHAPE_CYLINDER cylinder = MakeCylinder(segment, 2.0f);
  EXPECT_FLOAT_EQ(cylinder.halfLength, 2.0f);
  ExpectVectorNear(AxisSegment(cylinder).p1, segment.p1, 0.0f);

  EXPECT_EQ(MakeSphere({1, 2, 3, 4}, 2.0f).centre.w, 0.0f);
  const S_SHAPE_OBB box =
      MakeObb({1, 1, 1, 5}, {1, 0, 0, 3}, {0, 1, 0, 3}, {0, 0, 1, 3}, {1, 2, 3, 3});
  EXPECT_EQ(box.centre.w, 0.0f);
  EXPECT_EQ(box.axes[2].w, 0.0f);
  EXPECT_EQ(box.halfExtents.w, 0.0f);
}

TEST(ShapeToolkit, AxialEndsCapsAndTriangleParts) {
  const S_SHAPE_CAPSULE capsule = MakeCapsule({0, 0, 0, 1}, {0, 0, 1, 0}, 3.0f, 1.0f);
  // The end point keeps the centre's w of 1, while the end sphere's centre below has w 0.
  ExpectVectorNear(CapsuleEndPoint(capsule, 1), {0, 0, 3, 1}, 0.0f);  // four components
  const S_SHAPE_SPHERE end = CapsuleEndSphere(capsule, -1);
  ExpectVectorNear(end.centre, {0, 0, -3, 0}, 0.0f);
  EXPECT_EQ(end.radius, 1.0f);

  const S_SHAPE_CYLINDER cylinder = MakeCylinder({0, 2, 0, 0}, {0, 1, 0, 0}, 1.0f, 0.5f);
  // Cap normals point out of the cylinder. The upper cap is at y = 2 + 1 = 3, giving w = -3; the
  // lower one is at y = 1 with normal -y, giving w = 1.
  ExpectVectorNear(CylinderCapPlane(cylinder, 1), {0, 1, 0, -3}, 0.0f);
  ExpectVectorNear(CylinderCapPlane(cylinder, -1), {0, -1, 0, 1}, 0.0f);

  S_SHAPE_TRIANGLE triangle = MakeTriangle({0, 0, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0});
  ExpectVectorNear(triangle.plane, {0, 0, 1, 0}, 0.0f);
  Vector4 normals[3];
  // The normals point into the triangle and are not normalised: their lengths are those of the
  // edges, so a dot product with one is a distance times the edge length.
  TriangleEdgeNormals(triangle, normals);
  ExpectVectorNear(normals[0], {0, 2, 0, 0}, 0.0f);        // n x (B - A)
  ExpectVectorNear(normals[1], {-2, -2, 0, 0}, 0.0f);      // n x (C - B)
  ExpectVectorNear(normals[2], {2, 0, 0, 0}, 0.0f);        // n x (A - C)
  const S_SHAPE_SEGMENT edge = TriangleEdge(triangle, 2);  // C to A
  ExpectVectorNear(edge.p0, {0, 2, 0, 0}, 0.0f);
  ExpectVectorNear(edge.p1, {0, 0, 0, 0}, 0.0f);
  ExpectVectorNear(TriangleCentroid(triangle), {2.0f / 3, 2.0f / 3, 0, 0}, 1e-6f);
  // The plane from the vertices: A, B, C counter-clockwise about +z.
  triangle.plane = {};
  // (B - A) x (C - A) is (0, 0, 4) here, and the stored normal is brought to unit length. Swapping
  // two vertices would flip the plane.
  RecomputeTrianglePlane(&triangle);
  ExpectVectorNear(triangle.plane, {0, 0, 1, 0}, 0.0f);
}

TEST(ShapeToolkit, SegmentAndRayParameters) {
  const S_SHAPE_SEGMENT segment{{0, 0, 0, 1}, {4, 0, 3, 3}};
  // Midpoint and lerp treat w like the other components: (1 + 3) / 2 = 2 and 1 + 0.25·2 = 1.5. The
  // length leaves it out, and the direction holds the w difference undivided.
  ExpectVectorNear(SegmentMidpoint(segment), {2, 0, 1.5f, 2}, 0.0f);
  ExpectVectorNear(SegmentDirection(segment), {0.8f, 0, 0.6f, 2}, 1e-6f);  // w = p1.w - p0.w
  EXPECT_FLOAT_EQ(SegmentLength(segment), 5.0f);
  ExpectVectorNear(SegmentLerp(segment, 0.25f), {1, 0, 0.75f, 1.5f}, 0.0f);
  // The parameter is dot(p - p0, d) / dot(d, d) = (16 + 9) / 25 = 1. It is not clamped, so a point
  // behind p0 gives -1, and a caller who needs a point on the segment must clamp it. A segment of
  // no length answers 0.
  EXPECT_FLOAT_EQ(SegmentProjection(segment, {4, 7, 3, 0}), 1.0f);
  EXPECT_FLOAT_EQ(SegmentProjection(segment, {-4, 0, -3, 0}), -1.0f);
  EXPECT_EQ(SegmentProjection({{1, 1, 1, 0}, {1, 1, 1, 0}}, {4, 7, 3, 0}), 0.0f);
  const S_SHAPE_RAY ray{{1, 1, 1, 0}, {0, 0, 1, 0}};
  ExpectVectorNear(RayPoint(ray, 2.5f), {1, 1, 3.5f, 0}, 0.0f);
}

TEST(ShapeToolkit, BoxFramesAndFacePlanes) {
  // A box turned a quarter about z: axis 0 along +y, axis 1 along -x.
  const S_SHAPE_OBB box =
      MakeObb({1, 2, 3, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 0});
  const Vector4 p{4, -1, 2, 0};
  // The offset from the centre is (3, -3, -1); its dot products with the axes are -3, -3 and -1.
  const Vector4 local = ObbPointToLocal(box, p);
  ExpectVectorNear(local, {-3, -3, -1, 0}, 1e-6f);
  ExpectVectorNear(ObbPointToWorld(box, local), p, 1e-6f);
  ExpectVectorNear(ObbDirectionToWorld(box, ObbDirectionToLocal(box, {1, 2, 3, 0})), {1, 2, 3, 0},
                   1e-6f);

  Vector4 planes[6];
  // The planes come in pairs, the + face before the - face of an axis, with outward normals. The +
  // faces pass through centre + H = (-1, 3, 6) and the - faces through centre - H = (3, 1, 0), so
  // the first w is -3 and the second is 1.
  box.GetFacePlanes(planes);
  // Half diagonal H = (0, 1, 0)·1 + (-1, 0, 0)·2 + (0, 0, 1)·3 = (-2, 1, 3).
  const Vector4 expected[6] = {
      {0, 1, 0, -3}, {0, -1, 0, 1}, {-1, 0, 0, -1}, {1, 0, 0, -3}, {0, 0, 1, -6}, {0, 0, -1, 0},
  };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ExpectVectorNear(planes[i], expected[i], 1e-6f);
  }
  // The per-axis form writes the same planes slab by slab.
  Vector4 slabs[6];
  const CObbFacePlaneBuilder builder(box);
  // Running from axis 2 down to 0 shows that a slab does not depend on another having been written
  // first.
  for (int axis = 2; axis >= 0; --axis) builder.WriteSlab(axis, slabs);
  for (int i = 0; i < 6; ++i) ExpectVectorNear(slabs[i], planes[i], 0.0f);

  const S_SHAPE_OBB fromBox = AabbToObb(MakeAabb({3, 4, 5, 0}, {1, 0, -1, 0}));
  ExpectVectorNear(fromBox.centre, {2, 2, 2, 0}, 0.0f);
  ExpectVectorNear(fromBox.halfExtents, {1, 2, 3, 0}, 0.0f);
  ExpectVectorNear(fromBox.axes[1], {0, 1, 0, 0}, 0.0f);
}

TEST(ShapeToolkit, MakeAabbSeparatesEqualSides) {
  const S_SHAPE_AABB box = MakeAabb({1, 2, 3, 9}, {0, 2, 3, 9});
  EXPECT_EQ(box.min.x, 0.0f);
  // Only min moves when two sides are equal; max keeps the value it was given.
  EXPECT_FLOAT_EQ(box.min.y, 2.0f - kShapeEpsilon);
  EXPECT_FLOAT_EQ(box.min.z, 3.0f - kShapeEpsilon);
  EXPECT_EQ(box.max.y, 2.0f);
  EXPECT_EQ(box.max.w, 0.0f);
}

TEST(ShapeToolkit, TransformsMovePointsTurnDirectionsAndScaleLengths) {
  // Scale 2, a quarter turn about z, then a move by (10, 0, 0).
  Matrix44 m{};
  MatrixRotationZ(&m, 1.5707964f);
  for (int r = 0; r < 3; ++r) {
    // Only the upper 3x3 is scaled, so the move set below stays 10. The point (1, 0, 0) turns to
    // +y, doubles and moves to (10, 2, 0).
    for (int c = 0; c < 3; ++c) m.m[r][c] *= 2.0f;
  }
  m.m[3][0] = 10.0f;

  S_SHAPE_SPHERE sphere{{1, 0, 0, 0}, 1.5f};
  TransformShape(&sphere, m);
  ExpectVectorNear(sphere.centre, {10, 2, 0, 1}, 1e-5f);  // w from the transform
  EXPECT_FLOAT_EQ(sphere.radius, 3.0f);

  S_SHAPE_OBB box = MakeObb({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 0});
  TransformShape(&box, m);
  // The axes stay at unit length and the factor 2 goes into the half extents. If the axes kept it
  // as well, the box would be scaled twice.
  ExpectVectorNear(box.axes[0], {0, 1, 0, 0}, 1e-6f);
  ExpectVectorNear(box.axes[1], {-1, 0, 0, 0}, 1e-6f);
  ExpectVectorNear(box.halfExtents, {2, 4, 6, 0}, 1e-6f);

  S_SHAPE_CAPSULE capsule = MakeCapsule({0, 1, 0, 0}, {1, 0, 0, 0}, 1.0f, 0.25f);
  TransformShape(&capsule, m);
  // (0, 1, 0) turns to -x and doubles to -2, then moves to 8. Both the half length and the radius
  // take the scale.
  ExpectVectorNear(capsule.centre, {8, 0, 0, 1}, 1e-5f);
  ExpectVectorNear(capsule.axis, {0, 1, 0, 0}, 1e-6f);
  EXPECT_FLOAT_EQ(capsule.halfLength, 2.0f);
  EXPECT_FLOAT_EQ(capsule.radius, 0.5f);

  S_SHAPE_RAY ray{{0, 0, 1, 0}, {1, 0, 0, 0}};
  TransformShape(&ray, m);
  ExpectVectorNear(ray.origin, {10, 0, 2, 0}, 1e-5f);
  ExpectVectorNear(ray.direction, {0, 1, 0, 0}, 1e-6f);  // renormalised

  S_SHAPE_SEGMENT segment{{1, 0, 0, 5}, {0, 1, 0, 5}};
  TransformShape(&segment, m);
  // The ends leave with w 0 although they came in with 5, unlike the sphere and capsule centres,
  // which take w 1.
  ExpectVectorNear(segment.p0, {10, 2, 0, 0}, 1e-5f);
  ExpectVectorNear(segment.p1, {8, 0, 0, 0}, 1e-5f);

  S_SHAPE_TRIANGLE triangle = MakeTriangle({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0});
  TransformShape(&triangle, m);
  ExpectVectorNear(triangle.vertices[1], {10, 2, 0, 0}, 1e-5f);
  // The plane follows: the triangle now lies in x = 10 with its normal along +x.
  ExpectVectorNear(triangle.plane, {1, 0, 0, -10}, 1e-5f);

  // TransformPair uses w as it stands, so the same x, y, z serves once as a direction and once as
  // a point.
  Vector4 pair[2] = {{1, 0, 0, 0}, {1, 0, 0, 1}};
  TransformPair(pair, m);
  ExpectVectorNear(pair[0], {0, 2, 0, 0}, 1e-5f);  // w 0: no translation
  ExpectVectorNear(pair[1], {10, 2, 0, 1}, 1e-5f);
}

TEST(ShapeToolkit, TriangleMovesKeepThePlaneInStep) {
  S_SHAPE_TRIANGLE triangle = MakeTriangle({0, 0, 1, 0}, {3, 0, 1, 0}, {0, 3, 1, 0}, {0, 0, 1, 0});
  ExpectVectorNear(triangle.plane, {0, 0, 1, -1}, 0.0f);
  TranslateTriangle(&triangle, {1, 1, 2, 0});
  ExpectVectorNear(triangle.vertices[0], {1, 1, 3, 0}, 0.0f);
  // The move changes w by minus its part along the normal: -1 - 2 = -3. The shift in x and y has
  // no effect on the plane.
  ExpectVectorNear(triangle.plane, {0, 0, 1, -3}, 0.0f);
  ScaleTriangle(&triangle, {2, 2, 2, 0});
  // About the centroid (2, 2, 3): A = (1, 1) goes to (0, 0).
  ExpectVectorNear(triangle.vertices[0], {0, 0, 3, 0}, 1e-5f);
  ExpectVectorNear(triangle.vertices[1], {6, 0, 3, 0}, 1e-5f);
  // All vertices share the centroid's z, so scaling about it leaves the plane where it was.
  ExpectVectorNear(triangle.plane, {0, 0, 1, -3}, 1e-5f);
}

TEST(ShapeToolkit, AxialOrientationRoundTrips) {
  const Vector4 directions[] = {
      {0, 1, 0, 0}, {0, -1, 0, 0}, {1, 0, 0, 0}, {0.48f, 0.6f, 0.64f, 0}, {0, 0.6f, -0.8f, 0},
  };
  for (const Vector4& d : directions) {
    S_SHAPE_CAPSULE capsule = MakeCapsule({1, 2, 3, 0}, d, 1.0f, 1.0f);
    const Vector4 q = ShapeOrientation(capsule);
    EXPECT_NEAR(std::sqrt(geom::Dot4(q, q)), 1.0f, 1e-6f);
    // Only the direction is compared, since an axial shape does not store a turn about its own
    // axis. The list includes +y, which is no turn, and -y, a half turn.
    ExpectPointNear(QuaternionDirection(q), d, 1e-5f);
    // Cleared so that the axis found afterwards can only come from the quaternion.
    capsule.axis = {};
    SetShapeOrientation(&capsule, q);
    ExpectVectorNear(capsule.axis, d, 1e-5f);
    S_SHAPE_CYLINDER cylinder = MakeCylinder({0, 0, 0, 0}, {0, 1, 0, 0}, 1.0f, 1.0f);
    SetShapeOrientation(&cylinder, q);
    ExpectVectorNear(cylinder.axis, d, 1e-5f);
  }
  // A segment set to an orientation keeps its midpoint and becomes one unit long.
  S_SHAPE_SEGMENT segment{{0, 0, 0, 2}, {0, 4, 0, 4}};
  ExpectSameRotation(ShapeOrientation(segment), {0, 0, 0, 1}, 1e-6f);
  SetShapeOrientation(&segment, QuaternionFromTo({0, 1, 0, 0}, {1, 0, 0, 0}));
  // The midpoint is (0, 2, 0) with w (2 + 4) / 2 = 3, and the ends lie 0.5 to either side along
  // the new direction. The former length of 4 is lost, so a caller who needs it must save it
  // first.
  ExpectVectorNear(segment.p0, {-0.5f, 2, 0, 3}, 1e-6f);
  ExpectVectorNear(segment.p1, {0.5f, 2, 0, 3}, 1e-6f);
}

TEST(ShapeToolkit, BoxOrientationRoundTrips) {
  // The last entry is a half turn about x with w 0, where a conversion from axes that divides by w
  // would break down.
  const Vector4 qs[] = {
      {0, 0, 0, 1},
      {0, 0, kHalfSqrt2, kHalfSqrt2},
      NormalizeQuaternion({0.1f, -0.7f, 0.3f, 0.5f}),
      {1, 0, 0, 0},
  };
  for (const Vector4& q : qs) {
    S_SHAPE_OBB box = MakeObbFromQuaternion({0, 0, 0, 0}, q, {1, 1, 1, 0});
    ExpectSameRotation(ShapeOrientation(box), q, 1e-5f);
    const Matrix44 rows = QuaternionToMatrix(q);
    const S_SHAPE_OBB same = MakeObbFromRows({0, 0, 0, 0}, rows, {1, 1, 1, 0});
    // The rows of the rotation matrix are the box axes, and both constructors must give the very
    // same floats, hence tolerance 0.
    for (int k = 0; k < 3; ++k) ExpectVectorNear(same.axes[k], box.axes[k], 0.0f);
    SetShapeOrientation(&box, {0, 0, 0, 1});
    ExpectVectorNear(box.axes[0], {1, 0, 0, 0}, 0.0f);
  }
}

TEST(ShapeToolkit, TriangleOrientationTurnsAboutTheCentroid) {
  S_SHAPE_TRIANGLE triangle{};
  triangle.vertices[0] = {1, 0, 0.5f, 0};
  triangle.vertices[1] = {-0.5f, 0, 1, 0};
  triangle.vertices[2] = {0, 0, -2, 0};
  RecomputeTrianglePlane(&triangle);
  // Centroid and edge length are taken once, before the loop. The same triangle is then turned
  // repeatedly, so drift from one target to the next would show against these values.
  const Vector4 centroid = TriangleCentroid(triangle);
  const float ab = geom::Length3(geom::Sub(triangle.vertices[1], triangle.vertices[0]));
  const Vector4 targets[] = {
      {0, 0, 0, 1},
      NormalizeQuaternion({0.2f, 0.4f, -0.1f, 0.9f}),
      {0, kHalfSqrt2, 0, kHalfSqrt2},
  };
  for (const Vector4& q : targets) {
    // The orientation is absolute: the triangle ends at q whatever the previous target left
    // behind.
    SetShapeOrientation(&triangle, q);
    ExpectSameRotation(ShapeOrientation(triangle), q, 1e-4f);
    ExpectPointNear(TriangleCentroid(triangle), centroid, 1e-5f);
    EXPECT_NEAR(geom::Length3(geom::Sub(triangle.vertices[1], triangle.vertices[0])), ab, 1e-5f);
  }
}

}  // namespace
}  // namespace obgl
