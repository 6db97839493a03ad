// CMapSceneryModelLibrary: every model the map scenery, the castles and the stage's building
// objects draw by instancing. 463 model slots, each one loaded model drawn as instances with
// its own bone matrices and a per-frame instance budget; 17 pose slots holding whole castle
// layout skeletons; and the season textures that fill the models' shared texture table. The
// stage code knows it under three roles: the model table of records with bounds (placement),
// the stage model library of instance batches (model passes) and the scenery model table of
// draw budgets (scenery drawing). One object of the program, built by the renderer's stage
// build and freed by the renderer's release of its stage.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "engine/model/model_object.h"
#include "engine/model/model_tables.h"
#include "engine/scene/mesh_draw.h"
#include "game/world/map/ground/castle_part_rules.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9TexContext;
class CModelData;
class CModelInstanceContext;
class IMemoryAllocator;
}  // namespace obgl

inline constexpr uint32_t kSceneryModelDataCount = 451;
inline constexpr uint32_t kSceneryPoseSlotCount = 17;
inline constexpr uint32_t kSceneryPoseMatrixCount = 680;
// Castle layout pose rows 0..20 (the part ids, the slots and the part count are the castle
// part rules').
inline constexpr uint32_t kCastlePoseRowCount = 21;
// A castle layout pose writes parts 0..36 from bones 0..35.
inline constexpr uint32_t kCastlePoseBoneCount = 36;
// Season files: remap tables 751..754, textures 755..758, one per texture i = 0..3.
inline constexpr uint32_t kSceneryRemapFileFirst = 751;
inline constexpr uint32_t kScenerySeasonTextureFileFirst = 755;
inline constexpr uint32_t kScenerySeasonTextureCount = 4;
// The first slot of the tree variant groups (451..462 draw the models of slots 98..103).
inline constexpr uint32_t kSceneryVariantSlotFirst = 451;

// ---- Tables ----------------------------------------------------------------------------

// The archive file id of model data index 0..450; 0 past the table.
uint32_t SceneryModelFileId(uint32_t dataIndex);
// The model data index a model slot draws: itself for 0..450, 98 + (slot - 451) / 2 for the
// variant slots; kSceneryModelDataCount past the slots.
uint32_t SlotModelDataIndex(uint32_t slot);
// The largest number of instances a slot draws per frame by the table (0 past the slots);
// the slot's actual capacity is also limited by its model.
uint32_t InstanceCapacity(uint32_t slot);
// The model slot of a castle pose row 0..20; kSceneryModelSlotCount past the rows.
uint32_t PoseModelIndex(uint32_t row);
// The model slot pose slot i (0..16) holds: 223, 225, 227, ..., 241.
uint32_t PoseSlotModelIndex(uint32_t poseSlot);
// The pose slot of a castle kind and layout variant; -1 for kinds without one (9 and up) or
// a variant past the pose slots.
int32_t CastlePoseSlot(uint32_t castleKind, uint32_t layoutVariant);
// Whether season s (0..3) shows season texture i (0..3).
bool SeasonShowsTexture(uint32_t season, uint32_t texture);

// ---- Seams -----------------------------------------------------------------------------

// The archive's data of a file id; false when the file is missing.
using SceneryFileLoader = std::function<bool(uint32_t fileId, std::vector<uint8_t>& data)>;
// A season texture from its file's bytes (the stage's texture loader); null on failure.
using SceneryTextureLoader =
    std::function<obgl::CDX9TexContext*(uint32_t fileId, const std::vector<uint8_t>& data)>;
// Advances the texture frames of one slot's attached model object.
using SceneryFrameAnimator = std::function<void(obgl::CModelObject& object)>;

class CMapSceneryModelLibrary;

// What the library loads with. Null members take the program's own: the engine device, the
// engine system allocator, the data-file loader and the device's texture reader.
struct SceneryModelSources {
  obgl::CDX9GraphicsDevice* device = nullptr;
  obgl::IMemoryAllocator* allocator = nullptr;
  SceneryFileLoader loadFile;
  SceneryTextureLoader loadTexture;
  // The renderer's follow-up once everything is loaded (the scenery kinds' radii).
  std::function<void(CMapSceneryModelLibrary& library)> afterLoad;
  SceneryFrameAnimator animateFrames;
};

// A model's bounds: minimum and maximum corners, w = 1.
struct SceneryModelBounds {
  Vector4 minimum{0.0f, 0.0f, 0.0f, 1.0f};
  Vector4 maximum{0.0f, 0.0f, 0.0f, 1.0f};
};

// ---- Slots -----------------------------------------------------------------------------

// One instanced drawable: the source model and the texture table it draws with, its bone
// matrices (a part of the library's block), the attached model object that holds its
// default instance streams, and the world matrix and instance index of the current draw.
class CSceneryModelSlot {
 public:
  CSceneryModelSlot() = default;
  ~CSceneryModelSlot();
  CSceneryModelSlot(const CSceneryModelSlot&) = delete;
  CSceneryModelSlot& operator=(const CSceneryModelSlot&) = delete;

  obgl::CModelData* GetSource() const { return source_; }
  obgl::CDX9TexContext* GetTextures() const { return textures_; }
  bool HasSource() const { return source_ != nullptr; }
  // The attached model object (source, texture table and instance streams once the
  // instances are reset).
  obgl::CModelObject& Object() { return object_; }
  const obgl::CModelObject& Object() const { return object_; }
  obgl::CModelInstanceContext* GetInstanceContext() const { return object_.GetInstanceContext(); }
  // What a draw list draws for this slot.
  obgl::S_DRAW_INSTANCE DrawInstance() const;

  // The source's primary skeleton, or null.
  const obgl::SkeletonHeader* Skeleton() const;
  // The bone matrices (null without a skeleton or a block) and their count.
  Matrix44* BoneMatrices() { return bones_; }
  const Matrix44* BoneMatrices() const { return bones_; }
  uint32_t BoneCount() const { return bones_ ? boneCount_ : 0; }
  // The bind pose into the bone matrices; then the bones' world matrices under `world`.
  void ResetPose();
  void PoseAt(const Matrix44& world);

  // The model's bounds; null without a source.
  const SceneryModelBounds* Bounds() const { return source_ ? &bounds_ : nullptr; }

  // The world matrix and instance index the next draw of the slot uses (the scenery and
  // model passes point it at the drawn object's matrix with index -1).
  void SetDrawMatrix(const Matrix44* world, int32_t instanceIndex) {
    drawMatrix_ = world;
    drawIndex_ = instanceIndex;
  }
  const Matrix44* GetDrawMatrix() const { return drawMatrix_; }
  int32_t GetDrawIndex() const { return drawIndex_; }

 private:
  friend class CMapSceneryModelLibrary;
  // Takes the source (and the texture table) with a reference each; null empties the slot.
  void Attach(obgl::CModelData* source, obgl::CDX9TexContext* textures);
  void SetBones(Matrix44* bones, uint32_t count);
  void ReleaseAll();

  obgl::CModelData* source_ = nullptr;
  obgl::CDX9TexContext* textures_ = nullptr;
  Matrix44* bones_ = nullptr;
  uint32_t boneCount_ = 0;
  SceneryModelBounds bounds_;
  obgl::CModelObject object_;
  const Matrix44* drawMatrix_ = nullptr;
  int32_t drawIndex_ = -1;
};

// ---- The library -------------------------------------------------------------------------

// The stage's resource-set operations (slot order after the destructor).
class IStageResourceSet {
 public:
  virtual ~IStageResourceSet() = default;
  virtual int32_t CreateResources() = 0;
  virtual int32_t RestoreResources() = 0;
  virtual int32_t ResetInstances() = 0;
  virtual int32_t DetachModels() = 0;
};

class CMapSceneryModelLibrary final : public IStageResourceSet {
 public:
  // The program's library; null until Instance built it.
  static CMapSceneryModelLibrary* Get();
  // When the library exists: 0. Otherwise builds it (kept until exit) and loads it with
  // the sources and the current environment's season; 1.
  static int32_t Instance(const SceneryModelSources& sources = {});
  // Destroys the program's library (the renderer's release of its stage); Get answers null
  // again and the next Instance builds it anew.
  static void DestroyInstance();

  // Empty slots; Load fills them. A library of its own serves tests and benchmarks.
  explicit CMapSceneryModelLibrary(SceneryModelSources sources = {});
  ~CMapSceneryModelLibrary() override;
  CMapSceneryModelLibrary(const CMapSceneryModelLibrary&) = delete;
  CMapSceneryModelLibrary& operator=(const CMapSceneryModelLibrary&) = delete;

  // The whole load in order: models, remap tables, season (0..3), instances, instance
  // states, pose models, then the sources' follow-up.
  void Load(int32_t season);

  int32_t CreateResources() override { return 0; }
  int32_t RestoreResources() override { return 0; }
  // Every model slot's attached object takes a fresh default instance state of its source.
  int32_t ResetInstances() override;
  // Every model slot's attached object lets its resources go.
  int32_t DetachModels() override;

  // ---- Loading steps
  // Model data 0..450 from their archive files; a file that is missing or unreadable
  // leaves its entry null.
  void LoadModels();
  // Remap tables 751..754, each with its own entry count; the texture table (as many
  // entries as the longest table) only when all four load. False when one is missing.
  bool LoadRemapTables();
  // Loads the textures season s shows and releases the others, then refills the texture
  // table: texture 0..3 in order, each over the entries its own remap table covers.
  void ApplySeason(int32_t season);
  // The renderer's season change, optionally dropping all four textures first.
  void ReloadSeason(int32_t season, bool releaseFirst);
  // Capacities, the bone matrix block, instancing and the slots' sources.
  void CreateInstances();
  // Pose slots 0..16 take the models of slots 223, 225, 227..241 and their part of the
  // pose matrices.
  void AttachPoseModels();
  // Everything loaded let go; the slots stay, empty.
  void Release();

  // ---- Per frame
  void BeginFrame();
  void EndFrame() {}
  // True when the slot is below 463 and has drawn fewer instances than its capacity.
  bool CanDraw(uint32_t slot) const;
  // One more instance drawn this frame (slots past the table are ignored).
  void CountDraw(uint32_t slot);
  uint32_t DrawCount(uint32_t slot) const;
  uint32_t Capacity(uint32_t slot) const;
  // The sources' frame animator over every slot whose attached object holds a model.
  void AnimateMaterialFrames();

  // ---- Castles
  // The model slot of a part model id (PartModelIndex), null for ids above 272.
  CSceneryModelSlot* PartModel(uint32_t partModelId);
  // The source model of a pose row's slot, or null.
  obgl::CModelData* PoseModel(uint32_t row) const;
  // Poses the layout skeleton of the castle kind and variant under `transform` and writes
  // the part matrices: bones 0, 1, 2 to parts 0, 1, 2, bone 3 to parts 3 and 4, bones
  // 4..35 to parts 5..36. Parts whose bone the skeleton lacks are left as they are; a kind
  // without a pose slot writes nothing. False when nothing was posed.
  bool ComputeCastlePose(const Matrix44& transform, uint32_t castleKind, uint32_t layoutVariant,
                         Matrix44* matricesOut);

  // ---- The model table (records with bounds)
  CSceneryModelSlot* Slot(uint32_t slot);
  const CSceneryModelSlot* Slot(uint32_t slot) const;
  CSceneryModelSlot* PoseSlot(uint32_t poseSlot);
  // The record index of a model id (its part model slot); kSceneryModelSlotCount for ids
  // above 272.
  static uint32_t ModelIndex(uint32_t modelId);
  // Slot i's model bounds; null past the slots or without a model.
  const SceneryModelBounds* ModelBounds(uint32_t slot) const;

  // ---- The stage model library (instance batches by model id 0..272)
  obgl::CModelData* GetModel(uint32_t modelId) const;
  // Whether the model's slot draws it as instances.
  bool IsInstanced(uint32_t modelId) const;
  // The batch (slot) of a model id; kSceneryModelSlotCount for ids above 272.
  uint32_t GetInstanceBatch(uint32_t modelId) const;
  // Whether the batch can take one more instance this frame; false for 463 and above.
  bool HasPendingInstances(uint32_t batch) const;
  // One instance of the batch drawn; the batch counts as used until BeginFrame.
  void MarkBatchUsed(uint32_t batch);
  bool IsBatchUsed(uint32_t batch) const;

  // ---- Loaded data
  obgl::CModelData* ModelData(uint32_t dataIndex) const;
  obgl::CDX9TexContext* SeasonTexture(uint32_t i) const;
  obgl::CDX9TexContext* TextureTable() const { return textureTable_; }
  uint32_t TextureTableCount() const { return textureEntryCount_; }
  // Remap table i's entries (0 when it is not loaded).
  uint32_t RemapEntryCount(uint32_t table) const;

 private:
  obgl::CDX9GraphicsDevice* Device() const;
  obgl::IMemoryAllocator* Allocator() const;
  bool ReadFile(uint32_t fileId, std::vector<uint8_t>& data) const;
  obgl::CDX9TexContext* LoadSeasonTexture(uint32_t i);
  void ReleaseSeasonTexture(uint32_t i);
  void FillTextureTable();

  SceneryModelSources sources_;
  std::array<obgl::CModelData*, kSceneryModelDataCount> models_{};
  obgl::CDX9TexContext* textureTable_ = nullptr;
  uint32_t textureEntryCount_ = 0;
  std::array<obgl::CDX9TexContext*, kScenerySeasonTextureCount> seasonTextures_{};
  std::array<std::vector<uint16_t>, kScenerySeasonTextureCount> remapTables_;
  std::unique_ptr<std::array<CSceneryModelSlot, kSceneryModelSlotCount>> slots_;
  std::vector<Matrix44> boneBlock_;
  std::unique_ptr<std::array<CSceneryModelSlot, kSceneryPoseSlotCount>> poseSlots_;
  std::vector<Matrix44> poseMatrices_;
  std::array<uint32_t, kSceneryModelSlotCount> capacities_{};
  std::array<uint32_t, kSceneryModelSlotCount> drawCounts_{};
  std::array<bool, kSceneryModelSlotCount> batchUsed_{};
};
