// Road span geometry.
#include "game/map/layers/road_span_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/map/layers/layer_point_access.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

constexpr float kHalfPi = 1.5707964f;  // bits 0x3FC90FDB

// Adding 1 to k instead of subtracting 1 from the count avoids wrapping when the polyline has no
// points.
bool IsEndPoint(const MapPolyline& polyline, std::uint32_t k) {
  return k == 0 || k + 1u == polyline.pointCount;
}

// The span's polyline when the span lies within its points.
const MapPolyline* SpanPolyline(const RoadNetwork& net, const PolylineSpan& span) {
  // Both ends are checked against the point count, in either order, so callers may index from, to
  // and everything between them.
  const MapPolyline* polyline = net.roads.GetPolyline(span.polyline);
  if (polyline == nullptr || span.from >= polyline->pointCount || span.to >= polyline->pointCount)
    return nullptr;
  return polyline;
}

PolylineSpan WholeSpan(const RoadNetwork& net, std::uint32_t polyline) {
  const MapPolyline* p = net.roads.GetPolyline(polyline);
  const std::uint32_t count = p != nullptr ? p->pointCount : 0u;
  // A missing or empty polyline gives the span 0 to 0, which SpanPolyline then refuses because 0
  // is not below a count of 0.
  return {polyline, 0, count == 0 ? 0 : count - 1u};
}

// Arc length at the start of each segment, and the total.
std::vector<float> SegmentStarts(std::span<const Vec2> points, float* total) {
  // Holds one entry per segment, so one fewer than the points; users take the total as the end of
  // the last segment. Points (0,0), (10,0), (10,30) give 0 and 10 with a total of 40.
  std::vector<float> starts;
  starts.reserve(points.size());
  float sum = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    starts.push_back(sum);
    sum += Distance(points[i], points[i + 1]);
  }
  *total = sum;
  return starts;
}

// Needs point i + 1 to exist; the callers pass segment numbers, not point numbers.
float SegmentHeading(std::span<const Vec2> points, std::size_t i) {
  return Heading({points[i + 1].x - points[i].x, points[i + 1].y - points[i].y});
}

}  // namespace

bool RoadSpanOutline(const RoadNetwork& net, const PolylineSpan& span, std::vector<Vec2>* out,
                     bool withJunctions) {
  const MapPolyline* polyline = SpanPolyline(net, span);
  if (polyline == nullptr) return false;
  const std::uint32_t lo = std::min(span.from, span.to);
  const std::uint32_t hi = std::max(span.from, span.to);
  // The outline is built in ascending point order, so the junction at the low end has to go in
  // before the points.
  if (withJunctions && IsEndPoint(*polyline, lo)) {
    if (std::optional<Vec2> j = JunctionPositionOfPoint(net.roads, span.polyline, lo))
      out->push_back(*j);
  }
  for (std::uint32_t k = lo; k <= hi; ++k) out->push_back(LayerPointXY(polyline->points[k]));
  // A span of one point asks for its junction once: without the hi != lo test it would appear on
  // both sides of the point.
  if (withJunctions && hi != lo && IsEndPoint(*polyline, hi)) {
    if (std::optional<Vec2> j = JunctionPositionOfPoint(net.roads, span.polyline, hi))
      out->push_back(*j);
  }
  // The reversal turns the whole vector, junctions included, so a backward span expects out to be
  // empty on entry.
  if (span.to < span.from) std::reverse(out->begin(), out->end());
  return true;
}

bool RoadPolylineOutline(const RoadNetwork& net, std::uint32_t polyline, std::vector<Vec2>* out,
                         bool withJunctions) {
  return RoadSpanOutline(net, WholeSpan(net, polyline), out, withJunctions);
}

bool RoadSpanEdge(const RoadNetwork& net, const PolylineSpan& span, std::vector<Vec2>* out,
                  bool withJunctions, const float* angle) {
  // A null angle asks for the centre line, while an angle hands the work to RibbonEdge, which
  // offsets to one side. The left and right variants differ just in the sign of a quarter turn.
  if (angle != nullptr) return RibbonEdge(net.roads, span, out, withJunctions, *angle);
  std::vector<MapLayerPoint> points;
  // Points are gathered in a local vector first, so a failed extraction leaves out unchanged.
  if (!ExtractPointRange(net.roads, span, &points, withJunctions)) return false;
  for (const MapLayerPoint& p : points) out->push_back(LayerPointXY(p));
  return true;
}

bool RoadSpanLeftEdge(const RoadNetwork& net, const PolylineSpan& span, std::vector<Vec2>* out,
                      bool withJunctions) {
  const float angle = kHalfPi;
  return RoadSpanEdge(net, span, out, withJunctions, &angle);
}

bool RoadSpanRightEdge(const RoadNetwork& net, const PolylineSpan& span, std::vector<Vec2>* out,
                       bool withJunctions) {
  const float angle = -kHalfPi;
  return RoadSpanEdge(net, span, out, withJunctions, &angle);
}

bool RoadPolylineLeftEdge(const RoadNetwork& net, std::uint32_t polyline, std::vector<Vec2>* out,
                          bool withJunctions) {
  return RoadSpanLeftEdge(net, WholeSpan(net, polyline), out, withJunctions);
}

bool RoadPolylineRightEdge(const RoadNetwork& net, std::uint32_t polyline, std::vector<Vec2>* out,
                           bool withJunctions) {
  return RoadSpanRightEdge(net, WholeSpan(net, polyline), out, withJunctions);
}

bool RoadSpanPointsAndWidth(const RoadNetwork& net, std::uint32_t polyline, std::uint32_t from,
                            std::uint32_t to, bool withJunctions, std::vector<Vec2>* out,
                            float* meanWidth) {
  const MapPolyline* p = net.roads.GetPolyline(polyline);
  if (p == nullptr || p->pointCount == 0 || from >= p->pointCount) return false;
  // An end past the polyline is clamped, where RoadSpanOutline would refuse it, so a caller can
  // pass a large number to mean the rest of the road. The start is not clamped, and from must not
  // exceed to.
  const std::uint32_t last = std::min<std::uint32_t>(p->pointCount - 1u, to);
  if (withJunctions && from == 0) {
    if (std::optional<Vec2> j = JunctionPositionOfPoint(net.roads, polyline, 0)) out->push_back(*j);
  }
  float widths = 0;
  for (std::uint32_t k = from; k <= last; ++k) {
    out->push_back(LayerPointXY(p->points[k]));
    widths += p->points[k].width;
  }
  if (withJunctions && last + 1u == p->pointCount) {
    if (std::optional<Vec2> j = JunctionPositionOfPoint(net.roads, polyline, last))
      out->push_back(*j);
  }
  // The mean covers the road's own points and leaves the junctions out: widths 4, 6 and 8 give 6
  // whether or not junctions were added to the outline.
  if (meanWidth != nullptr) *meanWidth = widths / static_cast<float>(last - from + 1u);
  return true;
}

float RoadPointHeading(const RoadNetwork& net, const PointRef& point) {
  return HeadingAtPoint(net.roads, point.polyline, point.point);
}

float RoadPointTurn(const RoadNetwork& net, const PointRef& point) {
  const MapPolyline* p = net.roads.GetPolyline(point.polyline);
  const std::uint32_t k = point.point;
  // A turn needs a segment on both sides, so end points report 0, the same value as a straight
  // road.
  if (p == nullptr || k == 0 || k + 1u >= p->pointCount) return 0.0f;
  const Vec2 prev = LayerPointXY(p->points[k - 1]);
  const Vec2 here = LayerPointXY(p->points[k]);
  const Vec2 next = LayerPointXY(p->points[k + 1]);
  const float out = Heading({next.x - here.x, next.y - here.y});
  const float in = Heading({here.x - prev.x, here.y - prev.y});
  return AngleFromTo(in, out);
}

float AngleFromTo(float a, float b) {
  // Lowering a by a full turn keeps the difference from going negative. From 6 to 1 this gives 1 -
  // (6 - 6.283), about 1.283. For two headings within the same turn, a small turn the other way
  // therefore comes out just under a full turn.
  if (a > b) a -= kMapTwoPi;
  return b - a;
}

float OutlineHeading(std::span<const Vec2> points) {
  return points.size() <= 2 ? 0.0f : PolylineHeading(points);
}

float RoadSpanHeading(const RoadNetwork& net, const PolylineSpan& span) {
  std::vector<Vec2> outline;
  // The result is not checked because an invalid span leaves the outline empty, for which
  // OutlineHeading gives 0.
  RoadSpanOutline(net, span, &outline, true);
  return OutlineHeading(outline);
}

float TurnBetweenSpans(const RoadNetwork& net, const PolylineSpan& a, const PolylineSpan& b) {
  const float ha = RoadSpanHeading(net, a);
  float hb = RoadSpanHeading(net, b);
  while (hb < ha) hb += kMapTwoPi;
  // The second heading has been raised by full turns until it is not below the first, so the
  // result is not negative: headings 5 and 1 give 7.283 - 5 = 2.283.
  return hb - ha;
}

float RoadMeanWidth(const RoadNetwork& net, std::uint32_t polyline) {
  const MapPolyline* p = net.roads.GetPolyline(polyline);
  return p != nullptr ? MeanWidth(*p) : 0.0f;
}

float RoadSpanLength(const RoadNetwork& net, const PolylineSpan& span) {
  return net.roads.PathLength(PointRef{span.polyline, span.from}, PointRef{span.polyline, span.to});
}

float RoadWidthThreshold(const RoadNetwork& net) {
  // The factors come to a quarter of a cell: with cells of 8, roads of mean width 2 and more count
  // as wide.
  return net.terrain.GetCellSizeX() * 2.0f * 0.125f;
}

bool IsWideRoad(const RoadNetwork& net, std::uint32_t polyline) {
  return RoadMeanWidth(net, polyline) >= RoadWidthThreshold(net);
}

bool IsNarrowRoad(const RoadNetwork& net, std::uint32_t polyline) {
  // Defined as the negation, so a road is one or the other and the two can never overlap. A
  // missing road has width 0 and falls on the narrow side for a positive cell size.
  return !IsWideRoad(net, polyline);
}

float SpanFarEndBearing(const RoadNetwork& net, const PolylineSpan& span, Vec2 p) {
  const MapPolyline* polyline = net.roads.GetPolyline(span.polyline);
  if (polyline == nullptr) return 0.0f;
  // The ends are checked singly, since a span with one valid end still has a usable bearing; with
  // neither the answer is 0.
  const bool hasFrom = span.from < polyline->pointCount;
  const bool hasTo = span.to < polyline->pointCount;
  if (!hasFrom && !hasTo) return 0.0f;
  Vec2 far;
  if (hasFrom && hasTo) {
    const Vec2 a = LayerPointXY(polyline->points[span.from]);
    const Vec2 b = LayerPointXY(polyline->points[span.to]);
    // On equal distances the from end is taken, which makes the result depend on the span's
    // direction in that case.
    far = DistanceSquared(b, p) > DistanceSquared(a, p) ? b : a;
  } else {
    far = LayerPointXY(polyline->points[hasFrom ? span.from : span.to]);
  }
  // With x as the first argument the bearing is 0 along +y and a quarter turn along +x, and it
  // runs from minus half a turn to plus half a turn.
  return std::atan2(far.x - p.x, far.y - p.y);
}

bool SpanBearingLess(const RoadNetwork& net, Vec2 p, const PolylineSpan& a, const PolylineSpan& b) {
  const float ba = SpanFarEndBearing(net, a, p);
  const float bb = SpanFarEndBearing(net, b, p);
  // Equal bearings fall through to the key, so that distinct spans pointing the same way still
  // sort in a repeatable order.
  if (ba != bb) return ba < bb;
  // Packs polyline, from and to into one number with ten bits for each point: polyline 2, from 3,
  // to 5 gives (2051 << 10) | 5 = 2100229. The order is by polyline, then from, then to as long as
  // point numbers stay below 1024.
  const auto key = [](const PolylineSpan& s) { return ((s.polyline << 10 | s.from) << 10) | s.to; };
  return key(a) < key(b);
}

void SortSpansByBearing(const RoadNetwork& net, std::vector<PolylineSpan>* spans, Vec2 p) {
  std::sort(spans->begin(), spans->end(), [&](const PolylineSpan& a, const PolylineSpan& b) {
    return SpanBearingLess(net, p, a, b);
  });
}

void TruncateAtLength(std::vector<Vec2>* points, float d) {
  if (points->size() < 2) return;
  float walked = 0;
  for (std::size_t i = 0; i + 1 < points->size(); ++i) {
    const Vec2 a = (*points)[i];
    const Vec2 b = (*points)[i + 1];
    const float length = Distance(a, b);
    // On (0,0), (10,0), (20,0) with d = 14 the first segment ends at 10, and the second reaches
    // 20, so t = 0.4 and the path becomes (0,0), (10,0), (14,0). A path shorter than d is never
    // cut.
    if (walked + length >= d) {
      // A zero-length segment can satisfy the test above; the guard keeps the division from
      // producing an undefined fraction.
      const float t = length > 0 ? (d - walked) / length : 0.0f;
      points->resize(i + 1);
      points->push_back(Lerp(a, b, t));
      return;
    }
    walked += length;
  }
}

void TruncateAtFraction(std::vector<Vec2>* points, float f) {
  if (points->empty()) return;
  // The length must be measured before the cut, as TruncateAtLength changes the same vector.
  TruncateAtLength(points, f * PolylineLength(*points));
}

bool PoseAtFraction(PolylinePose* out, std::span<const Vec2> points, float f) {
  if (points.size() < 2) return false;
  float total = 0;
  const std::vector<float> starts = SegmentStarts(points, &total);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const float end = i + 1 < starts.size() ? starts[i + 1] : total;
    // The range is half-open, so a fraction exactly on a vertex takes the heading of the segment
    // that begins there. On (0,0), (10,0), (10,30) f = 0.25 gives (10,0) with the second segment's
    // heading. Fractions that no segment claims, 1 among them, take the last point below, as does
    // a line of zero length, where 0 / 0 compares false.
    if (f >= starts[i] / total && f < end / total) {
      const float length = end - starts[i];
      const float t = length > 0 ? (f * total - starts[i]) / length : 0.0f;
      const Vec2 at = Lerp(points[i], points[i + 1], t);
      *out = {at.x, at.y, SegmentHeading(points, i)};
      return true;
    }
  }
  *out = {points.back().x, points.back().y, SegmentHeading(points, points.size() - 2)};
  return true;
}

bool PointAtFraction(Vec2* out, std::span<const Vec2> points, float f) {
  PolylinePose pose;
  // Shares the pose's rules, including the last point for f = 1; out stays unwritten when there
  // are fewer than two points.
  if (!PoseAtFraction(&pose, points, f)) return false;
  *out = {pose.x, pose.y};
  return true;
}

void ResampleWithHeadings(std::vector<PolylinePose>* out, std::span<const Vec2> points, float step,
                          float offset) {
  if (points.size() < 2) return;
  float total = 0;
  const std::vector<float> starts = SegmentStarts(points, &total);
  std::size_t segment = 0;
  for (std::uint32_t k = 0;; ++k) {
    // Each position is computed from k rather than by adding steps up, so rounding errors do not
    // pile up along a long road.
    const float s = offset + static_cast<float>(k) * step;
    // The end itself is left out: length 10 with step 4 and offset 1 gives samples at 1, 5 and 9,
    // and 13 stops the loop.
    if (s >= total) break;
    // A negative offset starts before the line, and samples there are skipped until one falls on
    // it. Because s grows from pass to pass, the segment index only has to move forward.
    if (s >= 0) {
      while (segment + 1 < starts.size() && starts[segment + 1] <= s) ++segment;
      const float end = segment + 1 < starts.size() ? starts[segment + 1] : total;
      const float length = end - starts[segment];
      const float t = length > 0 ? (s - starts[segment]) / length : 0.0f;
      const Vec2 at = Lerp(points[segment], points[segment + 1], t);
      out->push_back({at.x, at.y, SegmentHeading(points, segment)});
    }
    // Without a positive step the position would not advance, so at most one sample is taken.
    if (step <= 0) break;
  }
}

float NearestDistance(std::span<const Vec2> points, Vec2 p) {
  // With no points this start value survives and the result is its root, a distance larger than
  // any on a map; callers get no separate signal.
  float best = kFloatMax;
  for (const Vec2& q : points) best = std::min(best, DistanceSquared(q, p));
  return GeomSqrt(best);
}

std::uint32_t RoadNearestPointWithin(const RoadNetwork& net, std::uint32_t polyline, Vec2 p,
                                     float r) {
  const MapPolyline* line = net.roads.GetPolyline(polyline);
  if (line == nullptr) return kNoRoadPoint;
  std::uint32_t best = kNoRoadPoint;
  float bestDistance = r * r;
  for (std::uint32_t k = 0; k < line->pointCount; ++k) {
    const float d = DistanceSquared(LayerPointXY(line->points[k]), p);
    // The strict comparison leaves out points exactly on the circle, and among equally near points
    // it keeps the lowest index.
    if (d < bestDistance) {
      bestDistance = d;
      best = k;
    }
  }
  return best;
}

bool RoadNearestFootOnSpan(const RoadNetwork& net, Vec2* out, const PolylineSpan& span, Vec2 p) {
  *out = {0, 0};
  const MapPolyline* polyline = SpanPolyline(net, span);
  if (polyline == nullptr) return false;
  bool found = false;
  float best = 0;
  // Runs over the segments in ascending order whichever way the span points; a span of a single
  // point has none, so it reports false with out at (0, 0).
  for (std::uint32_t k = std::min(span.from, span.to); k < std::max(span.from, span.to); ++k) {
    const std::optional<Line2> line =
        LineThroughPoints(LayerPointXY(polyline->points[k]), LayerPointXY(polyline->points[k + 1]));
    if (!line) continue;
    // The second line passes through p along the segment's normal (a, b), so where the two meet is
    // the foot of the perpendicular.
    const std::optional<Line2> across = LineThroughPoint(Vec2{line->a, line->b}, p);
    if (!across) continue;
    const std::optional<Vec2> foot = IntersectLines(*line, *across);
    if (!foot) continue;
    const float d = DistanceSquared(*foot, p);
    // The found flag lets the first foot win without a special starting distance.
    if (!found || d < best) {
      found = true;
      best = d;
      *out = *foot;
    }
  }
  return found;
}

void OrientSpanTowards(const RoadNetwork& net, PolylineSpan* span, Vec2 p) {
  const MapPolyline* polyline = SpanPolyline(net, *span);
  if (polyline == nullptr) return;
  // Makes from the end nearer p. Equal distances leave the span as it is.
  if (DistanceSquared(LayerPointXY(polyline->points[span->from]), p) >
      DistanceSquared(LayerPointXY(polyline->points[span->to]), p)) {
    std::swap(span->from, span->to);
  }
}

void OrientPathTowards(std::vector<Vec2>* points, Vec2 p) {
  if (points->empty()) return;
  if (DistanceSquared(points->front(), p) > DistanceSquared(points->back(), p))
    std::reverse(points->begin(), points->end());
}

bool IsCellInRange(const CTerrainHeightField& field, const int cell[2]) {
  // The sign is tested before the cast, as a negative number turned unsigned would become a huge
  // one.
  return cell[0] >= 0 && std::uint32_t(cell[0]) < field.GetCellsX() && cell[1] >= 0 &&
         std::uint32_t(cell[1]) < field.GetCellsZ();
}

CPoint CellOfPoint(const CTerrainHeightField& field, Vec2 p) {
  // No range check happens here: with origin 0 and cells of 8, x = 20 gives cell 2 and x = -20
  // gives -2, so callers need IsCellInRange before using the result as an index.
  return CPoint(static_cast<std::int32_t>((p.x - field.GetOriginX()) / field.GetCellSizeX()),
                static_cast<std::int32_t>((p.y - field.GetOriginZ()) / field.GetCellSizeZ()));
}

CPoint NeighbourOffset8(std::uint32_t k) {
  // The offsets go once round the cell, sides at even numbers and diagonals at odd ones, so
  // consecutive numbers are cells that touch. OrderCellChain relies on this order.
  static constexpr std::array<CPoint, 8> kOffsets = {CPoint(0, -1), CPoint(1, -1), CPoint(1, 0),
                                                     CPoint(1, 1),  CPoint(0, 1),  CPoint(-1, 1),
                                                     CPoint(-1, 0), CPoint(-1, -1)};
  return k < 8 ? kOffsets[k] : CPoint(0, 0);
}

std::int32_t DistanceSquaredInt(CPoint a, CPoint b) {
  return LengthSquaredInt(CPoint(a.x - b.x, a.y - b.y));
}

// The sum fits 32 bits while both components stay within 32767 either way: 2 * 32767 * 32767 =
// 2147352578, just under the limit.
std::int32_t LengthSquaredInt(CPoint a) { return a.x * a.x + a.y * a.y; }

void OrderCellChain(std::vector<CPoint>* cells) {
  std::vector<CPoint>& list = *cells;
  const auto contains = [&](CPoint c) {
    return std::any_of(list.begin(), list.end(),
                       [&](CPoint q) { return q.x == c.x && q.y == c.y; });
  };
  std::vector<CPoint> chain;
  // Looks for a cell where the chain can begin and stops at the first one. If none qualifies, as
  // with a lone cell, the chain stays empty and so does the final list.
  for (std::size_t i = 0; i < list.size() && chain.empty(); ++i) {
    std::vector<std::uint32_t> directions;
    for (std::uint32_t k = 0; k < 8; ++k) {
      const CPoint o = NeighbourOffset8(k);
      if (contains(CPoint(list[i].x + o.x, list[i].y + o.y))) directions.push_back(k);
    }
    // An end of the chain has one neighbour, or two that touch each other, such as directions 2
    // and 3. Two neighbours on opposite sides, 2 and 6, mark a cell in the middle.
    const bool start =
        directions.size() == 1 || (directions.size() == 2 && directions[1] - directions[0] == 1);
    if (start) {
      chain.push_back(list[i]);
      // The cell leaves the list when it joins the chain, so the search below cannot pick it
      // again.
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // The first condition protects chain.back(), which needs an element.
  while (!chain.empty() && !list.empty()) {
    std::int32_t nearest = 0;
    std::size_t first = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::int32_t d = DistanceSquaredInt(list[i], chain.back());
      // Finds the smallest distance and counts how many cells share it, keeping the first in list
      // order. There is no upper limit on the distance, so a gap between cells is bridged.
      if (count == 0 || d < nearest) {
        nearest = d;
        first = i;
        count = 1;
      } else if (d == nearest) {
        ++count;
      }
    }
    // Three or more equally near cells leave the way on unclear, so the chain ends there; a tie of
    // two goes to the earlier cell.
    if (count > 2) break;
    chain.push_back(list[first]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(first));
  }
  // Cells that did not join the chain are dropped from the caller's list.
  list = std::move(chain);
}

std::uint8_t SetTwoBitMode(std::uint8_t flags, std::uint32_t mode) {
  switch (mode) {
    case 0:
      return static_cast<std::uint8_t>(flags & ~3u);
    case 1:
      return static_cast<std::uint8_t>((flags & ~3u) | 1u);
    case 2:
      // Mode 2 stores binary 11, so the stored bits are not the mode number. Flags 0xF6 become
      // 0xF4, 0xF5 and 0xF7 for modes 0, 1 and 2, and other modes change nothing.
      return static_cast<std::uint8_t>(flags | 3u);
    default:
      return flags;
  }
}
