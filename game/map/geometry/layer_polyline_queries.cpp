// Polyline queries of the map layers.
#include "game/map/geometry/layer_polyline_queries.h"

#include <algorithm>
#include <cmath>

#include "game/map/geometry/polyline_measures.h"

namespace {

using LayerPoint = CMapLayerData::MapPoint;

// Selects, orders and measures a layer's polylines and builds the outlines of the ribbons they
// carry. Selection walks the layer's slots and collects indices, with a cheap side test ahead of
// the exact rectangle test. Lengths, poses and ribbon edges share one extraction step, which
// copies a point range in walking order and can add the junction positions at the polyline's ends.
// The ribbon code then shifts each extracted point sideways by its width and joins the two edges
// into a ring. The layer is only read, and results go to the caller's vectors, some of which are
// replaced and others appended to.
constexpr float kQuarterWidth = 0.25f;

Vec2 XY(const LayerPoint& p) { return {p.x, p.y}; }

Vec2 Towards(Vec2 from, Vec2 to) { return {to.x - from.x, to.y - from.y}; }

std::vector<Vec2> PointsOf(const MapPolyline& polyline) {
  std::vector<Vec2> points;
  CopyPolylinePoints(polyline, &points);
  return points;
}

float HeadingOfIndex(const CMapLayerData& layer, std::uint32_t index) {
  const MapPolyline* polyline = layer.GetPolyline(index);
  // An index without a polyline sorts as heading 0.
  return polyline != nullptr ? LayerPolylineHeading(*polyline) : 0.0f;
}

// An EndRef packs the polyline index with a bit telling the last end from the first; this drops
// that bit.
std::uint32_t IndexOfEnd(EndRef end) { return end & kEndRefIndexMask; }

// A range's points, and which of them are junction positions: the junction before the
// first point and after the last, each at the polyline's first or its last end.
struct RangeWithJunctions {
  // Holds the junction positions too, so an index here is one ahead of the range's own when
  // junctionBefore is set.
  std::vector<LayerPoint> points;
  bool junctionBefore = false;
  bool junctionAfter = false;
  bool beforeAtLastEnd = false;  // the junction before the range holds the polyline's last end
  bool afterAtLastEnd = false;
};

// The position of the junction that holds point k of the polyline, with that point's width.
std::optional<LayerPoint> JunctionAt(const CMapLayerData& layer, std::uint32_t index,
                                     std::uint32_t k) {
  std::uint32_t position = 0;
  const std::uint32_t junction = layer.FindJunctionOfPoint(PointRef{index, k}, &position);
  if (junction == kNoJunction) return std::nullopt;
  const MapJunction* j = layer.GetJunction(junction);
  if (j == nullptr) return std::nullopt;
  // The junction supplies only the position; the width is that of the polyline point it holds. The
  // polyline is not checked again, so index and k must already be valid, as they are when Extract
  // calls.
  return LayerPoint{j->x, j->y, layer.GetPolyline(index)->points[k].width};
}

std::optional<RangeWithJunctions> Extract(const CMapLayerData& layer,
                                          const PolylinePointRange& range, bool withJunctions) {
  const MapPolyline* polyline = layer.GetPolyline(range.polyline);
  // This also turns away an empty polyline, since from = 0 is then not below the count;
  // WholePolyline relies on that for missing and empty polylines.
  if (polyline == nullptr || range.from >= polyline->pointCount || range.to >= polyline->pointCount)
    return std::nullopt;
  const std::uint32_t last = polyline->pointCount - 1u;
  RangeWithJunctions out;
  const bool backward = range.from > range.to;
  const auto reachesEnd = [&](std::uint32_t k) { return withJunctions && (k == 0 || k == last); };
  if (reachesEnd(range.from)) {
    if (const std::optional<LayerPoint> j = JunctionAt(layer, range.polyline, range.from)) {
      out.points.push_back(*j);
      out.junctionBefore = true;
      // In a one-point polyline the only point is both ends and is counted as the first.
      out.beforeAtLastEnd = range.from == last && last != 0;
    }
  }
  // The exit test sits after the copy because k is unsigned: a backward range down to 0 would wrap
  // before a k >= to condition could stop it. A range from 3 to 1 copies 3, 2, 1.
  for (std::uint32_t k = range.from;; k = backward ? k - 1 : k + 1) {
    out.points.push_back(polyline->points[k]);
    if (k == range.to) break;
  }
  // A range of one end point gets its junction in front only; without the second test the same
  // junction would be added on both sides.
  if (reachesEnd(range.to) && range.to != range.from) {
    if (const std::optional<LayerPoint> j = JunctionAt(layer, range.polyline, range.to)) {
      out.points.push_back(*j);
      out.junctionAfter = true;
      out.afterAtLastEnd = range.to == last;
    }
  }
  return out;
}

PolylinePointRange WholePolyline(const CMapLayerData& layer, std::uint32_t index) {
  const MapPolyline* polyline = layer.GetPolyline(index);
  const std::uint32_t count = polyline != nullptr ? polyline->pointCount : 0u;
  return {index, 0, count > 0 ? count - 1 : 0};
}

std::vector<Vec2> XYOf(const std::vector<LayerPoint>& points) {
  std::vector<Vec2> out;
  out.reserve(points.size());
  for (const LayerPoint& p : points) out.push_back(XY(p));
  return out;
}

Vec2 MovedSideways(const LayerPoint& p, float heading) {
  const float h = WrapHeading(heading);
  // The direction is (sin h, cos h), so heading 0 moves along +y. The shift is a quarter of the
  // width, so a point of width 8 moves by 2 and the two edges lie 4 apart.
  const float d = p.width * kQuarterWidth;
  return {p.x + std::sin(h) * d, p.y + std::cos(h) * d};
}

// Empties out, then appends every used slot the predicate takes.
template <class Predicate>
void CollectMatching(const CMapLayerData& layer, std::vector<std::uint32_t>* out,
                     const Predicate& predicate) {
  out->clear();
  for (std::uint32_t i = 0; i < layer.PolylineSlotCount(); ++i) {
    const MapPolyline* polyline = layer.GetPolyline(i);
    // Unused slots have no points and are skipped before the predicate sees them. Indices come out
    // in ascending order.
    if (polyline->pointCount != 0 && predicate.Test(*polyline)) out->push_back(i);
  }
}

}  // namespace

PolylineMeetsRect::PolylineMeetsRect(const Rect2& rect) : rect_(rect) {
  const float magnitude =
      std::max({std::fabs(rect.x0), std::fabs(rect.y0), std::fabs(rect.x1), std::fabs(rect.y1)});
  // The quick test uses a slightly larger rectangle so that rounding does not make it drop a
  // polyline the exact test would accept. With a largest coordinate of 999 the margin is about
  // 0.1.
  const float margin = 1e-4f * (1.0f + magnitude);
  near_ = {rect.x0 - margin, rect.y0 - margin, rect.x1 + margin, rect.y1 + margin};
}

bool PolylineMeetsRect::WhollyBeside(const MapPolyline& polyline) const {
  // The first point is read without a check, so callers must rule out an empty polyline first, as
  // Test does.
  const LayerPoint* p = polyline.points;
  const std::uint32_t n = polyline.pointCount;
  // The first point picks the side; every later point must lie there too.
  const auto all = [p, n](auto beside) {
    for (std::uint32_t k = 1; k < n; ++k)
      if (!beside(p[k])) return false;
    return true;
  };
  const Rect2 r = near_;
  // Only one side is tried. A polyline that starts left of and below the rectangle but stays
  // wholly below it may not be rejected here; it merely goes on to the full test, so the answer
  // stays right.
  if (p[0].x < r.x0) return all([r](const LayerPoint& q) { return q.x < r.x0; });
  if (p[0].x > r.x1) return all([r](const LayerPoint& q) { return q.x > r.x1; });
  if (p[0].y < r.y0) return all([r](const LayerPoint& q) { return q.y < r.y0; });
  if (p[0].y > r.y1) return all([r](const LayerPoint& q) { return q.y > r.y1; });
  return false;
}

bool PolylineMeetsRect::Test(const MapPolyline& polyline) const {
  if (polyline.pointCount == 0 || WhollyBeside(polyline)) return false;
  // The edges catch a segment that crosses the rectangle with both ends outside. They are closed,
  // so a segment touching the x1 or y1 side counts although PointInRect leaves those sides out.
  const Segment2 edges[] = {{rect_.x0, rect_.y0, rect_.x1, rect_.y0},
                            {rect_.x1, rect_.y0, rect_.x1, rect_.y1},
                            {rect_.x1, rect_.y1, rect_.x0, rect_.y1},
                            {rect_.x0, rect_.y1, rect_.x0, rect_.y0}};
  for (std::uint32_t k = 0; k < polyline.pointCount; ++k) {
    const Vec2 p = XY(polyline.points[k]);
    if (PointInRect(p, rect_)) return true;
    if (k == 0) continue;
    const Segment2 segment = Segment2::Between(XY(polyline.points[k - 1]), p);
    for (const Segment2& edge : edges)
      if (SegmentsIntersect(segment, edge)) return true;
  }
  return false;
}

void CopyPolylinePoints(const MapPolyline& polyline, std::vector<Vec2>* out) {
  // Points are appended; whatever out already holds stays in front.
  out->reserve(out->size() + polyline.pointCount);
  for (std::uint32_t k = 0; k < polyline.pointCount; ++k) out->push_back(XY(polyline.points[k]));
}

float LayerPolylineLength(const MapPolyline& polyline) {
  if (polyline.pointCount < 2) return 0.0f;
  return PolylineLengthOf(PointsOf(polyline));
}

const CMapLayerData& CollectPolylinesIf(const CMapLayerData& layer, std::vector<std::uint32_t>* out,
                                        const PolylinePredicate& predicate) {
  CollectMatching(layer, out, predicate);
  return layer;
}

const CMapLayerData& CollectPolylinesInRect(const CMapLayerData& layer,
                                            std::vector<std::uint32_t>* out, const Rect2& rect) {
  // The final predicate's test is called directly: the road queries run every frame.
  CollectMatching(layer, out, PolylineMeetsRect(rect));
  return layer;
}

float LayerPolylineHeading(const MapPolyline& polyline) {
  return PolylineHeadingOf(PointsOf(polyline));
}

bool PolylineHeadingLess(const CMapLayerData& layer, std::uint32_t a, std::uint32_t b) {
  const float ha = HeadingOfIndex(layer, a);
  const float hb = HeadingOfIndex(layer, b);
  // Equal headings fall back to the index, which gives sorting a definite order for distinct
  // polylines.
  if (ha != hb) return ha < hb;
  return a < b;
}

float EndHeading(const CMapLayerData& layer, EndRef end) {
  const MapPolyline* polyline = layer.GetPolyline(IndexOfEnd(end));
  if (polyline == nullptr || polyline->pointCount < 2) return 0.0f;
  const LayerPoint* p = polyline->points;
  const std::uint32_t n = polyline->pointCount;
  // The heading points from the end into the polyline, so the two ends of a straight line face
  // each other. EndHeadingPrecedes compares these headings.
  const Vec2 d = (end & kEndRefLastBit) != 0 ? Towards(XY(p[n - 1]), XY(p[n - 2]))
                                             : Towards(XY(p[0]), XY(p[1]));
  return Heading(d);
}

float HeadingAtPoint(const CMapLayerData& layer, std::uint32_t index, std::uint32_t k) {
  const MapPolyline* polyline = layer.GetPolyline(index);
  if (polyline == nullptr || polyline->pointCount < 2) return 0.0f;
  const LayerPoint* p = polyline->points;
  const std::uint32_t n = polyline->pointCount;
  if (k == 0) return Heading(Towards(XY(p[0]), XY(p[1])));
  // Any k past the last point also takes the last segment's heading.
  if (k >= n - 1) return Heading(Towards(XY(p[n - 2]), XY(p[n - 1])));
  const Vec2 in = Towards(XY(p[k - 1]), XY(p[k]));
  const Vec2 out = Towards(XY(p[k]), XY(p[k + 1]));
  // The segment vectors are averaged with their lengths, so the longer one weighs more: (4,0) and
  // (0,2) give (2,1).
  return Heading({(in.x + out.x) * 0.5f, (in.y + out.y) * 0.5f});
}

float MeanWidth(const MapPolyline& polyline) {
  if (polyline.pointCount == 0) return 0.0f;
  float sum = 0;
  for (std::uint32_t k = 0; k < polyline.pointCount; ++k) sum += polyline.points[k].width;
  // Each point counts alike, whatever the distance between points.
  return sum / static_cast<float>(polyline.pointCount);
}

bool PolylineHeadingGreater(const CMapLayerData& layer, std::uint32_t a, std::uint32_t b) {
  // Swapping the arguments, not negating the result, keeps equal items from each counting as
  // greater than the other.
  return PolylineHeadingLess(layer, b, a);
}

bool EndPolylineHeadingLess(const CMapLayerData& layer, EndRef a, EndRef b) {
  // The end bit plays no part, so both ends of one polyline compare as equal.
  return PolylineHeadingLess(layer, IndexOfEnd(a), IndexOfEnd(b));
}

bool EndPolylineHeadingGreater(const CMapLayerData& layer, EndRef a, EndRef b) {
  return PolylineHeadingLess(layer, IndexOfEnd(b), IndexOfEnd(a));
}

bool EndHeadingPrecedes(const CMapLayerData& layer, EndRef a, EndRef b) {
  const float ha = EndHeading(layer, a);
  const float hb = EndHeading(layer, b);
  // Larger headings come first, and on a tie the larger index does.
  if (ha != hb) return ha > hb;
  return IndexOfEnd(b) < IndexOfEnd(a);
}

bool ExtractPointRange(const CMapLayerData& layer, const PolylinePointRange& range,
                       std::vector<CMapLayerData::MapPoint>* out, bool withJunctions) {
  std::optional<RangeWithJunctions> extracted = Extract(layer, range, withJunctions);
  // On failure out keeps its old contents; on success they are replaced.
  if (!extracted) return false;
  *out = std::move(extracted->points);
  return true;
}

float LayerPolylineLengthWithJunctions(const CMapLayerData& layer, std::uint32_t index,
                                       bool withJunctions) {
  const std::optional<RangeWithJunctions> extracted =
      Extract(layer, WholePolyline(layer, index), withJunctions);
  return extracted ? PolylineLengthOf(XYOf(extracted->points)) : 0.0f;
}

bool RibbonEdge(const CMapLayerData& layer, const PolylinePointRange& range, std::vector<Vec2>* out,
                bool withJunctions, float angle) {
  const std::optional<RangeWithJunctions> extracted = Extract(layer, range, withJunctions);
  if (!extracted) return false;
  const std::vector<LayerPoint>& points = extracted->points;
  // HeadingAtPoint gives the polyline's forward direction even when the range runs backward.
  // Negating the angle then keeps the left edge on the left of the walking direction.
  const float turn = range.from > range.to ? -angle : angle;
  // A junction point follows the polyline's own direction at the end it holds.
  const auto junctionHeading = [&](const LayerPoint& junction, const LayerPoint& end,
                                   bool atLastEnd) {
    // From the first end the forward direction leads from the junction to the end point, and at
    // the last end from the end point to the junction, whichever way the range is walked.
    return atLastEnd ? Heading(Towards(XY(end), XY(junction)))
                     : Heading(Towards(XY(junction), XY(end)));
  };
  out->clear();
  out->reserve(points.size());
  // The loop covers only the polyline's own points; the junctions have no point index for
  // HeadingAtPoint and are handled before and after it.
  const std::size_t first = extracted->junctionBefore ? 1 : 0;
  const std::size_t stop = points.size() - (extracted->junctionAfter ? 1 : 0);
  if (extracted->junctionBefore) {
    out->push_back(MovedSideways(
        points[0], junctionHeading(points[0], points[1], extracted->beforeAtLastEnd) + turn));
  }
  const bool backward = range.from > range.to;
  for (std::size_t i = first; i < stop; ++i) {
    const auto step = static_cast<std::uint32_t>(i - first);
    // Maps the position in the extracted list back to the polyline's index: for a range from 3 to
    // 1 behind a junction, i = 1, 2, 3 become k = 3, 2, 1.
    const std::uint32_t k = backward ? range.from - step : range.from + step;
    out->push_back(MovedSideways(points[i], HeadingAtPoint(layer, range.polyline, k) + turn));
  }
  if (extracted->junctionAfter) {
    const LayerPoint& junction = points.back();
    out->push_back(MovedSideways(
        junction,
        junctionHeading(junction, points[points.size() - 2], extracted->afterAtLastEnd) + turn));
  }
  return true;
}

bool RibbonLeftEdge(const CMapLayerData& layer, const PolylinePointRange& range,
                    std::vector<Vec2>* out, bool withJunctions) {
  return RibbonEdge(layer, range, out, withJunctions, kMapPi / 2.0f);
}

bool RibbonRightEdge(const CMapLayerData& layer, const PolylinePointRange& range,
                     std::vector<Vec2>* out, bool withJunctions) {
  return RibbonEdge(layer, range, out, withJunctions, -kMapPi / 2.0f);
}

bool RibbonLeftEdge(const CMapLayerData& layer, std::uint32_t index, std::vector<Vec2>* out,
                    bool withJunctions) {
  return RibbonLeftEdge(layer, WholePolyline(layer, index), out, withJunctions);
}

bool RibbonRightEdge(const CMapLayerData& layer, std::uint32_t index, std::vector<Vec2>* out,
                     bool withJunctions) {
  return RibbonRightEdge(layer, WholePolyline(layer, index), out, withJunctions);
}

bool RibbonOutline(const CMapLayerData& layer, std::uint32_t index, std::vector<Vec2>* out) {
  std::vector<Vec2> right;
  if (!RibbonLeftEdge(layer, index, out, true) || !RibbonRightEdge(layer, index, &right, true))
    return false;
  // Appending the right edge in reverse makes a ring: L0 L1 L2 followed by R2 R1 R0. The first
  // point is not repeated at the end.
  out->insert(out->end(), right.rbegin(), right.rend());
  return true;
}

void RibbonOutlinesInRect(const CMapLayerData& layer, std::vector<std::vector<Vec2>>* outlines,
                          const Rect2& rect) {
  std::vector<std::uint32_t> indices;
  CollectPolylinesInRect(layer, &indices, rect);
  for (std::uint32_t index : indices) {
    std::vector<Vec2> outline;
    // Outlines are added to those already in the list, and an index that yields none is passed
    // over.
    if (RibbonOutline(layer, index, &outline)) outlines->push_back(std::move(outline));
  }
}

std::optional<LayerPolylinePose> PoseAlongLayerPolyline(const CMapLayerData& layer,
                                                        std::uint32_t index, float u,
                                                        bool withJunctions) {
  const std::optional<RangeWithJunctions> extracted =
      Extract(layer, WholePolyline(layer, index), withJunctions);
  if (!extracted) return std::nullopt;
  const std::vector<LayerPoint>& points = extracted->points;
  // A single point has no segment to measure or take a heading from, so it answers for every u
  // with heading 0.
  if (points.size() == 1) return LayerPolylinePose{points[0].x, points[0].y, 0.0f, points[0].width};
  // With junctions included, u runs over the length from junction to junction, so the same u can
  // name a different place than without them.
  const SegmentPosition at = *LocateNormalizedPosition(XYOf(points), u);
  const LayerPoint& a = points[at.segment];
  const LayerPoint& b = points[at.segment + 1];
  // Position and width are blended along the segment, with widths 4 and 8 at t = 0.25 giving 5,
  // but the heading is the segment's own and jumps at each bend.
  return LayerPolylinePose{a.x + (b.x - a.x) * at.t, a.y + (b.y - a.y) * at.t,
                           Heading(Towards(XY(a), XY(b))), a.width + (b.width - a.width) * at.t};
}
