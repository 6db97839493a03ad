// Road network queries: the collectors and their predicates, spans around a point, crossings
// of roads and paths, clipping a path at the roads and marking the road cells.
#include "game/map/layers/road_network_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/map/layers/road_test_network.h"

namespace {

using road_test::RoadTestNetwork;

class RoadNetworkQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    net_.Build();
    // a along y = 10 and b along x = 20 cross at (20, 10); c meets a's last end at a junction.
    a_ = net_.Line({{0, 10}, {10, 10}, {30, 10}, {40, 10}});
    b_ = net_.Line({{20, 0}, {20, 30}}, 0.5f);
    c_ = net_.Line({{40, 10}, {40, 40}});
    junction_ = net_.Junction(41, 9, {RoadTestNetwork::Tail(a_), RoadTestNetwork::Head(c_)});
  }
  std::vector<std::uint32_t> Collect(const RoadPolylineTest& test, std::vector<std::uint32_t> out) {
    CollectRoadPolylinesIf(net_.Net(), &out, test);
    return out;
  }
  RoadTestNetwork net_;
  std::uint32_t a_ = 0, b_ = 0, c_ = 0, junction_ = 0;
};

TEST_F(RoadNetworkQueries, CollectorsAppendTheSlotsThePredicateTakes) {
  const RoadNetwork net = net_.Net();
  EXPECT_EQ(Collect(PolylineNearPoint(net, {20, 29}, 1.5f), {99}),
            (std::vector<std::uint32_t>{99, b_}));
  // Free slots have no points: the point tests never take them.
  EXPECT_EQ(Collect(PolylineNearPoint(net, {0, 0}, 1000), {}),
            (std::vector<std::uint32_t>{a_, b_, c_}));
  struct Rect {
    Rect2 rect;
    std::vector<std::uint32_t> want;
  };
  const Rect cases[] = {
      {{20, 25, 30, 31}, {b_}},  // x0 = 20 holds b's points
      {{0, 20, 20, 31}, {}},     // x1 = 20 does not
      {{39, 9, 41, 11}, {a_, c_}},
  };
  for (const Rect& c : cases) {
    std::vector<std::uint32_t> out;
    RoadPolylinesInRect(net, &out, c.rect);
    EXPECT_EQ(out, c.want) << c.rect.x0 << ", " << c.rect.y0;
  }
}

TEST_F(RoadNetworkQueries, JunctionsNearAPointByPositionOrByTheirEnds) {
  const RoadNetwork net = net_.Net();
  std::vector<std::uint32_t> out;
  CollectRoadJunctionsIf(net, &out, JunctionNearPoint(net, {41, 8}, 1.5f));
  CollectRoadJunctionsIf(net, &out, JunctionNearPoint(net, {40, 40.5f}, 1));  // c's tail is free
  CollectRoadJunctionsIf(net, &out, JunctionNearPoint(net, {40, 11}, 1.5f));  // by a's end
  EXPECT_EQ(out, (std::vector<std::uint32_t>{junction_, junction_}));

  std::vector<std::uint32_t> nearObject;
  RoadPolylinesNearObject(net, &nearObject, Vec3{41.5f, 0, 8.5f}, 1.2f);
  EXPECT_EQ(nearObject, (std::vector<std::uint32_t>{}));
  RoadPolylinesNearObject(net, &nearObject, Vec3{40.5f, 0, 9.5f}, 1);
  EXPECT_EQ(nearObject, (std::vector<std::uint32_t>{a_, c_}));
}

TEST_F(RoadNetworkQueries, WideAndNarrowRoads) {
  const RoadNetwork net = net_.Net();
  std::vector<std::uint32_t> wide, narrow;
  WideRoadPolylinesNearPoint(net, &wide, {20, 10}, 50);
  NarrowRoadPolylinesNearPoint(net, &narrow, {20, 10}, 50);
  EXPECT_EQ(wide, (std::vector<std::uint32_t>{a_, c_}));
  EXPECT_EQ(narrow, (std::vector<std::uint32_t>{b_}));
  std::vector<PolylineSpan> spans = {{b_, 0, 1}, {a_, 0, 1}};
  KeepWideSpans(net, &spans);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].polyline, a_);
  RemoveNarrowRoads(net_.Roads(), net_.Field());
  EXPECT_FALSE(net_.Roads().IsPolylineUsed(b_));
  EXPECT_TRUE(net_.Roads().IsPolylineUsed(a_));
}

TEST_F(RoadNetworkQueries, SpansAroundAPoint) {
  const RoadNetwork net = net_.Net();
  struct Case {
    const char* name;
    Vec2 p;
    float r;
    std::vector<PolylineSpan> want;
  };
  const Case cases[] = {
      // Nearest point 1; backward to 0 (inside, the farthest), forward to 2 (outside).
      {"both sides", {11, 11}, 15, {{a_, 1, 0}, {a_, 1, 2}}},
      // The whole polyline inside: from the nearest to the farthest inside point each side.
      {"all inside", {29, 11}, 100, {{a_, 2, 0}, {a_, 2, 3}}},
      {"the last point: backward only", {39.5f, 10}, 5, {{a_, 3, 2}}},
      {"nearest point farther than a cell", {10, 13}, 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PolylineSpan> out;
    RoadSpansAroundPoint(net, &out, a_, c.p, c.r);
    ASSERT_EQ(out.size(), c.want.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].from, c.want[i].from);
      EXPECT_EQ(out[i].to, c.want[i].to);
    }
  }
  std::vector<PolylineSpan> toEnds;
  RoadSpansNearPointToEnds(net, &toEnds, {11, 11}, 2);
  ASSERT_EQ(toEnds.size(), 2u);
  EXPECT_EQ(toEnds[0].to, 0u);
  EXPECT_EQ(toEnds[1].to, 3u);
}

TEST_F(RoadNetworkQueries, RoadCrossingsAwayFromTheEnds) {
  const RoadNetwork net = net_.Net();
  std::vector<SpanCrossing> out;
  ASSERT_TRUE(RoadCrossings(net, a_, b_, &out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].startA, 1u);
  EXPECT_EQ(out[0].endA, 2u);
  EXPECT_EQ(out[0].startB, 0u);
  EXPECT_FLOAT_EQ(out[0].x, 20.0f);
  EXPECT_FLOAT_EQ(out[0].y, 10.0f);
  // a and c share the point (40, 10): that is no crossing.
  EXPECT_FALSE(RoadCrossings(net, a_, c_, &out));
  EXPECT_EQ(out.size(), 1u);
  // Within a fiftieth of a cell (0.05) of a's point (10, 10) a crossing does not count.
  const std::uint32_t near = net_.Line({{10.03f, 0}, {10.03f, 20}});
  const std::uint32_t past = net_.Line({{10.1f, 0}, {10.1f, 20}});
  EXPECT_FALSE(RoadCrossings(net, a_, near, &out));
  EXPECT_TRUE(RoadCrossings(net, a_, past, &out));
  EXPECT_EQ(out.back().startA, 1u);
}

TEST_F(RoadNetworkQueries, SegmentsCrossingSpansAndLines) {
  const RoadNetwork net = net_.Net();
  Vec2 at;
  ASSERT_TRUE(SpanCrossesSegment(net, {a_, 3, 0}, {25, 0}, {25, 20}, &at));
  EXPECT_EQ(at, (Vec2{25, 10}));
  // The connector from a's last point to its junction at (41, 9).
  ASSERT_TRUE(SpanCrossesSegment(net, {a_, 2, 3}, {40.5f, 8}, {40.5f, 12}, &at));
  EXPECT_FLOAT_EQ(at.x, 40.5f);
  EXPECT_FLOAT_EQ(at.y, 9.5f);
  EXPECT_FALSE(SpanCrossesSegment(net, {a_, 0, 1}, {25, 0}, {25, 20}, nullptr));

  const std::vector<Vec2> line1 = {{0, 0}, {10, 0}};
  const std::vector<Vec2> line2 = {{5, -5}, {5, 15}};
  float along1 = 0, along2 = 0;
  ASSERT_TRUE(PolylinesCross(line1, line2, &at, &along1, &along2));
  EXPECT_FLOAT_EQ(along1, 0.5f);
  EXPECT_FLOAT_EQ(along2, 0.25f);
  const std::vector<Vec2> one = {{5, 5}};
  EXPECT_FALSE(PolylinesCross(line1, one, &at, nullptr, nullptr));
  ASSERT_TRUE(PolylineCrossesSegment(line2, {0, 10}, {10, 10}, &at, &along2));
  EXPECT_FLOAT_EQ(along2, 0.75f);
}

TEST_F(RoadNetworkQueries, CirclesTouchingRoads) {
  const RoadNetwork net = net_.Net();
  const std::uint32_t listed[] = {a_};
  struct Case {
    Vec2 p;
    float r;
    bool touches;
  };
  // Reach of a's segments: (0.5 + r) x 0.9; of the connector to (41, 9) the same.
  for (const Case& c : {Case{{5, 11.2f}, 1, true}, Case{{5, 11.4f}, 1, false},
                        Case{{40.5f, 8.4f}, 0.5f, true}, Case{{42, 7.5f}, 0.5f, false}}) {
    EXPECT_EQ(CircleTouchesRoads(net, c.p, c.r, listed), c.touches) << c.p.x << ", " << c.p.y;
  }
}

TEST_F(RoadNetworkQueries, PathsClipAtTheCircleOrTheFirstRoad) {
  const RoadNetwork net = net_.Net();
  struct Case {
    const char* name;
    std::vector<Vec2> path;
    float r;
    bool clipped;
    std::vector<Vec2> want;
  };
  const Case cases[] = {
      {"meets road a", {{5, 0}, {5, 5}, {5, 15}}, 12, true, {{5, 0}, {5, 10}}},
      {"leaves the circle first", {{5, 0}, {-10, 0}, {-10, 20}}, 12, true, {{5, 0}}},
      {"neither", {{5, 0}, {5, 2}}, 12, false, {{5, 0}, {5, 2}}},
      {"no road near", {{5, 0}, {5, 2}}, 0.5f, false, {{5, 0}, {5, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Vec2> path = c.path;
    EXPECT_EQ(ClipPathAtRoads(net, &path, {5, 1}, c.r), c.clipped);
    EXPECT_EQ(path, c.want);
  }
  std::vector<Vec2> empty;
  EXPECT_FALSE(ClipPathAtRoads(net, &empty, {5, 1}, 100));
}

TEST_F(RoadNetworkQueries, RoadCellsAreMarkedUnderRoadsAndConnectors) {
  // 64 x 64 cells: records for 32 x 32 pairs in columns of 384.
  std::vector<std::uint8_t> records(32 * 384 * kRoadCellRecordSize, 0x02);
  const auto flags = [&](std::uint32_t x, std::uint32_t z) {
    return records[(z / 2 + x / 2 * 384) * kRoadCellRecordSize];
  };
  int refreshed = 0;
  MarkRoadCells(net_.Net(), records, [&] { ++refreshed; });
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(flags(8, 4), 0x01);   // (20, 10) on roads a and b
  EXPECT_EQ(flags(0, 4), 0x01);   // a's first point
  EXPECT_EQ(flags(16, 3), 0x01);  // the connector toward (41, 9)
  EXPECT_EQ(flags(0, 0), 0x00);   // off every road: cleared
  EXPECT_EQ(records[(33 * 1) * kRoadCellRecordSize], 0x02) << "past the terrain's rows";
}

}  // namespace
