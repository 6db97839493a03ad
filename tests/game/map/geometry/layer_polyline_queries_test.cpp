#include "game/map/geometry/layer_polyline_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr float kEastHeading = 1.5707964f;

// A layer filled through its own add operations; every Init is matched by Release.
class LayerQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override { layer_.Init({16, 8}); }
  void TearDown() override { layer_.Release(); }

  std::uint32_t Add(std::vector<Vec2> points, float width = 1.0f) {
    return layer_.AddPolyline(static_cast<std::uint32_t>(points.size()), points.data(), width, 0);
  }
  std::uint32_t Junction(float x, float y, std::vector<EndRef> refs) {
    MapJunction j{x, y, static_cast<std::uint32_t>(refs.size()), refs.data()};
    return layer_.AddJunction(j);
  }
  static EndRef Last(std::uint32_t polyline) {
    return static_cast<EndRef>(polyline | kEndRefLastBit);
  }
  static EndRef First(std::uint32_t polyline) { return static_cast<EndRef>(polyline); }

  CMapLayerData layer_;
};

void ExpectPointsNear(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-5f) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-5f) << i;
  }
}

TEST_F(LayerQueriesTest, CollectPolylinesInRectGivesTheMeetingSlotsInOrder) {
  const Rect2 rect{10, 10, 20, 20};
  for (std::uint32_t i = 0; i < 13; ++i) {
    switch (i) {
      case 3:  // a point inside
        Add({{15, 15}, {30, 30}});
        break;
      case 7:  // crossing without a point inside
        Add({{5, 15}, {25, 15}});
        break;
      case 12:  // touching the right edge from outside: the edge test takes it
        Add({{20, 12}, {25, 12}});
        break;
      case 5:  // inside, then freed
        Add({{12, 12}, {13, 13}});
        break;
      case 9:  // a single point on x = x1 is outside
        Add({{20, 15}});
        break;
      default:
        Add({{-10, static_cast<float>(i)}, {-5, static_cast<float>(i)}});
    }
  }
  layer_.RemovePolyline(5);
  std::vector<std::uint32_t> out{99, 98};
  EXPECT_EQ(&CollectPolylinesInRect(layer_, &out, rect), &layer_);
  EXPECT_EQ(out, (std::vector<std::uint32_t>{3, 7, 12}));
  std::vector<std::vector<Vec2>> outlines;
  RibbonOutlinesInRect(layer_, &outlines, rect);
  EXPECT_EQ(outlines.size(), 3u);
  EXPECT_TRUE(PolylineMeetsRect(rect).Test(*layer_.GetPolyline(3)));
  EXPECT_FALSE(PolylineMeetsRect(rect).Test(*layer_.GetPolyline(9)));
}

TEST_F(LayerQueriesTest, LengthsHeadingsAndWidths) {
  const std::uint32_t one = Add({{1, 1}});
  const std::uint32_t line = Add({{0, 0}, {3, 4}, {3, 9}}, 2.0f);
  EXPECT_EQ(LayerPolylineLength(*layer_.GetPolyline(one)), 0.0f);
  EXPECT_FLOAT_EQ(LayerPolylineLength(*layer_.GetPolyline(line)), 10.0f);
  std::vector<Vec2> points{{7, 7}};
  CopyPolylinePoints(*layer_.GetPolyline(line), &points);
  EXPECT_EQ(points, (std::vector<Vec2>{{7, 7}, {0, 0}, {3, 4}, {3, 9}}));
  EXPECT_FLOAT_EQ(MeanWidth(*layer_.GetPolyline(line)), 2.0f);
  const std::uint32_t corner = Add({{0, 0}, {0, 10}, {10, 10}});
  EXPECT_FLOAT_EQ(HeadingAtPoint(layer_, corner, 0), 0.0f);
  EXPECT_FLOAT_EQ(HeadingAtPoint(layer_, corner, 1), kEastHeading / 2);
  EXPECT_FLOAT_EQ(HeadingAtPoint(layer_, corner, 2), kEastHeading);
  EXPECT_FLOAT_EQ(EndHeading(layer_, First(corner)), 0.0f);
  EXPECT_FLOAT_EQ(EndHeading(layer_, Last(corner)), -kEastHeading);  // back into the line
  EXPECT_EQ(EndHeading(layer_, First(one)), 0.0f);
  EXPECT_EQ(EndHeading(layer_, First(15)), 0.0f);  // a free slot
  EXPECT_FLOAT_EQ(LayerPolylineHeading(*layer_.GetPolyline(corner)), kEastHeading / 4);
}

TEST_F(LayerQueriesTest, OrderingsSortByHeadingWithTheSlotAsTieBreak) {
  const std::uint32_t east = Add({{0, 0}, {1, 0}});   // pi/2
  const std::uint32_t north = Add({{0, 0}, {0, 1}});  // 0
  const std::uint32_t west = Add({{0, 0}, {-1, 0}});  // -pi/2
  const std::uint32_t north2 = Add({{5, 5}, {5, 9}});
  std::vector<std::uint32_t> indices{east, north2, west, north};
  std::sort(indices.begin(), indices.end(), HeadingLessByIndex(layer_));
  EXPECT_EQ(indices, (std::vector<std::uint32_t>{west, north, north2, east}));
  std::sort(indices.begin(), indices.end(), HeadingNotLessByIndex(layer_));
  EXPECT_EQ(indices, (std::vector<std::uint32_t>{east, north2, north, west}));
  std::vector<EndRef> ends{Last(east), First(north2), First(west), Last(north)};
  std::sort(ends.begin(), ends.end(), HeadingLessByEndRef(layer_));
  EXPECT_EQ(ends, (std::vector<EndRef>{First(west), Last(north), First(north2), Last(east)}));
  std::sort(ends.begin(), ends.end(), HeadingNotLessByEndRef(layer_));
  EXPECT_EQ(ends, (std::vector<EndRef>{Last(east), First(north2), Last(north), First(west)}));
  // End headings point into the polylines: north's and north2's first ends look north (0),
  // west's first end and east's last end west (-pi/2); equals put the larger index first.
  std::vector<EndRef> junction{First(west), Last(east), First(north), First(north2)};
  std::sort(junction.begin(), junction.end(), EndHeadingGreater(layer_));
  EXPECT_EQ(junction, (std::vector<EndRef>{First(north2), First(north), First(west), Last(east)}));
}

TEST_F(LayerQueriesTest, PointRangesTakeTheirJunctionPositions) {
  const std::uint32_t line = Add({{0, 0}, {0, 5}, {0, 10}}, 4.0f);
  Junction(0, 12, {Last(line)});
  std::vector<CMapLayerData::MapPoint> points;
  ASSERT_TRUE(ExtractPointRange(layer_, {line, 0, 2}, &points, true));
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[3].y, 12.0f);
  EXPECT_EQ(points[3].width, 4.0f);
  ASSERT_TRUE(ExtractPointRange(layer_, {line, 2, 1}, &points, true));
  ASSERT_EQ(points.size(), 3u);  // the junction first, then points 2 and 1
  EXPECT_EQ(points[0].y, 12.0f);
  EXPECT_EQ(points[2].y, 5.0f);
  ASSERT_TRUE(ExtractPointRange(layer_, {line, 0, 1}, &points, true));
  EXPECT_EQ(points.size(), 2u);  // the range does not reach the held end
  EXPECT_FALSE(ExtractPointRange(layer_, {line, 0, 3}, &points, true));
  EXPECT_FALSE(ExtractPointRange(layer_, {9, 0, 0}, &points, true));
  EXPECT_FLOAT_EQ(LayerPolylineLengthWithJunctions(layer_, line, true), 12.0f);
  EXPECT_FLOAT_EQ(LayerPolylineLengthWithJunctions(layer_, line, false), 10.0f);
}

TEST_F(LayerQueriesTest, RibbonEdgesKeepTheirSideAlongTheJunction) {
  const std::uint32_t line = Add({{0, 0}, {0, 10}}, 4.0f);
  Junction(0, 12, {Last(line)});
  std::vector<Vec2> outline;
  ASSERT_TRUE(RibbonOutline(layer_, line, &outline));
  ExpectPointsNear(outline, {{1, 0}, {1, 10}, {1, 12}, {-1, 12}, {-1, 10}, {-1, 0}});
  std::vector<Vec2> edge;
  ASSERT_TRUE(RibbonLeftEdge(layer_, line, &edge, false));
  ExpectPointsNear(edge, {{1, 0}, {1, 10}});
  // Walked backwards, the left edge lies on the other side of the line.
  ASSERT_TRUE(RibbonLeftEdge(layer_, PolylinePointRange{line, 1, 0}, &edge, true));
  ExpectPointsNear(edge, {{-1, 12}, {-1, 10}, {-1, 0}});
  ASSERT_TRUE(RibbonRightEdge(layer_, PolylinePointRange{line, 1, 0}, &edge, false));
  ExpectPointsNear(edge, {{1, 10}, {1, 0}});
  EXPECT_FALSE(RibbonOutline(layer_, 9, &outline));
}

TEST_F(LayerQueriesTest, PosesAlongAPolylineInterpolateTheWidth) {
  const Vec2 points[] = {{0, 0}, {0, 10}, {10, 10}};
  const std::uint32_t line = layer_.AddPolyline(3, points, 2.0f, 0);
  layer_.GetPolyline(line)->points[1].width = 4.0f;
  const LayerPolylinePose mid = *PoseAlongLayerPolyline(layer_, line, 0.25f, false);
  EXPECT_FLOAT_EQ(mid.y, 5.0f);
  EXPECT_FLOAT_EQ(mid.width, 3.0f);
  EXPECT_FLOAT_EQ(mid.heading, 0.0f);
  const LayerPolylinePose beyond = *PoseAlongLayerPolyline(layer_, line, 1.5f, false);
  EXPECT_FLOAT_EQ(beyond.x, 10.0f);
  EXPECT_FLOAT_EQ(beyond.heading, kEastHeading);
  EXPECT_FLOAT_EQ(beyond.width, 2.0f);
  Junction(-10, 0, {First(line)});
  const LayerPolylinePose start = *PoseAlongLayerPolyline(layer_, line, 0.0f, true);
  EXPECT_FLOAT_EQ(start.x, -10.0f);
  EXPECT_FLOAT_EQ(start.heading, kEastHeading);
  EXPECT_FALSE(PoseAlongLayerPolyline(layer_, 12, 0.5f, false));
}

}  // namespace
