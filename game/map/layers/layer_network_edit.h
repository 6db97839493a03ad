// Editing operations over one layer's polyline network: searching points near a position,
// inserting and replacing points, splitting and joining polylines, building junctions,
// rounding corners and moving points onto the half-resolution terrain grid. Every new
// point array or reference list comes from the layer pool; an operation whose block cannot
// be had leaves the polyline (or junction) as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "game/map/geometry/geometry_2d.h"
#include "game/map/layers/map_layer_data.h"

class CTerrainHeightField;

// The signed 32-bit "no part" that SplitAtPoint reports.
inline constexpr std::uint32_t kNoSplitPart = 0xffffffff;

class CMapLayerEditor {
 public:
  using MapPoint = CMapLayerData::MapPoint;

  // The field gives the half-resolution grid (squares of 2 x 2 cells); without one the
  // grid operations do nothing.
  CMapLayerEditor(CMapLayerData& layer, const CTerrainHeightField* field)
      : layer_(layer), field_(field) {}

  // Per polyline in index order, the first point (in point order) closer than radius to
  // the position, the excluded point skipped.
  void FindPointsNear(std::vector<PointRef>* out, Vec2 position, float radius,
                      const PointRef* exclude) const;
  void FindPointsNearPoint(std::vector<PointRef>* out, const PointRef& p, float radius) const;

  // New point k goes after old point positions[k] (ascending); nothing changes when a new
  // point has the x and y of an existing one. Positions past the end append.
  bool InsertPointsAfter(std::uint32_t polyline, std::uint32_t count,
                         const std::uint32_t* positions, const MapPoint* points);
  // New point k goes before old point positions[k], duplicates or not.
  bool InsertPointsBefore(std::uint32_t polyline, std::uint32_t count,
                          const std::uint32_t* positions, const MapPoint* points);
  // Points i..j (j clamped to the last, at least i) become the list; the new point count
  // (the old one when nothing could change).
  std::uint32_t ReplacePointRange(std::uint32_t polyline, std::uint32_t i, std::uint32_t j,
                                  const std::vector<MapPoint>& points);
  static void ReversePoints(MapPoint* dst, const MapPoint* src, std::uint32_t count);

  // Removes point k and splits there; each part survives with two points or more. The
  // slots of the parts (kNoSplitPart for one that does not survive).
  void SplitAtPoint(std::uint32_t polyline, std::uint32_t k, std::uint32_t* firstOut,
                    std::uint32_t* secondOut);
  // The junction's list without the entry at the position; false (unchanged) without room.
  static bool RemoveRefAt(MapJunction& junction, std::uint32_t position);
  // Joins two polylines end to end into a's slot, or ties a's end into b's polyline at
  // inner point b through a new junction; one of the two must be an end.
  void Connect(const PointRef& a, const PointRef& b);
  // A junction at the mean position of the points, each taken out of its polyline.
  std::uint32_t MakeJunction(std::uint32_t count, const PointRef* points);
  // Drops every reference of a junction to a polyline an earlier reference names.
  void RemoveDuplicateRefs();
  // Every junction's references by the heading from their end into the polyline, largest
  // first; a list of ends, or of polylines, by the polylines' mean heading.
  void SortJunctionRefs();
  void SortRefsByPolyline(std::vector<EndRef>* refs) const;
  void SortIndices(std::vector<std::uint32_t>* indices) const;

  // Rounds the corners of points from..to (clamped, ordered) into quadratic curves.
  void SmoothCorners(std::uint32_t polyline, std::uint32_t from, std::uint32_t to);
  void SmoothPolyline(std::uint32_t polyline);
  // Moves the inner points of the range onto the centres of their half-grid squares,
  // dropping those far from a centre or in a square already taken.
  void SnapToHalfGrid(std::uint32_t polyline, std::uint32_t from, std::uint32_t to);
  void SnapPolylineToHalfGrid(std::uint32_t polyline);

  bool IsEndPoint(const PointRef& p) const;
  bool IsInsideHeightField(Vec2 position) const;
  // The half-grid square of a position and a square's centre (0 for an index off the grid).
  GridCell HalfGridCell(Vec2 position) const;
  Vec2 HalfGridCentre(GridCell cell) const;

 private:
  // Stores the points as the polyline's new array; false (unchanged) without room.
  bool SetPoints(std::uint32_t polyline, const std::vector<MapPoint>& points);
  std::vector<MapPoint> Points(std::uint32_t polyline) const;
  // Rewrites every reference equal to from into to.
  void RedirectRefs(EndRef from, EndRef to);
  // Removes every reference equal to ref; dissolves the last junction left with fewer
  // than three.
  void DropRefs(EndRef ref);

  CMapLayerData& layer_;
  const CTerrainHeightField* field_;
};

float Dot2D(Vec2 a, Vec2 b);
// v / |v|, or (0, 0) when |v| is below the geometry epsilon.
Vec2 Normalize2D(Vec2 v);
