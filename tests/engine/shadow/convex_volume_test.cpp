// Convex volumes: their builders, the plane mask that opens them, and the clipping that
// intersects two of them into at most 48 points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/shadow/convex_volume.h"
#include "fixtures/shadow/shadow_scene.h"

namespace obgl::testing {
namespace {

using fixtures::shadow::AxisBox;
using fixtures::shadow::CSceneRandom;
using fixtures::shadow::TurnedBox;

bool VolumeTestSame(const Vector4& a, const Vector4& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
         std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance;
}

// Whether p lies inside every enabled plane of v, within a rounding tolerance that grows with
// the point's distance from the origin (rays reach far out).
bool VolumeTestInside(const S_CONVEX_VOLUME& v, const Vector4& p) {
  const float size = std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z);
  const float tolerance = 1e-5f * (1.0f + size);
  for (int j = 0; j < 6; ++j) {
    if (((v.planeMask >> j) & 1u) && PlaneDot(v.planes[j], p) < -tolerance) return false;
  }
  return true;
}

S_CONVEX_VOLUME VolumeTestUnitBox() {
  S_CONVEX_VOLUME v;
  v.BuildFromBoxMatrix(AxisBox({0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.0f}));
  return v;
}

// A frustum from the origin along +z, tangents 1, depths 1 to 2.
S_CONVEX_VOLUME VolumeTestFrustum() {
  S_CONVEX_VOLUME v;
  v.BuildFromFrustum({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f},
                     {1.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 2.0f, 1.0f, 1.0f);
  return v;
}

TEST(ConvexVolume, TwoIdenticalClosedBoxesGiveTheirSixteenCornersInterleaved) {
  const S_CONVEX_VOLUME a = VolumeTestUnitBox();
  const S_CONVEX_VOLUME b = VolumeTestUnitBox();
  S_CORNER_CODES codesA(a);
  S_CORNER_CODES codesB(b);
  ClassifyVolumeCorners(&codesA, &codesB);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(codesA.codes[i], 63u);
    EXPECT_EQ(codesB.codes[i], 63u);
  }
  S_POINT_LIST points;
  IntersectVolumes(&points, a, b);
  ASSERT_EQ(points.count, 16u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(VolumeTestSame(points.points[2 * i], a.corners[i], 0.0f)) << i;
    EXPECT_TRUE(VolumeTestSame(points.points[2 * i + 1], b.corners[i], 0.0f)) << i;
  }
  IntersectClosedVolumes(&points, a, b);
  EXPECT_EQ(points.count, 16u);
}

TEST(ConvexVolume, ABoxWhollyOutsideAnotherGivesNothing) {
  S_CONVEX_VOLUME far;
  far.BuildFromBoxMatrix(AxisBox({5.0f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.0f}));
  S_POINT_LIST points;
  points.count = 7;  // filling resets the count
  IntersectVolumes(&points, VolumeTestUnitBox(), far);
  EXPECT_EQ(points.count, 0u);
  IntersectClosedVolumes(&points, VolumeTestUnitBox(), far);
  EXPECT_EQ(points.count, 0u);
}

TEST(ConvexVolume, ABoxInsideAnotherGivesItsEightCorners) {
  S_CONVEX_VOLUME small;
  small.BuildFromBoxMatrix(AxisBox({0.5f, 0.5f, 0.5f, 1.0f}, {0.1f, 0.1f, 0.1f, 0.0f}));
  S_POINT_LIST points;
  IntersectVolumes(&points, VolumeTestUnitBox(), small);
  ASSERT_EQ(points.count, 8u);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(VolumeTestSame(points.points[i], small.corners[i], 0.0f));
}

TEST(ConvexVolume, OverlappingBoxesGiveTheCornersOfTheirOverlap) {
  S_CONVEX_VOLUME shifted;
  shifted.BuildFromBoxMatrix(AxisBox({1.0f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.25f, 0.25f, 0.0f}));
  S_POINT_LIST points;
  IntersectVolumes(&points, VolumeTestUnitBox(), shifted);
  ASSERT_GT(points.count, 0u);
  S_AABB bounds;
  bounds.AddPoint(points.points, points.count);
  EXPECT_NEAR(bounds.min.x, 0.5f, 1e-6f);
  EXPECT_NEAR(bounds.max.x, 1.0f, 1e-6f);
  EXPECT_NEAR(bounds.min.y, 0.25f, 1e-6f);
  EXPECT_NEAR(bounds.max.z, 0.75f, 1e-6f);
  for (uint32_t i = 0; i < points.count; ++i) {
    EXPECT_TRUE(VolumeTestInside(VolumeTestUnitBox(), points.points[i]));
    EXPECT_TRUE(VolumeTestInside(shifted, points.points[i]));
  }
}

TEST(ConvexVolume, PlaneMasksRemoveCornersAndEdges) {
  struct Case {
    uint32_t planeMask;
    uint32_t cornerMask;
    uint32_t edgeMask;
  };
  const auto edges = [](std::initializer_list<int> list) {
    uint32_t mask = 0;
    for (int e : list) mask |= 1u << e;
    return mask;
  };
  const Case cases[] = {
      {63, 0xFF, 4095},
      {31, 0x55, edges({0, 1, 2, 4, 5, 6, 8, 10})},  // far plane removed
      {55, 0x33, 4095u & ~edges({1, 5, 10, 11})},    // y-max removed
      {62, 0xF0, 4095u & ~edges({0, 1, 2, 3})},      // x-min removed
      {0, 0x00, 0},
  };
  for (const Case& c : cases) {
    S_CONVEX_VOLUME v = VolumeTestFrustum();
    v.SetPlaneMask(c.planeMask);
    EXPECT_EQ(v.planeMask, c.planeMask);
    EXPECT_EQ(v.cornerMask, c.cornerMask) << c.planeMask;
    EXPECT_EQ(v.edgeMask, c.edgeMask) << c.planeMask;
  }
}

TEST(ConvexVolume, TheFrustumBuilderPutsEvenCornersOnTheNearPlaneAndItsPlanesInwards) {
  const S_CONVEX_VOLUME v = VolumeTestFrustum();
  EXPECT_TRUE(VolumeTestSame(v.corners[0], {-1.0f, -1.0f, 1.0f, 1.0f}, 1e-6f));
  EXPECT_TRUE(VolumeTestSame(v.corners[7], {2.0f, 2.0f, 2.0f, 1.0f}, 1e-6f));
  EXPECT_TRUE(VolumeTestSame(v.corners[5], {2.0f, -2.0f, 2.0f, 1.0f}, 1e-6f));
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 6; ++j) EXPECT_GE(PlaneDot(v.planes[j], v.corners[i]), -1e-6f);
  }
  const Vector4 centre{0.0f, 0.0f, 1.5f, 1.0f};
  for (int j = 0; j < 6; ++j) EXPECT_GT(PlaneDot(v.planes[j], centre), 0.0f) << j;
  EXPECT_TRUE(VolumeTestSame(v.planes[4], {0.0f, 0.0f, 1.0f, -1.0f}, 1e-6f));
  EXPECT_TRUE(VolumeTestSame(v.planes[5], {0.0f, 0.0f, -1.0f, 2.0f}, 1e-6f));
  // x-min: normalise((0, 0, 1) + (1, 0, 0)) through the eye.
  EXPECT_TRUE(VolumeTestSame(v.planes[0], {0.70710677f, 0.0f, 0.70710677f, 0.0f}, 1e-6f));

  S_BASIS basis;
  basis.BuildFromDirection({0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f},
                           {0.0f, 0.0f, 0.0f, 1.0f});
  S_CONVEX_VOLUME fromBasis;
  fromBasis.BuildFromBasis(basis, S_FRUSTUM_PARAM{1.0f, 1.0f, 1.0f, 2.0f});
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(VolumeTestSame(fromBasis.corners[i], v.corners[i], 0.0f));
}

TEST(ConvexVolume, TheAxisAlignedAndTheBoxMatrixBuildersAgree) {
  S_CONVEX_VOLUME fromAabb;
  fromAabb.BuildFromAabb({0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
  const S_CONVEX_VOLUME fromMatrix = VolumeTestUnitBox();
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(VolumeTestSame(fromAabb.corners[i], fromMatrix.corners[i], 1e-6f));
  }
  for (int j = 0; j < 6; ++j) {
    EXPECT_TRUE(VolumeTestSame(fromAabb.planes[j], fromMatrix.planes[j], 1e-6f)) << j;
  }
  const Matrix44 scale = AxisBox({0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 2.0f, 2.0f, 0.0f});
  const Matrix44 box = TurnedBox({1.0f, 2.0f, 3.0f, 1.0f}, {1.0f, 2.0f, 0.5f, 0.0f}, 0.4f);
  S_CONVEX_VOLUME product;
  product.BuildFromMatrixProduct(box, scale);
  S_CONVEX_VOLUME direct;
  direct.BuildFromBoxMatrix(MatrixProduct(box, scale));
  for (int i = 0; i < 8; ++i)
    EXPECT_TRUE(VolumeTestSame(product.corners[i], direct.corners[i], 0.0f));
}

TEST(ConvexVolume, ABoxSeenThroughAProjectionMovesItsCornersAndPlanes) {
  Matrix44 move = IdentityMatrix44();
  move.m[3][0] = 10.0f;
  Matrix44 planes = IdentityMatrix44();  // inverse transpose of the translation
  planes.m[0][3] = -10.0f;
  S_CONVEX_VOLUME v;
  v.BuildFromProjectedAabb({0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, move, planes);
  EXPECT_TRUE(VolumeTestSame(v.corners[7], {11.0f, 1.0f, 1.0f, 1.0f}, 0.0f));
  EXPECT_TRUE(VolumeTestInside(v, {10.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_FALSE(VolumeTestInside(v, {0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_TRUE(VolumeTestSame(v.planes[0], {1.0f, 0.0f, 0.0f, -10.0f}, 0.0f));
}

TEST(ConvexVolume, AnOpenFrustumsDepthEdgesActAsRaysBeyondItsFarCorners) {
  S_CONVEX_VOLUME beyond;  // a box past the far plane, inside the frustum's side planes
  beyond.BuildFromBoxMatrix(AxisBox({0.0f, 0.0f, 4.0f, 1.0f}, {10.0f, 10.0f, 0.5f, 0.0f}));
  S_CONVEX_VOLUME closed = VolumeTestFrustum();
  S_POINT_LIST points;
  IntersectVolumes(&points, closed, beyond);
  EXPECT_EQ(points.count, 0u);

  S_CONVEX_VOLUME open = VolumeTestFrustum();
  open.SetPlaneMask(31);
  IntersectVolumes(&points, open, beyond);
  ASSERT_GT(points.count, 0u);
  S_AABB bounds;
  bounds.AddPoint(points.points, points.count);
  // The rays through the far corners meet the box's faces at z 3.5 and 4.5.
  EXPECT_NEAR(bounds.min.z, 3.5f, 1e-5f);
  EXPECT_NEAR(bounds.max.z, 4.5f, 1e-5f);
  EXPECT_NEAR(bounds.max.x, 4.5f, 1e-5f);
  EXPECT_NEAR(bounds.min.y, -4.5f, 1e-5f);
  // The closed form ignores the mask.
  IntersectClosedVolumes(&points, open, beyond);
  EXPECT_EQ(points.count, 0u);
}

TEST(ConvexVolume, AnEdgeLyingInAPlaneGivesNoPoint) {
  const S_CONVEX_VOLUME a = VolumeTestUnitBox();
  S_CONVEX_VOLUME b;  // shares the face x = 1 with a
  b.BuildFromBoxMatrix(AxisBox({1.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.0f}));
  S_CORNER_CODES codesA(a);
  S_CORNER_CODES codesB(b);
  ClassifyVolumeCorners(&codesA, &codesB);
  // Edge 4 of a (corners 4, 5) lies in b's plane 0 (x-min at 1): both distances 0.
  EXPECT_EQ(codesA.Distance(4, 0), 0.0f);
  EXPECT_EQ(codesA.Distance(5, 0), 0.0f);
  Vector4 p{};
  EXPECT_FALSE(codesA.ClipEdge(4, codesB, 0, &p));
}

TEST(ConvexVolume, HalfEdgesRunAwayFromOrReachAPlane) {
  // The ray from corner 0 (z 1) through corner 1 (z 2) of the open frustum, against planes of
  // a box: z <= 3 lies ahead and is reached beyond the far corner; z >= 0.5 falls behind.
  S_CONVEX_VOLUME open = VolumeTestFrustum();
  open.SetPlaneMask(31);
  struct Case {
    float boxMinZ;
    float boxMaxZ;
    int plane;
    bool point;
    float z;
  };
  const Case cases[] = {
      {0.5f, 3.0f, 5, true, 3.0f},   // same side, far end nearer: extrapolated to z 3
      {0.5f, 3.0f, 4, false, 0.0f},  // same side, far end farther from z 0.5: runs away
      {1.5f, 3.0f, 4, true, 1.5f},   // ends on either side: the crossing at z 1.5
  };
  for (const Case& c : cases) {
    S_CONVEX_VOLUME box;
    box.BuildFromAabb({-10.0f, -10.0f, c.boxMinZ, 1.0f}, {10.0f, 10.0f, c.boxMaxZ, 1.0f});
    S_CORNER_CODES codesOpen(open);
    S_CORNER_CODES codesBox(box);
    ClassifyVolumeCorners(&codesOpen, &codesBox);
    Vector4 p{};
    ASSERT_EQ(codesOpen.ClipHalfEdge(0, 1, codesBox, c.plane, &p), c.point) << c.plane;
    if (c.point) EXPECT_NEAR(p.z, c.z, 1e-5f);
    // Through the edge table: edge 0 joins real corner 0 and the removed corner 1.
    Vector4 viaEdge{};
    EXPECT_EQ(codesOpen.ClipEdge(0, codesBox, c.plane, &viaEdge), c.point);
  }
}

TEST(ConvexVolume, InsideOtherPlanesSkipsTheGivenPlaneAndDisabledOnes) {
  S_CONVEX_VOLUME box = VolumeTestUnitBox();
  const S_CORNER_CODES codes(box);
  const Vector4 pastXMax{1.5f, 0.5f, 0.5f, 1.0f};
  EXPECT_FALSE(codes.IsInsideOtherPlanes(pastXMax, 0));
  EXPECT_TRUE(codes.IsInsideOtherPlanes(pastXMax, 1));
  box.SetPlaneMask(63 & ~2u);
  EXPECT_TRUE(codes.IsInsideOtherPlanes(pastXMax, 0));
}

// Volumes whose planes do not bound their corners: every plane of A is y >= 0 and every plane
// of B is x >= 0, so each edge crossing is found once per copy of the plane.
TEST(ConvexVolume, AFullListKeepsTheFirstFortyEightPointsInOrder) {
  S_CONVEX_VOLUME a;
  a.BuildFromAabb({-1.0f, -1.0f, -1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
  S_CONVEX_VOLUME b = a;
  for (Vector4& plane : a.planes) plane = {0.0f, 1.0f, 0.0f, 0.0f};
  for (Vector4& plane : b.planes) plane = {1.0f, 0.0f, 0.0f, 0.0f};
  struct {
    S_POINT_LIST list;
    uint32_t guard[4] = {0xA5A5A5A5u, 0xA5A5A5A5u, 0xA5A5A5A5u, 0xA5A5A5A5u};
  } out;
  IntersectVolumes(&out.list, a, b);
  ASSERT_EQ(out.list.count, 48u);
  for (uint32_t word : out.guard) EXPECT_EQ(word, 0xA5A5A5A5u);
  // Contained corners first: B's 2 and 3, A's 4, 5, 6, then B's 6, A's 7, B's 7.
  EXPECT_TRUE(VolumeTestSame(out.list.points[0], b.corners[2], 0.0f));
  EXPECT_TRUE(VolumeTestSame(out.list.points[2], a.corners[4], 0.0f));
  EXPECT_TRUE(VolumeTestSame(out.list.points[7], b.corners[7], 0.0f));
  // Then B's y edges cross y = 0 six times each, then A's x edges cross x = 0.
  EXPECT_TRUE(VolumeTestSame(out.list.points[8], {-1.0f, 0.0f, -1.0f, 1.0f}, 0.0f));
  EXPECT_TRUE(VolumeTestSame(out.list.points[32], {0.0f, -1.0f, -1.0f, 1.0f}, 0.0f));
  // The list fills on edge 10 (0, 1, -1); edge 11's crossing (0, 1, 1) never comes.
  EXPECT_TRUE(VolumeTestSame(out.list.points[47], {0.0f, 1.0f, -1.0f, 1.0f}, 0.0f));
  for (uint32_t i = 0; i < out.list.count; ++i) {
    EXPECT_FALSE(VolumeTestSame(out.list.points[i], {0.0f, 1.0f, 1.0f, 1.0f}, 0.0f)) << i;
  }

  IntersectClosedVolumes(&out.list, a, b);
  EXPECT_EQ(out.list.count, 48u);
  for (uint32_t word : out.guard) EXPECT_EQ(word, 0xA5A5A5A5u);
  // The closed form puts B's corner before A's and B's edges before A's.
  EXPECT_TRUE(VolumeTestSame(out.list.points[0], b.corners[2], 0.0f));
  EXPECT_TRUE(VolumeTestSame(out.list.points[4], b.corners[6], 0.0f));
}

// Random volumes (boxes, frustums, open ones, and some whose planes repeat so that lists
// overflow) never give more than 48 points, never write past the list, and every point of a
// pair of real volumes lies inside both.
TEST(ConvexVolume, NoIntersectionOfRandomPairsAppendsAFortyNinthPoint) {
  CSceneRandom random(2027);
  // Openings that leave the volume unbounded on that side. (A frustum without its near plane
  // would be the pyramid up to its apex, which rays through its corners do not describe.)
  constexpr uint32_t kFrustumMasks[] = {63, 31, 55, 62};
  constexpr uint32_t kBoxMasks[] = {63, 31, 55, 62, 47};
  int full = 0;
  for (int pair = 0; pair < 10000; ++pair) {
    S_CONVEX_VOLUME volumes[2];
    bool real[2] = {true, true};
    for (int k = 0; k < 2; ++k) {
      S_CONVEX_VOLUME& v = volumes[k];
      const int kind = static_cast<int>(random.Next01() * 2.999f);
      if (kind == 0) {
        v.BuildFromBoxMatrix(TurnedBox(
            {random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), 1.0f},
            {random.Range(0.2f, 2.0f), random.Range(0.2f, 2.0f), random.Range(0.2f, 2.0f), 0.0f},
            random.Range(0.0f, 6.3f)));
        v.SetPlaneMask(kBoxMasks[static_cast<int>(random.Next01() * 4.999f)]);
      } else {
        S_BASIS basis;
        const Vector4 forward = shadowvec::Normalize3(
            {random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(0.2f, 1.0f), 0.0f},
            0.0f);
        basis.BuildFromDirection(
            forward, {0.0f, 1.0f, 0.0f, 0.0f},
            {random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), -3.0f, 1.0f});
        v.BuildFromBasis(basis, random.Range(0.5f, 2.0f), random.Range(3.0f, 6.0f),
                         random.Range(0.2f, 1.5f), random.Range(0.2f, 1.5f));
        v.SetPlaneMask(kFrustumMasks[static_cast<int>(random.Next01() * 3.999f)]);
      }
      if (kind == 2) {  // repeated planes
        real[k] = false;
        const Vector4 plane = v.planes[static_cast<int>(random.Next01() * 5.999f)];
        for (int j = 0; j < 6; ++j) {
          if (random.Next01() < 0.7f) v.planes[j] = plane;
        }
      }
    }
    struct {
      S_POINT_LIST list;
      uint32_t guard = 0x5A5A5A5Au;
    } out;
    IntersectVolumes(&out.list, volumes[0], volumes[1]);
    ASSERT_LE(out.list.count, S_POINT_LIST::kCapacity);
    ASSERT_EQ(out.guard, 0x5A5A5A5Au);
    if (out.list.count == S_POINT_LIST::kCapacity) ++full;
    if (real[0] && real[1]) {
      for (uint32_t i = 0; i < out.list.count; ++i) {
        ASSERT_TRUE(VolumeTestInside(volumes[0], out.list.points[i])) << pair;
        ASSERT_TRUE(VolumeTestInside(volumes[1], out.list.points[i])) << pair;
      }
    }
    IntersectClosedVolumes(&out.list, volumes[0], volumes[1]);
    ASSERT_LE(out.list.count, S_POINT_LIST::kCapacity);
    ASSERT_EQ(out.guard, 0x5A5A5A5Au);
  }
  // The repeated planes do fill lists: the cap is exercised, not just never reached.
  EXPECT_GT(full, 0);
}

TEST(ConvexVolume, DegenerateShapesBuildEmptyVolumesThatMeetNothing) {
  const Matrix44 point = AxisBox({0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
  const Matrix44 tiny = AxisBox({0.5f, 0.5f, 0.5f, 1.0f}, {5e-4f, 5e-4f, 5e-4f, 0.0f});
  const Matrix44 segment = AxisBox({0.5f, 0.5f, 0.5f, 1.0f}, {0.4f, 0.0f, 0.0f, 0.0f});
  for (const Matrix44& box : {point, tiny, segment}) {
    S_CONVEX_VOLUME v;
    v.BuildFromBoxMatrix(box);
    EXPECT_TRUE(v.IsEmpty());
    for (const Vector4& plane : v.planes) EXPECT_FALSE(std::isnan(plane.x));
    S_POINT_LIST points;
    IntersectVolumes(&points, v, VolumeTestUnitBox());
    EXPECT_EQ(points.count, 0u);
    IntersectClosedVolumes(&points, VolumeTestUnitBox(), v);
    EXPECT_EQ(points.count, 0u);
    v.SetPlaneMask(31);  // opening it afterwards does not bring it back
    IntersectVolumes(&points, VolumeTestUnitBox(), v);
    EXPECT_EQ(points.count, 0u);
  }
  S_CONVEX_VOLUME pointFrustum;
  pointFrustum.BuildFromFrustum({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
                                {0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 1.0f,
                                0.0f, 0.0f);
  EXPECT_TRUE(pointFrustum.IsEmpty());
  S_CONVEX_VOLUME notANumber;
  notANumber.BuildFromBoxMatrix(
      AxisBox({std::nanf(""), 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}));
  EXPECT_TRUE(notANumber.IsEmpty());
  S_CONVEX_VOLUME inverted;
  inverted.BuildFromAabb({1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f});
  EXPECT_TRUE(inverted.IsEmpty());
}

TEST(ConvexVolume, AFlatBoxKeepsBothFacesInItsPlane) {
  // A ground receiver of no height: rows (1, 0, 0), (0, 0, 0), (0, 0, 1).
  S_CONVEX_VOLUME flat;
  flat.BuildFromBoxMatrix(AxisBox({0.0f, 0.0f, 2.0f, 1.0f}, {3.0f, 0.0f, 3.0f, 0.0f}));
  ASSERT_FALSE(flat.IsEmpty());
  EXPECT_TRUE(VolumeTestSame(flat.planes[2], {0.0f, 1.0f, 0.0f, 0.0f}, 1e-6f));
  EXPECT_TRUE(VolumeTestSame(flat.planes[3], {0.0f, -1.0f, 0.0f, 0.0f}, 1e-6f));
  S_CONVEX_VOLUME frustum = VolumeTestFrustum();
  S_POINT_LIST points;
  IntersectVolumes(&points, flat, frustum);
  ASSERT_GT(points.count, 0u);
  for (uint32_t i = 0; i < points.count; ++i) EXPECT_NEAR(points.points[i].y, 0.0f, 1e-6f);
}

TEST(ConvexVolume, ClippingABoxByOnePlane) {
  Vector4 corners[8];
  GetAabbCorners(corners, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
  S_POINT_LIST points;
  ClipBoxCornersByPlane(&points, corners, {-1.0f, 0.0f, 0.0f, 0.5f});  // x <= 0.5
  ASSERT_EQ(points.count, 8u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(VolumeTestSame(points.points[i], corners[i], 0.0f));
  for (uint32_t i = 4; i < 8; ++i) EXPECT_FLOAT_EQ(points.points[i].x, 0.5f);

  ClipBoxCornersByPlane(&points, corners, {1.0f, 0.0f, 0.0f, -2.0f});  // x >= 2
  EXPECT_EQ(points.count, 0u);
  ClipBoxCornersByPlane(&points, corners, {1.0f, 0.0f, 0.0f, 2.0f});  // x >= -2
  EXPECT_EQ(points.count, 8u);
  // A diagonal cut through corner 7 only: one corner and its three edges' ends.
  ClipBoxCornersByPlane(&points, corners, {1.0f, 1.0f, 1.0f, -2.5f});
  EXPECT_EQ(points.count, 4u);
}

}  // namespace
}  // namespace obgl::testing
