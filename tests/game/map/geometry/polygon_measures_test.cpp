/*
 * Checks polygon measures on small shapes whose answers can be worked out by hand: containment,
 * overlap, centroid, area, bounds, the best-fitting rectangle and points beside an outline. The
 * polygons are plain point lists whose last point is not a repeat of the first. Degenerate input
 * is part of the contract: empty or flat lists give zero, a mean or an empty optional, depending
 * on the function.
 */
#include "game/map/geometry/polygon_measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const std::vector<Vec2> kSquare{{0, 0}, {4, 0}, {4, 4}, {0, 4}};

// Without bounds the test passes a null pointer. Given bounds can reject a point that the polygon
// itself contains: (3, 1) is inside kSquare but lies on x1 = 3 of the bounds, which is already
// outside.
struct InsideCase {
  const char* what;
  std::vector<Vec2> polygon;
  Vec2 q;
  std::optional<Rect2> bounds;
  bool inside;
};

TEST(PolygonMeasures, PointInPolygonCountsRayCrossingsInsideItsBounds) {
  const std::vector<Vec2> triangle{{0, 0}, {4, 0}, {2, 4}};
  const InsideCase cases[] = {
      {"centre", kSquare, {2, 2}, std::nullopt, true},
      {"outside", kSquare, {5, 2}, std::nullopt, false},
      {"on the largest x", kSquare, {4, 2}, std::nullopt, false},
      {"beyond the given bounds' x1", kSquare, {3, 1}, Rect2{0, 0, 3, 3}, false},
      {"inside the given bounds", kSquare, {2, 1}, Rect2{0, 0, 3, 3}, true},
      // q.x is the apex's x: the edge from the apex takes the horizontal ray and misses,
      // the edge into it takes the vertical ray and touches.
      {"below a vertex", triangle, {2, 1}, std::nullopt, true},
      {"empty polygon", {}, {0, 0}, Rect2{-1, -1, 1, 1}, false},
  };
  for (const InsideCase& c : cases) {
    // The pointer refers into the case itself, so it stays valid for the call.
    const Rect2* bounds = c.bounds ? &*c.bounds : nullptr;
    EXPECT_EQ(PointInPolygonOf(c.polygon, c.q, bounds), c.inside) << c.what;
  }
}

TEST(PolygonMeasures, QuadsOverlapWithCrossingEdgesOrContainment) {
  const Quad2 big{Vec2{0, 0}, Vec2{10, 0}, Vec2{10, 10}, Vec2{0, 10}};
  const Quad2 small{Vec2{4, 4}, Vec2{6, 4}, Vec2{6, 6}, Vec2{4, 6}};
  const Quad2 apart{Vec2{20, 20}, Vec2{21, 20}, Vec2{21, 21}, Vec2{20, 21}};
  const Quad2 crossing{Vec2{8, 8}, Vec2{12, 8}, Vec2{12, 12}, Vec2{8, 12}};
  // No edges cross here, so only containment can find the overlap. Both argument orders are tried
  // because either quad may be the inner one.
  EXPECT_TRUE(QuadsOverlap(big, small));
  EXPECT_TRUE(QuadsOverlap(small, big));
  EXPECT_FALSE(QuadsOverlap(big, apart));
  EXPECT_TRUE(QuadsOverlap(big, crossing));
  EXPECT_TRUE(AllPointsInPolygon(std::span(big), small));
  // Only the corner (8, 8) lies in the big quad, which is enough to overlap but not for all points
  // to be inside.
  EXPECT_FALSE(AllPointsInPolygon(std::span(big), crossing));
}

TEST(PolygonMeasures, CentroidAreaAndBounds) {
  const std::vector<Vec2> triangle{{0, 0}, {3, 0}, {0, 3}};
  const Vec2 c = PolygonCentroid(triangle);
  EXPECT_FLOAT_EQ(c.x, 1);
  EXPECT_FLOAT_EQ(c.y, 1);
  EXPECT_EQ(PolygonCentroid({}), (Vec2{}));
  const std::vector<Vec2> flat{{0, 0}, {2, 0}, {4, 0}};
  EXPECT_EQ(PolygonCentroid(flat), (Vec2{2, 0}));  // no area: the mean of the points
  EXPECT_FLOAT_EQ(ApproxPolygonArea(kSquare), 16.0f);
  // The exact area is 4.5; the wide tolerance allows for the approximation.
  EXPECT_NEAR(ApproxPolygonArea(triangle), 4.5f, 0.2f);
  EXPECT_EQ(ApproxPolygonArea({}), 0.0f);
  EXPECT_EQ(*BoundsOfPoints(triangle), (Rect2{0, 0, 3, 3}));
  EXPECT_FALSE(BoundsOfPoints({}));
}

TEST(PolygonMeasures, BestFitRectangleFindsTheTurnThatFillsBest) {
  // A diamond fills its axis box by half and the box turned by pi/4 wholly.
  const std::vector<Vec2> diamond{{0, -2}, {2, 0}, {0, 2}, {-2, 0}};
  // The diamond's area is 8 and its axis box covers 16. The turned box has sides of 2 * sqrt(2),
  // so it covers 8 and the fill comes near 1.
  const FittedRectangle fit = *BestFitRectangle(diamond);
  EXPECT_GT(fit.fill, 0.95f);
  for (Vec2 corner : fit.corners) {
    // Each corner may match any vertex, so the test does not depend on the order of the corners.
    const bool isVertex = std::any_of(diamond.begin(), diamond.end(), [corner](Vec2 v) {
      return std::fabs(v.x - corner.x) < 1e-3f && std::fabs(v.y - corner.y) < 1e-3f;
    });
    EXPECT_TRUE(isVertex) << corner.x << ", " << corner.y;
  }
  EXPECT_FALSE(BestFitRectangle(std::span(diamond).first(2)));
  const std::vector<Vec2> flat{{0, 0}, {2, 0}, {4, 0}};
  EXPECT_FALSE(BestFitRectangle(flat));
}

TEST(PolygonMeasures, InteriorPointBesideTakesTheSideThatLiesInside) {
  // The position 0.1 falls at (1.2, 0) on the first edge. One unit to either side lies (1.2, 1) or
  // (1.2, -1), and only the first is inside.
  const Vec2 left = *InteriorPointBeside(kSquare, 0.1f, 1.0f);
  EXPECT_NEAR(left.x, 1.2f, 1e-4f);  // a tenth of the open outline of length 12
  EXPECT_NEAR(left.y, 1.0f, 1e-4f);
  // Ten units away, both candidates fall outside the square, so there is no answer.
  EXPECT_FALSE(InteriorPointBeside(kSquare, 0.1f, 10.0f));
  EXPECT_FALSE(InteriorPointBeside({}, 0.1f, 1.0f));
}

TEST(PolygonMeasures, SegmentsAndPolygonsMeetingAPolygon) {
  EXPECT_TRUE(SegmentMeetsPolygon(kSquare, {1, 1, 9, 9}));   // an end inside
  EXPECT_TRUE(SegmentMeetsPolygon(kSquare, {-1, 2, 9, 2}));  // through it
  EXPECT_FALSE(SegmentMeetsPolygon(kSquare, {5, 0, 5, 9}));
  // This strip passes right through the square with no vertex of either shape inside the other, so
  // only the edges can reveal the crossing.
  const std::vector<Vec2> across{{2, -1}, {3, -1}, {3, 5}, {2, 5}};
  const std::vector<Vec2> inside{{1, 1}, {2, 1}, {2, 2}, {1, 2}};
  const std::vector<Vec2> touching{{4, 0}, {6, 0}, {6, 4}, {4, 4}};
  EXPECT_TRUE(PolygonsCross(kSquare, across));
  // Containment alone is not a crossing, unlike in QuadsOverlap.
  EXPECT_FALSE(PolygonsCross(kSquare, inside));
  // A shared corner counts where edges of different slopes meet in it.
  EXPECT_TRUE(PolygonsCross(kSquare, touching));
}

}  // namespace
