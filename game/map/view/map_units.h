// The strategy map's unit systems, written once. A map cell is one square of the game data
// (768 x 384, 5 world units); a fine cell is one terrain cell (1,536 x 768, 2.5 world units,
// two per map cell on each axis). Positions come in two resolutions: the world's points
// (`MapPoint`, "szSQUARE" = 1,024 a map cell; the map view calls them unit positions) and fine
// positions (64 a map cell; the map view calls them map points). Cells and positions have
// types of their own so that one cannot be passed for another.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "game/core/clamp_to_range.h"
#include "game/core/map_point.h"
#include "game/world/map/map_conversions.h"

struct MapCell {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const MapCell&) const = default;
};

struct FineCell {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const FineCell&) const = default;
};

// 64 a map cell.
struct FinePosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const FinePosition&) const = default;
};

inline constexpr std::int32_t kMapCellsX = kMapSquaresWide;
inline constexpr std::int32_t kMapCellsY = kMapSquaresHigh;
inline constexpr std::int32_t kFinePerCell = 2;
inline constexpr std::int32_t kFineCellsX = kMapCellsX * kFinePerCell;
inline constexpr std::int32_t kFineCellsY = kMapCellsY * kFinePerCell;
inline constexpr std::int32_t kFineVertsX = kFineCellsX + 1;
inline constexpr std::int32_t kFineVertsY = kFineCellsY + 1;
inline constexpr float kMapCellSize = 5.0f;
inline constexpr float kFineCellSize = 2.5f;
inline constexpr std::int32_t kFinePositionsPerCell = 64;
inline constexpr std::int32_t kUnitPointsPerCell = 1024;
// The strategy map's extent in world units.
inline constexpr float kMapWorldWidth = static_cast<float>(kFineCellsX) * kFineCellSize;
inline constexpr float kMapWorldDepth = static_cast<float>(kFineCellsY) * kFineCellSize;

constexpr FineCell MapCellToFineCell(MapCell c) { return {c.x * kFinePerCell, c.y * kFinePerCell}; }
constexpr MapCell FineCellToMapCell(FineCell c) { return {c.x / kFinePerCell, c.y / kFinePerCell}; }
// Unsigned division, as the map data's positions are never negative.
constexpr MapCell MapPointToCell(FinePosition p) {
  return {static_cast<std::int32_t>(static_cast<std::uint32_t>(p.x) / kFinePositionsPerCell),
          static_cast<std::int32_t>(static_cast<std::uint32_t>(p.y) / kFinePositionsPerCell)};
}
// The fine cell under a world position, truncated toward zero.
inline FineCell WorldToFineCell(const Vector4& world) {
  return {TruncateToInt32(world.x / kFineCellSize), TruncateToInt32(world.z / kFineCellSize)};
}
// The world's point (1,024 a map cell) of a world position; the height is ignored.
inline MapPoint WorldToUnitPoint(const Vector4& world) {
  MapPoint point;
  WorldToPoint(&world, &point);
  return point;
}
