// The facility buildings of the strategy map: one-part stage objects of kinds 0..13 whose
// model follows the kind and the display category the spawner gives, standing just above the
// ground height the renderer writes; and their pool of 512 in the map renderer.
#pragma once

#include <array>
#include <cstdint>

#include "game/map/stage/models/stage_object.h"

inline constexpr std::int32_t kFacilityKindCount = 14;
inline constexpr std::int32_t kFacilityPoolCapacity = 512;

// Kinds 0 and 1 stand on 2 x 2 spatial cells, the others on one.
constexpr bool IsLargeFacilityKind(std::int32_t kind) { return kind >= 0 && kind < 2; }
// Kinds 5 and 6 level the ground under them.
constexpr bool IsLevellingFacilityKind(std::int32_t kind) { return kind == 5 || kind == 6; }
// Kinds 2..13: the ones the special view still shows.
constexpr bool IsSmallFacilityKind(std::int32_t kind) { return kind >= 2 && kind <= 13; }
constexpr bool IsUpperFacilityKind(std::int32_t kind) { return kind >= 7 && kind <= 13; }
// The footprint edge in spatial cells of a kind.
constexpr std::int32_t FacilityFootprint(std::int32_t kind) {
  return IsLargeFacilityKind(kind) ? 2 : 1;
}
// The model id of a facility of the kind, category and variant (kinds past 13 count as 0).
std::int32_t FacilityModelId(std::int32_t kind, std::int32_t category);

class CStageFacilityModel final : public CStagePlacedObject {
 public:
  std::int32_t GetKindCount() const override { return kFacilityKindCount; }
  std::int32_t GetMainModelId(std::int32_t variant) const override;
  // Stands at the map position's centre, 0.03 above the ground height, facing its direction.
  void Build(CStageRender* stage) override;
  std::int32_t GetFootprintX() const override { return FacilityFootprint(Kind()); }
  std::int32_t GetFootprintZ() const override { return FacilityFootprint(Kind()); }
  std::int32_t GetPartCount() const override { return 1; }
  Matrix44* GetPartMatrix(std::int32_t /*part*/) override { return &partMatrix_; }
  const Matrix44* GetPartMatrix(std::int32_t /*part*/) const override { return &partMatrix_; }
  void SetPartMatrix(const Matrix44& matrix, std::int32_t /*part*/) override {
    partMatrix_ = matrix;
  }
  // CopyFrom, then the part matrix.
  void Assign(const CStageFacilityModel& other);
  // The spawner's value, kept for it.
  std::int32_t SpawnerValue() const { return spawnerValue_; }
  void SetSpawnerValue(std::int32_t value) { spawnerValue_ = value; }

 private:
  Matrix44 partMatrix_ = IdentityMatrix44();
  std::int32_t spawnerValue_ = 0;
};

class CStageFacilityModelPool final : public CStageObjectPoolOf<CStageFacilityModel> {
 public:
  CStageFacilityModelPool() : CStageObjectPoolOf(kFacilityPoolCapacity) {}
  // The common culling, except that the special view skips kinds 0 and 1.
  bool CollectVisible(std::int32_t index, std::int32_t variant,
                      const obgl::S_CAMERA& camera) override;
  std::array<std::int32_t, 2> GetFootprintOfKind(std::int32_t kind) const override {
    return {FacilityFootprint(kind), FacilityFootprint(kind)};
  }
  // The map camera's special-view flag.
  void SetSpecialView(bool on) { specialView_ = on; }
  bool SpecialView() const { return specialView_; }

 private:
  bool specialView_ = false;
};
