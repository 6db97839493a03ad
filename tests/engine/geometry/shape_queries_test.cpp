#include "engine/geometry/shape_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/geometry/shape_transforms.h"
#include "tests/engine/geometry/geometry_test_support.h"

namespace obgl {
namespace {

using testing::ExpectPointNear;
using testing::ExpectVectorNear;

// The effect draw's linear congruential step, as a test source of directions.
class QueryTestRandom {
 public:
  float Next() {
    state_ = state_ * 69069u + 1u;
    return static_cast<float>(state_ >> 16) / 65535.0f * 2.0f - 1.0f;
  }
  Vector4 Direction() {
    for (;;) {
      const Vector4 v{Next(), Next(), Next(), 0.0f};
      const float length = geom::Length3(v);
      if (length > 0.1f && length <= 1.0f) return geom::Scale(v, 1.0f / length);
    }
  }

 private:
  uint32_t state_ = 1;
};

TEST(ShapeQueries, ClosestPointOfABoxFromInsideGoesToTheNearestFace) {
  const S_SHAPE_AABB box = MakeAabb({2, 2, 2, 0}, {0, 0, 0, 0});
  struct Case {
    Vector4 p, expected;
  };
  const Case cases[] = {
      // The centre: all three distances tie, so z wins, and a tie of faces chooses max.
      {{1, 1, 1, 0}, {1, 1, 2, 0}},
      {{0.2f, 1, 1.5f, 0}, {0, 1, 1.5f, 0}},
      {{1, 1.5f, 1.5f, 0}, {1, 1.5f, 2, 0}},  // y and z tie: z against the winner
      {{1.5f, 1.5f, 1, 0}, {2, 1.5f, 1, 0}},  // x and y tie: x
      // Outside: clamped.
      {{3, -1, 1, 5}, {2, 0, 1, 0}},
      {{1, 1, 9, 0}, {1, 1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p.x);
    ExpectVectorNear(ClosestPoint(box, c.p), c.expected, 1e-6f);
  }
}

TEST(ShapeQueries, ClosestPointsOfSegmentsRaysAndSpheres) {
  const S_SHAPE_SEGMENT segment{{0, 0, 0, 0}, {4, 0, 0, 0}};
  ExpectVectorNear(ClosestPoint(segment, {1, 3, 0, 0}), {1, 0, 0, 0}, 0.0f);
  ExpectVectorNear(ClosestPoint(segment, {-1, 3, 0, 0}), segment.p0, 0.0f);
  ExpectVectorNear(ClosestPoint(segment, {7, 3, 0, 0}), segment.p1, 0.0f);
  // A segment of no length answers its point instead of a division by zero.
  const S_SHAPE_SEGMENT point{{1, 2, 3, 0}, {1, 2, 3, 0}};
  ExpectVectorNear(ClosestPoint(point, {5, 5, 5, 0}), point.p0, 0.0f);

  const S_SHAPE_RAY ray{{0, 1, 0, 0}, {0, 0, 1, 0}};
  ExpectVectorNear(ClosestPoint(ray, {3, 1, -2, 0}), ray.origin, 0.0f);
  ExpectVectorNear(ClosestPoint(ray, {3, 1, 2, 0}), {0, 1, 2, 0}, 0.0f);

  const S_SHAPE_SPHERE sphere = MakeSphere({1, 1, 1, 0}, 2.0f);
  ExpectVectorNear(ClosestPoint(sphere, {1, 1, 1, 0}), {3, 1, 1, 0}, 0.0f);  // centre + (r, 0, 0)
  ExpectVectorNear(ClosestPoint(sphere, {1, 5, 1, 0}), {1, 3, 1, 0}, 1e-6f);
  ExpectVectorNear(ClosestPoint(sphere, {1, 1, 1.5f, 0}), {1, 1, 3, 0}, 1e-6f);
}

TEST(ShapeQueries, ClosestPointOfATriangle) {
  const S_SHAPE_TRIANGLE triangle =
      MakeTriangle({0, 0, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0});
  struct Case {
    Vector4 p, expected;
  };
  const Case cases[] = {
      {{0.5f, 0.5f, 3, 0}, {0.5f, 0.5f, 0, 0}},  // over the face
      {{1, -1, 1, 0}, {1, 0, 0, 0}},             // beside edge 0
      {{2, 2, 0, 0}, {1, 1, 0, 0}},              // beside edge 1
      {{-1, 1, 0, 0}, {0, 1, 0, 0}},             // beside edge 2
      {{3, -1, 0, 0}, {2, 0, 0, 0}},             // beyond vertex B
      {{-1, -1, 0, 0}, {0, 0, 0, 0}},            // beyond vertex A: edges 0 and 2 tie
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p.x);
    ExpectPointNear(ClosestPoint(triangle, c.p), c.expected, 1e-6f);
  }
}

TEST(ShapeQueries, ClosestPointOfAnOrientedBox) {
  const float s = 0.70710678f;
  const S_SHAPE_OBB box =
      MakeObb({0, 0, 5, 0}, {s, s, 0, 0}, {-s, s, 0, 0}, {0, 0, 1, 0}, {1, 1, 1, 0});
  ExpectPointNear(ClosestPoint(box, {5, 5, 5, 0}), {s, s, 5, 0}, 1e-5f);
  // From inside, the nearest face: local (0.5, 0, 0) is nearest the +axis 0 face.
  ExpectPointNear(ClosestPoint(box, {0.5f * s, 0.5f * s, 5, 0}), {s, s, 5, 0}, 1e-5f);
  EXPECT_EQ(ClosestPoint(box, {9, 9, 9, 0}).w, 0.0f);  // w of the centre
}

TEST(ShapeQueries, ClosestPointOfACapsule) {
  const S_SHAPE_CAPSULE capsule = MakeCapsule({0, 0, 0, 0}, {0, 1, 0, 0}, 2.0f, 0.5f);
  // On the axis: out to the side along the axis's unit perpendicular, (0, 0, -1) for +y.
  ExpectVectorNear(UnitPerpendicular({0, 1, 0, 0}), {0, 0, -1, 0}, 0.0f);
  ExpectPointNear(ClosestPoint(capsule, {0, 1, 0, 0}), {0, 1, -0.5f, 0}, 1e-6f);
  ExpectPointNear(ClosestPoint(capsule, {3, 1, 0, 0}), {0.5f, 1, 0, 0}, 1e-6f);
  ExpectPointNear(ClosestPoint(capsule, {0, 5, 0, 0}), {0, 2.5f, 0, 0}, 1e-6f);
}

TEST(ShapeQueries, UnitPerpendicularTable) {
  struct Case {
    Vector4 d, expected;
  };
  const Case cases[] = {
      {{0, 3, 4, 0}, {0, 0.8f, -0.6f, 0}}, {{3, 0, 4, 0}, {-0.8f, 0, 0.6f, 0}},
      {{3, 4, 0, 0}, {0.8f, -0.6f, 0, 0}}, {{1, 0, 0, 0}, {0, -1, 0, 0}},
      {{0, 0, 1, 0}, {-1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Vector4 r = UnitPerpendicular(c.d);
    ExpectVectorNear(r, c.expected, 1e-6f);
    EXPECT_NEAR(geom::Dot3(r, c.d), 0.0f, 1e-6f);
  }
}

TEST(ShapeQueries, ClosestPointOfACylinder) {
  const S_SHAPE_CYLINDER cylinder = MakeCylinder({0, 0, 0, 0}, {0, 1, 0, 0}, 2.0f, 0.5f);
  struct Case {
    Vector4 p, expected;
  };
  const Case cases[] = {
      // On the axis with the side nearer than either cap: straight out, perpendicular.
      {{0, 0, 0, 0}, {0, 0, -0.5f, 0}},
      // On the axis nearer a cap than the radius: the cap centre.
      {{0, 1.8f, 0, 0}, {0, 2, 0, 0}},
      {{0, -3, 0, 0}, {0, -2, 0, 0}},
      // Inside, nearer the side than the cap.
      {{0.3f, 0, 0, 0}, {0.5f, 0, 0, 0}},
      // Inside, nearer the cap face than the side.
      {{0.1f, 1.9f, 0, 0}, {0.1f, 2, 0, 0}},
      // Outside beside the side.
      {{3, 1, 0, 0}, {0.5f, 1, 0, 0}},
      // Beyond a cap within the radius: onto the cap face; past the rim: onto the rim.
      {{0.2f, 4, 0, 0}, {0.2f, 2, 0, 0}},
      {{3, 4, 0, 0}, {0.5f, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p.x * 100 + c.p.y);
    ExpectPointNear(ClosestPoint(cylinder, c.p), c.expected, 1e-6f);
  }
}

TEST(ShapeQueries, SupportPointsTable) {
  const S_SHAPE_AABB box = MakeAabb({1, 2, 3, 0}, {-1, -2, -3, 0});
  ExpectVectorNear(SupportPoint(box, {1, -1, 0, 0}), {1, -2, -3, 0}, 0.0f);  // 0 takes min
  const S_SHAPE_SEGMENT segment{{0, 0, 0, 0}, {1, 0, 0, 0}};
  ExpectVectorNear(SupportPoint(segment, {1, 5, 0, 0}), segment.p1, 0.0f);
  ExpectVectorNear(SupportPoint(segment, {0, 1, 0, 0}), segment.p0, 0.0f);
  const S_SHAPE_CAPSULE capsule = MakeCapsule({0, 0, 0, 0}, {0, 1, 0, 0}, 2.0f, 0.5f);
  ExpectPointNear(SupportPoint(capsule, {0.6f, 0.8f, 0, 0}), {0.3f, 2.4f, 0, 0}, 1e-6f);
  ExpectPointNear(SupportPoint(capsule, {0, -1, 0, 0}), {0, -2.5f, 0, 0}, 1e-6f);
  const S_SHAPE_SPHERE sphere = MakeSphere({1, 0, 0, 0}, 2.0f);
  ExpectPointNear(SupportPoint(sphere, {0, 0, 1, 0}), {1, 0, 2, 0}, 0.0f);

  const S_SHAPE_CYLINDER cylinder = MakeCylinder({0, 0, 0, 0}, {0, 1, 0, 0}, 2.0f, 0.5f);
  ExpectPointNear(SupportPoint(cylinder, {0.6f, 0.8f, 0, 0}), {0.5f, 2, 0, 0}, 1e-6f);
  ExpectPointNear(SupportPoint(cylinder, {0.6f, -0.8f, 0, 0}), {0.5f, -2, 0, 0}, 1e-6f);
  ExpectPointNear(SupportPoint(cylinder, {0, 1, 0, 0}), {0, 2, 0, 0}, 0.0f);  // cap centre
  ExpectPointNear(SupportPoint(cylinder, {0, -1, 0, 0}), {0, -2, 0, 0}, 0.0f);

  S_SHAPE_TRIANGLE triangle{};
  triangle.vertices[0] = {1, 0, 0, 0};
  triangle.vertices[1] = {1, 1, 0, 0};
  triangle.vertices[2] = {0, 1, 0, 0};
  EXPECT_EQ(SupportVertexIndex(triangle, {1, 0, 0, 0}), 0);  // A and B tie: A
  EXPECT_EQ(SupportVertexIndex(triangle, {0, 1, 0, 0}), 2);  // B and C tie: C
  EXPECT_EQ(SupportVertexIndex(triangle, {1, 1, 0, 0}), 1);
  ExpectVectorNear(SupportPoint(triangle, {1, 1, 0, 0}), triangle.vertices[1], 0.0f);
}

TEST(ShapeQueries, SupportPointsAreTheFarthestPointsOfRandomDirections) {
  const S_SHAPE_OBB box = MakeObbFromQuaternion(
      {1, 2, 3, 0}, NormalizeQuaternion({0.3f, -0.2f, 0.5f, 0.8f}), {1, 0.5f, 2, 0});
  const S_SHAPE_CYLINDER cylinder =
      MakeCylinder({-1, 0, 2, 0}, geom::Normalize3({1, 2, 2, 0}), 1.5f, 0.75f);
  QueryTestRandom random;
  for (int i = 0; i < 200; ++i) {
    const Vector4 d = random.Direction();
    float best = -1e30f;
    for (int corner = 0; corner < 8; ++corner) {
      const Vector4 local{(corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                          (corner & 4) ? 1.0f : -1.0f, 0.0f};
      const Vector4 p =
          ObbPointToWorld(box, {local.x * box.halfExtents.x, local.y * box.halfExtents.y,
                                local.z * box.halfExtents.z, 0.0f});
      best = std::max(best, geom::Dot3(p, d));
    }
    EXPECT_NEAR(geom::Dot3(SupportPoint(box, d), d), best, 1e-4f);

    // The cylinder's support lies on a rim and no sampled rim point reaches farther.
    const Vector4 s = SupportPoint(cylinder, d);
    const Vector4 offset = geom::Sub(s, cylinder.centre);
    const float along = geom::Dot3(offset, cylinder.axis);
    EXPECT_NEAR(std::fabs(along), cylinder.halfLength, 1e-5f);
    EXPECT_NEAR(geom::Length3(geom::AddScaled(offset, cylinder.axis, -along)), cylinder.radius,
                1e-5f);
    const Vector4 u = UnitPerpendicular(cylinder.axis);
    const Vector4 v = geom::Cross3(cylinder.axis, u);
    for (int k = 0; k < 64; ++k) {
      const float angle = static_cast<float>(k) * 0.09817477f;
      for (const float end : {-1.0f, 1.0f}) {
        Vector4 rim = geom::AddScaled(cylinder.centre, cylinder.axis, end * cylinder.halfLength);
        rim = geom::AddScaled(rim, u, cylinder.radius * std::cos(angle));
        rim = geom::AddScaled(rim, v, cylinder.radius * std::sin(angle));
        EXPECT_LE(geom::Dot3(rim, d), geom::Dot3(s, d) + 1e-4f);
      }
    }
  }
}

TEST(ShapeQueries, ClosestPointsFromOutsideAreNoFartherThanAnySampledSurfacePoint) {
  const S_SHAPE_OBB box = MakeObbFromQuaternion(
      {0.5f, -1, 2, 0}, NormalizeQuaternion({-0.4f, 0.1f, 0.3f, 0.85f}), {1.5f, 0.5f, 1, 0});
  const S_SHAPE_CAPSULE capsule =
      MakeCapsule({1, 1, -1, 0}, geom::Normalize3({2, -1, 2, 0}), 1.25f, 0.5f);
  QueryTestRandom random;
  for (int i = 0; i < 100; ++i) {
    const Vector4 p = geom::AddScaled(box.centre, random.Direction(), 6.0f);
    const Vector4 q = ClosestPoint(box, p);
    const float best = geom::LengthSq3(geom::Sub(q, p));
    // Points on the box's surface: each face on a grid.
    for (int face = 0; face < 6; ++face) {
      const int k = face / 2;
      for (int a = -4; a <= 4; ++a) {
        for (int b = -4; b <= 4; ++b) {
          Vector4 local{};
          geom::Component(local, k) = (face % 2 == 0 ? 1.0f : -1.0f);
          geom::Component(local, (k + 1) % 3) = static_cast<float>(a) / 4.0f;
          geom::Component(local, (k + 2) % 3) = static_cast<float>(b) / 4.0f;
          const Vector4 scaled{local.x * box.halfExtents.x, local.y * box.halfExtents.y,
                               local.z * box.halfExtents.z, 0.0f};
          const Vector4 s = ObbPointToWorld(box, scaled);
          EXPECT_LE(best, geom::LengthSq3(geom::Sub(s, p)) + 1e-4f);
        }
      }
    }

    const Vector4 r = geom::AddScaled(capsule.centre, random.Direction(), 4.0f);
    const Vector4 c = ClosestPoint(capsule, r);
    // On the surface: one radius from the axis segment.
    const Vector4 onAxis = ClosestPoint(AxisSegment(capsule), c);
    EXPECT_NEAR(geom::Length3(geom::Sub(c, onAxis)), capsule.radius, 1e-5f);
    // And as near as the surface gets: the distance to the axis less the radius.
    const float toAxis = geom::Length3(geom::Sub(r, ClosestPoint(AxisSegment(capsule), r)));
    EXPECT_NEAR(geom::Length3(geom::Sub(c, r)), toAxis - capsule.radius, 1e-5f);
  }
}

TEST(ShapeQueries, BoxFacesFacingADirection) {
  const S_SHAPE_AABB box = MakeAabb({1, 2, 3, 0}, {-1, -2, -3, 0});
  S_SUPPORT_FEATURE top = ContactFeature(box, {0.1f, 0.2f, 0.9f, 0});
  ASSERT_EQ(top.count, 4);
  // Corners by (i, j) = (y, x): (min, min), (max, min), (max, max), (min, max), at max z.
  ExpectPointNear(top.points[0], {-1, -2, 3, 0}, 0.0f);
  ExpectPointNear(top.points[1], {-1, 2, 3, 0}, 0.0f);
  ExpectPointNear(top.points[2], {1, 2, 3, 0}, 0.0f);
  ExpectPointNear(top.points[3], {1, -2, 3, 0}, 0.0f);
  S_SUPPORT_FEATURE left = ContactFeature(box, {-0.9f, 0.2f, 0.1f, 0});
  // Axis 0 by (y, z), at min x.
  ExpectPointNear(left.points[1], {-1, 2, -3, 0}, 0.0f);
  ExpectPointNear(left.points[3], {-1, -2, 3, 0}, 0.0f);
  // A tie between axes keeps the earlier one.
  S_SUPPORT_FEATURE tie = ContactFeature(box, {0, 0.5f, -0.5f, 0});
  ExpectPointNear(tie.points[0], {-1, 2, -3, 0}, 0.0f);
  ExpectPointNear(tie.points[2], {1, 2, 3, 0}, 0.0f);  // (x, z) = (max, max) at max y

  const S_SHAPE_OBB obb =
      MakeObb({0, 0, 0, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 0});
  S_SUPPORT_FEATURE face = ContactFeature(obb, {0, -1, 0, 0});  // the -axis 0 face
  ASSERT_EQ(face.count, 4);
  // f = (0, -1, 0), then f +- 2·axis 1 +- 3·axis 2.
  ExpectPointNear(face.points[0], {-2, -1, 3, 0}, 1e-6f);
  ExpectPointNear(face.points[1], {-2, -1, -3, 0}, 1e-6f);
  ExpectPointNear(face.points[2], {2, -1, -3, 0}, 1e-6f);
  ExpectPointNear(face.points[3], {2, -1, 3, 0}, 1e-6f);
}

TEST(ShapeQueries, EdgeAndVertexFeatures) {
  const S_SHAPE_SEGMENT segment{{0, 0, 0, 0}, {0, 3, 0, 0}};
  S_SUPPORT_FEATURE across = ContactFeature(segment, {1, 0, 0, 0});
  EXPECT_EQ(across.count, 2);  // exactly perpendicular: the whole edge
  ExpectVectorNear(across.points[1], segment.p1, 0.0f);
  S_SUPPORT_FEATURE end = ContactFeature(segment, {1, -0.01f, 0, 0});
  EXPECT_EQ(end.count, 1);
  ExpectVectorNear(end.points[0], segment.p0, 0.0f);

  S_SUPPORT_FEATURE ball = ContactFeature(MakeSphere({0, 0, 0, 0}, 2.0f), {0, 1, 0, 0});
  EXPECT_EQ(ball.count, 1);
  ExpectPointNear(ball.points[0], {0, 2, 0, 0}, 0.0f);

  // A capsule with h = r: the side edge only while |m| < 0.034899 / 2.
  const S_SHAPE_CAPSULE capsule = MakeCapsule({0, 0, 0, 0}, {0, 1, 0, 0}, 1.0f, 1.0f);
  struct Case {
    float m;
    int count;
  };
  const Case cases[] = {{0.0f, 2}, {0.0174f, 2}, {-0.0174f, 2}, {0.0175f, 1}, {-0.5f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m);
    const Vector4 d{std::sqrt(1.0f - c.m * c.m), c.m, 0, 0};
    const S_SUPPORT_FEATURE f = ContactFeature(capsule, d);
    EXPECT_EQ(f.count, c.count);
    if (c.count == 2) {
      ExpectPointNear(f.points[0], {1, -1, 0, 0}, 1e-5f);
      ExpectPointNear(f.points[1], {1, 1, 0, 0}, 1e-5f);
    } else {
      const float sigma = c.m > 0 ? 1.0f : -1.0f;
      ExpectPointNear(f.points[0], {d.x, sigma + d.y, 0, 0}, 1e-6f);
    }
  }
  const S_SHAPE_CYLINDER cylinder = MakeCylinder({0, 0, 0, 0}, {0, 1, 0, 0}, 1.0f, 1.0f);
  EXPECT_EQ(ContactFeature(cylinder, {0, 0, 1, 0}).count, 2);
  const S_SUPPORT_FEATURE rim = ContactFeature(cylinder, {0.6f, 0.8f, 0, 0});
  EXPECT_EQ(rim.count, 1);
  ExpectPointNear(rim.points[0], {1, 1, 0, 0}, 1e-6f);
}

}  // namespace
}  // namespace obgl
