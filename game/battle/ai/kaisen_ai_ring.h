// The ring of positions around a battle unit that the battle AI tries when it puts one of
// its units next to another: twelve directions made by turning a start vector step by step
// by about -30 degrees, tried in an order that alternates to either side of the start, and
// the ground tests a spot on the ring has to pass.
#pragma once

#include "game/battle/terrain_grid.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/core/int_vec.h"

#include <array>
#include <cstdint>

namespace kaisen_ai {

inline constexpr std::int32_t kRingDirections = 12;
// One step of the ring: (cos, sin) over 32768, a turn of about -30.17 degrees.
inline constexpr battle_math::IntVec kRingStep{28180, -16384};
// The order of the directions, alternating from the start vector: by unit index parity.
inline constexpr std::array<std::array<std::int32_t, kRingDirections>, 2> kRingOrder{{
    {0, 1, 11, 2, 10, 3, 9, 4, 8, 5, 7, 6},
    {0, 11, 1, 10, 2, 9, 3, 8, 4, 7, 5, 6},
}};
// A spot on the ring keeps this many cells from every edge of the field.
inline constexpr std::int32_t kRingGridMargin = 4;
// A ring's radius: area percent x 12288 / 100.
inline constexpr std::int32_t kRingRadiusUnits = 12288;

constexpr std::int32_t RingRadius(std::int32_t areaPercent) {
  return areaPercent * kRingRadiusUnits / 100;
}

constexpr battle_math::IntVec RingSub(battle_math::IntVec a, battle_math::IntVec b) {
  return {a.x - b.x, a.y - b.y};
}
constexpr battle_math::IntVec RingAdd(battle_math::IntVec a, battle_math::IntVec b) {
  return {a.x + b.x, a.y + b.y};
}

// `v` scaled to `length` (the direction kept; the zero vector gives (length, 0)).
inline battle_math::IntVec RingScaled(battle_math::IntVec v, std::int32_t length) {
  return battle_math::ScaledIntVec(v, length, battle_math::IntVecLength(v));
}

// The twelve ring vectors: d0 = `start` scaled to `radius`, d1..d11 its turns.
inline std::array<battle_math::IntVec, kRingDirections> RingVectors(battle_math::IntVec start,
                                                                    std::int32_t radius) {
  std::array<battle_math::IntVec, kRingDirections> d{};
  d[0] = RingScaled(start, radius);
  for (std::int32_t k = 1; k < kRingDirections; ++k)
    d[std::size_t(k)] = battle_math::RotateIntVec(d[std::size_t(k - 1)], kRingStep);
  return d;
}

// The Q15 direction from `from` toward `to` ((32768, 0) when they coincide).
inline battle_math::IntVec RingFacing(battle_math::IntVec from, battle_math::IntVec to) {
  battle_math::IntVec f{battle_math::kQ15One, 0};
  battle_math::NormalizeIntVec(&f, RingSub(to, from));
  return f;
}

// A spot the ground allows: inside the field less the margin and on a passable cell.
inline bool RingSpotOnGround(const CKaisenTerrainGrid& terrain, battle_math::IntVec at) {
  if (CKaisenTerrainGrid::ClampToInset(at, kRingGridMargin, nullptr) != 0) return false;
  const KaisenTerrainCell* cell = terrain.CellAtIndex(CKaisenTerrainGrid::CellIndexOf(at));
  return cell == nullptr || (cell->zone & kKaisenZoneBlocked) == 0;
}

// Whether a corner of the unit's footprint standing at the pose lies outside the field or
// on a blocked cell.
inline bool RingFootprintBlocked(const CKaisenTerrainGrid& terrain, const CKaisenButai& unit,
                                 battle_math::IntVec at, battle_math::IntVec facing) {
  battle_math::IntVec corners[4];
  unit.BoxCornersAtPose(at, facing, 0, corners);
  for (const battle_math::IntVec& c : corners)
    if (terrain.IsNearBorder(c, 0, nullptr) != 0) return true;
  return false;
}

}  // namespace kaisen_ai
