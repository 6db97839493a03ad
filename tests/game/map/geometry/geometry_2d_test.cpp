#include "game/map/geometry/geometry_2d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct SegmentPairCase {
  const char* what;
  Segment2 a;
  Segment2 b;
  bool intersect;
};

TEST(Geometry2d, SegmentsIntersectTellsTouchingOverlappingAndSeparatedSegments) {
  const SegmentPairCase cases[] = {
      {"crossing", {0, 0, 2, 2}, {0, 2, 2, 0}, true},
      {"shared end only", {0, 0, 1, 1}, {1, 1, 2, 0}, true},
      {"collinear overlap", {0, 0, 10, 0}, {5, 0, 20, 0}, true},
      {"collinear separated", {0, 0, 1, 0}, {2, 0, 3, 0}, false},
      {"parallel apart", {0, 0, 10, 0}, {0, 5, 10, 5}, false},
      {"vertical through horizontal", {1, -1, 1, 1}, {0, 0, 2, 0}, true},
      {"T short of the other", {0, 0, 2, 0}, {1, 0.5f, 1, 2}, false},
  };
  for (const SegmentPairCase& c : cases) {
    EXPECT_EQ(SegmentsIntersect(c.a, c.b), c.intersect) << c.what;
    EXPECT_EQ(SegmentsIntersect(c.b, c.a), c.intersect) << c.what;
  }
  // Separated collinear segments each straddle the other's line: only the extent test
  // keeps them apart.
  EXPECT_TRUE(StraddlesLineOf({0, 0, 1, 0}, {2, 0, 3, 0}));
}

TEST(Geometry2d, ClosestPointOnSegmentReturnsTheEndsExactlyAndTheStartOfAZeroSegment) {
  const Segment2 s{1, 1, 5, 1};
  EXPECT_EQ(ClosestPointOnSegment({9, 7}, s), (Vec2{5, 1}));
  EXPECT_EQ(ClosestPointOnSegment({-3, 0}, s), (Vec2{1, 1}));
  EXPECT_EQ(ClosestPointOnSegment({3, 4}, s), (Vec2{3, 1}));
  EXPECT_EQ(ClosestPointOnSegment({3, 4}, {2, 2, 2, 2}), (Vec2{2, 2}));
  EXPECT_FLOAT_EQ(DistanceToSegment({3, 4}, s), 3.0f);
}

TEST(Geometry2d, PointNearSegmentIsStrictAtTheRadius) {
  const Segment2 s{0, 0, 10, 0};
  EXPECT_FALSE(IsPointNearSegment(s, {5, 2}, 2.0f));
  EXPECT_TRUE(IsPointNearSegment(s, {5, 1.9f}, 2.0f));
  EXPECT_FALSE(IsPointNearSegment(s, {-2, 0}, 2.0f));  // before the start
  EXPECT_TRUE(IsPointNearSegment(s, {11, 0}, 2.0f));   // beyond the end
  EXPECT_TRUE(IsPointNearSegment({3, 3, 3, 3}, {3, 4}, 2.0f));
  EXPECT_TRUE(IsPointOnSegment({5, 0}, s, kGeomEpsilon));
  EXPECT_TRUE(PointsCoincide({1, 1}, {1, 1.000001f}));
  EXPECT_FALSE(PointsCoincide({1, 1}, {1, 1.0001f}));
}

struct OverlapCase {
  const char* what;
  Segment2 a;
  Segment2 b;
  std::optional<Segment2> overlap;
};

TEST(Geometry2d, OverlapOfCollinearSegmentsFollowsItsTable) {
  const OverlapCase cases[] = {
      {"a's end, then b's start", {0, 0, 10, 0}, {5, 0, 20, 0}, Segment2{10, 0, 5, 0}},
      {"a inside b", {2, 0, 4, 0}, {0, 0, 10, 0}, Segment2{2, 0, 4, 0}},
      {"b inside a", {0, 0, 10, 0}, {8, 0, 3, 0}, Segment2{8, 0, 3, 0}},
      {"a's start, then b's end", {5, 0, 20, 0}, {0, 0, 10, 0}, Segment2{5, 0, 10, 0}},
      {"opposite directions", {0, 0, 10, 0}, {20, 0, 5, 0}, Segment2{10, 0, 5, 0}},
      {"parallel, not collinear", {0, 0, 10, 0}, {0, 5, 10, 5}, std::nullopt},
      {"perpendicular sharing an end", {0, 0, 10, 0}, {10, 0, 10, 5}, std::nullopt},
      {"zero-length segment", {3, 0, 3, 0}, {0, 0, 10, 0}, std::nullopt},
  };
  for (const OverlapCase& c : cases) {
    const std::optional<Segment2> got = OverlapOfCollinearSegments(c.a, c.b);
    ASSERT_EQ(got.has_value(), c.overlap.has_value()) << c.what;
    if (!got) continue;
    EXPECT_EQ(got->Start(), c.overlap->Start()) << c.what;
    EXPECT_EQ(got->End(), c.overlap->End()) << c.what;
  }
  EXPECT_FALSE(AreSegmentsParallel({0, 0, 0, 0}, {0, 0, 1, 0}));
  EXPECT_TRUE(AreSegmentsParallel({0, 0, 2, 2}, {5, 5, 4, 4}));
}

TEST(Geometry2d, SlopesAndSegmentMeasures) {
  EXPECT_EQ(SegmentSlope({1, 0, 1, 5}), kFloatMax);
  EXPECT_FLOAT_EQ(SegmentSlope({0, 1, 2, 5}), 2.0f);
  EXPECT_FLOAT_EQ(SegmentIntercept({0, 1, 2, 5}), 1.0f);
  EXPECT_FALSE(SlopesDiffer({0, 0, 1, 1}, {3, 0, 4, 1}));
  EXPECT_FLOAT_EQ(SegmentLength({0, 0, 3, 4}), 5.0f);
  EXPECT_FLOAT_EQ(SegmentLengthSquared({0, 0, 3, 4}), 25.0f);
  EXPECT_EQ(SegmentUnitDirection({1, 1, 1, 1}), (Vec2{}));
  EXPECT_EQ(SegmentUnitDirection({0, 0, 0, 4}), (Vec2{0, 1}));
}

struct LineBuilderCase {
  const char* what;
  std::optional<Line2> line;
  std::optional<Line2> expected;
};

TEST(Geometry2d, LineBuildersKeepTheSlopeFormAndRefuseZeroCoordinates) {
  const LineBuilderCase cases[] = {
      {"sloped", LineThroughPoints({0, 1}, {2, 5}), Line2{2, -1, 1}},
      {"vertical x = 4", LineThroughPoints({4, 0}, {4, 3}), Line2{-0.25f, 0, 1}},
      {"vertical x = 0", LineThroughPoints({0, 0}, {0, 3}), std::nullopt},
      {"direction sloped", LineThroughPoint({1, 2}, Vec2{1, 1}), Line2{2, -1, -1}},
      {"direction horizontal y = 2", LineThroughPoint({3, 0}, Vec2{1, 2}), Line2{0, -0.5f, 1}},
      {"direction horizontal y = 0", LineThroughPoint({3, 0}, Vec2{1, 0}), std::nullopt},
      {"direction vertical", LineThroughPoint({0, 3}, Vec2{2, 1}), Line2{-0.5f, 0, 1}},
      {"3D point's x and z", LineThroughPoint({0, 1}, Vec3{2, 9, 1}), Line2{-0.5f, 0, 1}},
      {"direction form, horizontal", LineThroughPointDir(Vec2{1, 2}, {3, 0}), Line2{0, -1, 2}},
      {"direction form, x = 0", LineThroughPointDir(Vec2{0, 2}, {0, 1}), std::nullopt},
  };
  for (const LineBuilderCase& c : cases) {
    ASSERT_EQ(c.line.has_value(), c.expected.has_value()) << c.what;
    if (!c.line) continue;
    EXPECT_FLOAT_EQ(c.line->a, c.expected->a) << c.what;
    EXPECT_FLOAT_EQ(c.line->b, c.expected->b) << c.what;
    EXPECT_FLOAT_EQ(c.line->c, c.expected->c) << c.what;
  }
  const Line2 sloped = LineSlopeIntercept({0, 1, 2, 5});
  EXPECT_FLOAT_EQ(sloped.a, 2);
  EXPECT_FLOAT_EQ(sloped.b, 1);
  EXPECT_FLOAT_EQ(LineSlopeIntercept({0, 3, 5, 3}).b, -3);
  EXPECT_FLOAT_EQ(LineSlopeIntercept({7, 0, 7, 5}).a, -7);
}

TEST(Geometry2d, LinesIntersectUnlessParallelAndSidesAreTold) {
  const Line2 diagonal = *LineThroughPoints({0, 0}, {1, 1});
  const Line2 vertical = *LineThroughPoints({2, 0}, {2, 1});
  const std::optional<Vec2> p = IntersectLines(diagonal, vertical);
  ASSERT_TRUE(p);
  EXPECT_FLOAT_EQ(p->x, 2);
  EXPECT_FLOAT_EQ(p->y, 2);
  EXPECT_FALSE(IntersectLines(diagonal, *LineThroughPoints({0, 1}, {1, 2})));
  const std::optional<Vector4> p3 = IntersectLinesAs3D(diagonal, vertical);
  ASSERT_TRUE(p3);
  EXPECT_FLOAT_EQ(p3->z, 2);
  EXPECT_EQ(p3->y, 0);
  EXPECT_EQ(p3->w, 1);
  // The segments' lines meet outside both segments.
  const std::optional<Vec2> outside = IntersectSegmentLines({0, 0, 1, 1}, {5, 0, 5, 1});
  ASSERT_TRUE(outside);
  EXPECT_FLOAT_EQ(outside->y, 5);
  EXPECT_FALSE(IntersectSegmentLines({0, 0, 0, 1}, {5, 0, 5, 1}));
  EXPECT_TRUE(SameSideOfLine({0, 1}, {5, 9}, diagonal));
  EXPECT_FALSE(SameSideOfLine({0, 1}, {1, 0}, diagonal));
  const Line2 below = *LineThroughPoints({0, -1}, {1, 0});
  EXPECT_TRUE(BetweenLines({0, -0.5f}, diagonal, below));
  EXPECT_TRUE(BetweenLines({3, 3}, diagonal, below));  // on the first line
  EXPECT_FALSE(BetweenLines({0, 3}, diagonal, below));
}

TEST(Geometry2d, RectanglesOverlapOnlyWithAreaAndTouchAtEdges) {
  const Rect2 a{0, 0, 1, 1};
  const Rect2 b{1, 0, 2, 1};
  EXPECT_FALSE(RectsOverlap(a, b));
  EXPECT_TRUE(RectsTouch(a, b));
  EXPECT_TRUE(RectsOverlap(a, {0.5f, 0.5f, 3, 3}));
  EXPECT_FALSE(RectsTouch(a, {1.5f, 0, 2, 1}));
  EXPECT_EQ(RectIntersection(a, {0.5f, -1, 3, 0.5f}), (Rect2{0.5f, 0, 1, 0.5f}));
  EXPECT_EQ(RectIntersection(a, b), (Rect2{}));
  EXPECT_TRUE(RectIsEmpty(RectIntersection(a, b)));
  EXPECT_EQ(RectAround({2, 3}, 1), (Rect2{1, 2, 3, 4}));
  EXPECT_TRUE(PointInRect({0, 0}, a));
  EXPECT_FALSE(PointInRect({1, 0.5f}, a));
  EXPECT_FALSE(PointInRect({0.5f, 1}, a));
}

TEST(Geometry2d, PointInTriangleCountsTheEdgeForOneWindingOnly) {
  // Counter-clockwise with x right and y up.
  const Vec2 v0{0, 0};
  const Vec2 v1{2, 0};
  const Vec2 v2{0, 2};
  EXPECT_TRUE(PointInTriangle({0.5f, 0.5f}, v0, v1, v2));
  EXPECT_TRUE(PointInTriangle({1, 0}, v0, v1, v2));  // on an edge
  EXPECT_FALSE(PointInTriangle({2, 2}, v0, v1, v2));
  EXPECT_FALSE(PointInTriangle({0.5f, 0.5f}, v0, v2, v1));  // the other winding
}

void ExpectQuadNear(const Quad2& got, const Quad2& want) {
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << "corner " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << "corner " << i;
  }
}

TEST(Geometry2d, RotatedRectCornersTurnByMinusTheAngleAndMoveByTheCentre) {
  ExpectQuadNear(RotatedRectCorners({-1, -2}, {1, 2}, {10, 20}, 0.0f),
                 {Vec2{9, 18}, Vec2{11, 18}, Vec2{11, 22}, Vec2{9, 22}});
  // (1, 0) turned by -pi/2 about the origin goes to (0, -1).
  const Quad2 turned = RotatedRectCorners({1, 0}, {2, 1}, {0, 0}, 1.5707964f);
  EXPECT_NEAR(turned[0].x, 0.0f, 1e-4f);
  EXPECT_NEAR(turned[0].y, -1.0f, 1e-4f);
  ExpectQuadNear(ScaledRotatedRectCorners({-1, -1}, {1, 1}, {5, 5}, 0.0f, 3.0f),
                 {Vec2{2, 2}, Vec2{8, 2}, Vec2{8, 8}, Vec2{2, 8}});
}

TEST(Geometry2d, RotatedBoundsOfQuadsBoundsThemInTheTurnedFrame) {
  EXPECT_FALSE(RotatedBoundsOfQuads({}, {0, 0}, 0.3f));
  const Quad2 quads[] = {{Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}},
                         {Vec2{3, 2}, Vec2{4, 2}, Vec2{4, 3}, Vec2{3, 3}}};
  ExpectQuadNear(*RotatedBoundsOfQuads(quads, {0, 0}, 0.0f),
                 {Vec2{0, 0}, Vec2{4, 0}, Vec2{4, 3}, Vec2{0, 3}});
  // Turned by a quarter: the same box, its corners starting elsewhere.
  const Quad2 quarter = *RotatedBoundsOfQuads(quads, {2, 1.5f}, 1.5707964f);
  for (Vec2 corner : quarter) {
    EXPECT_TRUE(std::fabs(corner.x - 0) < 1e-3f || std::fabs(corner.x - 4) < 1e-3f);
    EXPECT_TRUE(std::fabs(corner.y - 0) < 1e-3f || std::fabs(corner.y - 3) < 1e-3f);
  }
}

TEST(Geometry2d, CellsTouchingQuadAppendsCellsWithACornerInside) {
  // A quad covering the corner (1, 1) of a 3 x 3 grid of unit cells, wound as the
  // triangles expect.
  const Quad2 quad{Vec2{0.5f, 1.5f}, Vec2{1.5f, 1.5f}, Vec2{0.5f, 0.5f}, Vec2{1.5f, 0.5f}};
  std::vector<GridCell> cells{{9, 9}};
  EXPECT_EQ(CellsTouchingQuad(quad, &cells, 3, 3, 1.0f, 1.0f), 4u);
  const std::vector<GridCell> expected{{9, 9}, {0, 0}, {1, 0}, {0, 1}, {1, 1}};
  EXPECT_EQ(cells, expected);
}

TEST(Geometry2d, IntBoundsStartFromTheExtremes) {
  const IntPointBounds none = IntBounds({});
  EXPECT_EQ(none.min, (CPoint{INT32_MAX, INT32_MAX}));
  EXPECT_EQ(none.max, (CPoint{INT32_MIN, INT32_MIN}));
  const CPoint points[] = {{3, -1}, {-2, 4}, {0, 0}};
  const IntPointBounds b = IntBounds(points);
  EXPECT_EQ(b.min, (CPoint{-2, -1}));
  EXPECT_EQ(b.max, (CPoint{3, 4}));
}

TEST(Geometry2d, ThreeVectorsAndWideMaximum) {
  EXPECT_FLOAT_EQ(Determinant3({1, 0, 0}, {0, 2, 0}, {0, 0, 3}), 6.0f);
  EXPECT_FLOAT_EQ(Determinant3({1, 0, 0}, {0, 0, 3}, {0, 2, 0}), -6.0f);
  EXPECT_FLOAT_EQ(Dot3({1, 2, 3}, {4, 5, 6}), 32.0f);
  EXPECT_EQ(MaxU64(1ull << 40, 7), 1ull << 40);
}

}  // namespace
