/*
 * Holds the process-wide map constants, derives the grid sizes from them, and gives the stage
 * renderer its terrain lookups. Terrain arrays are stored per map set, and SelectMap makes one set
 * current. The vertex and quad lookups read only that current set, so a map with vertices must be
 * selected before they are called.
 */
#include "game/map/stage/stage_render.h"

#include <algorithm>

namespace {

constexpr float kStagePi = 3.1415927f;
constexpr float kStageTwoPi = 6.2831855f;

}  // namespace

StageMapConstants& MapConstants() {
  static StageMapConstants constants;
  return constants;
}

DerivedGridConstants DeriveGridConstants(const StageMapConstants& c) {
  DerivedGridConstants d;
  // Three quarters of the map's width, rounded down, plus 192: 1000 cells give 750 + 192 = 942.
  d.secondTerrainOriginX = std::int32_t((std::uint32_t(c.mapCellsX) * 3 >> 2) + 192);
  d.secondTerrainOriginZ = -(c.mapCellsZ / 2);
  d.mainCoarseCellsX = c.mapCellsX / c.coarseFactor;
  d.mainCoarseCellsZ = c.mapCellsZ / c.coarseFactor;
  d.secondCoarseCellsX = c.secondCellsX / c.coarseFactor;
  d.secondCoarseCellsZ = c.secondCellsZ / c.coarseFactor;
  d.battleVertexCountX = c.battleCellsX + 1;
  d.battleVertexCountZ = c.battleCellsZ + 1;
  d.battleCoarseCellsX = c.battleCellsX / c.coarseFactor;
  d.battleCoarseCellsZ = c.battleCellsZ / c.coarseFactor;
  return d;
}

// Derived once, on the first call; later changes to MapConstants() do not reach these values.
const DerivedGridConstants& GridConstants() {
  static const DerivedGridConstants derived = DeriveGridConstants(MapConstants());
  return derived;
}

CStageRender::CStageRender() = default;

// Restores just these six fields; others, such as heightScale and coarseFactor, keep their current
// values.
void CStageRender::ResetMapConstants() {
  StageMapConstants& c = MapConstants();
  const StageMapConstants defaults;
  c.cellSize = defaults.cellSize;
  c.mapCellsX = defaults.mapCellsX;
  c.mapCellsZ = defaults.mapCellsZ;
  c.mapVerticesX = defaults.mapVerticesX;
  c.mapVerticesZ = defaults.mapVerticesZ;
  c.occupancyFactor = defaults.occupancyFactor;
}

void CStageRender::EnsureSeasonRecord() {
  static StageSeasonRecord defaultRecord{0, 0, 0, 1};
  if (season_ == nullptr) season_ = &defaultRecord;
}

// Arrays replaced for the set in use take effect at the next SelectMap, which refreshes current_.
void CStageRender::SetTerrainArrays(StageMapSet set, const StageTerrainArrays& arrays) {
  SetArrays(set) = arrays;
}

const StageTerrainArrays& CStageRender::TerrainArrays(StageMapSet set) const {
  return sets_[std::size_t(set)];
}

void CStageRender::SelectMap(std::int32_t mode) {
  mapMode_ = mode;
  current_ = TerrainArrays(mode == 0 ? StageMapSet::kStrategy : StageMapSet::kBattle);
  mainTerrain_.SwitchSlot(current_.cellsX, current_.cellsZ, current_.vertices, current_.cells,
                          current_.coarse);
}

// Z runs fastest, with cellsZ + 1 vertices per x column: with cellsZ = 4, (2, 3) gives 3 + 2 * 5 =
// 13. Coordinates outside the map clamp to its edge vertices.
std::size_t CStageRender::VertexIndex(std::int32_t x, std::int32_t z) const {
  const std::size_t cx = std::size_t(std::clamp<std::int32_t>(x, 0, std::int32_t(current_.cellsX)));
  const std::size_t cz = std::size_t(std::clamp<std::int32_t>(z, 0, std::int32_t(current_.cellsZ)));
  return cz + cx * (current_.cellsZ + 1);
}

float CStageRender::VertexHeight(std::int32_t x, std::int32_t z) const {
  return float(current_.vertices[VertexIndex(x, z)].height) * float(MapConstants().heightScale) *
         0.001f;
}

void CStageRender::GetQuadCorners(std::int32_t x, std::int32_t z, std::int32_t step,
                                  Vector4 out[4]) const {
  const float size = MapConstants().cellSize;
  const std::int32_t xs[4] = {x, x + step, x, x + step};
  const std::int32_t zs[4] = {z, z, z + step, z + step};
  for (int i = 0; i < 4; ++i) {
    // Only the height lookup clamps, so corners past the edge keep their position and take the
    // edge's height.
    out[i] = {float(xs[i]) * size, VertexHeight(xs[i], zs[i]), float(zs[i]) * size, 1.0f};
  }
}

// One direction unit is two degrees: 135 becomes 270 degrees, which wraps to -90.
float DirectionToAngle(float direction) { return WrapAngle(direction * 2.0f * kStagePi / 180.0f); }

// The result lies in [-pi, pi), so pi itself becomes -pi.
float WrapAngle(float angle) {
  while (angle < -kStagePi) angle += kStageTwoPi;
  while (angle >= kStagePi) angle -= kStageTwoPi;
  return angle;
}
