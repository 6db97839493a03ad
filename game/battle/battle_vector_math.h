// The battle's direction sectors: a ground vector's direction as one of twelve 30-degree
// sectors, the way figures pick their sprite direction and the managers the camera's.
#pragma once

#include "game/core/int_vec.h"

#include <cstdint>

namespace battle_math {

// Sector 0..11 of v (sector k is centred on k x 30 degrees from +x toward +y): the slope
// y x 1000 / x against the tangents of the sector bounds, + 6 (mod 12) for negative x. A
// vector on the y axis gives 3 (+y) or 9 (-y), the zero vector 0.
std::int32_t DirectionIndex12(IntVec v);

}  // namespace battle_math
