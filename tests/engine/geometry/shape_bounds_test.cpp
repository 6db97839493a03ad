/*
 * Checks the boxes built around shapes, point containment, and the validity tests for triangles
 * and oriented boxes. Shapes come mostly from the Make functions, which matters because MakeAabb
 * already separates equal sides by kShapeEpsilon before a containment test adds its own margin.
 * Probe points sit just inside and just outside a limit, so together they bracket the tolerance in
 * use. Widening or narrowing an epsilon, or making a strict comparison inclusive, can therefore
 * turn a row over.
 */
#include "engine/geometry/shape_bounds.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/geometry/shape_transforms.h"
#include "tests/engine/geometry/geometry_test_support.h"

namespace obgl {
namespace {

using testing::ExpectPointNear;

// Sine and cosine of an eighth turn, which keeps the tilted box axes at unit length.
constexpr float kBoundsSqrtHalf = 0.70710678f;

TEST(ShapeBounds, BoxesOfEachShape) {
  const S_SHAPE_AABB sphere = ShapeBounds(MakeSphere({1, 2, 3, 0}, 2.0f));
  ExpectPointNear(sphere.max, {3, 4, 5, 0}, 0.0f);
  ExpectPointNear(sphere.min, {-1, 0, 1, 0}, 0.0f);

  // A capsule tilted in the xy plane: the ends at +-(0.6, 0.8)·2, grown by the radius.
  const S_SHAPE_AABB capsule = ShapeBounds(MakeCapsule({0, 0, 0, 0}, {0.6f, 0.8f, 0, 0}, 2, 1));
  // x is 0.6·2 + 1 = 2.2 and y is 0.8·2 + 1 = 2.6. The axis has no z part, so z is the radius
  // alone.
  ExpectPointNear(capsule.max, {2.2f, 2.6f, 1, 0}, 1e-6f);
  ExpectPointNear(capsule.min, {-2.2f, -2.6f, -1, 0}, 1e-6f);

  // A unit cube turned an eighth about z reaches sqrt(2) along x and y.
  const S_SHAPE_OBB box =
      MakeObb({0, 0, 0, 0}, {kBoundsSqrtHalf, kBoundsSqrtHalf, 0, 0},
              {-kBoundsSqrtHalf, kBoundsSqrtHalf, 0, 0}, {0, 0, 1, 0}, {1, 1, 1, 0});
  const S_SHAPE_AABB turned = ShapeBounds(box);
  // Along world x the half extents add up through the absolute axis components: 0.7071·1 +
  // 0.7071·1 = 1.4142.
  ExpectPointNear(turned.max, {1.4142135f, 1.4142135f, 1, 0}, 1e-5f);
  ExpectPointNear(turned.min, {-1.4142135f, -1.4142135f, -1, 0}, 1e-5f);

  const S_SHAPE_AABB cylinder = ShapeBounds(MakeCylinder({0, 5, 0, 0}, {0, 1, 0, 0}, 2.0f, 0.5f));
  // The radius counts only across the axis, so y stops at 5 + 2 = 7, where a capsule of the same
  // size would reach 7.5.
  ExpectPointNear(cylinder.max, {0.5f, 7, 0.5f, 0}, 1e-6f);
  ExpectPointNear(cylinder.min, {-0.5f, 3, -0.5f, 0}, 1e-6f);

  S_SHAPE_TRIANGLE triangle{};
  triangle.vertices[0] = {1, 1, 1, 7};
  triangle.vertices[1] = {-2, 4, 0, 0};
  triangle.vertices[2] = {3, 0, 2, 0};
  // The components are taken separately, so a corner of the box need not be a vertex: max x and z
  // come from C, max y from B.
  const S_SHAPE_AABB flat = ShapeBounds(triangle);
  ExpectPointNear(flat.max, {3, 4, 2, 0}, 0.0f);
  ExpectPointNear(flat.min, {-2, 0, 0, 0}, 0.0f);
  EXPECT_EQ(flat.max.w, 7.0f);  // w comes from vertex A
}

TEST(ShapeBounds, NormalizingSwapsCornersAndSeparatesEqualSides) {
  // x and y are given in opposite orders, so one of them has to be swapped whichever corner comes
  // first. z is equal in both, and there min drops by epsilon while max stays.
  const S_SHAPE_AABB box = NormalizeBox({{0, 5, 2, 0}, {1, -5, 2, 0}});
  ExpectPointNear(box.max, {1, 5, 2, 0}, 0.0f);
  ExpectPointNear(box.min, {0, -5, 2.0f - kShapeEpsilon, 0}, 0.0f);
}

TEST(ShapeBounds, BoxContainmentIsEpsilonWideAndStrict) {
  const S_SHAPE_AABB box = MakeAabb({1, 1, 1, 0}, {-1, -1, -1, 0});
  struct Case {
    Vector4 p;
    bool inside;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, true},         {{1, 0, 0, 0}, true},  // on a face
      {{-1, -1, -1, 0}, true},      {{1.001f, 0, 0, 0}, true}, {{1.0013f, 0, 0, 0}, false},
      {{0, -1.0013f, 0, 0}, false}, {{0, 0, 2, 0}, false},
  };
  // On the max x face 1.001 passes and 1.0013 fails, so the margin lies between those two
  // excesses.
  for (const Case& c : cases) {
    EXPECT_EQ(ContainsPoint(box, c.p), c.inside) << c.p.x << "," << c.p.y << "," << c.p.z;
  }
  // Only the named component is compared: y = 0 is within the box, x = 5 is not.
  EXPECT_TRUE(ContainsOnAxis(box, {5, 0, 0, 0}, 1));
  EXPECT_FALSE(ContainsOnAxis(box, {5, 0, 0, 0}, 0));

  // A box flat in y is made epsilon thick, so a point on it is inside.
  const S_SHAPE_AABB flat = MakeAabb({1, 0, 1, 0}, {0, 0, 0, 0});
  // Two margins add up below the plane: MakeAabb puts min.y at -epsilon and the test allows
  // another epsilon, so -0.002 is still inside. Above the plane there is only the margin of the
  // test.
  EXPECT_TRUE(ContainsPoint(flat, {0.5f, 0, 0.5f, 0}));
  EXPECT_TRUE(ContainsPoint(flat, {0.5f, -0.002f, 0.5f, 0}));
  EXPECT_FALSE(ContainsPoint(flat, {0.5f, -0.0025f, 0.5f, 0}));
}

TEST(ShapeBounds, OrientedBoxContainment) {
  // The box is turned an eighth about z and has no thickness in z. The offset from the centre is
  // measured along the box's axes: (0, 1.4142) gives 1 on both axes 0 and 1, exactly a corner,
  // while (1.42, 0) gives about 1.0041 on axis 0, which is past the margin.
  const S_SHAPE_OBB box =
      MakeObb({1, 1, 1, 0}, {kBoundsSqrtHalf, kBoundsSqrtHalf, 0, 0},
              {-kBoundsSqrtHalf, kBoundsSqrtHalf, 0, 0}, {0, 0, 1, 0}, {1, 1, 0, 0});
  struct Case {
    Vector4 p;
    bool inside;
  };
  // Local (a, b) maps to the world as centre + a·axis 0 + b·axis 1.
  const Case cases[] = {
      {{1, 1, 1, 0}, true},
      {{1, 1 + 1.4142f, 1, 0}, true},  // a corner of the turned square (local (1, 1))
      {{1 + 1.42f, 1, 1, 0}, false},
      // A zero half extent: the slab is (-2 epsilon, epsilon) thick.
      {{1, 1, 1.001f, 0}, true},
      {{1, 1, 1.0013f, 0}, false},
      {{1, 1, 1 - 0.0023f, 0}, true},
      {{1, 1, 1 - 0.0025f, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContainsPoint(box, c.p), c.inside) << c.p.x << "," << c.p.y << "," << c.p.z;
  }
}

TEST(ShapeBounds, RoundShapeContainment) {
  const S_SHAPE_SPHERE sphere = MakeSphere({0, 0, 0, 0}, 2.0f);
  // The surface belongs to the sphere, but there is no epsilon margin: an excess of 0.001 is
  // refused here, though a box face accepts it.
  EXPECT_TRUE(ContainsPoint(sphere, {0, 2, 0, 0}));
  EXPECT_FALSE(ContainsPoint(sphere, {0, 2.001f, 0, 0}));

  // Both shapes share centre, axis, half length and radius, so they differ only beyond the ends at
  // y = ±2. There the capsule measures from the end point: (0.6, 2.6) is sqrt(0.36 + 0.36) = 0.85
  // away and inside, (0.8, 2.8) is 1.13 away and outside.
  const S_SHAPE_CAPSULE capsule = MakeCapsule({0, 0, 0, 0}, {0, 1, 0, 0}, 2.0f, 1.0f);
  const S_SHAPE_CYLINDER cylinder = MakeCylinder({0, 0, 0, 0}, {0, 1, 0, 0}, 2.0f, 1.0f);
  struct Case {
    Vector4 p;
    bool inCapsule, inCylinder;
  };
  const Case cases[] = {
      {{1, 0, 0, 0}, true, true},      // on the side
      {{1, 2, 0, 0}, true, true},      // on the rim
      {{0, 2.9f, 0, 0}, true, false},  // in the end sphere only
      {{0.6f, 2.6f, 0, 0}, true, false}, {{0.8f, 2.8f, 0, 0}, false, false},
      {{1.01f, 0, 0, 0}, false, false},  {{0, -2, 0, 0}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p.y);
    EXPECT_EQ(ContainsPoint(capsule, c.p), c.inCapsule);
    EXPECT_EQ(ContainsPoint(cylinder, c.p), c.inCylinder);
  }
}

TEST(ShapeBounds, TriangleContainmentAndFront) {
  // The flag adds a distance test against the plane to the edge tests. A height of 0.001 is within
  // its tolerance and 0.5 is not, whereas without the flag the triangle acts as an endless prism
  // along its normal. The long edge is x + y = 2, so (1.1, 1.1) fails either way.
  const S_SHAPE_TRIANGLE triangle =
      MakeTriangle({0, 0, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0});
  struct Case {
    Vector4 p;
    bool withPlane, withoutPlane;
  };
  const Case cases[] = {
      {{0.5f, 0.5f, 0, 0}, true, true},
      {{1, 0, 0, 0}, true, true},  // on an edge
      {{1, 1, 0, 0}, true, true},  // on the long edge
      {{0, 0, 0, 0}, true, true},  // a vertex
      {{0.5f, 0.5f, 0.001f, 0}, true, true},
      {{0.5f, 0.5f, 0.5f, 0}, false, true},  // above: only the edge test passes
      {{1.1f, 1.1f, 0, 0}, false, false},
      {{-0.01f, 0.5f, 0, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p.x);
    EXPECT_EQ(ContainsPoint(triangle, c.p, true), c.withPlane);
    EXPECT_EQ(ContainsPoint(triangle, c.p, false), c.withoutPlane);
  }
  EXPECT_TRUE(IsInFrontOf(triangle, {0, 0, 0.1f, 0}));
  // A point in the plane itself is not in front.
  EXPECT_FALSE(IsInFrontOf(triangle, {0, 0, 0, 0}));
}

TEST(ShapeBounds, ValidityOfTrianglesAndBoxes) {
  // The same good normal is passed in all of these calls, so the rejected ones fail because of
  // their vertices.
  EXPECT_TRUE(IsValid(MakeTriangle({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0})));
  // Collinear and coincident vertices have no plane.
  EXPECT_FALSE(IsValid(MakeTriangle({0, 0, 0, 0}, {1, 1, 1, 0}, {2, 2, 2, 0}, {0, 0, 1, 0})));
  EXPECT_FALSE(IsValid(MakeTriangle({1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}, {0, 0, 1, 0})));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(IsValid(MakeTriangle({nan, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0})));

  struct Case {
    Vector4 axis0, axis1;
    Vector4 halfExtents;
    bool valid;
  };
  // Axis 2 stays (0, 0, 1) throughout. The rows first vary the length of axis 0, then tilt axis 1
  // towards axis 0 while keeping it at unit length, so that only the dot product of 0.0011 or
  // 0.0013 decides, and last try half extents that are not positive.
  const Case cases[] = {
      {{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 1, 0}, true},
      {{0.999f, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 1, 0}, true},
      {{0.998f, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 1, 0}, false},
      {{1.0011f, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 1, 0}, true},
      {{1.0013f, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 1, 0}, false},
      {{1, 0, 0, 0}, {0.0011f, 0.9999994f, 0, 0}, {1, 1, 1, 0}, true},
      {{1, 0, 0, 0}, {0.0013f, 0.9999992f, 0, 0}, {1, 1, 1, 0}, false},  // not orthogonal
      {{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 1, 0}, false},                 // flat
      {{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, -1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis0.x);
    EXPECT_EQ(IsValid(MakeObb({0, 0, 0, 0}, c.axis0, c.axis1, {0, 0, 1, 0}, c.halfExtents)),
              c.valid);
  }
}

}  // namespace
}  // namespace obgl
