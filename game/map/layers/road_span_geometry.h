// Measures and pieces of the road network that need no layer object: outlines and edges of
// spans (runs of consecutive points of one road polyline), headings and turns, arc-length
// cuts and samples of point lists, nearest points and feet, the wide/narrow road test, and
// the terrain-cell helpers the road overlay uses (neighbour offsets, ordering 8-connected
// cells into a chain). The road queries read the road layer's network and the terrain it
// lies on through a RoadNetwork.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/map/geometry/layer_polyline_queries.h"
#include "game/map/geometry/polyline_measures.h"
#include "game/map/layers/map_layer_data.h"

class CTerrainHeightField;

// The road layer's polyline network and the terrain height field under it.
struct RoadNetwork {
  const CMapLayerData& roads;
  const CTerrainHeightField& terrain;
};

// A run of points from..to (inclusive) of one road polyline; backwards when from > to.
using PolylineSpan = PolylinePointRange;

// What the point searches answer when no point qualifies.
inline constexpr std::uint32_t kNoRoadPoint = 0xffffffff;

// ---- outlines and edges of spans

// Appends the span's points (x, y); with junctions, the position of the junction holding an
// end point the span reaches goes before the lower and after the higher end. A backward span
// reverses the whole of out, points it held before included. False (nothing appended) for a
// polyline index without a slot or a span past its points.
bool RoadSpanOutline(const RoadNetwork& net, const PolylineSpan& span, std::vector<Vec2>* out,
                     bool withJunctions);
bool RoadPolylineOutline(const RoadNetwork& net, std::uint32_t polyline, std::vector<Vec2>* out,
                         bool withJunctions);
// RibbonEdge with the angle; without one the points (junctions as asked) unmoved.
bool RoadSpanEdge(const RoadNetwork& net, const PolylineSpan& span, std::vector<Vec2>* out,
                  bool withJunctions, const float* angle);
bool RoadSpanLeftEdge(const RoadNetwork& net, const PolylineSpan& span, std::vector<Vec2>* out,
                      bool withJunctions);
bool RoadSpanRightEdge(const RoadNetwork& net, const PolylineSpan& span, std::vector<Vec2>* out,
                       bool withJunctions);
bool RoadPolylineLeftEdge(const RoadNetwork& net, std::uint32_t polyline, std::vector<Vec2>* out,
                          bool withJunctions);
bool RoadPolylineRightEdge(const RoadNetwork& net, std::uint32_t polyline, std::vector<Vec2>* out,
                           bool withJunctions);
// Appends points from..min(to, last) (a junction before point 0 and after the last point when
// asked) and gives the mean width of those points; false for an index without points.
bool RoadSpanPointsAndWidth(const RoadNetwork& net, std::uint32_t polyline, std::uint32_t from,
                            std::uint32_t to, bool withJunctions, std::vector<Vec2>* out,
                            float* meanWidth);

// ---- headings and turns

float RoadPointHeading(const RoadNetwork& net, const PointRef& point);
// The turn at an inner point, from the incoming to the outgoing heading in [0, 2 pi); 0 at
// the ends and for a point without a slot.
float RoadPointTurn(const RoadNetwork& net, const PointRef& point);
// b - a, a first lowered by 2 pi when it is larger than b.
float AngleFromTo(float a, float b);
// The mean heading from the first point to the later ones; 0 for two points or fewer.
float OutlineHeading(std::span<const Vec2> points);
float RoadSpanHeading(const RoadNetwork& net, const PolylineSpan& span);
// The heading of b raised by whole turns to at least a's, less a's.
float TurnBetweenSpans(const RoadNetwork& net, const PolylineSpan& a, const PolylineSpan& b);

// ---- lengths and widths

float RoadMeanWidth(const RoadNetwork& net, std::uint32_t polyline);
float RoadSpanLength(const RoadNetwork& net, const PolylineSpan& span);
// A quarter of a terrain cell's width: the mean width from which a road counts as wide.
float RoadWidthThreshold(const RoadNetwork& net);
bool IsWideRoad(const RoadNetwork& net, std::uint32_t polyline);
bool IsNarrowRoad(const RoadNetwork& net, std::uint32_t polyline);

// ---- bearings of spans seen from a point

// The heading from p to whichever of the span's two end points lies farther (from on a tie);
// 0 when neither index names a point.
float SpanFarEndBearing(const RoadNetwork& net, const PolylineSpan& span, Vec2 p);
// By far-end bearing, equal bearings by ((polyline << 10 | from) << 10 | to) in 32 bits.
bool SpanBearingLess(const RoadNetwork& net, Vec2 p, const PolylineSpan& a, const PolylineSpan& b);
void SortSpansByBearing(const RoadNetwork& net, std::vector<PolylineSpan>* spans, Vec2 p);

// ---- arc-length cuts and samples of point lists

// Cuts the list at arc length d: the segment reaching d ends at the point there. Unchanged
// when d is past the total length or the list has fewer than two points.
void TruncateAtLength(std::vector<Vec2>* points, float d);
void TruncateAtFraction(std::vector<Vec2>* points, float f);
// The point at fraction f of the total length with its segment's heading; past the end the
// last point with the last segment's heading. False for fewer than two points.
bool PoseAtFraction(PolylinePose* out, std::span<const Vec2> points, float f);
bool PointAtFraction(Vec2* out, std::span<const Vec2> points, float f);
// A pose at every arc length offset + k step (k = 0, 1, ...) in [0, total length); a step
// that is not positive samples offset alone.
void ResampleWithHeadings(std::vector<PolylinePose>* out, std::span<const Vec2> points, float step,
                          float offset);

// ---- nearest points

// The distance from p to the nearest of the points; sqrt of the largest float for none.
float NearestDistance(std::span<const Vec2> points, Vec2 p);
// The point of the polyline nearest to p among those closer than r; kNoRoadPoint for none.
std::uint32_t RoadNearestPointWithin(const RoadNetwork& net, std::uint32_t polyline, Vec2 p,
                                     float r);
// The foot of the perpendicular from p on each segment's line, the nearest one (the first on
// ties); (0, 0) and false when the span has no segment.
bool RoadNearestFootOnSpan(const RoadNetwork& net, Vec2* out, const PolylineSpan& span, Vec2 p);
// Swaps from and to when p lies strictly farther from the from point.
void OrientSpanTowards(const RoadNetwork& net, PolylineSpan* span, Vec2 p);
// Reverses the list when p lies strictly farther from its first point than from its last.
void OrientPathTowards(std::vector<Vec2>* points, Vec2 p);

// ---- terrain cells

bool IsCellInRange(const CTerrainHeightField& field, const int cell[2]);
// The cell under p, truncated toward zero.
CPoint CellOfPoint(const CTerrainHeightField& field, Vec2 p);
// (0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1); (0, 0) from 8 on.
CPoint NeighbourOffset8(std::uint32_t k);
constexpr bool IsNeighbourIndex(std::uint32_t k) { return k < 8; }
std::int32_t DistanceSquaredInt(CPoint a, CPoint b);
std::int32_t LengthSquaredInt(CPoint a);
// Reorders 8-connected cells into a chain from a cell with one neighbour (or two adjacent
// ones), each next cell the nearest remaining; cells the chain does not reach are dropped,
// and a list without such a start (a closed ring) becomes empty.
void OrderCellChain(std::vector<CPoint>* cells);
// Mode 0 clears bits 0 and 1, 1 sets bit 0 alone, 2 sets both; other modes change nothing.
std::uint8_t SetTwoBitMode(std::uint8_t flags, std::uint32_t mode);
