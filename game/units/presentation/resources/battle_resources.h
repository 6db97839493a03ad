// CBattleResources: the 3D assets the field battle and the strategy map's army units draw in
// large numbers (soldier sprites, arrows, flags, figures with motions, the map's small
// sprites), kept as 133 drawables described by three static tables. Every drawable is one
// instanced draw a frame: callers reserve and push per-instance records into shared instance
// pools, each drawable copies its range into its model's instance stream (the engine's
// CModelInstanceContext, as the scenery draws) and the map view queues one draw entry per
// drawable with instances into the stage's draw queue.
//
// Load masks: 4 the map level (loaded at start-up and kept), 1 the strategy map's battle set,
// 2 the field battle's units. Pools and drawables come and go by mask; the loaded files stay
// from Load to Unload.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"
#include "engine/model/model_object.h"
#include "engine/scene/mesh_draw.h"
#include "game/map/geometry/device_event_registry.h"
#include "game/map/stage/stage_draw_coordinator.h"
#include "game/units/presentation/resource_file_source.h"

namespace obgl {
class CDX9TexContext;
class CModelData;
class CModelInstanceContext;
class CMotionData;
class CScene;
}  // namespace obgl
class CMotionKeyTable;

// ---- Masks, counts and sizes -------------------------------------------------------------

inline constexpr std::uint32_t kBattleMaskMapBattle = 1;  // the strategy map's battle set
inline constexpr std::uint32_t kBattleMaskField = 2;      // the field battle's units
inline constexpr std::uint32_t kBattleMaskMap = 4;        // the map level, kept

inline constexpr std::size_t kBattleModelFileCount = 46;
inline constexpr std::size_t kBattleTextureCount = 22;
inline constexpr std::size_t kBattleMotionCount = 19;
inline constexpr std::uint8_t kBattleNoMotion = 20;

inline constexpr std::size_t kBattleSpriteDrawables = 14;
inline constexpr std::size_t kBattleModelDrawables = 12;
inline constexpr std::size_t kBattleFigureDrawables = 107;
inline constexpr std::size_t kBattleDrawableCount =
    kBattleSpriteDrawables + kBattleModelDrawables + kBattleFigureDrawables;
inline constexpr std::size_t kBattleSpritePools = 6;
inline constexpr std::size_t kBattleModelPools = 23;
// The most drawables one pool serves.
inline constexpr std::size_t kBattlePoolSlots = 8;

inline constexpr std::uint32_t kBattleSpriteRecordBytes = 48;
inline constexpr std::uint32_t kBattleModelRecordBytes = 80;

// Bump heaps of bone matrices (64 bytes a bone): heap 0 for the map level's figures, heap 1
// for the battle's, heap 2 the per-frame posing of the battle units and the unit display.
inline constexpr std::array<std::uint32_t, 3> kBattleScratchHeapBytes = {2048, 10240, 524288};
inline constexpr std::uint32_t kBattleBoneBytes = 64;
// The work buffer the 46 model files are read into.
inline constexpr std::uint32_t kBattleWorkBufferBytes = 0x70000;
// Every block the resources take carries this tag.
inline constexpr obgl::S_ALLOCATION_TAG kBattleResourceTag{43, 0};

// Drawable kinds: the shader variant (added to each part's material slot) each drawable's
// mesh parts draw with.
inline constexpr std::uint8_t kBattleKindSprite = 51;
inline constexpr std::uint8_t kBattleKindModel = 53;
inline constexpr std::uint8_t kBattleKindSkinned = 54;
inline constexpr std::uint8_t kBattleKindRigid = 33;  // a kind-54 part without blend streams

// Model entry 6 is the projectiles' arrow.
inline constexpr std::uint32_t kBattleArrowModelEntry = 6;
// The figure entries whose motions the map level animates (SetAnimationTime).
inline constexpr std::uint32_t kBattleMapFigureFirst = 10;
inline constexpr std::uint32_t kBattleMapFigureLast = 26;
// The animated map sprites (PushAnimatedSprite) and their animation rows.
inline constexpr std::uint32_t kBattleAnimatedSpriteFirst = 9;
inline constexpr std::uint32_t kBattleAnimatedSpriteLast = 10;

// ---- Load lists and drawable tables --------------------------------------------------------

extern const std::array<std::uint32_t, kBattleModelFileCount> kBattleModelFileIds;
extern const std::array<std::uint32_t, kBattleTextureCount> kBattleTextureFileIds;
extern const std::array<std::uint32_t, kBattleMotionCount> kBattleMotionFileIds;

struct BattleSpriteDesc {
  std::uint8_t mask;
  std::uint16_t maxInstances;
  std::uint8_t pool;
  std::uint8_t texture;
  std::uint8_t model;
  float scaleX;
  float scaleY;
  std::uint8_t animRow;  // the animation row whose first frame gives the UV rectangle
};
struct BattleModelDesc {
  std::uint8_t kind;
  std::uint8_t mask;
  std::uint16_t maxInstances;
  std::uint8_t pool;
  std::uint8_t texture;
  std::uint8_t model;
};
struct BattleFigureDesc {
  std::uint8_t kind;
  std::uint8_t mask;
  std::uint16_t maxInstances;
  std::uint8_t pool;
  std::uint8_t texture;
  std::uint8_t model;
  std::uint8_t motion;  // kBattleNoMotion: not animated
};

const std::array<BattleSpriteDesc, kBattleSpriteDrawables>& BattleSpriteTable();
const std::array<BattleModelDesc, kBattleModelDrawables>& BattleModelTable();
const std::array<BattleFigureDesc, kBattleFigureDrawables>& BattleFigureTable();
// The load mask of each pool.
std::uint32_t BattleSpritePoolMask(std::uint32_t pool);
std::uint32_t BattleModelPoolMask(std::uint32_t pool);
// The column of each animation row 0..12 whose first frame a sprite copies.
std::int32_t BattleSpriteAnimColumn(std::uint32_t row);

// ---- Instance records ------------------------------------------------------------------

struct BattleSpriteInstance {
  float x = 0, y = 0, z = 0, w = 1;
  float r = 1, g = 1, b = 1, a = 1;
  float u = 0, v = 0;  // added to the quad's texture coordinates
  std::uint8_t padding[8] = {};
};
static_assert(sizeof(BattleSpriteInstance) == kBattleSpriteRecordBytes);

// The first three columns of the world matrix as rows, then six floats the caller defines
// (a colour and two extras).
struct BattleModelInstance {
  float rows[3][4] = {};
  float extra[6] = {};
  std::uint8_t padding[8] = {};
};
static_assert(sizeof(BattleModelInstance) == kBattleModelRecordBytes);
BattleModelInstance MakeBattleModelInstance(const Matrix44& world, const float extra[6]);

// A frame of the sprite animation tables (the figure key tables' 28-byte records).
struct BattleSpriteFrame {
  std::int32_t endMs = 0;
  float u = 0, v = 0, width = 0, height = 0;
  float anchorU = 0, anchorV = 0;
};
static_assert(sizeof(BattleSpriteFrame) == 28);

// ---- Instance pools ----------------------------------------------------------------------

// Records of one record size shared by up to eight drawables. Each frame every member
// reserves a count, Prepare lays the ranges out in slot order within the capacity, and
// pushes fill each range from its start.
class CBattleInstancePool {
 public:
  struct Slot {
    std::uint32_t reserved = 0;
    std::uint32_t start = 0;
    std::uint32_t next = 0;
  };

  CBattleInstancePool() = default;
  ~CBattleInstancePool() { Release(); }
  CBattleInstancePool(const CBattleInstancePool&) = delete;
  CBattleInstancePool& operator=(const CBattleInstancePool&) = delete;

  // The shape, from the tables: record size and load mask; capacity and slots grow with
  // each member. A pool made before is released.
  void Describe(std::uint32_t recordBytes, std::uint32_t mask);
  // A member of the given maximum: its slot number.
  std::uint32_t AddMember(std::uint32_t maxInstances);
  // Takes capacity x record bytes from the allocator; false when it refuses. A pool made
  // already is kept.
  bool Create(obgl::IMemoryAllocator* allocator);
  void Release();

  void BeginFrame();
  // Adds to a slot at most what keeps it within `maxInstances`.
  void Reserve(std::uint32_t slot, std::uint32_t count, std::uint32_t maxInstances);
  // Lays the ranges out: a slot crossing the capacity keeps the remainder and every later
  // slot gets 0; false when a slot is left with nothing (the later ones keep no range).
  bool Prepare();
  // Writes the record at the slot's next index; false when the range is full.
  bool Push(std::uint32_t slot, const void* record);
  // The record at an index of the pool, for the drawables' flush.
  const std::uint8_t* Records(std::uint32_t first) const;

  bool IsCreated() const { return data_ != nullptr; }
  std::uint32_t Mask() const { return mask_; }
  std::uint32_t Capacity() const { return capacity_; }
  std::uint32_t RecordBytes() const { return recordBytes_; }
  std::uint32_t SlotCount() const { return slotCount_; }
  const Slot& SlotAt(std::uint32_t slot) const { return slots_[slot]; }
  std::uint32_t Total() const { return total_; }
  // next - start over the slots.
  std::uint32_t Used() const;

 private:
  obgl::IMemoryAllocator* allocator_ = nullptr;
  std::uint8_t* data_ = nullptr;
  std::uint32_t recordBytes_ = 0;
  std::uint32_t mask_ = 0;
  std::uint32_t capacity_ = 0;
  std::uint32_t slotCount_ = 0;
  std::array<Slot, kBattlePoolSlots> slots_{};
  std::uint32_t total_ = 0;
};

// A bump heap {base, used, capacity} from the engine allocator.
struct BattleBumpHeap {
  std::uint8_t* base = nullptr;
  std::uint32_t used = 0;
  std::uint32_t capacity = 0;
  // `bytes` from the top of the used part (16-byte steps); null when it does not fit.
  void* Take(std::uint32_t bytes);
  void Empty() { used = 0; }
};

// ---- Drawables -----------------------------------------------------------------------------

enum class BattleDrawableFamily : std::uint8_t { kSprite, kModel, kFigure };

// One drawable: its model object (the model data, its textures and instance streams), its
// pool and slot, its maximum, the frame's instance count and (figures) its motion. It is
// the draw owner of the entry the stage queue draws it from.
class CBattleDrawable final : public IStageDrawOwner {
 public:
  CBattleDrawable() = default;
  ~CBattleDrawable() override { Release(); }
  CBattleDrawable(const CBattleDrawable&) = delete;
  CBattleDrawable& operator=(const CBattleDrawable&) = delete;

  void Describe(BattleDrawableFamily family, std::uint8_t kind, std::uint32_t mask,
                std::uint32_t maxInstances, CBattleInstancePool* pool, std::uint32_t slot,
                std::uint32_t texture, std::uint32_t model, std::uint32_t motion);
  // Takes a drawing copy of the model with instance streams for min(maximum, the model's
  // limit) instances, the textures and (figures) the motion; false when the copy or its
  // streams cannot be made.
  bool Build(obgl::CModelData& model, obgl::CDX9TexContext* textures, obgl::CMotionData* motion,
             obgl::IMemoryAllocator* allocator);
  // Unbinds from the pool and lets go of the copy, the streams, textures and motion.
  void Release();
  // The instance streams go (device loss) and come back (reset).
  void DropInstanceStreams();
  bool CreateInstanceStreams();

  // Moves to the next set of the stream ring and copies the slot's records into it; the
  // frame's instance count becomes min(records, maximum).
  void Flush();
  // Queues the frame's instances: one entry for the parts of the drawable's kind and one
  // for its rigid parts, each with its kind as the shader variant; nothing without
  // instances or a model. A scene given binds the copy's mesh entries to its material
  // shaders (once per scene). The entries queued.
  std::uint32_t QueueEntries(CStageDrawCoordinator& queue, obgl::CScene* scene);

  // The drawable's own palette space (PaletteBytes, from the build's scratch heap), written
  // at once with the rest pose. Until it has one (and without one) the drawable draws with
  // the rest-pose palette it keeps from Build, so that no bone reads past its node table.
  void SetPaletteSpace(void* space);
  // The palette's size of the built model: 64 bytes an entry (0 before Build).
  std::uint32_t PaletteBytes() const { return paletteBytes_; }
  // Poses the figure's model at a time of its motion (seconds, taken modulo its length)
  // into the frame's space given (null: the drawable's own); PoseAtEnd just before the
  // motion's end.
  void PoseAt(float seconds, void* frameSpace);
  void PoseAtEnd(void* frameSpace);

  BattleDrawableFamily Family() const { return family_; }
  std::uint8_t Kind() const { return kind_; }
  std::uint32_t Mask() const { return mask_; }
  std::uint32_t MaxInstances() const { return maxInstances_; }
  std::uint32_t Capacity() const { return capacity_; }
  CBattleInstancePool* Pool() const { return pool_; }
  std::uint32_t Slot() const { return slot_; }
  std::uint32_t TextureIndex() const { return texture_; }
  std::uint32_t ModelIndex() const { return model_; }
  std::uint32_t MotionIndex() const { return motion_; }
  bool IsBuilt() const { return object_.GetModel() != nullptr; }
  std::uint16_t InstanceCount() const { return instanceCount_; }
  obgl::CModelObject& Object() { return object_; }
  const obgl::CModelObject& Object() const { return object_; }
  obgl::CModelInstanceContext* InstanceStreams() const { return object_.GetInstanceContext(); }
  obgl::CMotionData* Motion() const { return motionData_; }
  // The parts drawn with the drawable's kind (variant 0) and those drawn rigid (1), and the
  // shader variant of each.
  const S_STAGE_DRAW_MESH& Mesh(std::uint32_t variant) const { return meshes_[variant & 1]; }
  std::int16_t Variant(std::uint32_t variant) const {
    return (variant & 1) ? kBattleKindRigid : kind_;
  }
  const obgl::S_INSTANCE_DRAW_PARAMS& DrawParams() const { return params_; }

  // IStageDrawOwner
  std::uint16_t DefaultInstanceCount() const override { return instanceCount_; }
  bool IsGroupComplete(const S_STAGE_DRAW_GROUP&, const S_STAGE_DRAW_ENTRY&) override {
    return true;
  }
  void OnGroupDone(S_STAGE_DRAW_GROUP&) override {}
  const obgl::S_DRAW_INSTANCE& DrawInstance() const override { return instance_; }

 private:
  BattleDrawableFamily family_ = BattleDrawableFamily::kSprite;
  std::uint8_t kind_ = 0;
  std::uint32_t mask_ = 0;
  std::uint32_t maxInstances_ = 0;
  std::uint32_t capacity_ = 0;  // instances the streams hold
  CBattleInstancePool* pool_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t texture_ = 0;
  std::uint32_t model_ = 0;
  std::uint32_t motion_ = kBattleNoMotion;
  obgl::IMemoryAllocator* allocator_ = nullptr;
  obgl::CModelObject object_;
  obgl::CMotionData* motionData_ = nullptr;
  void WriteRestPalette();

  void* ownPalette_ = nullptr;
  std::uint32_t paletteBytes_ = 0;
  std::vector<Vector4> restPalette_;
  std::uint16_t instanceCount_ = 0;
  obgl::CScene* boundScene_ = nullptr;
  obgl::S_DRAW_INSTANCE instance_;
  obgl::S_INSTANCE_DRAW_PARAMS params_;
  obgl::ModelMatrix node_{};
  std::vector<S_STAGE_DRAW_PART> parts_;
  S_STAGE_DRAW_MESH meshes_[2];
  S_STAGE_DRAW_ENTRY entries_[2];
};

// ---- The resources -----------------------------------------------------------------------

class CBattleResources final : public CDeviceResourceListener {
 public:
  CBattleResources();
  ~CBattleResources() override;
  CBattleResources(const CBattleResources&) = delete;
  CBattleResources& operator=(const CBattleResources&) = delete;

  // Where the files come from (null: the resource archives) and the sprite animation table
  // (a key table of the map level, loaded before the resources): per row and column a list
  // of 28-byte frames.
  void SetFileSource(IResourceFileSource* files) { fileSource_ = files; }
  void SetAnimationTable(const CMotionKeyTable* table) { animTable_ = table; }

  // Takes the scratch heaps and the work buffer, reads the model files into the work
  // buffer, loads the textures and motions and copies the sprites' UV rectangles; lays out
  // the pools. A heap or buffer the allocator refuses stays empty and a file that cannot be
  // had or does not fit stays null; false (nothing kept) only for a damaged model file, one
  // whose chunks run past its end, which is not read beyond its size.
  bool Load(obgl::IMemoryAllocator* allocator);
  // The pools and drawables whose mask meets `mask`; false when the allocator refuses, or
  // a drawable's model or streams cannot be made. Without a graphics device (a headless
  // game) no drawable is built and BuildDrawables succeeds: the pools still take pushes.
  bool CreatePools(obgl::IMemoryAllocator* allocator, std::uint32_t mask);
  bool BuildDrawables(obgl::IMemoryAllocator* allocator, std::uint32_t mask);
  // Releases what BuildDrawables / CreatePools made for the mask. A model stays while a
  // drawable of another mask uses it (mask 4 releases every model).
  void ReleaseDrawables(std::uint32_t mask);
  void ReleasePools(std::uint32_t mask);
  // The motions, textures, file pointers, work buffer and scratch heaps go.
  void Unload();

  void BeginFrame();
  void ClearActiveMask() { activeMask_ = 0; }
  std::uint32_t ActiveMask() const { return activeMask_; }

  // Reservations for this frame, each kept within the drawable's maximum.
  void Reserve(std::uint32_t modelEntry, std::uint32_t count);
  void ReserveSprite(std::uint32_t entry, std::uint32_t count);
  void ReserveFigure(std::uint32_t figureEntry, std::uint32_t count);
  // Range layout; PrepareAll leaves sprite pools 4 and 5 to the strategy map's sprite layer.
  void PrepareAll();
  void PrepareSpritePools();
  void PrepareSpritePool(std::uint32_t pool);
  void PrepareModelPool(std::uint32_t pool);

  // Pushes, each false when the slot's range is full (or the entry is unknown).
  bool PushModel(std::uint32_t entry, const Matrix44& world, const float extra[6]);
  bool PushModelRecord(std::uint32_t entry, const void* record80);
  bool PushFigureRecord(std::uint32_t figureEntry, const void* record80);
  bool PushSprite(std::uint32_t entry, float x, float y, float z, float u, float v, float r,
                  float g, float b, float a);
  bool PushSpriteRecord(std::uint32_t entry, const void* record48);
  // Sprite entry 9 or 10 at the frame of its animation row at `timeMs` (looping).
  bool PushAnimatedSprite(std::uint32_t entry, float x, float y, float z, std::int32_t timeMs);

  // Poses a figure entry's model at a time of its motion, its palette from scratch heap 2
  // (the users empty it before each frame's posing; when it is full the figure's own space
  // takes the pose); ToEnd at the motion's end.
  void AnimateFigure(std::uint32_t figureEntry, float seconds);
  void AnimateFigureToEnd(std::uint32_t figureEntry);
  // The map level's animated figures (entries 10..26).
  void SetAnimationTime(std::uint32_t resource, float seconds);

  // Whether sprite pools 0..3 or model pools 9..16 hold instances this frame.
  bool HasInstances() const;
  // The frame of an animation row and column at a time: the first whose end time is at
  // least the time (with `loop` the time is taken modulo the last end time, 0 when that is
  // 0), else the last; -1 for a row or column without frames.
  std::int32_t FindAnimFrame(std::int32_t row, std::int32_t column, std::int32_t timeMs,
                             bool loop) const;
  // The frames of an animation row and column (0 without a table or past its cells) and
  // one of them (zeros past the count).
  std::int32_t AnimFrameCount(std::int32_t row, std::int32_t column) const;
  BattleSpriteFrame AnimFrame(std::int32_t row, std::int32_t column, std::int32_t index) const;

  // Copies every drawable's records into its instance streams (the start of the map view's
  // render), then queues one entry per drawable with instances: the sprites, and the
  // models and figures, their meshes bound to the scene's shaders when one is given. The
  // number of entries queued.
  void FlushInstances();
  std::uint32_t SubmitSprites(CStageDrawCoordinator& queue, obgl::CScene* scene = nullptr);
  std::uint32_t SubmitModels(CStageDrawCoordinator& queue, obgl::CScene* scene = nullptr);

  // The frame's drawing in one call, for the stage's instance pass once the frame's pushes
  // are done: the flush, then every entry queued in the resources' own draw queue (its
  // storage taken on the first call), sorted and drawn with the scene's shaders (nothing is
  // drawn without a scene). The entries queued.
  std::uint32_t DrawInstances(obgl::CScene* scene);

  // The map's device-event registration (at start-up and teardown): 0 on success.
  std::int32_t RegisterWithStage();
  void UnregisterWithStage();
  bool IsRegistered() const { return registered_; }

  // Device events: loss drops the instance streams of every built drawable, reset makes
  // them again.
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

  // ---- reading (the callers' tests and the map view)
  bool IsLoaded() const { return loaded_; }
  CBattleDrawable& Sprite(std::uint32_t entry) { return sprites_[entry]; }
  CBattleDrawable& Model(std::uint32_t entry) { return models_[entry]; }
  CBattleDrawable& Figure(std::uint32_t entry) { return figures_[entry]; }
  const CBattleInstancePool& SpritePool(std::uint32_t pool) const { return spritePools_[pool]; }
  const CBattleInstancePool& ModelPool(std::uint32_t pool) const { return modelPools_[pool]; }
  obgl::CModelData* ModelData(std::uint32_t model) const { return modelData_[model]; }
  const std::uint8_t* ModelFile(std::uint32_t model) const { return files_[model].data; }
  obgl::CDX9TexContext* Texture(std::uint32_t texture) const { return textures_[texture]; }
  obgl::CMotionData* MotionData(std::uint32_t motion) const { return motions_[motion]; }
  BattleBumpHeap& ScratchHeap(std::uint32_t heap) { return heaps_[heap]; }
  const BattleBumpHeap& WorkBuffer() const { return work_; }
  // The built drawables holding instance streams.
  std::uint32_t InstanceStreamCount() const;
  // The UV rectangle and anchor a sprite copied at Load.
  const BattleSpriteFrame& SpriteFrame(std::uint32_t entry) const { return spriteFrames_[entry]; }

 private:
  struct LoadedFile {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
  };
  template <class Visit>
  void ForEachDrawable(Visit&& visit);
  bool BuildOne(CBattleDrawable& drawable, obgl::IMemoryAllocator* allocator);
  obgl::CModelData* ModelFor(std::uint32_t model, obgl::IMemoryAllocator* allocator);
  bool BuildSpriteQuad(CBattleDrawable& drawable, std::uint32_t entry);
  void ReleaseUnusedModels(bool all);
  // The frame's palette space of a figure from heap 2 (null when it is full).
  void* FramePalette(const CBattleDrawable& figure);
  void LayOutPools();

  IResourceFileSource* fileSource_ = nullptr;
  const CMotionKeyTable* animTable_ = nullptr;
  obgl::IMemoryAllocator* allocator_ = nullptr;
  bool loaded_ = false;
  bool registered_ = false;
  std::uint32_t activeMask_ = 0;
  std::array<BattleBumpHeap, 3> heaps_{};
  std::unique_ptr<std::uint8_t[]> workBlock_;
  CStageDrawCoordinator queue_;
  BattleBumpHeap work_;
  std::array<LoadedFile, kBattleModelFileCount> files_{};
  std::array<obgl::CModelData*, kBattleModelFileCount> modelData_{};
  std::array<obgl::CDX9TexContext*, kBattleTextureCount> textures_{};
  std::array<obgl::CMotionData*, kBattleMotionCount> motions_{};
  std::array<BattleSpriteFrame, kBattleSpriteDrawables> spriteFrames_{};
  std::array<CBattleInstancePool, kBattleSpritePools> spritePools_;
  std::array<CBattleInstancePool, kBattleModelPools> modelPools_;
  std::array<CBattleDrawable, kBattleSpriteDrawables> sprites_;
  std::array<CBattleDrawable, kBattleModelDrawables> models_;
  std::array<CBattleDrawable, kBattleFigureDrawables> figures_;
};

// The program's instance.
CBattleResources& GetBattleResources();
