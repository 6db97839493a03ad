// Road span geometry: outlines with their junctions, bearings, arc-length cuts and samples,
// nearest points, the wide-road test and the cell chain.
#include "game/map/layers/road_span_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/game/map/layers/road_test_network.h"

namespace {

using road_test::RoadTestNetwork;

// The list starts empty, so a backward span has no earlier points to reverse. A failing call is
// recorded by the EXPECT but does not stop the test, and whatever was filled in is still returned.
std::vector<Vec2> Outline(const RoadNetwork& net, PolylineSpan span, bool withJunctions) {
  std::vector<Vec2> out;
  EXPECT_TRUE(RoadSpanOutline(net, span, &out, withJunctions));
  return out;
}

// The size check must come first and be an ASSERT: it leaves this helper before the loop could
// index past a shorter result. The calling test goes on after such a failure.
void ExpectPoints(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-5f) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-5f) << "point " << i;
  }
}

class RoadSpanGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    net_.Build();
    // p: five points along y = 10; its last point and q's first meet at a junction.
    p_ = net_.Line({{0, 10}, {10, 10}, {20, 10}, {30, 10}, {40, 10}});
    // q starts one unit above p's last point, so the two lines share no point and are linked only
    // through the junction.
    q_ = net_.Line({{40, 11}, {40, 30}});
    single_ = net_.Line({{5, 5}});
    // The junction stands at (41, 10), apart from both (40, 10) and (40, 11), so an outline that
    // includes it shows one extra, recognisable point.
    net_.Junction(41, 10, {RoadTestNetwork::Tail(p_), RoadTestNetwork::Head(q_)});
    // q's first point is now listed by two junctions. The outlines below expect (41, 10) for it,
    // the junction added first.
    net_.Junction(4, 4, {RoadTestNetwork::Head(single_), RoadTestNetwork::Head(q_)});
  }
  RoadTestNetwork net_;
  std::uint32_t p_ = 0, q_ = 0, single_ = 0;
};

TEST_F(RoadSpanGeometry, OutlinesRunAlongTheSpanWithTheJunctionsAtItsEnds) {
  const RoadNetwork net = net_.Net();
  struct Case {
    PolylineSpan span;
    bool withJunctions;
    std::vector<Vec2> want;
  };
  // A span with from greater than to runs backward, so 4..1 begins at (40, 10). A junction is
  // added only where the span's end is also an end of the polyline: 4..1 gains (41, 10) in front
  // but nothing at point 1, and 1..3 gains none. A one-point span gets its junction once, in
  // front.
  const Case cases[] = {
      {{p_, 4, 1}, false, {{40, 10}, {30, 10}, {20, 10}, {10, 10}}},
      {{p_, 4, 1}, true, {{41, 10}, {40, 10}, {30, 10}, {20, 10}, {10, 10}}},
      {{p_, 1, 3}, true, {{10, 10}, {20, 10}, {30, 10}}},
      {{p_, 0, 0}, true, {{0, 10}}},  // point 0 has no junction
      {{q_, 0, 0}, true, {{41, 10}, {40, 11}}},
      {{single_, 0, 0}, true, {{4, 4}, {5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.span.from << ".." << c.span.to << " of " << c.span.polyline);
    ExpectPoints(Outline(net, c.span, c.withJunctions), c.want);
  }
  std::vector<Vec2> out;
  // p has points 0 to 4, so an end of 5 is refused, as is a polyline that was never added. Both
  // failures must leave the caller's list untouched.
  EXPECT_FALSE(RoadSpanOutline(net, {p_, 0, 5}, &out, true));
  EXPECT_FALSE(RoadSpanOutline(net, {60, 0, 0}, &out, true));
  EXPECT_TRUE(out.empty());
}

TEST_F(RoadSpanGeometry, ABackwardSpanReversesWhatTheListHeldBefore) {
  std::vector<Vec2> out = {{-1, -1}};
  // The result is what appending (0, 10), (10, 10) behind (-1, -1) and then reversing the whole
  // list gives. A caller that collects several spans in one list must allow for this when a span
  // runs backward.
  ASSERT_TRUE(RoadSpanOutline(net_.Net(), {p_, 1, 0}, &out, false));
  ExpectPoints(out, {{10, 10}, {0, 10}, {-1, -1}});
}

TEST_F(RoadSpanGeometry, EdgesAndPointsWithWidth) {
  const RoadNetwork net = net_.Net();
  std::vector<Vec2> left;
  // The line has the default width of 1, so the edge lies at 10 - 0.25 = 9.75. Travelling toward
  // +x, left is the -y side.
  ASSERT_TRUE(RoadSpanLeftEdge(net, {p_, 0, 1}, &left, false));
  ExpectPoints(left, {{0, 9.75f}, {10, 9.75f}});  // a quarter width toward -y
  std::vector<Vec2> unmoved;
  // Without an offset in the last argument the edge is the plain outline, here with the junction
  // behind p's last point.
  ASSERT_TRUE(RoadSpanEdge(net, {p_, 3, 4}, &unmoved, true, nullptr));
  ExpectPoints(unmoved, {{30, 10}, {40, 10}, {41, 10}});
  std::vector<Vec2> points;
  float mean = 0;
  // The 99 runs far past p's last point and is cut there, so only points 3 and 4 and the junction
  // come back.
  ASSERT_TRUE(RoadSpanPointsAndWidth(net, p_, 3, 99, true, &points, &mean));
  ExpectPoints(points, {{30, 10}, {40, 10}, {41, 10}});
  EXPECT_FLOAT_EQ(mean, 1.0f);
  // The length is positive for a backward span too and leaves the junction out: from x = 40 to x =
  // 10 is 30, where the junction would make it 31.
  EXPECT_FLOAT_EQ(RoadSpanLength(net, {p_, 4, 1}), 30.0f);
}

TEST_F(RoadSpanGeometry, BearingsOrderSpansByTheirFarEndThenByKey) {
  const RoadNetwork net = net_.Net();
  const Vec2 origin{20, 0};
  // Both spans' far end is point 0 of p: the tie goes to the key.
  EXPECT_TRUE(SpanBearingLess(net, origin, {p_, 0, 0}, {p_, 1, 0}));
  // Bearings are atan2(dx, dy), so 0 points along +y and the angle grows toward +x. The far end
  // (40, 10) seen from (20, 0) gives dx = 20, dy = 10.
  EXPECT_FLOAT_EQ(SpanFarEndBearing(net, {p_, 2, 4}, origin), std::atan2(20.0f, 10.0f));
  // p has no point 9; a missing far end counts as bearing 0.
  EXPECT_FLOAT_EQ(SpanFarEndBearing(net, {p_, 9, 9}, origin), 0.0f);
  // The far ends lie at (20, 10), (-20, 10) and (20, 30) from the origin, which gives bearings of
  // about 1.11, -1.11 and 0.59.
  std::vector<PolylineSpan> spans = {{p_, 2, 4}, {p_, 2, 0}, {q_, 0, 1}};
  SortSpansByBearing(net, &spans, origin);
  EXPECT_EQ(spans[0].to, 0u);  // toward -x first
  EXPECT_EQ(spans[1].polyline, q_);
  EXPECT_EQ(spans[2].to, 4u);
}

TEST(RoadSpanKeys, EqualBearingsOrderByThePackedKey) {
  RoadTestNetwork net;
  net.Build();
  // All points coincide, so every span has the same bearing and the order rests on the key alone.
  for (int i = 0; i < 4; ++i) net.Line({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
  // In the key the from index outweighs the to index: from 0, to 5 sorts before from 1, to 0.
  EXPECT_TRUE(SpanBearingLess(net.Net(), {0, 0}, {3, 0, 5}, {3, 1, 0}));
  EXPECT_FALSE(SpanBearingLess(net.Net(), {0, 0}, {3, 1, 0}, {3, 0, 5}));
}

TEST_F(RoadSpanGeometry, HeadingsAndTurns) {
  const RoadNetwork net = net_.Net();
  EXPECT_FLOAT_EQ(RoadPointHeading(net, {q_, 0}), 0.0f);
  EXPECT_FLOAT_EQ(RoadPointTurn(net, {p_, 2}), 0.0f);
  // Point 0 has no segment before it, so there is no turn to measure and the result is 0.
  EXPECT_FLOAT_EQ(RoadPointTurn(net, {p_, 0}), 0.0f);
  struct Turn {
    float a, b, want;
  };
  // The difference b - a is raised by a whole turn when negative: 1.0 to 0.5 gives about 5.78. It
  // is not reduced to the shorter way round, so -3 to 3 stays 6.
  for (const Turn& t : {Turn{0.5f, 1.0f, 0.5f}, Turn{1.0f, 0.5f, 0.5f - 1.0f + kMapTwoPi},
                        Turn{-3.0f, 3.0f, 6.0f}}) {
    EXPECT_FLOAT_EQ(AngleFromTo(t.a, t.b), t.want);
  }
  const std::vector<Vec2> two = {{0, 0}, {1, 1}};
  // Two points are too few for an outline heading: the result is 0 although this segment runs at
  // 45 degrees.
  EXPECT_FLOAT_EQ(OutlineHeading(two), 0.0f);
  // p's outline heads +x (pi / 2), q's +y (0): q is turned by a whole turn less a quarter.
  EXPECT_NEAR(RoadSpanHeading(net, {p_, 0, 4}), kMapPi / 2, 1e-5f);
  EXPECT_NEAR(TurnBetweenSpans(net, {p_, 0, 4}, {q_, 0, 1}),
              RoadSpanHeading(net, {q_, 0, 1}) + kMapTwoPi - kMapPi / 2, 1e-5f);
}

TEST(RoadSpanCuts, TruncateAtLength) {
  struct Case {
    float d;
    std::vector<Vec2> points, want;
  };
  const std::vector<Vec2> bend = {{0, 0}, {10, 0}, {10, 10}};
  // The bend is 20 long. A cut at 15 uses up the first 10 and ends 5 into the second segment, at
  // (10, 5). A cut at or past the full length changes nothing, nor does one on a single point.
  const Case cases[] = {
      {15, bend, {{0, 0}, {10, 0}, {10, 5}}},
      {25, bend, bend},
      {20, bend, bend},
      {4, bend, {{0, 0}, {4, 0}}},
      {1, {{3, 3}}, {{3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    std::vector<Vec2> points = c.points;
    TruncateAtLength(&points, c.d);
    ExpectPoints(points, c.want);
  }
  std::vector<Vec2> half = bend;
  // 0.75 of 20 is 15, the same cut as the first case above.
  TruncateAtFraction(&half, 0.75f);
  ExpectPoints(half, {{0, 0}, {10, 0}, {10, 5}});
  std::vector<Vec2> empty;
  TruncateAtFraction(&empty, 0.5f);
  EXPECT_TRUE(empty.empty());
}

TEST(RoadSpanCuts, PosesAtFractionsAndResampling) {
  const std::vector<Vec2> bend = {{0, 0}, {10, 0}, {10, 10}};
  PolylinePose pose;
  // A quarter of 20 is 5, inside the first segment, which heads toward +x and so has heading pi /
  // 2.
  ASSERT_TRUE(PoseAtFraction(&pose, bend, 0.25f));
  EXPECT_FLOAT_EQ(pose.x, 5.0f);
  EXPECT_FLOAT_EQ(pose.heading, kMapPi / 2);
  ASSERT_TRUE(PoseAtFraction(&pose, bend, 1.0f));  // past the last segment: the last point
  EXPECT_FLOAT_EQ(pose.y, 10.0f);
  EXPECT_FLOAT_EQ(pose.heading, 0.0f);
  const std::vector<Vec2> one = {{1, 1}};
  EXPECT_FALSE(PoseAtFraction(&pose, one, 0.5f));
  // The odd start value shows that a failed call leaves the output as it was.
  Vec2 at{7, 7};
  EXPECT_FALSE(PointAtFraction(&at, one, 0.5f));
  EXPECT_EQ(at, (Vec2{7, 7}));
  ASSERT_TRUE(PointAtFraction(&at, bend, 0.75f));
  EXPECT_EQ(at, (Vec2{10, 5}));

  std::vector<PolylinePose> samples;
  // Samples lie at -3 + 5k. The one at -3 falls before the start and the one at 22 past the end,
  // so neither is made.
  ResampleWithHeadings(&samples, bend, 5, -3);
  ASSERT_EQ(samples.size(), 4u);  // at 2, 7, 12 and 17
  EXPECT_FLOAT_EQ(samples[0].x, 2.0f);
  EXPECT_FLOAT_EQ(samples[2].y, 2.0f);
  EXPECT_FLOAT_EQ(samples[2].heading, 0.0f);
  samples.clear();
  // A step of 0 could never advance along the line; it yields one sample instead of looping
  // forever.
  ResampleWithHeadings(&samples, bend, 0, 3);
  EXPECT_EQ(samples.size(), 1u);
}

TEST_F(RoadSpanGeometry, NearestPointsAndOrientation) {
  const RoadNetwork net = net_.Net();
  // The distance to (20, 10) is the root of 5, about 2.24, and so within 3.
  EXPECT_EQ(RoadNearestPointWithin(net, p_, {21, 12}, 3), 2u);
  // The line itself passes only 2 away, but distances are taken to its points: (20, 10) and (30,
  // 10) are both about 5.39 away.
  EXPECT_EQ(RoadNearestPointWithin(net, p_, {25, 12}, 3), kNoRoadPoint);
  EXPECT_EQ(RoadNearestPointWithin(net, 60, {0, 0}, 100), kNoRoadPoint);
  Vec2 foot;
  // Unlike the search above, the foot may lie between two points, here at x = 17 between points 2
  // and 1.
  ASSERT_TRUE(RoadNearestFootOnSpan(net, &foot, {p_, 3, 1}, {17, 3}));
  EXPECT_NEAR(foot.x, 17.0f, 1e-4f);
  EXPECT_NEAR(foot.y, 10.0f, 1e-4f);
  const std::vector<Vec2> none;
  // An empty list gives a huge finite distance, so a caller looking for a minimum needs no special
  // case.
  EXPECT_FLOAT_EQ(NearestDistance(none, {0, 0}), GeomSqrt(kFloatMax));
  const std::vector<Vec2> some = {{3, 4}, {10, 10}};
  EXPECT_FLOAT_EQ(NearestDistance(some, {0, 0}), 5.0f);
  PolylineSpan span{p_, 0, 4};
  // Point 4 at (40, 10) is nearer to (35, 0) than point 0, so the span is turned round to start
  // there.
  OrientSpanTowards(net, &span, {35, 0});
  EXPECT_EQ(span.from, 4u);
  std::vector<Vec2> path = {{0, 0}, {9, 0}};
  OrientPathTowards(&path, {8, 0});
  EXPECT_EQ(path.front(), (Vec2{9, 0}));
}

TEST_F(RoadSpanGeometry, RoadsFromAQuarterCellOnAreWide) {
  const RoadNetwork net = net_.Net();
  // The terrain's cells are 2.5 wide, and a quarter of that is 0.625.
  EXPECT_FLOAT_EQ(RoadWidthThreshold(net), 0.625f);
  const std::uint32_t narrow = net_.Line({{0, 0}, {1, 0}}, 0.6f);
  // The threshold itself already counts as wide. The value 0.625 is exact in binary, so the
  // comparison does not hang on rounding.
  const std::uint32_t wide = net_.Line({{0, 0}, {1, 0}}, 0.625f);
  EXPECT_TRUE(IsNarrowRoad(net, narrow));
  EXPECT_TRUE(IsWideRoad(net, wide));
  EXPECT_FLOAT_EQ(RoadMeanWidth(net, wide), 0.625f);
}

TEST_F(RoadSpanGeometry, CellsOfTheTerrain) {
  struct Case {
    int cell[2];
    bool in;
  };
  // The terrain has 64 x 64 cells, so 63 is the last valid index on either axis.
  for (const Case& c : {Case{{64, 0}, false}, Case{{0, 0}, true}, Case{{-1, 0}, false},
                        Case{{63, 63}, true}, Case{{0, 64}, false}}) {
    EXPECT_EQ(IsCellInRange(net_.Field(), c.cell), c.in) << c.cell[0] << ", " << c.cell[1];
  }
  // 6.0 / 2.5 = 2.4 and 2.4 / 2.5 = 0.96; both are cut down to the cell they lie in, not rounded.
  const CPoint cell = CellOfPoint(net_.Field(), {6.0f, 2.4f});
  EXPECT_EQ(cell.x, 2);
  EXPECT_EQ(cell.y, 0);
  EXPECT_EQ(NeighbourOffset8(5).x, -1);
  EXPECT_EQ(NeighbourOffset8(5).y, 1);
  EXPECT_EQ(NeighbourOffset8(8).x, 0);
  EXPECT_FALSE(IsNeighbourIndex(8));
  EXPECT_EQ(DistanceSquaredInt(CPoint(1, 2), CPoint(4, 6)), 25);
}

std::vector<CPoint> Cells(std::initializer_list<std::pair<int, int>> list) {
  std::vector<CPoint> cells;
  for (auto [x, y] : list) cells.emplace_back(x, y);
  return cells;
}

TEST(RoadCellChain, OrdersEightConnectedCells) {
  struct Case {
    const char* name;
    std::vector<CPoint> cells, want;
  };
  // In the L, (2, 1) comes first in the list and touches two adjacent cells, yet the chain starts
  // at (0, 0), which touches just one. No cell of the ring qualifies as a start, so its result is
  // empty. In the last case (3, 0), (1, 2) and (1, -2) are all 2 away from (1, 0); the chain ends
  // there and drops them.
  const Case cases[] = {
      {"an L", Cells({{2, 1}, {0, 0}, {2, 0}, {1, 0}}), Cells({{0, 0}, {1, 0}, {2, 0}, {2, 1}})},
      {"a closed ring",
       Cells({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}),
       {}},
      // (5, 5) has no neighbour and (0, 0) two a corner apart: (1, 0) starts; a lone
      // nearest cell is taken however far it lies.
      {"two adjacent neighbours start", Cells({{5, 5}, {0, 0}, {1, 0}, {0, 1}}),
       Cells({{1, 0}, {0, 0}, {0, 1}, {5, 5}})},
      {"three nearest cells stop the chain", Cells({{0, 0}, {1, 0}, {3, 0}, {1, 2}, {1, -2}}),
       Cells({{0, 0}, {1, 0}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The chain is ordered in place, so the test works on a copy of the case.
    std::vector<CPoint> cells = c.cells;
    OrderCellChain(&cells);
    ASSERT_EQ(cells.size(), c.want.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(cells[i].x, c.want[i].x);
      EXPECT_EQ(cells[i].y, c.want[i].y);
    }
  }
}

TEST(RoadCellFlags, TwoBitModes) {
  struct Case {
    std::uint8_t flags;
    std::uint32_t mode;
    std::uint8_t want;
  };
  // Only the low two bits change. Mode 0 clears them, mode 1 leaves just the lowest set, mode 2
  // sets both, and mode 3 leaves the flags as they are.
  for (const Case& c :
       {Case{0xFF, 0, 0xFC}, Case{0xF2, 1, 0xF1}, Case{0xF0, 2, 0xF3}, Case{0x5A, 3, 0x5A}}) {
    EXPECT_EQ(SetTwoBitMode(c.flags, c.mode), c.want) << c.mode;
  }
}

}  // namespace
