// The effect display list: where the effects of one drawing layer meet once per frame.
// Between Begin and End elements register their draw commands with a depth, from any number
// of threads; the list keeps them in depth buckets on a logarithmic scale with a fixed
// capacity (the nearest win when it is full). The last End chains the buckets far to near and
// lets the builder fill the frame record; Draw, on the render thread, uploads that frame's
// vertices and lets the renderer draw them. A ring of frame records lets the next frame be
// registered and built while the previous one is drawn.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/effect/effect_blend_words.h"
#include "engine/effect/effect_camera.h"
#include "engine/effect/effect_engine.h"
#include "engine/effect/effect_frame_record.h"
#include "platform/os/critical_section.h"

namespace obgl {
class CDX9FixedFuncEffectRenderer;
class CDX9GraphicsDevice;
class CEffectDrawBuilder;
class CSceneContext;
class IEffectShader;
}  // namespace obgl

namespace obgl {

class CEffectObject;
class CEffectDuplicator;

inline constexpr S_ALLOCATION_TAG kEffectDisplayListTag{9, 0};
inline constexpr uint32_t kEffectFrameValueDefault = 255;

class CDX9EffectDisplayList final : public CResource {
 public:
  // The list's registration face: registers with the list's current sort key.
  class CEffectRegister final : public IEffectEngine {
   public:
    void Register(S_EFFECT_DRAW_CMD* command, float depth, uint32_t reserved) override;

   private:
    friend class CDX9EffectDisplayList;
    CDX9EffectDisplayList* list_ = nullptr;
  };

  // Null when the device, a count or the allocator is 0 or null, when the block cannot be
  // allocated or the vertex stream cannot be created. vertexCapacity is in vertices.
  static CDX9EffectDisplayList* Create(CDX9GraphicsDevice* device, uint32_t bucketCount,
                                       uint32_t capacity, uint32_t vertexCapacity,
                                       uint32_t frameCount, IMemoryAllocator* allocator);

  // Opens the next frame for `pendingCount` registering parties; false while a party of the
  // previous frame has not called End. A null scene block marks the frame's block absent.
  bool Begin(uint32_t pendingCount, const S_CAMERA* camera, const uint32_t* sceneParams,
             const CSceneContext* context);
  // Registers every container of the object with the object's texture set as sort key.
  void SubmitEffectObject(CEffectObject* object);
  void SubmitDuplicator(CEffectDuplicator* duplicator);
  // Ignored unless 0 <= d < 1 for d = scale x log2(depth) + 1 (a non-finite d is outside).
  void Register(S_EFFECT_DRAW_CMD* command, float depth, uint32_t sortKey);
  // Called once by every party; the last builds the frame with the builder (a fresh one on
  // this thread's stack when null) and returns its vertex demand, the others return 0.
  uint32_t End(CEffectDrawBuilder* builder);
  // Draws the current frame; false when there was nothing built to draw or the renderer
  // refused.
  bool Draw(CDX9FixedFuncEffectRenderer* renderer, IEffectShader* shader,
            const CSceneContext* context, CDX9TexContext* extraTexture, const S_CAMERA* camera,
            bool opaquePass, bool blendedPass, uint32_t opaqueFilter);
  // Waits until the current frame record is no longer being built.
  void WaitIdle() const;
  // Drops a built frame that was not drawn, so nothing stale is drawn next.
  void Clear();

  bool IsFull() const { return Accepted() >= capacity_; }
  uint32_t GetSortKey() const { return sortKey_; }
  // The index of a texture set in the current frame's table, added when new (0 for null or
  // a full table). Any thread may ask.
  uint32_t TextureListKey(CDX9TexContext* textures);
  // The key of an effect object's shared texture set.
  uint32_t SortKeyOf(const CEffectObject* object);
  IEffectEngine* Engine() { return &register_; }
  CEffectCameraOBGL& Camera() { return camera_; }
  const CEffectCameraOBGL& Camera() const { return camera_; }

  void SetBlendTables(const S_EFFECT_BLEND_TABLES& tables) { blendTables_ = tables; }
  const S_EFFECT_BLEND_TABLES& BlendTables() const { return blendTables_; }
  // The mesh container every frame's mesh batches name primitives of.
  void SetMeshes(const CEffectMeshFile* meshes) { meshes_ = meshes; }
  void SetFrameParameters(uint32_t enableWord, uint32_t value);
  void SetFrameBlend(uint8_t on) { frameBlend_ = on; }

  uint32_t Capacity() const { return capacity_; }
  uint32_t BucketCount() const { return bucketCount_; }
  uint32_t FrameCount() const { return frameCount_; }
  uint32_t VertexCapacity() const { return vertexCapacity_; }
  uint32_t CurrentFrameIndex() const { return current_; }
  S_EFFECT_DL_FRAME& Frame(uint32_t index) { return frames_[index]; }
  const S_EFFECT_DL_FRAME& CurrentFrame() const { return frames_[current_]; }
  // Exact once the registrations of the frame have returned; while they run it may count a
  // block another thread is still taking as used.
  uint32_t Accepted() const;
  uint32_t Refused() const { return refused_.load(std::memory_order_relaxed); }
  uint32_t PeakDemand() const { return peakDemand_; }
  uint32_t PeakOutput() const { return peakOutput_; }
  // Parties of the open frame that have not called End; any thread may ask.
  uint32_t Pending() const;
  // The farthest bucket holding an entry (exact once the registrations have returned).
  uint32_t HighestBucket() const;
  float DepthScale() const { return depthScale_; }
  // The first entry of a bucket while registering (of its first row holding one); after the
  // last End, the chain handed to the builder (far to near).
  const S_EFFECT_DL_ENTRY* BucketHead(uint32_t bucket) const;
  const S_EFFECT_DL_ENTRY* Chain() const { return chain_; }
  // Frames built and drawn since creation.
  uint32_t FramesBuilt() const { return framesBuilt_; }
  uint32_t FramesDrawn() const { return framesDrawn_; }

  void Destroy() override;

  // Debug builds log a wait on another thread that lasts longer than this, once per wait.
  static constexpr uint32_t kWaitReportMs = 2000;
  static uint32_t WaitReports();

 private:
  CDX9EffectDisplayList() = default;
  ~CDX9EffectDisplayList() override = default;
  // A full list's registration, under the lock: the farthest entry makes room for a nearer
  // one.
  S_EFFECT_DL_ENTRY* EvictFarther(uint32_t bucket);
  // Only one thread at a time pushes on a row: its owner, or the lock's holder.
  void PushToBucket(uint32_t row, uint32_t bucket, S_EFFECT_DL_ENTRY* entry);
  struct S_PARTY;
  // The registering thread's party, taken when free; null when every party has another owner.
  S_PARTY* PartyOf(uint32_t threadId);
  // An entry of the party's block (a new block when it is used up); null when every entry is
  // claimed. Only the party's owner calls it, or the lock's holder once the list is full.
  S_EFFECT_DL_ENTRY* TakeFromBlock(S_PARTY& party);
  // The registration of a party's owner while the list has room: no locked operation but the
  // party's claim of a new block. False, having changed nothing, once the list is full.
  bool RegisterAsOwner(S_PARTY& party, uint32_t bucket, S_EFFECT_DRAW_CMD* command, float d,
                       uint32_t sortKey);
  // Under the lock, with no owner's registration running.
  void RegisterLocked(S_PARTY* party, uint32_t bucket, S_EFFECT_DRAW_CMD* command, float d,
                      uint32_t sortKey);
  // Whether a row of bucket heads may hold entries this frame.
  bool RowInUse(uint32_t row) const;
  S_EFFECT_DL_ENTRY*& Head(uint32_t row, uint32_t bucket) const {
    return heads_[size_t(row) * rowStride_ + bucket];
  }
  // Under the lock: an entry a block holds unused (a full list's entries are all in use).
  S_EFFECT_DL_ENTRY* TakeUnclaimedEntry();
  // The farthest bucket of every row's own.
  uint32_t RowsHighest() const;
  // Under the lock: raises the shared row's farthest bucket, the list's once it is full.
  void RaiseHighest(uint32_t bucket);

  // A registering thread's block of entries: `block` holds the next entry in its low word and
  // the end in its high word. While the list has room the owner takes its entries and pushes
  // them on its own row of bucket heads with plain stores, marking the party `busy` meanwhile.
  // The first registration that finds no entry left marks the list `full_`, makes every
  // thread's stores visible (FlushProcessWriteBuffers) and waits until no party is busy; from
  // then on every registration of the frame runs under the lock, takes what blocks still hold
  // and evicts. The owners' hot path thus orders its `busy` store before its `full_` load with
  // a compiler fence only. Each row keeps its own farthest bucket (a party's `highest`, the
  // shared row's under the lock) until the list fills; then the farthest of them is the list's,
  // kept under the lock. Threads beyond the parties register under the lock on one more row.
  // The last End chains every bucket's rows in row order.
  static constexpr size_t kCacheLine = 64;
  static constexpr uint32_t kParties = 32;
  // A block is the frame's share of the capacity per party, at most this many entries: with
  // registrations spread evenly each party claims once.
  static constexpr uint32_t kMaxBlockEntries = 128;
  struct S_PARTY {
    std::atomic<uint32_t> owner{0};  // thread id, 0 when free
    std::atomic<uint32_t> busy{0};   // 1 while the owner registers without the lock
    std::atomic<uint64_t> block{0};
    std::atomic<uint32_t> highest{0};  // written by the owner alone
    uint8_t padding[kCacheLine - 2 * sizeof(uint64_t) - sizeof(uint32_t)] = {};
  };
  static constexpr uint32_t kSharedRow = kParties;
  static_assert(sizeof(S_PARTY) == kCacheLine);

  CEffectRegister register_;
  IMemoryAllocator* allocator_ = nullptr;
  CDX9GraphicsDevice* device_ = nullptr;
  S_EFFECT_DL_ENTRY* entries_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t peakDemand_ = 0;
  uint32_t peakOutput_ = 0;
  uint32_t enableWord_ = 0;
  uint32_t frameValue_ = kEffectFrameValueDefault;
  uint32_t frameCount_ = 0;
  uint32_t current_ = 0;
  S_EFFECT_DL_FRAME* frames_ = nullptr;
  S_EFFECT_BLEND_TABLES blendTables_ = kEffectBlendTables;
  // kParties + 1 rows of bucketCount_ heads, each row on lines of its own.
  S_EFFECT_DL_ENTRY** heads_ = nullptr;
  uint32_t rowStride_ = 0;
  S_PARTY* parties_ = nullptr;
  uint32_t bucketCount_ = 0;
  // `claims_` counts the entries handed out, in blocks to the registering threads' parties,
  // one at a time to the threads beyond them.
  float depthScale_ = 0.0f;
  uint32_t blockEntries_ = 1;
  // Read by every registration, written when the list fills and by Begin.
  std::atomic<bool> full_{false};
  // Whether FlushProcessWriteBuffers works here; else the owners' hot path fences fully.
  bool flushes_ = false;
  // The counters every registration writes sit on cache lines of their own, apart from the
  // fields every registration reads.
  uint8_t beforeCounters_[kCacheLine] = {};
  std::atomic<uint32_t> claims_{0};
  uint8_t betweenCounters_[kCacheLine - sizeof(std::atomic<uint32_t>)] = {};
  // The list's farthest bucket once it is full; the shared row's before.
  std::atomic<uint32_t> highest_{0};
  std::atomic<uint32_t> sharedHighest_{0};
  std::atomic<uint32_t> refused_{0};
  uint8_t afterCounters_[kCacheLine - 3 * sizeof(std::atomic<uint32_t>)] = {};
  uint32_t pending_ = 0;
  uint32_t sortKey_ = 0;
  CEffectCameraOBGL camera_;
  mutable plat::os::CriticalSection lock_;
  uint32_t vertexLockFlags_ = 0;
  uint8_t frameBlend_ = 1;
  uint32_t vertexCapacity_ = 0;
  CDX9VertexStream* stream_ = nullptr;
  const CEffectMeshFile* meshes_ = nullptr;
  S_EFFECT_DL_ENTRY* chain_ = nullptr;
  uint32_t framesBuilt_ = 0;
  uint32_t framesDrawn_ = 0;
};

}  // namespace obgl
