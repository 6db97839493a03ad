// The passes over the frame's visible-model list: the per-instance data of the parts drawn
// without instancing (64-byte pieces of the frame's 1,024-byte block), the drawing of the
// listed models through the stage model renderer, the submission of their parts to the
// shadow and colour passes' draw lists, the season textures, the end-of-frame release, and
// the shaded-footprint rule with the outline colours and the tone table the passes tint by.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/part_model_pool.h"
#include "game/map/stage/models/stage_object.h"
#include "game/map/stage/stage_graphics_settings.h"

namespace obgl {
class CDX9TexContext;
class CModelObject;
}  // namespace obgl
class CTerrainHeightField;

inline constexpr std::int32_t kStageOutlineColourCount = 8;
// Model-library batches; a batch index at or above it has no instances.
inline constexpr std::int32_t kStageInstanceBatchCount = std::int32_t(kSceneryModelSlotCount);
// Pass values of library batch parts: 33 + the pass flag, 37 + it on a cell with flag 0x4000.
inline constexpr std::int32_t kStageBatchPass = 33;
inline constexpr std::int32_t kStageBatchPassFlaggedCell = 37;
// More than this percentage of a footprint's cells with flag 0x20 shades the model.
inline constexpr std::int32_t kStageShadedPercent = 49;
// World units of one spatial cell of a footprint: 5.0 per map cell of two spatial cells.
inline constexpr float kStageFootprintCellUnits = 5.0f / 2.0f;

using StageColour = std::array<float, 4>;

// One part as a draw list takes it: the part's bound model with its model id and world
// matrix and, for a part drawn without instancing, its instance record; the tone, the pass
// value and the optional tint colour (four floats); the owner texture and season texture
// variant.
struct StageModelDrawItem {
  obgl::CModelObject* model = nullptr;
  std::int32_t modelId = kStageNoModel;
  const Matrix44* transform = nullptr;
  const std::byte* instanceData = nullptr;  // null for a part of a library batch
  obgl::CDX9TexContext* ownerTexture = nullptr;
  const float* colour = nullptr;
  std::int32_t textureVariant = -1;  // -1: the model's own textures
  std::int32_t pass = 0;
  std::uint16_t tone = 0;
};

// A pass's list of parts; its storage is kept from frame to frame.
class CStageModelDrawList {
 public:
  void Reserve(std::size_t parts) { items_.reserve(parts); }
  void Clear() { items_.clear(); }
  void Add(const StageModelDrawItem& item) { items_.push_back(item); }
  const std::vector<StageModelDrawItem>& Items() const { return items_; }

 private:
  std::vector<StageModelDrawItem> items_;
};

// What the passes ask of the model library about its instance batches.
class IStageInstanceBatches {
 public:
  virtual ~IStageInstanceBatches() = default;
  virtual std::int32_t GetInstanceBatch(std::int32_t modelId) const = 0;
  // False for a batch index of 463 or more.
  virtual bool HasPendingInstances(std::int32_t batch) const = 0;
  // The batch's next draw uses `world` with instance index -1 (the part's own matrix).
  virtual void SetDrawMatrix(std::int32_t batch, const Matrix44* world) = 0;
  virtual void MarkBatchUsed(std::int32_t batch) = 0;
};

// The batches of the scenery model library.
class CSceneryLibraryBatches final : public IStageInstanceBatches {
 public:
  explicit CSceneryLibraryBatches(CMapSceneryModelLibrary& library) : library_(library) {}
  std::int32_t GetInstanceBatch(std::int32_t modelId) const override;
  bool HasPendingInstances(std::int32_t batch) const override;
  void SetDrawMatrix(std::int32_t batch, const Matrix44* world) override;
  void MarkBatchUsed(std::int32_t batch) override;

 private:
  CMapSceneryModelLibrary& library_;
};

// The stage model renderer as DrawVisibleModels drives it: a pass begins, every listed model
// draws, the effect-instance map draws its instances, the pass ends.
class IStageModelRenderer {
 public:
  virtual ~IStageModelRenderer() = default;
  virtual void Begin(std::int32_t pass) = 0;
  virtual void Draw(CStageObject& model) = 0;
  virtual void DrawEffectInstances() = 0;
  virtual void End() = 0;
};

// The season texture variant of each model id (-1: the model's own textures).
class CStageModelSeasonTable {
 public:
  CStageModelSeasonTable() { variants_.fill(-1); }
  static constexpr std::int32_t kEntries = kStageMaxModelId + 1;
  // Ids 0..5, 44..46 and 65..67 keep their textures in every season.
  static constexpr bool HasSeasonVariant(std::int32_t id) {
    return id >= 0 && id < kEntries && IsRegularPartId(std::uint32_t(id));
  }
  std::int32_t Variant(std::int32_t id) const {
    return id >= 0 && id < kEntries ? variants_[std::size_t(id)] : -1;
  }
  void SetVariant(std::int32_t id, std::int32_t variant) {
    if (id >= 0 && id < kEntries) variants_[std::size_t(id)] = variant;
  }

 private:
  std::array<std::int32_t, kEntries> variants_{};
};

// What SubmitModelPasses reads besides the visible list.
struct StageModelPassInputs {
  StageGraphicsSettings settings;
  const CTerrainHeightField* terrain = nullptr;  // cell flags under the models; null: none
  IStageInstanceBatches* batches = nullptr;      // null: batch parts are not drawn
  std::array<obgl::CDX9TexContext*, kStageOutlineColourCount> ownerTextures{};
};

class CStageModelPasses {
 public:
  CStageModelPasses();
  // The stage's one set of passes.
  static CStageModelPasses& Get();

  // For every listed model and every part drawn without instancing: a part without
  // instance data takes the next 64 bytes of the frame's block (none left: the part is
  // skipped this frame) and its instance record is written from its world matrix.
  void BindInstanceData();
  void DrawVisibleModels(IStageModelRenderer& renderer, std::int32_t pass) const;
  // The parts of the listed models into the passes' lists: parts of a library batch to
  // `batchList`, parts with their own instance data to `partList` (Algorithms of the frame
  // passes: tone, pass value, tint or owner texture; no shadow for models 43, 46, ..., 67).
  void SubmitModelPasses(CStageModelDrawList& partList, CStageModelDrawList& batchList,
                         bool shadowPass, const StageModelPassInputs& inputs);
  // Takes the season variants of `table`: from now on every part drawn without instancing
  // whose model has season textures is submitted with its model's variant.
  void ApplySeasonToVisibleModels(const CStageModelSeasonTable& table);
  // Releases the listed models' attachments and instance data and empties the list.
  void EndModelFrame();

  // The shaded flag of every slot the pool's deferred list names, then the list emptied.
  static void UpdateShadedFootprints(CStageObjectPool& pool, const CTerrainHeightField& terrain);
  // The footprint's cells on the terrain: shaded when more than 49 % carry flag 0x20; an
  // empty range leaves the flag as it is.
  static void ComputeShadedFootprint(CStageObject& model, const CTerrainHeightField& terrain);

  // ---- colours and tones
  // Entry `flags` (0..7; 8 or more: entry 0).
  const StageColour& OutlineColour(std::int32_t flags) const;
  void SetOutlineColour(std::int32_t index, const StageColour& colour);
  // Greyed (shaded) models draw in this colour instead of their outline colour.
  static constexpr StageColour kShadedColour = {0.4f, 0.4f, 0.4f, 1.0f};
  // {0, 1, x}: x is 2 when the alternate tone switch is set at the first use, else 1.
  std::uint16_t Tone(std::int32_t shadowFlag);
  void SetAlternateToneSwitch(bool on) { alternateTone_ = on; }

  // The part's instance record this frame, or null.
  const std::byte* InstanceData(const CStageObject& model, std::int32_t part) const;
  std::size_t BoundInstanceCount() const { return bound_.size(); }

 private:
  // A part's piece of the frame's block (at most 16 a frame).
  struct BoundInstance {
    const CStageObject* model = nullptr;
    std::int32_t part = 0;
    std::byte* data = nullptr;
  };
  void SubmitModel(CStageObject& model, CStageModelDrawList& partList,
                   CStageModelDrawList& batchList, bool shadowPass,
                   const StageModelPassInputs& inputs, std::uint16_t tone, std::int32_t f);

  std::array<StageColour, kStageOutlineColourCount> outline_;
  std::array<std::uint16_t, 3> tones_{0, 1, 1};
  bool tonesFixed_ = false;
  bool alternateTone_ = false;
  std::vector<BoundInstance> bound_;
  CStageModelSeasonTable season_;
};

// The part's bound model (its attachment) when it has a mesh, else null.
obgl::CModelObject* StagePartMesh(CStageObject& model, std::int32_t part);
// Whether the part is bound to the library's shared instance of its model (a batch part)
// rather than to its own instance.
bool IsBatchPart(CStageObject& model, std::int32_t part);
