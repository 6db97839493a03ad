/*
 * Picks a facility's model from its kind and category, poses its single part and decides whether
 * the pool lists it for drawing. The model choice is a pure table lookup, independent of the pose.
 * Build derives the part matrix from the map position, direction and ground height, so these must
 * be set first, and a later change shows only after another Build.
 */
#include "game/map/stage/models/stage_facility_model.h"

#include "game/map/stage/models/stage_facing.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

// Per kind, the variant each category shows (every entry 0), and the models of the variants.
constexpr std::array<std::uint8_t, kFacilityKindCount> kFacilityCategory1Variants{};
constexpr std::array<std::uint8_t, kFacilityKindCount> kFacilityCategory2Variants{};
constexpr std::array<std::uint8_t, kFacilityKindCount> kFacilityCategory3Variants{};
constexpr std::array<std::int32_t, 2> kFacilityCategory1Models = {0, 0};
constexpr std::array<std::int32_t, 3> kFacilityCategory2Models = {3, 65, 65};
constexpr std::array<std::int32_t, 2> kFacilityCategory3Models = {6, 6};
// The kind's own model (categories 0, 4 and any other).
constexpr std::array<std::int32_t, kFacilityKindCount> kFacilityKindModels = {
    9, 15, 21, 39, 40, 27, 33, 41, 47, 50, 53, 56, 59, 62};

// The variant table's model for the kind; a variant past the models gives the first.
template <std::size_t N>
std::int32_t FacilityVariantModel(const std::array<std::uint8_t, kFacilityKindCount>& variants,
                                  const std::array<std::int32_t, N>& models, std::size_t kind) {
  const std::size_t variant = variants[kind];
  return variant < N ? models[variant] : models[0];
}

}  // namespace

std::int32_t FacilityModelId(std::int32_t kind, std::int32_t category) {
  // The unsigned comparison catches negative kinds as well, so any kind outside the tables is
  // treated as kind 0: kind -1 in category 0 gives model 9.
  const std::size_t k =
      std::uint32_t(kind) < std::uint32_t(kFacilityKindCount) ? std::size_t(kind) : 0;
  switch (category) {
    case 1:
    case 5:
      return FacilityVariantModel(kFacilityCategory1Variants, kFacilityCategory1Models, k);
    case 2:
      return FacilityVariantModel(kFacilityCategory2Variants, kFacilityCategory2Models, k);
    case 3:
      return FacilityVariantModel(kFacilityCategory3Variants, kFacilityCategory3Models, k);
    default:
      return kFacilityKindModels[k];
  }
}

std::int32_t CStageFacilityModel::GetMainModelId(std::int32_t /*variant*/) const {
  return FacilityModelId(Kind(), Category());
}

void CStageFacilityModel::Build(CStageRender* /*stage*/) {
  // The half unit puts the facility at the middle of its map cell: MapX 10 becomes 10.5 times
  // kWorldPerItemUnit.
  const Vector4 p{(float(MapX()) + 0.5f) * kWorldPerItemUnit, GroundHeight() + kStageGroundLift,
                  (float(MapZ()) + 0.5f) * kWorldPerItemUnit, 1.0f};
  partMatrix_ = MakePlacementMatrix(DirectionToFacing(Direction()), p);
}

void CStageFacilityModel::Assign(const CStageFacilityModel& other) {
  CopyFrom(other);
  // The matrix belongs to this class and is copied separately, so the copy has its pose without a
  // Build.
  partMatrix_ = other.partMatrix_;
}

bool CStageFacilityModelPool::CollectVisible(std::int32_t index, std::int32_t variant,
                                             const obgl::S_CAMERA& camera) {
  CStageFacilityModel& facility = GetElement(index);
  // A facility already marked visible is turned away, so it does not reach ListIfDrawable again
  // while the mark stands. These flag and kind tests spare the box test for facilities that cannot
  // be listed.
  if (!facility.IsAlive() || facility.IsVisible()) return false;
  if (specialView_ && !IsSmallFacilityKind(facility.Kind())) return false;
  if (!LocalBoxInView(facility, camera)) return false;
  return ListIfDrawable(facility, variant, camera);
}
