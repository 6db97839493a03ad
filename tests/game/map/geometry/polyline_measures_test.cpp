/*
 * Checks polyline measures: length, positions normalised to 0..1 over the whole length, poses,
 * nearest points, headings, corner rounding, list edits, crossings and proximity. A position is
 * either one normalised number or a segment index with a fraction t along that segment, and
 * several tests convert between the two. Lists too short to form a segment, and segments of no
 * length, have defined answers that the tests fix as well.
 */
#include "game/map/geometry/polyline_measures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Headings are measured from the +y axis towards +x, so a segment along +x has this heading and
// one along +y has 0.
constexpr float kQuarterTurn = 1.5707964f;

TEST(PolylineMeasures, LengthAndNormalisedPositions) {
  const std::vector<Vec2> one{{1, 1}};
  const std::vector<Vec2> line{{0, 0}, {3, 4}, {3, 9}};
  EXPECT_EQ(PolylineLengthOf(one), 0.0f);
  EXPECT_EQ(PolylineLengthOf({}), 0.0f);
  EXPECT_FLOAT_EQ(PolylineLength(std::span(line).first(2)), 5.0f);
  EXPECT_FLOAT_EQ(PolylineLength(line), 10.0f);
  // Both segments are 5 long, so the position is (5 + 0.4 * 5) / 10.
  EXPECT_FLOAT_EQ(NormalizedPositionAt(line, 1, 0.4f), 0.7f);
  EXPECT_EQ(NormalizedPositionAt(line, 2, 0.5f), 0.0f);  // past the last segment
  EXPECT_EQ(NormalizedPositionAt(one, 0, 0.5f), 0.0f);
  const std::vector<Vec2> still{{2, 2}, {2, 2}};
  // The total length is 0 here, so a plain division would not give a usable number.
  EXPECT_EQ(NormalizedPositionAt(still, 0, 0.5f), 0.0f);
  EXPECT_FLOAT_EQ(PathLengthBetween(line, 0.2f, 0.7f), 5.0f);
  const CPoint ints[] = {{0, 0}, {3, 4}};
  EXPECT_FLOAT_EQ(ScaledIntPolylineLength(ints, 2.0f), 10.0f);
  EXPECT_TRUE(IsPolyline(line));
  EXPECT_FALSE(IsPolyline(one));
}

struct LocateCase {
  float u;
  std::uint32_t segment;
  float t;
};

TEST(PolylineMeasures, LocateNormalizedPositionGivesTheEndOutsideTheRange) {
  const std::vector<Vec2> line{{0, 0}, {0, 5}, {0, 10}};
  // A joint belongs to the segment that starts there, so 0.5 gives segment 1 with t = 0. Values
  // below 0 also give the end of the line, not its start.
  const LocateCase cases[] = {
      {0.0f, 0, 0.0f}, {0.25f, 0, 0.5f}, {0.5f, 1, 0.0f},  {0.75f, 1, 0.5f},
      {1.0f, 1, 1.0f}, {1.5f, 1, 1.0f},  {-0.5f, 1, 1.0f},
  };
  for (const LocateCase& c : cases) {
    const std::optional<SegmentPosition> at = LocateNormalizedPosition(line, c.u);
    ASSERT_TRUE(at) << c.u;
    EXPECT_EQ(at->segment, c.segment) << c.u;
    EXPECT_FLOAT_EQ(at->t, c.t) << c.u;
  }
  EXPECT_FALSE(LocateNormalizedPosition(std::span(line).first(1), 0.5f));
  const std::vector<Vec2> still{{2, 2}, {2, 2}, {2, 2}};
  // With no length to walk along, the answer is again the end of the last segment.
  const std::optional<SegmentPosition> end = LocateNormalizedPosition(still, 0.5f);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->segment, 1u);
  EXPECT_EQ(end->t, 1.0f);
}

TEST(PolylineMeasures, PosesCarryTheSegmentHeading) {
  const std::vector<Vec2> line{{0, 0}, {0, 10}, {10, 10}};
  // The line is 20 long, so 0.25 lies 5 units up the first segment and 0.75 lies 5 units along the
  // second.
  const PolylinePose up = *PoseAtNormalizedPosition(line, 0.25f);
  EXPECT_FLOAT_EQ(up.x, 0);
  EXPECT_FLOAT_EQ(up.y, 5);
  EXPECT_FLOAT_EQ(up.heading, 0);
  const PolylinePose across = *PoseAtNormalizedPosition(line, 0.75f);
  EXPECT_FLOAT_EQ(across.x, 5);
  EXPECT_FLOAT_EQ(across.heading, kQuarterTurn);
  EXPECT_EQ(PointAtNormalizedPosition(line, 0.75f), (Vec2{5, 10}));
  EXPECT_EQ(PointAtNormalizedPosition({}, 0.5f), (Vec2{}));
  // Snapping beyond the last point gives the last point and the last segment's heading.
  const PolylinePose beyond = *SnapToPolyline(line, {15, 12});
  EXPECT_FLOAT_EQ(beyond.x, 10);
  EXPECT_FLOAT_EQ(beyond.y, 10);
  EXPECT_FLOAT_EQ(beyond.heading, kQuarterTurn);
  const PolylinePose beside = *SnapToPolyline(line, {-3, 4});
  EXPECT_FLOAT_EQ(beside.y, 4);
  EXPECT_FALSE(SnapToPolyline({}, {0, 0}));
  EXPECT_EQ(NearestPointOnPolyline(line, {4, 13}), (Vec2{4, 10}));
  EXPECT_EQ(NearestPointOnPolyline({}, {4, 13}), (Vec2{}));
}

TEST(PolylineMeasures, NearestSegmentPrefersTheLowerIndexAmongEquals) {
  const std::vector<Vec2> corner{{0, 0}, {2, 0}, {2, 2}};
  // The nearest points are (1, 0) on segment 0 and (2, 1) on segment 1, both at distance 1.
  const SegmentPosition at = *NearestSegment(corner, {1, 1});
  EXPECT_EQ(at.segment, 0u);
  EXPECT_FLOAT_EQ(at.t, 0.5f);
  EXPECT_FALSE(NearestSegment(std::span(corner).first(1), {1, 1}));
  // A zero-length segment answers t = 0 instead of dividing by its length.
  const std::vector<Vec2> still{{1, 1}, {1, 1}};
  EXPECT_EQ(NearestSegment(still, {5, 5})->t, 0.0f);
}

struct HeadingCase {
  std::vector<Vec2> points;
  float heading;
};

TEST(PolylineMeasures, PolylineHeadingAveragesTheHeadingsFromTheStart) {
  // The headings run from the first point to each later point, not along the segments: (1, 1) and
  // (-1, 1) give pi/4 and -pi/4, which average to 0. In the fourth case 2.3562 counts as -3.9270,
  // so the mean with -2.3562 and -2.3036 is -2.8623.
  const HeadingCase cases[] = {
      {{{0, 0}, {0, 1}}, 0.0f},
      {{{0, 0}, {1, 0}}, kQuarterTurn},
      {{{0, 0}, {1, 1}, {-1, 1}}, 0.0f},
      {{{0, 0}, {-1, -1}, {-1, -0.9f}, {1, -1}}, -2.8623f},
      {{{0, 0}}, 0.0f},
  };
  for (const HeadingCase& c : cases)
    EXPECT_NEAR(PolylineHeadingOf(c.points), c.heading, 1e-4f) << c.points.size();
  // Headings on both sides of the turn average across it and stay in [-pi, pi).
  const std::vector<Vec2> back{{0, 0}, {0.1f, -1}, {-0.1f, -1}};
  // The two headings are about 3.042 and -3.042. A plain mean would be 0, the opposite direction.
  const float h = PolylineHeading(back);
  EXPECT_GE(h, -kMapPi);
  EXPECT_LT(h, kMapPi);
  // The magnitude is compared because rounding may put the result next to either end of the range.
  EXPECT_NEAR(std::fabs(h), kMapPi, 1e-4f);
}

TEST(PolylineMeasures, RoundCornersReplacesSharpLongCornersByACurve) {
  std::vector<Vec2> points{{0, 0}, {0, 32}, {32, 32}};
  std::vector<Vec2> kept = points;
  RoundCorners(&kept, 0, 2, 1.0f, 100.0f);  // legs too short for that length
  EXPECT_EQ(kept, points);
  RoundCorners(&points, 0, 2, 1.0f, 10.0f);
  ASSERT_EQ(points.size(), 9u);  // ends and 7 curve points: 2 + 64 / 16 steps
  EXPECT_EQ(points.front(), (Vec2{0, 0}));
  // The curve starts and ends 8 units from the corner, a quarter of each leg of 32, and the corner
  // point (0, 32) itself is gone.
  EXPECT_EQ(points[1], (Vec2{0, 24}));
  EXPECT_EQ(points[7], (Vec2{8, 32}));
  EXPECT_EQ(points.back(), (Vec2{32, 32}));
  std::vector<Vec2> straight{{0, 0}, {0, 32}, {0, 64}};
  // The legs are long enough this time, so it is the missing turn that keeps the middle point.
  RoundCorners(&straight, 0, 2, 0.1f, 1.0f);
  EXPECT_EQ(straight.size(), 3u);
}

TEST(PolylineMeasures, PointListEdits) {
  std::vector<Vec2> points{{1, 1}, {2, 2}, {1, 1}, {3, 3}, {2, 2}};
  // Duplicates go even when they are not neighbours; the first occurrence stays and the order is
  // kept.
  RemoveDuplicatePoints(&points);
  EXPECT_EQ(points, (std::vector<Vec2>{{1, 1}, {2, 2}, {3, 3}}));
  const CPoint run[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {4, 3}};
  std::vector<CPoint> thin;
  // Only the ends and the points where the direction changes remain: (2, 0) starts the diagonal
  // and (4, 2) ends it.
  ThinStraightRuns(run, &thin);
  EXPECT_EQ(thin, (std::vector<CPoint>{{0, 0}, {2, 0}, {4, 2}, {4, 3}}));
  std::vector<CPoint> joined{{9, 9}};
  const std::vector<CPoint> lists[] = {{{1, 1}}, {}, {{2, 2}, {3, 3}}};
  // The lists are appended after what the output already holds, and an empty list adds nothing.
  ConcatPointLists(&joined, lists);
  EXPECT_EQ(joined, (std::vector<CPoint>{{9, 9}, {1, 1}, {2, 2}, {3, 3}}));
}

TEST(PolylineMeasures, FirstCrossingIsTheNearestAlongTheSegment) {
  const Segment2 s{0, 0, 10, 0};
  const Segment2 others[] = {{7, -1, 7, 1}, {3, -1, 3, 1}, {0.05f, -1, 0.05f, 1}, {0, 2, 10, 2}};
  // The crossings lie at 0.7, 0.3 and 0.005 of the segment, and the last segment is parallel. With
  // false the one at 0.005 is too near the start to count, so index 1 wins although index 0 comes
  // earlier in the list.
  const SegmentCrossing first = *FirstCrossing(s, others, false);
  EXPECT_EQ(first.other, 1u);
  EXPECT_FLOAT_EQ(first.position, 0.3f);
  EXPECT_FLOAT_EQ(first.point.x, 3.0f);
  EXPECT_EQ(FirstCrossing(s, others, true)->other, 2u);  // near the start, now allowed
  EXPECT_FALSE(FirstCrossing(s, std::span(others).last(1), true));
  const std::vector<Vec2> zigzag{{5, -1}, {6, 1}, {4, 1}, {2, -1}};
  // Segment 0 of the zigzag crosses at x = 5.5 and segment 2 at x = 3, so the later segment is the
  // nearer crossing.
  const SegmentCrossing onPolyline = *FirstCrossingOfPolyline(s, zigzag, false);
  EXPECT_EQ(onPolyline.other, 2u);
  EXPECT_FLOAT_EQ(onPolyline.point.x, 3.0f);
}

TEST(PolylineMeasures, ProximityRangesMarkTheStretchesNearTheOtherPolyline) {
  const std::vector<Vec2> a{{0, 0}, {10, 0}};
  const std::vector<Vec2> middle{{4, 1}, {6, 1}};
  std::vector<PositionRange> ranges;
  ProximityRanges(a, middle, 1.5f, &ranges);
  ASSERT_EQ(ranges.size(), 1u);
  // Near from x = 4 - 1.118 to 6 + 1.118, sampled every 0.1 units.
  EXPECT_NEAR(ranges[0].from, 0.29f, 0.011f);
  EXPECT_NEAR(ranges[0].to, 0.71f, 0.011f);
  const std::vector<Vec2> end{{8, 1}, {12, 1}};
  // The output is not cleared: the new range follows the first one and runs to the end of the
  // line, because the other polyline continues past x = 10.
  ProximityRanges(a, end, 1.5f, &ranges);
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[1].to, 1.0f);
  // A single point has no segment, so nothing is added.
  ProximityRanges(std::span(a).first(1), end, 1.5f, &ranges);
  EXPECT_EQ(ranges.size(), 2u);
}

}  // namespace
