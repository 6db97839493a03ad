// Road network queries.
#include "game/map/layers/road_network_queries.h"

#include <algorithm>
#include <optional>

#include "game/map/layers/layer_point_access.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

// The crossing point of two segments that meet; none for collinear ones.
std::optional<Vec2> CrossingOf(const Segment2& s, const Segment2& t) {
  // The crossing is computed from the segments' lines, which can meet beyond the segments' ends,
  // so the intersection test has to come first.
  if (!SegmentsIntersect(s, t)) return std::nullopt;
  return IntersectSegmentLines(s, t);
}

// Walks one side of point b while the points stay within the circle; the end index, or the
// inside point farthest from p when the walk reaches the polyline's end.
std::uint32_t WalkInside(const MapPolyline& line, std::uint32_t b, int step, Vec2 p, float r2) {
  std::uint32_t farthest = b;
  // Starting below zero lets the first visited point win even at distance 0. The result therefore
  // differs from b whenever a point lies on that side, and RoadSpansNearPointToEnds reads a span's
  // direction from that difference.
  float farthestDistance = -1;
  // The counter is signed and 64 bits wide so that a backward walk can reach -1 and stop; an
  // unsigned one would wrap round.
  for (std::int64_t k = std::int64_t{b} + step; k >= 0 && k < line.pointCount; k += step) {
    const float d = DistanceSquared(LayerPointXY(line.points[k]), p);
    // Returning the first outside point makes the span include the segment that leaves the circle.
    // With points at x = 0, 10, 20, 30, p at x = 11, r = 12 and b = 1, the forward walk passes
    // point 2 (81 against 144) and returns point 3 (361), while the backward walk runs out and
    // returns point 0.
    if (d > r2) return static_cast<std::uint32_t>(k);
    if (d > farthestDistance) {
      farthestDistance = d;
      farthest = static_cast<std::uint32_t>(k);
    }
  }
  return farthest;
}

// Takes the first segment in point order that meets s, which need not be the crossing nearest the
// start of s. Both outputs are written on a hit and otherwise left alone.
bool CrossesOrderedSegments(std::span<const Vec2> line, const Segment2& s, Vec2* at,
                            std::size_t* segment) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (std::optional<Vec2> x = CrossingOf(Segment2::Between(line[i], line[i + 1]), s)) {
      *at = *x;
      *segment = i;
      return true;
    }
  }
  return false;
}

// The arc length of a point on segment i, over the line's length.
float AlongFraction(std::span<const Vec2> line, std::size_t segment, Vec2 at) {
  // Sums the whole segments before the hit, then the part of its own segment. On (0,0), (10,0),
  // (10,30) a hit at (10,5) on segment 1 gives (10 + 5) / 40 = 0.375. A line of zero length gives
  // 0 instead of dividing by it.
  float before = 0;
  for (std::size_t k = 0; k < segment; ++k) before += Distance(line[k], line[k + 1]);
  const float total = PolylineLength(line);
  return total > 0 ? (before + Distance(line[segment], at)) / total : 0.0f;
}

}  // namespace

bool JunctionNearPoint::Test(std::uint32_t index) const {
  // Free slots reach this test too, because the collectors offer it every slot number; a slot
  // without a junction is simply not taken.
  const MapJunction* junction = net_.roads.GetJunction(index);
  if (junction == nullptr) return false;
  if (DistanceSquared({junction->x, junction->y}, p_) < r2_) return true;
  for (std::uint32_t k = 0; k < junction->refCount; ++k) {
    // A reference that leads to no point is passed over, and the remaining ends still get their
    // chance.
    const MapLayerPoint* end = net_.roads.PointAt(net_.roads.DecodeEndRef(junction->refs[k]));
    if (end != nullptr && DistanceSquared(LayerPointXY(*end), p_) < r2_) return true;
  }
  return false;
}

bool PolylineNearPoint::Test(std::uint32_t index) const {
  const MapPolyline* line = net_.roads.GetPolyline(index);
  if (line == nullptr) return false;
  // Measures to the points, not to the segments between them: a road with points at x = 0 and x =
  // 100 is not found from x = 50 with r = 20, although it runs straight through that place.
  for (std::uint32_t k = 0; k < line->pointCount; ++k) {
    if (DistanceSquared(LayerPointXY(line->points[k]), p_) < r2_) return true;
  }
  return false;
}

bool PolylineInRect::Test(std::uint32_t index) const {
  const MapPolyline* line = net_.roads.GetPolyline(index);
  if (line == nullptr) return false;
  // As in PolylineNearPoint, a segment that crosses the rectangle without a point inside it does
  // not count.
  for (std::uint32_t k = 0; k < line->pointCount; ++k) {
    if (PointInRect(LayerPointXY(line->points[k]), rect_)) return true;
  }
  return false;
}

bool PolylineNearPointOrJunctions::Test(std::uint32_t index) const {
  if (near_.Test(index)) return true;
  const CMapLayerData& roads = near_.Network().roads;
  for (std::uint32_t j : junctions_) {
    const MapJunction* junction = roads.GetJunction(j);
    if (junction == nullptr) continue;
    for (std::uint32_t k = 0; k < junction->refCount; ++k) {
      // The masked bits of an end reference hold the polyline's index. Comparing them before
      // decoding skips the ends that belong to other roads at the same junction.
      if ((junction->refs[k] & kEndRefIndexMask) != index) continue;
      const MapLayerPoint* end = roads.PointAt(roads.DecodeEndRef(junction->refs[k]));
      if (end != nullptr && DistanceSquared(LayerPointXY(*end), p_) < r2_) return true;
    }
  }
  return false;
}

void CollectRoadJunctionsIf(const RoadNetwork& net, std::vector<std::uint32_t>* out,
                            const RoadJunctionTest& test) {
  for (std::uint32_t j = 0; j < net.roads.JunctionSlotCount(); ++j) {
    if (test.Test(j)) out->push_back(j);
  }
}

void CollectRoadPolylinesIf(const RoadNetwork& net, std::vector<std::uint32_t>* out,
                            const RoadPolylineTest& test) {
  // Walking the slots in ascending order is what gives callers their ordered result without
  // duplicates.
  for (std::uint32_t i = 0; i < net.roads.PolylineSlotCount(); ++i) {
    if (test.Test(i)) out->push_back(i);
  }
}

void RoadPolylinesNearPoint(const RoadNetwork& net, std::vector<std::uint32_t>* out, Vec2 p,
                            float r) {
  CollectRoadPolylinesIf(net, out, PolylineNearPoint(net, p, r));
}

void RoadPolylinesInRect(const RoadNetwork& net, std::vector<std::uint32_t>* out,
                         const Rect2& rect) {
  CollectRoadPolylinesIf(net, out, PolylineInRect(net, rect));
}

void WideRoadPolylinesNearPoint(const RoadNetwork& net, std::vector<std::uint32_t>* out, Vec2 p,
                                float r) {
  // The width test runs after the distance test, so the mean width is worked out just for roads
  // already known to be near.
  CollectRoadPolylinesIf(net, out,
                         WidePolylineAnd<PolylineNearPoint>(net, PolylineNearPoint(net, p, r)));
}

void NarrowRoadPolylinesNearPoint(const RoadNetwork& net, std::vector<std::uint32_t>* out, Vec2 p,
                                  float r) {
  // IsNarrowRoad also holds for a slot without a polyline, whose width counts as 0; the distance
  // test in front keeps such slots out of the result.
  CollectRoadPolylinesIf(net, out,
                         NarrowPolylineAnd<PolylineNearPoint>(net, PolylineNearPoint(net, p, r)));
}

void RoadPolylinesNearObject(const RoadNetwork& net, std::vector<std::uint32_t>* out,
                             const Vec3& position, float r) {
  const Vec2 p{position.x, position.z};
  std::vector<std::uint32_t> junctions;
  // The junction list must be complete before the polyline scan starts, because the predicate
  // takes it over by move and looks through it for each road that its own points did not accept.
  CollectRoadJunctionsIf(net, &junctions, JunctionNearPoint(net, p, r));
  CollectRoadPolylinesIf(net, out, PolylineNearPointOrJunctions(net, p, r, std::move(junctions)));
}

void RoadSpansAroundPoint(const RoadNetwork& net, std::vector<PolylineSpan>* out,
                          std::uint32_t polyline, Vec2 p, float r) {
  const std::uint32_t b = RoadNearestPointWithin(net, polyline, p, r);
  // A polyline that does not exist ends here as well, since the search returns kNoRoadPoint for
  // it; the dereference below depends on that.
  if (b == kNoRoadPoint) return;
  const MapPolyline& line = *net.roads.GetPolyline(polyline);
  Vec2 q = LayerPointXY(line.points[b]);
  // At a polyline's end the road runs on to its junction, so the closeness test below measures
  // from the junction when there is one. The spans still start at point b.
  if (b == 0 || b + 1u == line.pointCount) {
    if (std::optional<Vec2> j = JunctionPositionOfPoint(net.roads, polyline, b)) q = *j;
  }
  const float cell = net.terrain.GetCellSizeX();
  // The search radius r may be much larger than a cell. This second limit drops roads that merely
  // pass through the circle and keeps those p practically stands on.
  if (DistanceSquared(q, p) > cell * cell) return;
  const float r2 = r * r;
  // Both spans start at b and run away from it, the backward one first. An end point yields one
  // span and a polyline of a single point none.
  if (b > 0) out->push_back({polyline, b, WalkInside(line, b, -1, p, r2)});
  if (b + 1u < line.pointCount) out->push_back({polyline, b, WalkInside(line, b, 1, p, r2)});
}

void RoadSpansNearPoint(const RoadNetwork& net, std::vector<PolylineSpan>* out, Vec2 p, float r) {
  std::vector<std::uint32_t> polylines;
  RoadPolylinesNearPoint(net, &polylines, p, r);
  for (std::uint32_t k : polylines) RoadSpansAroundPoint(net, out, k, p, r);
}

void RoadSpansNearPointToEnds(const RoadNetwork& net, std::vector<PolylineSpan>* out, Vec2 p,
                              float r) {
  // Spans already in out belong to the caller; remembering the old size keeps them from being
  // stretched.
  const std::size_t first = out->size();
  RoadSpansNearPoint(net, out, p, r);
  for (std::size_t i = first; i < out->size(); ++i) {
    PolylineSpan& span = (*out)[i];
    // The order of from and to tells which way the span runs, so a forward span goes to the last
    // point and a backward one to point 0.
    span.to = span.from < span.to ? net.roads.GetPolyline(span.polyline)->pointCount - 1u : 0u;
  }
}

void KeepWideSpans(const RoadNetwork& net, std::vector<PolylineSpan>* spans) {
  // A span whose polyline does not exist has width 0 and is dropped here, whereas KeepNarrowSpans
  // retains it.
  std::erase_if(*spans, [&](const PolylineSpan& s) { return !IsWideRoad(net, s.polyline); });
}

void KeepNarrowSpans(const RoadNetwork& net, std::vector<PolylineSpan>* spans) {
  std::erase_if(*spans, [&](const PolylineSpan& s) { return !IsNarrowRoad(net, s.polyline); });
}

void RemoveNarrowRoads(CMapLayerData& roads, const CTerrainHeightField& terrain) {
  const RoadNetwork net{roads, terrain};
  const float extent = std::max(static_cast<float>(terrain.GetCellsX()) * terrain.GetCellSizeX(),
                                static_cast<float>(terrain.GetCellsZ()) * terrain.GetCellSizeZ());
  std::vector<std::uint32_t> narrow;
  // The circle round (0, 0) stands for the whole map: on a square terrain with a corner there, the
  // far corner is about 1.41 extents away, well inside 2. Polylines without points are not
  // collected.
  NarrowRoadPolylinesNearPoint(net, &narrow, Vec2{0, 0}, 2.0f * extent);
  // Collecting first and removing in one call keeps the scan from running over a network that is
  // changing under it.
  if (!narrow.empty()) roads.RemovePolylineList(narrow);
}

bool CircleTouchesRoads(const RoadNetwork& net, Vec2 p, float r,
                        std::span<const std::uint32_t> polylines) {
  for (std::uint32_t k : polylines) {
    const MapPolyline* line = net.roads.GetPolyline(k);
    // With no points, pointCount - 1 below would wrap to a huge index.
    if (line == nullptr || line->pointCount == 0) continue;
    const MapLayerPoint* pts = line->points;
    for (std::uint32_t i = 0; i + 1u < line->pointCount; ++i) {
      // A quarter of the summed widths is half their mean, the ribbon's half-width. Widths 4 and 6
      // with r = 1 give (2.5 + 1) * 0.9 = 3.15, so slight overlaps at the rim are let through.
      const float reach = ((pts[i].width + pts[i + 1].width) * 0.25f + r) * 0.9f;
      if (IsPointNearSegment(Segment2::Between(LayerPointXY(pts[i]), LayerPointXY(pts[i + 1])), p,
                             reach))
        return true;
    }
    // The connector from a junction to the road's end is not a segment of the polyline, so it is
    // tested separately, with the end point's own half-width.
    for (std::uint32_t end : {0u, line->pointCount - 1u}) {
      const std::optional<Vec2> junction = JunctionPositionOfPoint(net.roads, k, end);
      if (!junction) continue;
      const float reach = (pts[end].width * 0.5f + r) * 0.9f;
      if (IsPointNearSegment(Segment2::Between(*junction, LayerPointXY(pts[end])), p, reach))
        return true;
    }
  }
  return false;
}

bool RoadCrossings(const RoadNetwork& net, std::uint32_t a, std::uint32_t b,
                   std::vector<SpanCrossing>* out) {
  const MapPolyline* la = net.roads.GetPolyline(a);
  const MapPolyline* lb = net.roads.GetPolyline(b);
  if (la == nullptr || lb == nullptr) return false;
  // The margin scales with the terrain: cells of 8 give 0.16. It is squared once so that the inner
  // loop needs no roots.
  const float margin = net.terrain.GetCellSizeX() * 0.02f;
  const float margin2 = margin * margin;
  bool appended = false;
  for (std::uint32_t i = 0; i + 1u < la->pointCount; ++i) {
    const Segment2 s =
        Segment2::Between(LayerPointXY(la->points[i]), LayerPointXY(la->points[i + 1]));
    for (std::uint32_t j = 0; j + 1u < lb->pointCount; ++j) {
      const Segment2 t =
          Segment2::Between(LayerPointXY(lb->points[j]), LayerPointXY(lb->points[j + 1]));
      const std::optional<Vec2> x = CrossingOf(s, t);
      if (!x) continue;
      // A hit this close to a segment end is a joint or a touch. The same rule drops the shared
      // points of neighbouring segments when a road is tested against itself.
      const bool nearEnd =
          DistanceSquared(*x, s.Start()) < margin2 || DistanceSquared(*x, s.End()) < margin2 ||
          DistanceSquared(*x, t.Start()) < margin2 || DistanceSquared(*x, t.End()) < margin2;
      if (nearEnd) continue;
      out->push_back({a, i, i + 1, b, j, j + 1, x->x, x->y});
      appended = true;
    }
  }
  return appended;
}

bool SpanCrossesSegment(const RoadNetwork& net, const PolylineSpan& span, Vec2 p, Vec2 q,
                        Vec2* out) {
  const MapPolyline* line = net.roads.GetPolyline(span.polyline);
  if (line == nullptr || span.from >= line->pointCount || span.to >= line->pointCount) return false;
  const Segment2 pq = Segment2::Between(p, q);
  // Sorting the ends makes the result independent of the span's direction: a span and its reverse
  // report the same crossing.
  const std::uint32_t lo = std::min(span.from, span.to);
  const std::uint32_t hi = std::max(span.from, span.to);
  std::optional<Vec2> hit;
  for (std::uint32_t k = lo; k < hi && !hit; ++k) {
    hit = CrossingOf(
        Segment2::Between(LayerPointXY(line->points[k]), LayerPointXY(line->points[k + 1])), pq);
  }
  for (std::uint32_t end : {lo, hi}) {
    if (hit) break;
    // A junction can hold just the polyline's first or last point, so a span that stops midway has
    // no connector on that side.
    if (end != 0 && end + 1u != line->pointCount) continue;
    if (std::optional<Vec2> junction = JunctionPositionOfPoint(net.roads, span.polyline, end))
      hit = CrossingOf(Segment2::Between(*junction, LayerPointXY(line->points[end])), pq);
  }
  if (!hit) return false;
  // The output may be null for callers who want the yes or no; without a hit it keeps its old
  // value.
  if (out != nullptr) *out = *hit;
  return true;
}

bool PolylinesCross(std::span<const Vec2> line1, std::span<const Vec2> line2, Vec2* at,
                    float* along1, float* along2) {
  if (line1.size() < 2 || line2.size() < 2) return false;
  for (std::size_t i = 0; i + 1 < line1.size(); ++i) {
    const Segment2 s = Segment2::Between(line1[i], line1[i + 1]);
    Vec2 x;
    std::size_t j = 0;
    if (!CrossesOrderedSegments(line2, s, &x, &j)) continue;
    if (at != nullptr) *at = x;
    if (along1 != nullptr) *along1 = AlongFraction(line1, i, x);
    if (along2 != nullptr) *along2 = AlongFraction(line2, j, x);
    return true;
  }
  return false;
}

bool PolylineCrossesSegment(std::span<const Vec2> line, Vec2 p, Vec2 q, Vec2* at, float* along) {
  if (line.size() < 2) return false;
  Vec2 x;
  std::size_t i = 0;
  // Segment pq plays the part of s here, so the hit reported is the first along the line, not the
  // one nearest p.
  if (!CrossesOrderedSegments(line, Segment2::Between(p, q), &x, &i)) return false;
  if (at != nullptr) *at = x;
  if (along != nullptr) *along = AlongFraction(line, i, x);
  return true;
}

bool ClipPathAtRoads(const RoadNetwork& net, std::vector<Vec2>* path, Vec2 p, float r) {
  if (path->empty()) return false;
  std::vector<std::uint32_t> polylines;
  RoadPolylinesNearPoint(net, &polylines, p, r);
  if (polylines.empty()) return false;
  std::vector<PolylineSpan> spans;
  // Each listed road had a point inside the circle, so it exists and pointCount - 1 cannot wrap.
  // Whole spans bring both junction connectors into the crossing test.
  for (std::uint32_t k : polylines)
    spans.push_back({k, 0, net.roads.GetPolyline(k)->pointCount - 1u});
  const float r2 = r * r;
  for (std::size_t i = 0; i + 1 < path->size(); ++i) {
    const Vec2 a = (*path)[i];
    const Vec2 b = (*path)[i + 1];
    if (DistanceSquared(a, p) > r2) {
      path->resize(i);
      return true;
    }
    std::optional<Vec2> nearest;
    for (const PolylineSpan& span : spans) {
      Vec2 x;
      if (!SpanCrossesSegment(net, span, a, b, &x)) continue;
      // Several roads may cross the same piece of the path. Comparing distances from its start
      // picks the one met first: of hits 3 and 7 away, the one at 3 wins.
      if (!nearest || DistanceSquared(x, a) < DistanceSquared(*nearest, a)) nearest = x;
    }
    if (nearest) {
      path->resize(i);
      path->push_back(*nearest);
      return true;
    }
  }
  return false;
}

void MarkRoadCells(const RoadNetwork& net, std::span<std::uint8_t> records,
                   const std::function<void()>& refresh) {
  const CTerrainHeightField& field = net.terrain;
  const auto record = [&](std::uint32_t x, std::uint32_t z) -> std::uint8_t* {
    // One record serves 2 x 2 cells, and a column of records runs along z. Cell (5, 8) gives (4 +
    // 2 * 384) * 6 = 4632.
    const std::size_t at =
        (std::size_t{z / 2} + std::size_t{x / 2} * kRoadCellRecordsPerColumn) * kRoadCellRecordSize;
    return at < records.size() ? &records[at] : nullptr;
  };
  // Clearing must come before marking, or cells of roads that are gone would stay marked. The step
  // of 2 visits each record once, and the upper six bits survive.
  for (std::uint32_t x = 0; x < field.GetCellsX(); x += 2) {
    for (std::uint32_t z = 0; z < field.GetCellsZ(); z += 2) {
      if (std::uint8_t* r = record(x, z)) *r = static_cast<std::uint8_t>(*r & ~3u);
    }
  }
  // Half a cell between samples keeps a segment from stepping over a whole cell, though it may
  // miss one it just clips at a corner.
  const float step = field.GetCellSizeX() * 0.5f;
  const auto markSegment = [&](Vec2 a, Vec2 b) {
    const float length = Distance(a, b);
    const Vec2 dir =
        length > kGeomEpsilon ? Vec2{(b.x - a.x) / length, (b.y - a.y) / length} : Vec2{0, 0};
    float walked = 0;
    // The body runs before the test, so a segment of zero length still marks the cell it lies in.
    // With step 4 and length 10 the samples fall at 0, 4 and 8. The step test prevents an endless
    // loop.
    do {
      const Vec2 s{a.x + dir.x * walked, a.y + dir.y * walked};
      const CPoint cell = CellOfPoint(field, s);
      const int c[2] = {cell.x, cell.y};
      // Cell numbers can be negative off the terrain, so this check has to precede the casts to
      // unsigned.
      if (IsCellInRange(field, c)) {
        if (std::uint8_t* r = record(std::uint32_t(cell.x), std::uint32_t(cell.y)))
          *r = static_cast<std::uint8_t>((*r & ~3u) | 1u);
      }
      walked += step;
    } while (walked < length && step > 0);
  };
  for (std::uint32_t k = 0; k < net.roads.PolylineSlotCount(); ++k) {
    const MapPolyline* line = net.roads.GetPolyline(k);
    for (std::uint32_t i = 0; i + 1u < line->pointCount; ++i)
      markSegment(LayerPointXY(line->points[i]), LayerPointXY(line->points[i + 1]));
  }
  // Connectors get marked like road segments, otherwise the cells between a junction and its road
  // ends could stay clear.
  for (std::uint32_t j = 0; j < net.roads.JunctionSlotCount(); ++j) {
    const MapJunction* junction = net.roads.GetJunction(j);
    for (std::uint32_t k = 0; k < junction->refCount; ++k) {
      const MapLayerPoint* end = net.roads.PointAt(net.roads.DecodeEndRef(junction->refs[k]));
      if (end != nullptr) markSegment({junction->x, junction->y}, LayerPointXY(*end));
    }
  }
  // The refresh comes last so that it sees the finished records; an empty function is allowed.
  if (refresh) refresh();
}
