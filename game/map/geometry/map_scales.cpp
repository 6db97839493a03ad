// Map unit conversions.
#include "game/map/geometry/map_scales.h"

#include "game/core/clamp_to_range.h"
#include "game/core/param_table.h"

namespace {

// Converts between world floats and three integer scales, each with a factor for one direction and
// its reciprocal for the other. Towards integers the product is truncated, so a world value loses
// up to one unit on a round trip. The map scale takes its cell size from the parameter table,
// while the fine and item scales rest on constants.
constexpr float kWorldPerCell = 5.0f;

// Looked up on each call and not cached here; it must be non-zero, since MapInverseFactor divides
// by it.
float UnitsOfMapCell() { return static_cast<float>(GetParam(ParamId::szSQUARE)); }

// With the fine factor 12.8, 1.0 becomes 12 and -1.0 becomes -12, so unit 0 covers twice the span
// of any other unit.
CPoint Truncated(float x, float y, float factor) {
  return {TruncateToInt32(x * factor), TruncateToInt32(y * factor)};
}

Vec2 ScaledPoint(std::int32_t x, std::int32_t y, float factor) {
  return {static_cast<float>(x) * factor, static_cast<float>(y) * factor};
}

}  // namespace

float MapFactor() { return UnitsOfMapCell() / kWorldPerCell; }
float MapInverseFactor() { return kWorldPerCell / UnitsOfMapCell(); }
float FineFactor() { return static_cast<float>(kFineUnitsPerCell) / kWorldPerCell; }
float FineInverseFactor() { return kWorldPerCell / static_cast<float>(kFineUnitsPerCell); }
float ItemFactor() { return static_cast<float>(kItemUnitsPerCell) / kWorldPerCell; }
float ItemInverseFactor() { return kWorldPerCell / static_cast<float>(kItemUnitsPerCell); }

CPoint WorldToMapPoint(Vec2 world) { return Truncated(world.x, world.y, MapFactor()); }
std::int32_t WorldToMapUnits(float v) { return TruncateToInt32(v * MapFactor()); }
Vec2 MapPointToWorldXZ(CPoint p) { return ScaledPoint(p.x, p.y, MapInverseFactor()); }
float MapUnitsToWorld(std::int32_t v) { return static_cast<float>(v) * MapInverseFactor(); }

CPoint WorldToFinePoint(Vec2 world) { return Truncated(world.x, world.y, FineFactor()); }
CPoint WorldToFinePointXY(float x, float z) { return Truncated(x, z, FineFactor()); }
std::int32_t WorldToFineUnits(float v) { return TruncateToInt32(v * FineFactor()); }
Vec2 FinePointToWorld(CPoint p) { return ScaledPoint(p.x, p.y, FineInverseFactor()); }
Vec2 FinePointToWorldXY(std::int32_t x, std::int32_t y) {
  return ScaledPoint(x, y, FineInverseFactor());
}
float FineUnitsToWorld(std::int32_t v) { return static_cast<float>(v) * FineInverseFactor(); }

std::int32_t WorldToItemUnits(float v) { return TruncateToInt32(v * ItemFactor()); }
CPoint WorldToItemPoint(Vec2 world) { return Truncated(world.x, world.y, ItemFactor()); }
CPoint WorldToItemPointXY(float x, float z) { return Truncated(x, z, ItemFactor()); }
Vec2 ItemPointToWorld(CPoint p) { return ScaledPoint(p.x, p.y, ItemInverseFactor()); }
Vec2 ItemPointToWorldXY(std::int32_t a, std::int32_t b) {
  return ScaledPoint(a, b, ItemInverseFactor());
}
float ItemUnitsToWorld(std::int32_t v) { return static_cast<float>(v) * ItemInverseFactor(); }

// An x of 134217728 (2^27) wraps to -2147483648.
CPoint CPointMul16(CPoint p) {
  // 32-bit arithmetic that wraps instead of overflowing.
  return {static_cast<std::int32_t>(static_cast<std::uint32_t>(p.x) * 16u),
          static_cast<std::int32_t>(static_cast<std::uint32_t>(p.y) * 16u)};
}
// Division differs from a right shift for negatives: -17 / 16 gives -1, a shift by 4 gives -2.
// CPointMul16 restores only multiples of 16.
CPoint CPointDiv16(CPoint p) { return {p.x / 16, p.y / 16}; }
CPoint CPointDiv32(CPoint p) { return {p.x / 32, p.y / 32}; }
CPoint CPointDiv64(CPoint p) { return {p.x / 64, p.y / 64}; }
