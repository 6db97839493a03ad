/*
 * Stands a marker in the middle of its cell block, raised or sunk by its level byte, and lets a
 * pool switch suppress culling for all markers. SetLevel only stores the byte, so it must come
 * before Build to affect the height.
 */
#include "game/map/stage/models/stage_marker_model.h"

#include "game/map/stage/models/stage_facing.h"
#include "game/map/stage/renderer/stage_object_cells.h"
#include "game/map/stage/renderer/stage_render.h"

void CStageMarkerModel::Build(CStageRender* stage) {
  const float cell = MapConstants().cellSize;
  // The centre of the footprint's block: half a cell on for an odd half-footprint, a whole
  // block on for an even one.
  const float offset = (kMarkerFootprint / 2) % 2 == 1 ? cell : 2.0f * cell;
  const std::uint32_t cx = std::uint32_t(MapX()) / kSpatialCellUnits;
  const std::uint32_t cz = std::uint32_t(MapZ()) / kSpatialCellUnits;
  Vector4 p{float(cx) * cell + offset, 0.0f, float(cz) * cell + offset, 1.0f};
  const float ground = stage != nullptr ? stage->GetTriangleHeight(p) : 0.0f;
  // The difference is signed: with a heightScale of 500, level 130 rises by 1.0 and level 126
  // sinks by 1.0.
  const float rise = float(std::int32_t(level_) - kMarkerGroundLevel) *
                     float(MapConstants().heightScale) / 1000.0f;
  p.y = (ground + kStageGroundLift) + rise;
  transform_ = MakePlacementMatrix(DirectionToFacing(Direction()), p);
}

void CStageMarkerModel::Assign(const CStageMarkerModel& other) {
  CopyFrom(other);
  transform_ = other.transform_;
  // The level goes along with the matrix, so that a later Build of the copy gives the same height.
  level_ = other.level_;
}

bool CStageMarkerModelPool::CollectVisible(std::int32_t index, std::int32_t variant,
                                           const obgl::S_CAMERA& camera) {
  if (markersHidden_) return false;
  return CStageObjectPoolOf::CollectVisible(index, variant, camera);
}
