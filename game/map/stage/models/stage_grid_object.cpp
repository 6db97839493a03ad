/*
 * Stands a one-part object in the middle of its cell block and picks its model from kind, level of
 * detail, variant and shader path. Build derives the matrix from the stored map position and
 * direction, while LoadModels binds the part separately. Both ways of asking for a model id end in
 * ModelIdFor, so they agree when given the same shader flag.
 */
#include "game/map/stage/models/stage_grid_object.h"

#include <algorithm>

#include "game/map/stage/models/stage_facing.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/renderer/stage_object_cells.h"
#include "game/map/stage/renderer/stage_render.h"

namespace {
constexpr std::int32_t kGridObjectModel = 47;
// Kinds from this one on are drawn at every level of detail, with level steps in the id.
constexpr std::int32_t kGridObjectFirstStepKind = 4;
}  // namespace

std::int32_t CStageGridObject::GetMainModelId(std::int32_t variant) const {
  const CRenderOptions* options = GetRenderOptions();
  return ModelIdFor(variant, options != nullptr && options->useShaders != 0);
}

std::int32_t CStageGridObject::ModelIdFor(std::int32_t variant, bool useShaders) const {
  if (Kind() < kGridObjectFirstStepKind) return kGridObjectModel;
  // Kind 5 at level 2 with variant 1 gives 47 + 2 + 3 = 52 with shaders, and 47 + 1 + 3 = 51
  // without.
  const std::int32_t level = useShaders ? LodLevel() : std::min(LodLevel(), 1);
  return kGridObjectModel + level + (variant != 0 ? 3 : 0);
}

void CStageGridObject::Build(CStageRender* stage) {
  const float cell = MapConstants().cellSize;
  const std::uint32_t cx = std::uint32_t(MapX()) / kSpatialCellUnits;
  const std::uint32_t cz = std::uint32_t(MapZ()) / kSpatialCellUnits;
  const float centre = float(kGridObjectFootprint) * cell * 0.5f;
  Vector4 p{float(cx) * cell + centre, 0.0f, float(cz) * cell + centre, 1.0f};
  // The ground is sampled at the block centre, so x and z must be final here; without a stage it
  // counts as 0.
  const float ground = stage != nullptr ? stage->GetTriangleHeight(p) : 0.0f;
  p.y = ground + kStageGroundLift;
  partMatrix_ = MakePlacementMatrix(DirectionToFacing(Direction()), p);
}

bool CStageGridObject::LoadModels(std::int32_t variant, const StageModelBinding& binding) {
  if (LodLevel() >= 2 && Kind() < kGridObjectFirstStepKind) return false;
  return LoadSingleModel(ModelIdFor(variant, binding.useShaders), binding);
}

void CStageGridObject::Place(CStageRender* stage, std::int32_t kind, std::int32_t x, std::int32_t z,
                             std::int32_t direction) {
  CStagePlacedObject::Place(stage, kind, x, z, direction);
  // A reused object must not start with the model of its previous placement.
  partModel_ = nullptr;
}

void CStageGridObject::Assign(const CStageGridObject& other) {
  CopyFrom(other);
  partMatrix_ = other.partMatrix_;
}
