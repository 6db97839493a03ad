// CStageDrawCoordinator: the stage's draw queue and its coordinator in one object. Every
// frame the scenery, the buildings and the units insert draw entries; the flush sorts them
// into depth buckets and then, by a counting sort on 8-bit keys, into one array of
// (mesh part, draw record) pairs: the opaque parts first, then the blended ones. The scene
// then draws both lists, beginning each shader once per run of parts that share it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/model/model_tables.h"
#include "engine/scene/mesh_draw.h"
#include "engine/scene/scene.h"

namespace obgl {
class CDX9TexContext;
class CSceneContext;
class CShader;
}  // namespace obgl

struct S_STAGE_DRAW_ENTRY;
struct S_STAGE_DRAW_GROUP;

inline constexpr uint32_t kStageDrawKeys = 256;
inline constexpr uint32_t kStageLastKey = kStageDrawKeys - 1;

// Which list an entry's parts go to.
enum class StageDrawKind : uint16_t {
  kSplit = 0,    // the mesh's opaque parts to the opaque list, its other parts to the blended
  kBlended = 1,  // every part to the blended list
  kOpaque = 2,   // every part to the opaque list
};

// How a part's node is drawn: kBound binds its node's matrices (the entry's cloth reference)
// as the shader's register 13 and draws through the skinned draw; the others draw through
// the static draw, with their palette when they have one.
enum class StagePartNode : uint8_t { kStatic = 0, kBound = 1, kSkinned = 2 };

// Flag bits of a part's state.
namespace stage_part_flag {
inline constexpr uint16_t kAlphaReference = 0x0F;  // alpha-test reference of the item
inline constexpr uint16_t kNoFog = 0x10;
inline constexpr uint16_t kNoCullOpaque = 0x20;   // drawn without culling in the opaque phase
inline constexpr uint16_t kNoCullBlended = 0x40;  // and in the blended phase
}  // namespace stage_part_flag

// State the coordinator leaves alone while drawing (what an earlier pass fixed).
namespace stage_draw_lock {
inline constexpr uint32_t kTextures = 0x1;
inline constexpr uint32_t kColours = 0x2;
inline constexpr uint32_t kFog = 0x4;
}  // namespace stage_draw_lock

// One part of a mesh: an engine mesh entry drawn with one shader.
struct S_STAGE_DRAW_PART {
  const obgl::MeshEntry* entry = nullptr;
  const float* colour = nullptr;             // four floats; null: white
  obgl::CDX9TexContext* textures = nullptr;  // null: the owner's textures
  uint32_t cullMode = 0;                     // the node's cull mode; 0: the phase's default
  uint16_t flags = 0;                        // stage_part_flag
  uint8_t key = 0;                           // added to the entry's key
  StagePartNode node = StagePartNode::kStatic;
};

// A mesh as the queue sees it: its opaque parts, then its blended parts.
struct S_STAGE_DRAW_MESH {
  const S_STAGE_DRAW_PART* parts = nullptr;
  uint16_t opaqueCount = 0;
  uint16_t blendedCount = 0;
  uint32_t PartCount() const { return uint32_t{opaqueCount} + blendedCount; }
};

// The model object behind entries: it draws its parts with its instance and decides when a
// group of entries has gathered enough instances to draw them in one batch.
class IStageDrawOwner {
 public:
  virtual ~IStageDrawOwner() = default;
  // Instances an entry without a group draws.
  virtual uint16_t DefaultInstanceCount() const = 0;
  // Asked after the entry's counter was counted down: whether its group is complete.
  virtual bool IsGroupComplete(const S_STAGE_DRAW_GROUP& group,
                               const S_STAGE_DRAW_ENTRY& entry) = 0;
  // The group's last entry of the frame has been flushed.
  virtual void OnGroupDone(S_STAGE_DRAW_GROUP& group) = 0;
  // Models, instance streams and textures the owner's parts draw with.
  virtual const obgl::S_DRAW_INSTANCE& DrawInstance() const = 0;
};

// Per-group counters shared by the entries of one instanced model.
struct S_STAGE_DRAW_GROUP {
  uint16_t* counters = nullptr;  // addressed by an entry's first group index
  uint32_t counterCount = 0;
  int32_t remaining = 0;       // entries of the group still to be flushed this frame
  uint16_t pending = 0;        // instances gathered since the last record
  uint16_t firstInstance = 0;  // where the next record's range starts
};

// A draw entry, filled by the submitting code; the queue links it through `next`.
struct S_STAGE_DRAW_ENTRY {
  uint32_t word = 0;      // copied to the record
  uint8_t bytes[4] = {};  // copied to the record
  uint8_t groupIndex[2] = {};
  StageDrawKind kind = StageDrawKind::kSplit;
  float depth = 0;           // the flush rewrites it to the normalised depth
  int16_t shaderOffset = 0;  // added to each part's shader slot
  uint16_t key = 0;          // added to each part's key
  const obgl::S_INSTANCE_DRAW_PARAMS* params = nullptr;
  S_STAGE_DRAW_GROUP* group = nullptr;  // null: drawn alone
  float values[4] = {1, 1, 1, 1};       // tint of the entry's parts
  IStageDrawOwner* owner = nullptr;
  const S_STAGE_DRAW_MESH* mesh = nullptr;
  S_STAGE_DRAW_ENTRY* next = nullptr;
};

// What a flushed entry draws with.
struct S_STAGE_DRAW_RECORD {
  float values[4] = {};
  const obgl::S_INSTANCE_DRAW_PARAMS* params = nullptr;
  int16_t shaderOffset = 0;
  uint16_t key = 0;
  uint16_t instanceCount = 0;
  uint16_t firstInstance = 0;
  uint16_t rangeCount = 0;
  uint16_t lastInstance = 0;
  uint8_t bytes[4] = {};
  uint32_t word = 0;
  IStageDrawOwner* owner = nullptr;
};

// An output pair: a part and its record (null while the part's group is incomplete).
struct S_STAGE_DRAW_PAIR {
  const S_STAGE_DRAW_PART* part = nullptr;
  const S_STAGE_DRAW_RECORD* record = nullptr;
};

// The key a part sorts by: entry key + part key, clamped to 255.
uint32_t StagePartKey(uint32_t entryKey, uint32_t partKey);
// Whether this build asserts on such a sum (tests ask at run time).
bool StagePartKeyAsserts();

class CStageDrawCoordinator final : public obgl::ISceneCoordinator {
 public:
  CStageDrawCoordinator() = default;
  CStageDrawCoordinator(const CStageDrawCoordinator&) = delete;
  CStageDrawCoordinator& operator=(const CStageDrawCoordinator&) = delete;
  ~CStageDrawCoordinator() override;

  // One cleared block for `buckets` bucket heads, `items` output pairs and `groups` draw
  // records (the engine's default allocator for null); the previous block is freed first.
  // False when the block cannot be had or `buckets` is 0.
  bool Reserve(obgl::IMemoryAllocator* allocator, uint32_t buckets, uint32_t items,
               uint32_t groups);
  void ReleaseStorage();

  // Starts collecting; false (and nothing changes) while already collecting.
  bool Begin(obgl::CSceneContext* context);
  // Queues an entry (kept by the caller until the flush): counts its parts per key and
  // widens the depth range. False when not collecting, without owner or mesh, or when the
  // pairs would run out. Entries past the records' capacity keep their parts undrawn.
  bool Insert(S_STAGE_DRAW_ENTRY* entry);
  // Turns the entries into pairs and records and ends collecting. `countsOut` (bucket count
  // entries, may be null) receives the entries per bucket.
  void Flush(uint32_t* countsOut, bool blendedUnkeyed, bool sortedBuckets, bool forceBlended);

  // Draws the opaque window, then the blended window.
  void Render(obgl::CScene& scene) override;

  void SetBlendedAlphaBlend(bool on) { blendedAlphaBlend_ = on; }
  // Windows into the two lists: the first pair and the most pairs drawn of each.
  void SetOpaqueWindow(uint32_t start, uint32_t limit);
  void SetBlendedWindow(uint32_t start, uint32_t limit);
  void SetStateLocks(uint32_t locks) { locks_ = locks; }

  // ---- Reading ------------------------------------------------------------------------
  bool IsCollecting() const { return state_ == kCollecting; }
  obgl::CSceneContext* GetContext() const { return context_; }
  uint32_t BucketCount() const { return bucketCount_; }
  uint32_t ItemCapacity() const { return itemCapacity_; }
  uint32_t RecordCapacity() const { return recordCapacity_; }
  uint32_t EntryCount() const { return entryCount_; }
  uint32_t OpaqueTotal() const { return opaqueTotal_; }
  uint32_t BlendedTotal() const { return blendedTotal_; }
  uint32_t OpaqueCount(uint32_t key) const { return key < kStageDrawKeys ? opaque_[key] : 0; }
  uint32_t BlendedCount(uint32_t key) const { return key < kStageDrawKeys ? blended_[key] : 0; }
  float LargestDepth() const { return largestDepth_; }
  float SmallestDepth() const { return smallestDepth_; }
  const S_STAGE_DRAW_PAIR* Pairs() const { return pairs_; }
  const S_STAGE_DRAW_RECORD* Records() const { return records_; }
  uint32_t RecordCount() const { return recordCount_; }
  // Bytes Reserve asks for.
  static size_t StorageBytes(uint32_t buckets, uint32_t items, uint32_t groups);

 private:
  // A depth bucket: the chain of its entries.
  struct Bucket {
    S_STAGE_DRAW_ENTRY* head = nullptr;
  };
  static constexpr int32_t kIdle = -1;
  static constexpr int32_t kCollecting = 0;
  struct DrawPass;

  void Distribute(bool sortedBuckets, uint32_t* countsOut);
  S_STAGE_DRAW_RECORD* ProduceRecord(S_STAGE_DRAW_ENTRY& entry, bool forceBlended);
  void DrawWindow(DrawPass& pass, uint32_t start, uint32_t count);

  obgl::IMemoryAllocator* allocator_ = nullptr;
  void* block_ = nullptr;
  Bucket* buckets_ = nullptr;
  uint32_t bucketCount_ = 0;
  int32_t state_ = kIdle;
  uint32_t opaque_[kStageDrawKeys] = {};
  uint32_t blended_[kStageDrawKeys] = {};
  uint32_t opaqueTotal_ = 0;
  uint32_t blendedTotal_ = 0;
  S_STAGE_DRAW_PAIR* pairs_ = nullptr;
  uint32_t itemCapacity_ = 0;
  S_STAGE_DRAW_RECORD* records_ = nullptr;
  uint32_t recordCapacity_ = 0;
  uint32_t recordCount_ = 0;
  obgl::CSceneContext* context_ = nullptr;
  S_STAGE_DRAW_ENTRY* entries_ = nullptr;  // newest first
  uint32_t entryCount_ = 0;
  float largestDepth_ = 0;
  float smallestDepth_ = 0;
  uint32_t opaqueStart_ = 0;
  uint32_t opaqueLimit_ = UINT32_MAX;
  uint32_t blendedStart_ = 0;
  uint32_t blendedLimit_ = UINT32_MAX;
  uint32_t locks_ = 0;
  bool blendedAlphaBlend_ = false;
};
