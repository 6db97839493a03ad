// Queries over a map layer's polyline network that need the geometry library: a polyline's
// points, length and headings, the polylines that meet a rectangle, orderings of polylines
// and of their ends by heading, point ranges with their junctions, and the edges and
// outlines of a polyline's ribbon. Nothing here changes the layer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/map/geometry/geometry_2d.h"
#include "game/map/layers/map_layer_data.h"

// Whether a polyline is one a collection wants.
class PolylinePredicate {
 public:
  virtual ~PolylinePredicate() = default;
  virtual bool Test(const MapPolyline& polyline) const = 0;
};

// A point of the polyline in the rectangle (half-open), or a segment meeting one of its edges.
class PolylineMeetsRect final : public PolylinePredicate {
 public:
  explicit PolylineMeetsRect(const Rect2& rect);
  bool Test(const MapPolyline& polyline) const override;

 private:
  // True when every point lies on one side beyond the widened rectangle: then no point is
  // inside and no segment comes near an edge.
  bool WhollyBeside(const MapPolyline& polyline) const;

  Rect2 rect_;
  // The rectangle widened by a margin far above the rounding of the edge tests.
  Rect2 near_;
};

// Points from..to of one polyline, backwards when from > to.
struct PolylinePointRange {
  std::uint32_t polyline = 0;
  std::uint32_t from = 0;
  std::uint32_t to = 0;
};

// A point along a polyline with its segment's heading and the width there.
struct LayerPolylinePose {
  float x = 0;
  float y = 0;
  float heading = 0;
  float width = 0;
};

// Appends the points' x and y; the widths are dropped.
void CopyPolylinePoints(const MapPolyline& polyline, std::vector<Vec2>* out);
// 0 for fewer than two points.
float LayerPolylineLength(const MapPolyline& polyline);
// Empties out, then appends in index order every used slot the predicate takes.
const CMapLayerData& CollectPolylinesIf(const CMapLayerData& layer, std::vector<std::uint32_t>* out,
                                        const PolylinePredicate& predicate);
const CMapLayerData& CollectPolylinesInRect(const CMapLayerData& layer,
                                            std::vector<std::uint32_t>* out, const Rect2& rect);

// The mean heading from the first point to the later ones (PolylineHeading).
float LayerPolylineHeading(const MapPolyline& polyline);
// By heading; equal headings by slot index. Indices without a polyline count as heading 0.
bool PolylineHeadingLess(const CMapLayerData& layer, std::uint32_t a, std::uint32_t b);
// The heading from the referenced end into its polyline; 0 with fewer than two points.
float EndHeading(const CMapLayerData& layer, EndRef end);
// The heading at point k: of the first segment at the first point, of the last at the last,
// else of the mean of the two segments meeting there.
float HeadingAtPoint(const CMapLayerData& layer, std::uint32_t index, std::uint32_t k);
// The mean of the points' widths; 0 without points.
float MeanWidth(const MapPolyline& polyline);

// The orderings' tests: the reverse heading order (for two different slots the negation
// of PolylineHeadingLess, yet false for a slot against itself); the same two over the
// polylines of two ends (their 15-bit index); and the larger EndHeading first, equal end
// headings putting the larger polyline index first.
bool PolylineHeadingGreater(const CMapLayerData& layer, std::uint32_t a, std::uint32_t b);
bool EndPolylineHeadingLess(const CMapLayerData& layer, EndRef a, EndRef b);
bool EndPolylineHeadingGreater(const CMapLayerData& layer, EndRef a, EndRef b);
bool EndHeadingPrecedes(const CMapLayerData& layer, EndRef a, EndRef b);

// An ordering of a layer's polylines or ends for std::sort.
template <class Key, bool (*Precedes)(const CMapLayerData&, Key, Key)>
class LayerOrdering {
 public:
  explicit LayerOrdering(const CMapLayerData& layer) : layer_(&layer) {}
  bool operator()(Key a, Key b) const { return Precedes(*layer_, a, b); }

 private:
  const CMapLayerData* layer_;
};
using HeadingLessByIndex = LayerOrdering<std::uint32_t, &PolylineHeadingLess>;
using HeadingNotLessByIndex = LayerOrdering<std::uint32_t, &PolylineHeadingGreater>;
using HeadingLessByEndRef = LayerOrdering<EndRef, &EndPolylineHeadingLess>;
using HeadingNotLessByEndRef = LayerOrdering<EndRef, &EndPolylineHeadingGreater>;
using EndHeadingGreater = LayerOrdering<EndRef, &EndHeadingPrecedes>;

// The range's points (with their widths); with junctions, the position of a junction that
// holds an end the range reaches goes before or after it, with that end's width. False
// for a polyline index or point index out of range.
bool ExtractPointRange(const CMapLayerData& layer, const PolylinePointRange& range,
                       std::vector<CMapLayerData::MapPoint>* out, bool withJunctions);
float LayerPolylineLengthWithJunctions(const CMapLayerData& layer, std::uint32_t index,
                                       bool withJunctions);
// The range's points moved sideways by a quarter of their width along their heading plus
// angle; a junction point along the heading between it and its polyline end, so that the
// edge keeps its side. A backward range turns the other way.
bool RibbonEdge(const CMapLayerData& layer, const PolylinePointRange& range, std::vector<Vec2>* out,
                bool withJunctions, float angle);
bool RibbonLeftEdge(const CMapLayerData& layer, const PolylinePointRange& range,
                    std::vector<Vec2>* out, bool withJunctions);
bool RibbonRightEdge(const CMapLayerData& layer, const PolylinePointRange& range,
                     std::vector<Vec2>* out, bool withJunctions);
bool RibbonLeftEdge(const CMapLayerData& layer, std::uint32_t index, std::vector<Vec2>* out,
                    bool withJunctions);
bool RibbonRightEdge(const CMapLayerData& layer, std::uint32_t index, std::vector<Vec2>* out,
                     bool withJunctions);
// The left edge, then the right edge backwards, junction ends included.
bool RibbonOutline(const CMapLayerData& layer, std::uint32_t index, std::vector<Vec2>* out);
// The outline of every polyline CollectPolylinesInRect selects.
void RibbonOutlinesInRect(const CMapLayerData& layer, std::vector<std::vector<Vec2>>* outlines,
                          const Rect2& rect);
// The point at normalised position u (from the junction positions when asked), its
// segment's heading and the width between the segment's points; past the end the last
// point, heading and width. Nothing for an index without points.
std::optional<LayerPolylinePose> PoseAlongLayerPolyline(const CMapLayerData& layer,
                                                        std::uint32_t index, float u,
                                                        bool withJunctions);
