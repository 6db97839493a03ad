// Conversions between the four coordinate systems of the strategy map: squares (one per map
// square), points ("szSQUARE" units per square), fine positions (64 per square) and world
// positions (5.0 per square; point x is world x, point y is world z, y is the ground height
// and w is 1.0). Each converts x and y independently with the one formula of its comment;
// integer arithmetic is 32-bit and floating-point arithmetic single precision.
#pragma once

#include "engine/math/matrix_builders.h"
#include "game/core/map_point.h"

// The ground height of the 3D map at a world (x, z): the higher of its two surfaces. The map
// renderer installs it while the map exists; without it the ground lies at 0.
using MapGroundHeightQuery = float (*)(float worldX, float worldZ);
MapGroundHeightQuery SetMapGroundHeightQuery(MapGroundHeightQuery query);

// x = p.x x 5.0 / szSQUARE, z likewise from p.y; y the ground height there; w 1.0.
void PointToWorld(const MapPoint* point, Vector4* world);
// The centre of the square: x = s.x x 5.0 + 2.5, z likewise; y the ground height; w 1.0.
void CellToWorld(const MapPoint* square, Vector4* world);
// FineToPoint, then PointToWorld: the result lies on the point grid.
void FineToWorld(const MapPoint* fine, Vector4* world);
// v x szSQUARE / 64 as unsigned 32-bit values.
void FineToPoint(const MapPoint* fine, MapPoint* point);
// The centre of the square: v x szSQUARE + szSQUARE / 2.
void CellToPoint(const MapPoint* square, MapPoint* point);
// szSQUARE x w.x / 5.0 (and w.z) truncated toward zero; the height is ignored. A value
// beyond the 32-bit range gives the nearest end, and not-a-number gives 0.
void WorldToPoint(const Vector4* world, MapPoint* point);
// v x 64 / szSQUARE as unsigned 32-bit values.
void PointToFine(const MapPoint* point, MapPoint* fine);
// The same as a value: the site point a building placed at the map point stands on.
inline MapPoint PointToFine(const MapPoint& point) {
  MapPoint fine;
  PointToFine(&point, &fine);
  return fine;
}
// v / szSQUARE, truncated toward zero.
void PointToCell(const MapPoint* point, MapPoint* square);
