// Map position conversions.
#include "game/world/map/map_conversions.h"

#include "game/core/clamp_to_range.h"
#include "game/core/param_table.h"

#include <cstdint>
#include <utility>

namespace {

constexpr float kWorldPerSquare = 5.0f;
constexpr float kWorldHalfSquare = 2.5f;
constexpr std::uint32_t kFinePerSquare = 64;

MapGroundHeightQuery gMapGroundHeightQuery = nullptr;

// Read anew at each conversion, so no result depends on a stored copy of the parameter.
std::int32_t MapSquareUnits() { return GetParam(ParamId::szSQUARE); }

float MapGroundHeightAt(float x, float z) {
  return gMapGroundHeightQuery != nullptr ? gMapGroundHeightQuery(x, z) : 0.0f;
}

void SetWorldOnGround(float x, float z, Vector4* world) {
  world->x = x;
  world->y = MapGroundHeightAt(x, z);
  world->z = z;
  world->w = 1.0f;
}

// Multiplies before dividing to keep the fraction: 3 x 100 / 64 is 4, where 3 / 64 first would
// give 0. The arithmetic is unsigned, so a product past 32 bits wraps and a negative input counts
// as a large positive number.
std::int32_t ScaleUnsigned(std::int32_t v, std::uint32_t mul, std::uint32_t div) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) * mul / div);
}

}  // namespace

MapGroundHeightQuery SetMapGroundHeightQuery(MapGroundHeightQuery query) {
  // Hands back the previous query so that a caller can restore it; null puts all heights at 0.
  return std::exchange(gMapGroundHeightQuery, query);
}

void PointToWorld(const MapPoint* point, Vector4* world) {
  const auto square = static_cast<float>(MapSquareUnits());
  SetWorldOnGround(static_cast<float>(point->x) * kWorldPerSquare / square,
                   static_cast<float>(point->y) * kWorldPerSquare / square, world);
}

void CellToWorld(const MapPoint* square, Vector4* world) {
  // The half square aims at the centre: square 3 lies at 17.5.
  SetWorldOnGround(static_cast<float>(square->x) * kWorldPerSquare + kWorldHalfSquare,
                   static_cast<float>(square->y) * kWorldPerSquare + kWorldHalfSquare, world);
}

// Goes through whole points, so the fraction lost there is missing from the world position too.
void FineToWorld(const MapPoint* fine, Vector4* world) {
  MapPoint point;
  FineToPoint(fine, &point);
  PointToWorld(&point, world);
}

void FineToPoint(const MapPoint* fine, MapPoint* point) {
  const auto square = static_cast<std::uint32_t>(MapSquareUnits());
  point->x = ScaleUnsigned(fine->x, square, kFinePerSquare);
  point->y = ScaleUnsigned(fine->y, square, kFinePerSquare);
}

void CellToPoint(const MapPoint* square, MapPoint* point) {
  const auto units = static_cast<std::uint32_t>(MapSquareUnits());
  // 32-bit arithmetic that wraps instead of overflowing.
  point->x = static_cast<std::int32_t>(static_cast<std::uint32_t>(square->x) * units + units / 2);
  // At 100 units a square, square 3 becomes 350, its centre, which PointToCell takes back to 3.
  point->y = static_cast<std::int32_t>(static_cast<std::uint32_t>(square->y) * units + units / 2);
}

void WorldToPoint(const Vector4* world, MapPoint* point) {
  const auto square = static_cast<float>(MapSquareUnits());
  // The map's y is the world's z; the world height is dropped.
  point->x = TruncateToInt32(square * world->x / kWorldPerSquare);
  point->y = TruncateToInt32(square * world->z / kWorldPerSquare);
}

void PointToFine(const MapPoint* point, MapPoint* fine) {
  const auto square = static_cast<std::uint32_t>(MapSquareUnits());
  // Rounds down, so a round trip can lose a step: at 100 units, fine 1 becomes point 1 and then
  // fine 0.
  fine->x = ScaleUnsigned(point->x, kFinePerSquare, square);
  fine->y = ScaleUnsigned(point->y, kFinePerSquare, square);
}

void PointToCell(const MapPoint* point, MapPoint* square) {
  const std::int32_t units = MapSquareUnits();
  // Signed division truncates toward zero, so at 100 units the points -99..99 all land in square
  // 0. The parameter must not be 0.
  square->x = point->x / units;
  square->y = point->y / units;
}
