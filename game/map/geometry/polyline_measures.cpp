// Polyline measures and point-list edits.
#include "game/map/geometry/polyline_measures.h"

#include <algorithm>
#include <cmath>

namespace {

// i + 1 must be a valid index, so callers loop while i + 1 < size(); a polyline of n points has n
// - 1 segments.
Segment2 SegmentOf(std::span<const Vec2> points, std::size_t i) {
  return Segment2::Between(points[i], points[i + 1]);
}

// The arc length from the start to the point LocateNormalizedPosition gives for u.
float ArcLengthAt(std::span<const Vec2> points, float u) {
  const std::optional<SegmentPosition> at = LocateNormalizedPosition(points, u);
  // Fewer than two points have no segment to locate, and their arc length counts as 0.
  if (!at) return 0.0f;
  float before = 0;
  for (std::uint32_t i = 0; i < at->segment; ++i) before += SegmentLength(SegmentOf(points, i));
  // For (0, 0), (10, 0), (10, 10) and u = 0.75 the place is segment 1 at t = 0.5, which gives 10 +
  // 0.5 * 10 = 15.
  return before + at->t * SegmentLength(SegmentOf(points, at->segment));
}

float DistanceToPolyline(std::span<const Vec2> polyline, Vec2 p) {
  // A single point forms no segment, so the loop below would leave kFloatMax as its distance.
  if (polyline.size() == 1) return Distance(p, polyline[0]);
  float nearest = kFloatMax;
  for (std::size_t i = 0; i + 1 < polyline.size(); ++i)
    nearest = std::min(nearest, DistanceToSegment(p, SegmentOf(polyline, i)));
  return nearest;
}

// Where s crosses o as a fraction of s; nothing for parallel segments or ones that do not
// meet.
std::optional<float> CrossingFraction(const Segment2& s, const Segment2& o) {
  // This test decides whether the segments meet; the division below solves for the infinite lines
  // and would also answer for segments that stop short of each other.
  if (!SegmentsIntersect(s, o)) return std::nullopt;
  const Vec2 ds = SegmentDirection(s);
  const Vec2 dOther = SegmentDirection(o);
  const float denominator = ds.x * dOther.y - ds.y * dOther.x;
  // Collinear overlaps can pass the test above, but their cross product is 0 and cannot be divided
  // by.
  if (denominator == 0.0f) return std::nullopt;
  const float wx = o.x0 - s.x0;
  const float wy = o.y0 - s.y0;
  // With ds (10, 0), dOther (0, 4) and w (4, -2) this is 16 / 40 = 0.4. The clamp holds a touch at
  // an end of s within [0, 1] when rounding pushes it slightly out.
  return std::clamp((wx * dOther.y - wy * dOther.x) / denominator, 0.0f, 1.0f);
}

// The curve that replaces a rounded corner: a quadratic from a quarter back along the first
// leg to a quarter along the second, with the corner as its control point.
void AppendCornerCurve(Vec2 before, Vec2 corner, Vec2 after, float legs, std::vector<Vec2>* out) {
  const Vec2 from = Lerp(corner, before, 0.25f);
  const Vec2 to = Lerp(corner, after, 0.25f);
  // Legs of 40 in total give 2 + 2 = 4 steps, hence 5 points, since the loop emits both ends. The
  // base of 2 keeps the divisor above zero and puts at least one point between the ends.
  const int steps = 2 + static_cast<int>(legs / 16.0f);
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    const float u = 1.0f - t;
    out->push_back({u * u * from.x + 2.0f * u * t * corner.x + t * t * to.x,
                    u * u * from.y + 2.0f * u * t * corner.y + t * t * to.y});
  }
}

}  // namespace

float Heading(Vec2 direction) { return std::atan2(direction.x, direction.y); }

// Adds or takes one turn at a time: 3 pi / 2 becomes -pi / 2, and pi itself becomes -pi because
// the upper bound is excluded.
float WrapHeading(float angle) {
  while (angle < -kMapPi) angle += kMapTwoPi;
  while (angle >= kMapPi) angle -= kMapTwoPi;
  return angle;
}

float PolylineLength(std::span<const Vec2> points) {
  float length = 0;
  // The bound is i + 1 < size() because size() - 1 would wrap round for an empty span.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) length += SegmentLength(SegmentOf(points, i));
  return length;
}

float NormalizedPositionAt(std::span<const Vec2> points, std::uint32_t segment, float t) {
  // The size test comes first so that the unsigned size() - 1 cannot wrap.
  if (points.size() <= 1 || segment >= points.size() - 1) return 0.0f;
  const float total = PolylineLength(points);
  if (!(total > 0.0f)) return 0.0f;
  float before = 0;
  for (std::uint32_t i = 0; i < segment; ++i) before += SegmentLength(SegmentOf(points, i));
  // The inverse of LocateNormalizedPosition: with segments of 10 and 30, segment 1 at t = 0.5 is
  // (10 + 15) / 40 = 0.625, and locating 0.625 gives segment 1 at 0.5 again.
  return (before + t * SegmentLength(SegmentOf(points, segment))) / total;
}

std::optional<SegmentPosition> NearestSegment(std::span<const Vec2> points, Vec2 q) {
  if (points.size() < 2) return std::nullopt;
  std::uint32_t best = 0;
  Vec2 bestPoint;
  float bestDistance = kFloatMax;
  for (std::uint32_t i = 0; i + 1 < points.size(); ++i) {
    const Vec2 c = ClosestPointOnSegment(q, SegmentOf(points, i));
    const float dx = q.x - c.x;
    const float dy = q.y - c.y;
    const float d = dx * dx + dy * dy;
    // The first segment is taken whatever its distance, so bestPoint is set before it is used. The
    // strict comparison leaves a shared vertex with the earlier segment, at its t = 1.
    if (i == 0 || d < bestDistance) {
      best = i;
      bestPoint = c;
      bestDistance = d;
    }
  }
  const float length = SegmentLength(SegmentOf(points, best));
  const float t = length > 0.0f ? Distance(bestPoint, points[best]) / length : 0.0f;
  return SegmentPosition{best, t};
}

std::optional<SegmentPosition> LocateNormalizedPosition(std::span<const Vec2> points, float u) {
  if (points.size() < 2) return std::nullopt;
  const float total = PolylineLength(points);
  if (total > 0.0f) {
    float before = 0;
    for (std::uint32_t i = 0; i + 1 < points.size(); ++i) {
      const float after = before + SegmentLength(SegmentOf(points, i));
      const float from = before / total;
      const float to = after / total;
      // The half-open interval gives a vertex to the segment that starts there. A zero-length
      // segment has from equal to to and cannot match, so the division is never by zero.
      if (from <= u && u < to) return SegmentPosition{i, (u - from) / (to - from)};
      before = after;
    }
  }
  return SegmentPosition{static_cast<std::uint32_t>(points.size() - 2), 1.0f};
}

std::optional<PolylinePose> PoseAtNormalizedPosition(std::span<const Vec2> points, float u) {
  const std::optional<SegmentPosition> at = LocateNormalizedPosition(points, u);
  if (!at) return std::nullopt;
  const Vec2 a = points[at->segment];
  const Vec2 b = points[at->segment + 1];
  const Vec2 p = Lerp(a, b, at->t);
  // The heading is that of the whole segment and does not blend at corners; exactly on an inner
  // vertex it is the heading of the segment leaving it.
  return PolylinePose{p.x, p.y, Heading({b.x - a.x, b.y - a.y})};
}

Vec2 PointAtNormalizedPosition(std::span<const Vec2> points, float u) {
  const std::optional<PolylinePose> pose = PoseAtNormalizedPosition(points, u);
  return pose ? Vec2{pose->x, pose->y} : Vec2{};
}

std::optional<PolylinePose> SnapToPolyline(std::span<const Vec2> points, Vec2 q) {
  const std::optional<SegmentPosition> nearest = NearestSegment(points, q);
  if (!nearest) return std::nullopt;
  // Going through the normalised position can change the segment. On (0, 0), (10, 0), (10, 10) the
  // point (12, -2) is nearest to segment 0 at t = 1; that is u = 0.5, which locates as segment 1
  // at t = 0, so the heading is 0 and not pi / 2.
  return PoseAtNormalizedPosition(points,
                                  NormalizedPositionAt(points, nearest->segment, nearest->t));
}

Vec2 NearestPointOnPolyline(std::span<const Vec2> points, Vec2 q) {
  const std::optional<SegmentPosition> nearest = NearestSegment(points, q);
  if (!nearest) return {};
  return Lerp(points[nearest->segment], points[nearest->segment + 1], nearest->t);
}

float PolylineHeading(std::span<const Vec2> points) {
  if (points.size() < 2) return 0.0f;
  const Vec2 origin = points[0];
  const float first = Heading({points[1].x - origin.x, points[1].y - origin.y});
  float sum = first;
  for (std::size_t k = 2; k < points.size(); ++k) {
    // Each heading is brought within pi of the first before it is summed, otherwise directions on
    // both sides of the wrap would cancel. Headings 3.0 and -3.1 are averaged as 3.0 and 3.183,
    // giving about 3.09 instead of -0.05.
    float h = Heading({points[k].x - origin.x, points[k].y - origin.y});
    while (first + kMapPi < h) h -= kMapTwoPi;
    while (first - kMapPi > h) h += kMapTwoPi;
    sum += h;
  }
  return WrapHeading(sum / static_cast<float>(points.size() - 1));
}

float PathLengthBetween(std::span<const Vec2> points, float u1, float u2) {
  return ArcLengthAt(points, u2) - ArcLengthAt(points, u1);
}

float ScaledIntPolylineLength(std::span<const CPoint> points, float scale) {
  std::vector<Vec2> floats;
  floats.reserve(points.size());
  for (const CPoint& p : points)
    floats.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
  return PolylineLength(floats) * scale;
}

bool IsPolyline(std::span<const Vec2> points) { return points.size() >= 2; }

void RoundCorners(std::vector<Vec2>* points, std::uint32_t first, std::uint32_t last, float angle,
                  float length) {
  // The corners are read from this copy, so a curve already written neither shifts the indices nor
  // changes the legs of the next corner.
  const std::vector<Vec2> source = *points;
  if (last >= source.size() || first + 1 >= last) return;
  std::vector<Vec2> out(source.begin(), source.begin() + first + 1);
  for (std::uint32_t k = first + 1; k < last; ++k) {
    const Vec2 before = source[k - 1];
    const Vec2 corner = source[k];
    const Vec2 after = source[k + 1];
    const Vec2 in{corner.x - before.x, corner.y - before.y};
    const Vec2 outLeg{after.x - corner.x, after.y - corner.y};
    // The difference is wrapped before its size is taken: headings 3.0 and -3.0 differ by 6 but
    // turn only by about 0.28.
    const float turn = std::fabs(WrapHeading(Heading(outLeg) - Heading(in)));
    const float leg1 = Distance(before, corner);
    const float leg2 = Distance(corner, after);
    if (turn >= angle && leg1 * leg1 + leg2 * leg2 >= length * length) {
      // The curve's points stand in for the corner, which is not kept. Using a quarter of each leg
      // leaves the middle half of a leg free when both its ends are rounded.
      AppendCornerCurve(before, corner, after, leg1 + leg2, &out);
    } else {
      out.push_back(corner);
    }
  }
  out.insert(out.end(), source.begin() + last, source.end());
  *points = std::move(out);
}

void RemoveDuplicatePoints(std::vector<Vec2>* points) {
  std::vector<Vec2> kept;
  kept.reserve(points->size());
  for (Vec2 p : *points)
    if (std::find(kept.begin(), kept.end(), p) == kept.end()) kept.push_back(p);
  *points = std::move(kept);
}

void ThinStraightRuns(std::span<const CPoint> points, std::vector<CPoint>* out) {
  for (std::size_t k = 0; k < points.size(); ++k) {
    const bool inner = k > 0 && k + 1 < points.size();
    // Steps are compared between input neighbours and must be equal in length as well as
    // direction: x positions 0, 1, 2, 4 on a line keep 0, 2 and 4.
    if (inner && points[k] - points[k - 1] == points[k + 1] - points[k]) continue;
    out->push_back(points[k]);
  }
}

void ConcatPointLists(std::vector<CPoint>* out, std::span<const std::vector<CPoint>> lists) {
  for (const std::vector<CPoint>& list : lists) out->insert(out->end(), list.begin(), list.end());
}

std::optional<SegmentCrossing> FirstCrossing(const Segment2& s, std::span<const Segment2> others,
                                             bool allowNearEnds) {
  constexpr float kNearEnd = 0.01f;
  std::optional<SegmentCrossing> first;
  for (std::uint32_t j = 0; j < others.size(); ++j) {
    const std::optional<float> u = CrossingFraction(s, others[j]);
    if (!u) continue;
    // The margin is a fraction of s, not a distance: on a segment 500 long it covers 5 at each
    // end.
    if (!allowNearEnds && (*u < kNearEnd || *u > 1.0f - kNearEnd)) continue;
    // The strict comparison keeps the lower index when two segments cross s at the same position.
    if (!first || *u < first->position) {
      first = SegmentCrossing{*u, j, Lerp(s.Start(), s.End(), *u)};
    }
  }
  return first;
}

std::optional<SegmentCrossing> FirstCrossingOfPolyline(const Segment2& s,
                                                       std::span<const Vec2> polyline,
                                                       bool allowNearEnds) {
  std::vector<Segment2> segments;
  for (std::size_t i = 0; i + 1 < polyline.size(); ++i) segments.push_back(SegmentOf(polyline, i));
  // The segments were added in order, so the crossing's index is also the number of the polyline
  // segment.
  return FirstCrossing(s, segments, allowNearEnds);
}

void ProximityRanges(std::span<const Vec2> a, std::span<const Vec2> b, float r,
                     std::vector<PositionRange>* out) {
  const float length = PolylineLength(a);
  if (!(length > 0.0f) || b.empty()) return;
  const float step = 0.1f / length;
  const auto steps = static_cast<std::uint64_t>(1.0f / step);
  std::optional<PositionRange> open;
  for (std::uint64_t k = 0; k <= steps; ++k) {
    // Computed from k rather than by repeated addition, so rounding errors do not pile up along a
    // long polyline.
    const float u = std::min(1.0f, static_cast<float>(k) * step);
    const bool near = DistanceToPolyline(b, PointAtNormalizedPosition(a, u)) < r;
    if (near) {
      if (!open) open = PositionRange{u, u};
      open->to = u;
    } else if (open) {
      out->push_back(*open);
      open.reset();
    }
  }
  // The step count is truncated, so the last sample may fall short of 1; a stretch still open
  // there is taken to run to the end.
  if (open) out->push_back({open->from, 1.0f});
}
