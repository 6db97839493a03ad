// The grid objects: one-part stage objects of kinds 0..6 that stand at the centre of the
// 2 x 2 spatial-cell block starting at the cell under their map position, on the terrain;
// and their pool of 5,000 in the map renderer (which nothing places into).
#pragma once

#include <array>
#include <cstdint>

#include "game/map/stage/models/stage_object.h"

inline constexpr std::int32_t kGridObjectKindCount = 7;
inline constexpr std::int32_t kGridObjectPoolCapacity = 5000;
// The footprint edge in spatial cells: one block of the map grid.
inline constexpr std::int32_t kGridObjectFootprint = 2;

class CStageGridObject final : public CStagePlacedObject {
 public:
  std::int32_t GetKindCount() const override { return kGridObjectKindCount; }
  // The model id on the published render options' shader path.
  std::int32_t GetMainModelId(std::int32_t variant) const override;
  // Kinds 0..3: model 47; kinds 4..6: 47 + level + 3 for a non-zero variant, the level
  // limited to 1 off the shader path.
  std::int32_t ModelIdFor(std::int32_t variant, bool useShaders) const;
  // The block centre at the terrain height plus 0.03, facing its direction.
  void Build(CStageRender* stage) override;
  std::int32_t GetFootprintX() const override { return kGridObjectFootprint; }
  std::int32_t GetFootprintZ() const override { return kGridObjectFootprint; }
  std::int32_t GetPartCount() const override { return 1; }
  obgl::CModelObject** GetPartModelSlot(std::int32_t /*part*/) override { return &partModel_; }
  // Keeps the model; the local box does not follow it.
  void SetPartModel(obgl::CModelObject* model, std::int32_t /*part*/) override {
    partModel_ = model;
  }
  Matrix44* GetPartMatrix(std::int32_t /*part*/) override { return &partMatrix_; }
  const Matrix44* GetPartMatrix(std::int32_t /*part*/) const override { return &partMatrix_; }
  void SetPartMatrix(const Matrix44& matrix, std::int32_t /*part*/) override {
    partMatrix_ = matrix;
  }
  // Kinds 0..3 are not drawn from level 2 on; otherwise the one-part binding.
  bool LoadModels(std::int32_t variant, const StageModelBinding& binding) override;
  // The placed object's Place, then no model.
  void Place(CStageRender* stage, std::int32_t kind, std::int32_t x, std::int32_t z,
             std::int32_t direction) override;
  // CopyFrom, then the part matrix.
  void Assign(const CStageGridObject& other);

 private:
  Matrix44 partMatrix_ = IdentityMatrix44();
  obgl::CModelObject* partModel_ = nullptr;
};

class CStageGridObjectPool final : public CStageObjectPoolOf<CStageGridObject> {
 public:
  CStageGridObjectPool() : CStageObjectPoolOf(kGridObjectPoolCapacity) {}
  std::array<std::int32_t, 2> GetFootprintOfKind(std::int32_t /*kind*/) const override {
    return {kGridObjectFootprint, kGridObjectFootprint};
  }
};
