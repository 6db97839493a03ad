// Facings of the objects on the strategy map: a byte of 2-degree steps measured from +z
// towards +x (values past 179 wrap), the facing vector it gives, the direction from one map
// position towards another, and the placement matrix every stage object is built with.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"

// An integer map position (map units).
struct StageMapPoint {
  std::int32_t x = 0;
  std::int32_t z = 0;
};

// (sin a, 0, cos a, 0) for a = direction x 2 degrees, wrapped into [-pi, pi).
Vector4 DirectionToFacing(std::uint8_t direction);
// The direction 0..179 from `from` towards `to`; 0 for equal points.
std::int32_t DirectionBetweenPoints(const StageMapPoint& from, const StageMapPoint& to);
// Rows (d.z, 0, -d.x, 0), (0, 1, 0, 0), (d.x, 0, d.z, 0), p: the rotation that turns +z onto
// the facing d, then the translation to p.
Matrix44 MakePlacementMatrix(const Vector4& facing, const Vector4& position);
