// Queries over the whole road network: the junctions and polylines near a point or in a
// rectangle (chosen by small predicate objects), the stretches of road around a point, where
// roads cross each other or a path, and which terrain cells the roads pass through.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "game/map/layers/road_span_geometry.h"

// Whether a junction (polyline) slot of the road network is one a collection wants.
class RoadJunctionTest {
 public:
  virtual ~RoadJunctionTest() = default;
  virtual bool Test(std::uint32_t index) const = 0;
};
class RoadPolylineTest {
 public:
  virtual ~RoadPolylineTest() = default;
  virtual bool Test(std::uint32_t index) const = 0;
};

// The junction, or one of the polyline ends it holds, lies closer than r to p.
class JunctionNearPoint final : public RoadJunctionTest {
 public:
  JunctionNearPoint(const RoadNetwork& net, Vec2 p, float r) : net_(net), p_(p), r2_(r * r) {}
  bool Test(std::uint32_t index) const override;

 private:
  RoadNetwork net_;
  Vec2 p_;
  float r2_;
};

// A point of the polyline lies closer than r to p.
class PolylineNearPoint final : public RoadPolylineTest {
 public:
  PolylineNearPoint(const RoadNetwork& net, Vec2 p, float r) : net_(net), p_(p), r2_(r * r) {}
  bool Test(std::uint32_t index) const override;
  const RoadNetwork& Network() const { return net_; }

 private:
  RoadNetwork net_;
  Vec2 p_;
  float r2_;
};

// A point of the polyline lies in the rectangle (half-open).
class PolylineInRect final : public RoadPolylineTest {
 public:
  PolylineInRect(const RoadNetwork& net, const Rect2& rect) : net_(net), rect_(rect) {}
  bool Test(std::uint32_t index) const override;

 private:
  RoadNetwork net_;
  Rect2 rect_;
};

// A point of the polyline lies closer than r to p, or an end of it that one of the listed
// junctions holds does.
class PolylineNearPointOrJunctions final : public RoadPolylineTest {
 public:
  PolylineNearPointOrJunctions(const RoadNetwork& net, Vec2 p, float r,
                               std::vector<std::uint32_t> junctions)
      : near_(net, p, r), p_(p), r2_(r * r), junctions_(std::move(junctions)) {}
  bool Test(std::uint32_t index) const override;

 private:
  PolylineNearPoint near_;
  Vec2 p_;
  float r2_;
  std::vector<std::uint32_t> junctions_;
};

// The inner test holds and the road is wide (narrow).
template <class Inner, bool kWide>
class PolylineWidthAnd final : public RoadPolylineTest {
 public:
  PolylineWidthAnd(const RoadNetwork& net, Inner inner) : net_(net), inner_(std::move(inner)) {}
  bool Test(std::uint32_t index) const override {
    return inner_.Test(index) && IsWideRoad(net_, index) == kWide;
  }

 private:
  RoadNetwork net_;
  Inner inner_;
};
template <class Inner>
using WidePolylineAnd = PolylineWidthAnd<Inner, true>;
template <class Inner>
using NarrowPolylineAnd = PolylineWidthAnd<Inner, false>;

// Append, in index order, every slot (free ones included) the test takes; out keeps what it
// held.
void CollectRoadJunctionsIf(const RoadNetwork& net, std::vector<std::uint32_t>* out,
                            const RoadJunctionTest& test);
void CollectRoadPolylinesIf(const RoadNetwork& net, std::vector<std::uint32_t>* out,
                            const RoadPolylineTest& test);

void RoadPolylinesNearPoint(const RoadNetwork& net, std::vector<std::uint32_t>* out, Vec2 p,
                            float r);
void RoadPolylinesInRect(const RoadNetwork& net, std::vector<std::uint32_t>* out,
                         const Rect2& rect);
void WideRoadPolylinesNearPoint(const RoadNetwork& net, std::vector<std::uint32_t>* out, Vec2 p,
                                float r);
void NarrowRoadPolylinesNearPoint(const RoadNetwork& net, std::vector<std::uint32_t>* out, Vec2 p,
                                  float r);
// The polylines near a map object's position (its x and z): those with a point within r, or
// with an end held by a junction near the object.
void RoadPolylinesNearObject(const RoadNetwork& net, std::vector<std::uint32_t>* out,
                             const Vec3& position, float r);

// From the polyline's point nearest to p within r (when it, or the junction holding it, lies
// within a cell's width of p): the span backward and the span forward to the first point
// outside the circle, or to the farthest inside point when the circle holds the rest.
void RoadSpansAroundPoint(const RoadNetwork& net, std::vector<PolylineSpan>* out,
                          std::uint32_t polyline, Vec2 p, float r);
void RoadSpansNearPoint(const RoadNetwork& net, std::vector<PolylineSpan>* out, Vec2 p, float r);
// RoadSpansNearPoint with each span run on to its polyline's end.
void RoadSpansNearPointToEnds(const RoadNetwork& net, std::vector<PolylineSpan>* out, Vec2 p,
                              float r);
void KeepWideSpans(const RoadNetwork& net, std::vector<PolylineSpan>* spans);
void KeepNarrowSpans(const RoadNetwork& net, std::vector<PolylineSpan>* spans);
// Removes every narrow road polyline of the network.
void RemoveNarrowRoads(CMapLayerData& roads, const CTerrainHeightField& terrain);

// A circle of radius r at p touches (nine tenths of) one of the listed roads' ribbons or the
// connectors from their junctions.
bool CircleTouchesRoads(const RoadNetwork& net, Vec2 p, float r,
                        std::span<const std::uint32_t> polylines);

// Where segment i of polyline a crosses segment j of polyline b.
struct SpanCrossing {
  std::uint32_t polylineA = 0;
  std::uint32_t startA = 0;
  std::uint32_t endA = 0;
  std::uint32_t polylineB = 0;
  std::uint32_t startB = 0;
  std::uint32_t endB = 0;
  float x = 0;
  float y = 0;
};
// Appends every crossing of the two polylines away (by a fiftieth of a cell) from the four
// segment ends; true when it appended one. Roads meeting at a shared end do not cross.
bool RoadCrossings(const RoadNetwork& net, std::uint32_t a, std::uint32_t b,
                   std::vector<SpanCrossing>* out);
// The first crossing of pq with the span's segments (in point order), then with the
// connectors from the junctions of its end points.
bool SpanCrossesSegment(const RoadNetwork& net, const PolylineSpan& span, Vec2 p, Vec2 q,
                        Vec2* out);
// The first crossing of the two lines (segment of line 1 first) and the arc-length fraction of
// each line there; false when a line has fewer than two points or none crosses.
bool PolylinesCross(std::span<const Vec2> line1, std::span<const Vec2> line2, Vec2* at,
                    float* along1, float* along2);
bool PolylineCrossesSegment(std::span<const Vec2> line, Vec2 p, Vec2 q, Vec2* at, float* along);
// Cuts a path where it leaves the circle of radius r at p (the point outside goes) or where
// it first meets a road near p (the road point ends the path); false when it does neither.
bool ClipPathAtRoads(const RoadNetwork& net, std::vector<Vec2>* path, Vec2 p, float r);

// The renderer's road-cell records: one per 2 x 2 terrain cells, 6 bytes apart, 384 a
// column, flag byte first.
inline constexpr std::uint32_t kRoadCellRecordSize = 6;
inline constexpr std::uint32_t kRoadCellRecordsPerColumn = 384;
// Sets bit 0 (and clears bit 1) of the record of every terrain cell a road or a junction
// connector passes through, after clearing both bits over the terrain, then asks for the
// renderer's refresh. Records past the buffer are left alone.
void MarkRoadCells(const RoadNetwork& net, std::span<std::uint8_t> records,
                   const std::function<void()>& refresh);
