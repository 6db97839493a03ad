/*
 * Collects draw commands from many threads into depth buckets, turns them into one built frame and
 * passes that frame to the renderer. Create lays the storage out in one block; Begin opens a frame
 * record and resets the buckets, Register fills them, the last End links them into a chain for the
 * builder, and Draw uploads and draws the result. Threads that own a party register without the
 * lock until the entries run out; from then on full_ sends them through it. The state of a frame
 * record keeps building and drawing apart.
 */
#include "engine/effect/effect_display_list.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

#include "engine/core/debug_log.h"
#include "engine/core/system.h"
#include "engine/effect/effect_draw_builder.h"
#include "engine/effect/effect_duplicator.h"
#include "engine/effect/effect_object.h"
#include "engine/effect/fixed_func_effect_renderer.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/scene/scene_context.h"
#include "platform/os/thread.h"

namespace obgl {

float ApproxLog2OfFrexpSplit(float x) {
  int e = 0;
  const float m = std::frexp(x, &e);
  return 2.0f * m + static_cast<float>(e) - 2.0f;
}

}  // namespace obgl

namespace obgl {

// Create places both types at offsets rounded to 16 bytes, so a stricter alignment would not be
// met there.
static_assert(alignof(S_EFFECT_DL_FRAME) <= 16 && alignof(CDX9EffectDisplayList) <= 16);
static_assert(std::atomic<uint32_t>::is_always_lock_free &&
              std::atomic<uint64_t>::is_always_lock_free);

namespace {

constexpr int kDisplayListWaitLogKind = 8;
std::atomic<uint32_t> g_displayListWaitReports{0};

constexpr size_t AlignUp16(size_t n) { return (n + 15) & ~size_t(15); }
// Rounds up to whole 64-byte cache lines: 64 stays 64 and 65 becomes 128.
constexpr size_t AlignUp64(size_t n) { return (n + 63) & ~size_t(63); }

// Packs a block into one word so that both ends are read and replaced together. Entries 5 up to
// but not including 8 give 8 in the high half and 5 in the low half. Adding 1 to the word advances
// next alone: it is done only while next is below end, so it cannot carry into the high half.
constexpr uint64_t BlockWord(uint32_t next, uint32_t end) { return uint64_t{end} << 32 | next; }
constexpr uint32_t BlockNext(uint64_t word) { return static_cast<uint32_t>(word); }
constexpr uint32_t BlockEnd(uint64_t word) { return static_cast<uint32_t>(word >> 32); }

// Spins with Sleep(0) while `busy` holds; in debug builds a wait past the report time is
// logged once.
template <typename Busy>
void SpinWhile(Busy busy, const char* what) {
  using Clock = std::chrono::steady_clock;
  [[maybe_unused]] const Clock::time_point start = Clock::now();
  [[maybe_unused]] bool reported = false;
  while (busy()) {
#ifndef NDEBUG
    if (!reported &&
        Clock::now() - start >= std::chrono::milliseconds(CDX9EffectDisplayList::kWaitReportMs)) {
      reported = true;
      g_displayListWaitReports.fetch_add(1, std::memory_order_relaxed);
      DebugLogPrint(kDisplayListWaitLogKind, false, __FILE__, __LINE__, __func__,
                    "effect display list waited %u ms for %s", CDX9EffectDisplayList::kWaitReportMs,
                    what);
    }
#else
    (void)what;
#endif
    // Gives up the rest of the time slice, so the thread being waited for can run even on the same
    // core.
    plat::os::Sleep(0);
  }
}

class CDisplayListGuard {
 public:
  explicit CDisplayListGuard(plat::os::CriticalSection& lock) : lock_(lock) { lock_.Enter(); }
  ~CDisplayListGuard() { lock_.Leave(); }
  CDisplayListGuard(const CDisplayListGuard&) = delete;
  CDisplayListGuard& operator=(const CDisplayListGuard&) = delete;

 private:
  plat::os::CriticalSection& lock_;
};

}  // namespace

// The third argument is ignored; the key comes from the list, where SubmitEffectObject stores it
// before the containers submit.
void CDX9EffectDisplayList::CEffectRegister::Register(S_EFFECT_DRAW_CMD* command, float depth,
                                                      uint32_t) {
  list_->Register(command, depth, list_->sortKey_);
}

CDX9EffectDisplayList* CDX9EffectDisplayList::Create(CDX9GraphicsDevice* device,
                                                     uint32_t bucketCount, uint32_t capacity,
                                                     uint32_t vertexCapacity, uint32_t frameCount,
                                                     IMemoryAllocator* allocator) {
  if (device == nullptr || bucketCount == 0 || capacity == 0 || vertexCapacity == 0 ||
      frameCount == 0 || allocator == nullptr) {
    return nullptr;
  }
  // The parts follow each other in the block as object, frame records, entries, batches of every
  // frame, bucket heads, parties and vertices of every frame. Each offset is derived from the one
  // before, so a new part has to be worked into this chain and into the total.
  const size_t batchBytes = AlignUp16(size_t(capacity) * sizeof(S_EFFECT_BATCH));
  const size_t vertexBytes = size_t(vertexCapacity) * sizeof(S_EFFECT_VERTEX);
  const size_t objectAt = 0;
  const size_t framesAt = AlignUp16(objectAt + sizeof(CDX9EffectDisplayList));
  const size_t entriesAt = AlignUp16(framesAt + frameCount * sizeof(S_EFFECT_DL_FRAME));
  const size_t batchesAt = AlignUp16(entriesAt + capacity * sizeof(S_EFFECT_DL_ENTRY));
  const size_t bucketsAt = AlignUp64(batchesAt + frameCount * batchBytes);
  // The stride is counted in pointers and rounded to whole cache lines, so threads pushing on
  // different rows do not write to the same line. With 10 buckets and 8-byte pointers, 80 bytes
  // become 128 and the stride is 16.
  const size_t rowStride =
      AlignUp64(bucketCount * sizeof(S_EFFECT_DL_ENTRY*)) / sizeof(S_EFFECT_DL_ENTRY*);
  const size_t partiesAt = bucketsAt + (kParties + 1) * rowStride * sizeof(S_EFFECT_DL_ENTRY*);
  const size_t verticesAt = AlignUp16(partiesAt + kParties * sizeof(S_PARTY));
  const size_t total = verticesAt + frameCount * vertexBytes;
  // The stream's length is passed as an int32_t below, so a larger vertex buffer could not be
  // stated.
  if (vertexBytes > size_t(INT32_MAX)) return nullptr;

  auto* block = static_cast<uint8_t*>(
      allocator->AllocateAlignedZeroed(total, kCacheLine, kEffectDisplayListTag));
  if (block == nullptr) return nullptr;
  CDX9VertexStream* stream =
      device->CreateVertexStream(nullptr, static_cast<int32_t>(vertexBytes), kStreamUsageDynamic);
  if (stream == nullptr) {
    allocator->Free(block);
    return nullptr;
  }
  stream->SetStride(sizeof(S_EFFECT_VERTEX));

  auto* list = new (block + objectAt) CDX9EffectDisplayList();
  list->register_.list_ = list;
  list->SetRefCount(1);
  list->allocator_ = allocator;
  list->device_ = device;
  list->capacity_ = capacity;
  list->frameCount_ = frameCount;
  list->bucketCount_ = bucketCount;
  list->vertexCapacity_ = vertexCapacity;
  list->stream_ = stream;
  // Called once here just to learn whether it works; the result decides which fence
  // RegisterAsOwner uses.
  list->flushes_ = plat::os::FlushProcessWriteBuffers();
  list->entries_ = new (block + entriesAt) S_EFFECT_DL_ENTRY[capacity];
  list->heads_ = new (block + bucketsAt) S_EFFECT_DL_ENTRY*[(kParties + 1) * rowStride]();
  list->rowStride_ = static_cast<uint32_t>(rowStride);
  list->parties_ = new (block + partiesAt) S_PARTY[kParties];
  list->frames_ = new (block + framesAt) S_EFFECT_DL_FRAME[frameCount];
  for (uint32_t i = 0; i < frameCount; ++i) {
    S_EFFECT_DL_FRAME& frame = list->frames_[i];
    frame.stream = stream;
    // The frames share one stream and each holds a reference to it. Frame 0 takes over the
    // reference from creation, so Destroy can release once per frame.
    if (i > 0) stream->AddRef();
    frame.vertices = new (block + verticesAt + i * vertexBytes) S_EFFECT_VERTEX[vertexCapacity];
    frame.vertexCapacity = vertexCapacity;
    frame.batches = new (block + batchesAt + i * batchBytes) S_EFFECT_BATCH[capacity];
    frame.batchCapacity = capacity;
  }
  // Begin steps forward before it uses a frame, so the first Begin opens frame 0.
  list->current_ = frameCount - 1;
  return list;
}

void CDX9EffectDisplayList::SetFrameParameters(uint32_t enableWord, uint32_t value) {
  enableWord_ = enableWord;
  frameValue_ = value;
}

uint32_t CDX9EffectDisplayList::Pending() const {
  CDisplayListGuard guard(lock_);
  return pending_;
}

bool CDX9EffectDisplayList::Begin(uint32_t pendingCount, const S_CAMERA* camera,
                                  const uint32_t* sceneParams, const CSceneContext* context) {
  // Resetting the buckets while a party may still register would lose or corrupt its entries, so
  // the open frame stays as it is.
  if (Pending() != 0) return false;
  SpinWhile([&] { return frames_[current_].state.load() == EffectFrameState::Building; },
            "a frame being built");
  current_ = (current_ + 1) % frameCount_;
  S_EFFECT_DL_FRAME& frame = frames_[current_];
  // A Built frame is accepted as well as a Free one: if nobody drew it, it is overwritten instead
  // of holding up the new frame.
  SpinWhile(
      [&] {
        const EffectFrameState s = frame.state.load();
        return s != EffectFrameState::Free && s != EffectFrameState::Built;
      },
      "a frame being drawn");
  // Set before any field is written, so that Draw, WaitIdle and Clear wait until End stores Built.
  frame.state.store(EffectFrameState::Building);
  frame.capacity = capacity_;
  frame.frontBatches = frame.backBatches = frame.totalBatches = 0;

  const Vector4* light = nullptr;
  if (context != nullptr && context->GetCount(LightKind::Directional) >= 1 &&
      context->GetCapacity(LightKind::Directional) >= 1) {
    light = context->GetLights(LightKind::Directional);
  }
  if (camera != nullptr) {
    frame.camera = *camera;
    FillDrawContext(&frame.context, camera->viewMatrix, light);
  }
  if (sceneParams != nullptr) {
    std::memcpy(frame.sceneParams, sceneParams, sizeof(frame.sceneParams));
  } else {
    frame.sceneParams[kEffectSceneParamPresentWord] = 0;
  }
  frame.frameEnable = enableWord_;
  frame.frameValue = frameValue_;
  frame.textureListCount = 0;
  frame.meshes = meshes_;

  {
    CDisplayListGuard guard(lock_);
    pending_ = pendingCount;
  }
  // The block size and the depth scale are stored only when they change: every registration
  // reads their line.
  const uint32_t share = std::clamp(capacity_ / std::max(pendingCount, 1u), 1u, kMaxBlockEntries);
  // With a capacity of 100 and 8 parties the share is 12; with 8192 and 4 it would be 2048 and is
  // cut to 128. A pending count of 0 is treated as 1.
  if (blockEntries_ != share) blockEntries_ = share;
  if (camera != nullptr) camera_.SetCamera(camera);
  sortKey_ = 0;
  // Without a depth range (no camera, far not beyond near, values not finite) the scale is
  // NaN, which Register refuses.
  const float range = camera != nullptr ? ApproxLog2(camera->farZ / camera->nearZ) : 0.0f;
  const float scale =
      range > 0.0f && std::isfinite(range) ? 1.0f / range : std::numeric_limits<float>::quiet_NaN();
  // Written as a negated equality so that NaN, which is unequal to itself, is stored too.
  if (!(depthScale_ == scale)) depthScale_ = scale;
  // Has to come before the owners are reset below, because RowInUse goes by the owner. A row
  // without an owner took no entries and its heads are still null, so it is skipped.
  for (uint32_t row = 0; row <= kParties; ++row) {
    if (RowInUse(row)) std::fill_n(&Head(row, 0), bucketCount_, nullptr);
  }
  for (uint32_t p = 0; p < kParties; ++p) {
    // These relaxed stores publish nothing by themselves. The caller must order the registering
    // threads after Begin, for example by the hand-over that starts their work.
    parties_[p].owner.store(0, std::memory_order_relaxed);
    parties_[p].block.store(0, std::memory_order_relaxed);
    parties_[p].highest.store(0, std::memory_order_relaxed);
  }
  highest_.store(0, std::memory_order_relaxed);
  sharedHighest_.store(0, std::memory_order_relaxed);
  chain_ = nullptr;
  claims_.store(0, std::memory_order_relaxed);
  full_.store(false, std::memory_order_relaxed);
  refused_.store(0, std::memory_order_relaxed);
  return true;
}

// Keys are the table index plus one, so 0 stays free for no set: the third distinct set of a frame
// gets 3, and asking for it again gives 3 again. The lock keeps two threads from adding the same
// set twice.
uint32_t CDX9EffectDisplayList::TextureListKey(CDX9TexContext* textures) {
  if (textures == nullptr) return 0;
  CDisplayListGuard guard(lock_);
  S_EFFECT_DL_FRAME& frame = frames_[current_];
  for (uint32_t i = 0; i < frame.textureListCount; ++i) {
    if (frame.textureLists[i] == textures) return i + 1;
  }
  if (frame.textureListCount == kEffectFrameTextureLists) return 0;
  frame.textureLists[frame.textureListCount++] = textures;
  return frame.textureListCount;
}

uint32_t CDX9EffectDisplayList::SortKeyOf(const CEffectObject* object) {
  return object != nullptr ? TextureListKey(dynamic_cast<CDX9TexContext*>(object->SharedTextures()))
                           : 0;
}

void CDX9EffectDisplayList::SubmitEffectObject(CEffectObject* object) {
  if (object == nullptr) return;
  // Must be set before the loop, since the containers register through register_, which reads this
  // key back.
  sortKey_ = SortKeyOf(object);
  for (uint32_t i = 0; i < object->ContainerCount(); ++i) {
    object->Container(i).Submit(&register_, &camera_);
  }
}

void CDX9EffectDisplayList::SubmitDuplicator(CEffectDuplicator* duplicator) {
  if (duplicator != nullptr) duplicator->Submit(this);
}

// Takes the claimed entries less those still unused in blocks. Claims can run past the capacity,
// hence the cap: with 100 entries in blocks of 12, nine claims count 108 and are taken as 100; if
// 5 of those are unused, the result is 95.
uint32_t CDX9EffectDisplayList::Accepted() const {
  uint32_t unused = 0;
  for (uint32_t p = 0; p < kParties; ++p) {
    const uint64_t word = parties_[p].block.load(std::memory_order_acquire);
    if (BlockNext(word) < BlockEnd(word)) unused += BlockEnd(word) - BlockNext(word);
  }
  return std::min(claims_.load(std::memory_order_acquire), capacity_) - unused;
}

uint32_t CDX9EffectDisplayList::HighestBucket() const {
  return full_.load(std::memory_order_acquire) ? highest_.load(std::memory_order_acquire)
                                               : RowsHighest();
}

uint32_t CDX9EffectDisplayList::RowsHighest() const {
  uint32_t high = sharedHighest_.load(std::memory_order_acquire);
  for (uint32_t p = 0; p < kParties; ++p)
    high = std::max(high, parties_[p].highest.load(std::memory_order_acquire));
  return high;
}

bool CDX9EffectDisplayList::RowInUse(uint32_t row) const {
  return row == kSharedRow || parties_[row].owner.load(std::memory_order_acquire) != 0;
}

const S_EFFECT_DL_ENTRY* CDX9EffectDisplayList::BucketHead(uint32_t bucket) const {
  if (bucket >= bucketCount_) return nullptr;
  for (uint32_t row = 0; row <= kParties; ++row) {
    if (!RowInUse(row)) continue;
    if (const S_EFFECT_DL_ENTRY* first =
            std::atomic_ref<S_EFFECT_DL_ENTRY*>(Head(row, bucket)).load(std::memory_order_acquire))
      return first;
  }
  return nullptr;
}

// A plain load and store are enough because a row has one pusher at a time. The release store
// comes last, so a thread that acquires the head also sees the entry's command, key, depth and
// link.
void CDX9EffectDisplayList::PushToBucket(uint32_t row, uint32_t bucket, S_EFFECT_DL_ENTRY* entry) {
  std::atomic_ref<S_EFFECT_DL_ENTRY*> head(Head(row, bucket));
  entry->next = head.load(std::memory_order_relaxed);
  head.store(entry, std::memory_order_release);
}

// Searches from the farthest bucket down to b + 1 and takes the most recent entry of the first row
// that has one. Null means that nothing lies farther than b, and the new command then has to give
// way.
S_EFFECT_DL_ENTRY* CDX9EffectDisplayList::EvictFarther(uint32_t b) {
  // Only the lock's holder takes entries off a bucket, so a pop cannot meet its own entry
  // again (no ABA); registrations that still had room may push meanwhile.
  uint32_t high = highest_.load(std::memory_order_acquire);
  for (; high > b; --high) {
    S_EFFECT_DL_ENTRY* entry = nullptr;
    for (uint32_t row = 0; row <= kParties && entry == nullptr; ++row) {
      if (!RowInUse(row)) continue;
      std::atomic_ref<S_EFFECT_DL_ENTRY*> head(Head(row, high));
      entry = head.load(std::memory_order_acquire);
      // A failed exchange reloads entry with the current head, so the loop ends with an entry
      // taken off or with null for an empty row.
      while (entry != nullptr &&
             !head.compare_exchange_weak(entry, entry->next, std::memory_order_acquire,
                                         std::memory_order_acquire)) {}
    }
    if (entry == nullptr) continue;
    if (BucketHead(high) == nullptr) {
      // Down to the nearest non-empty bucket still above b, else b itself; a registration
      // that raised the highest bucket meanwhile keeps its value.
      uint32_t lower = high;
      do {
        --lower;
      } while (lower > b && BucketHead(lower) == nullptr);
      uint32_t expected = high;
      highest_.compare_exchange_strong(expected, lower, std::memory_order_acq_rel);
    }
    return entry;
  }
  return nullptr;
}

// Load and store need no exchange, as the lock's holder is the one writer of either value. Before
// the list is full this serves just the shared row, since owners keep their own highest.
void CDX9EffectDisplayList::RaiseHighest(uint32_t bucket) {
  std::atomic<uint32_t>& high = full_.load(std::memory_order_relaxed) ? highest_ : sharedHighest_;
  if (high.load(std::memory_order_relaxed) < bucket) high.store(bucket, std::memory_order_release);
}

// Probes from threadId % 32 and wraps round: thread 70 starts at party 6. Owners keep their party
// until the next Begin, so a thread finds its own again before it meets a free one.
CDX9EffectDisplayList::S_PARTY* CDX9EffectDisplayList::PartyOf(uint32_t threadId) {
  for (uint32_t i = 0, p = threadId % kParties; i < kParties; ++i, p = (p + 1) % kParties) {
    uint32_t owner = parties_[p].owner.load(std::memory_order_relaxed);
    // If another thread wins the exchange, owner receives that thread's id, the test below fails
    // and the probe moves on.
    if (owner == 0 &&
        parties_[p].owner.compare_exchange_strong(owner, threadId, std::memory_order_relaxed))
      owner = threadId;
    if (owner == threadId) return &parties_[p];
  }
  return nullptr;
}

// Hands out the block's next entry or claims a new block. A claim near the end is cut short: with
// capacity 100 and blocks of 12, a claim at 96 yields entries 96 to 99.
S_EFFECT_DL_ENTRY* CDX9EffectDisplayList::TakeFromBlock(S_PARTY& party) {
  const uint64_t word = party.block.load(std::memory_order_relaxed);
  if (BlockNext(word) < BlockEnd(word)) {
    party.block.store(word + 1, std::memory_order_relaxed);
    return &entries_[BlockNext(word)];
  }
  // Keeps the counter from growing with each failed call once everything is claimed; a few racing
  // threads may still push it past the capacity.
  if (claims_.load(std::memory_order_relaxed) >= capacity_) return nullptr;
  const uint32_t claim = claims_.fetch_add(blockEntries_, std::memory_order_relaxed);
  if (claim >= capacity_) return nullptr;
  const uint32_t end = claim + std::min(blockEntries_, capacity_ - claim);
  party.block.store(BlockWord(claim + 1, end), std::memory_order_relaxed);
  return &entries_[claim];
}

// The busy store, the look at full_ and the work on the block must stay in this order.
// RegisterLocked may touch other parties' blocks just because it has set full_ and then seen every
// busy flag drop.
bool CDX9EffectDisplayList::RegisterAsOwner(S_PARTY& party, uint32_t bucket,
                                            S_EFFECT_DRAW_CMD* command, float d, uint32_t sortKey) {
  party.busy.store(1, std::memory_order_relaxed);
  // Pairs with the flush of the registration that marks the list full: either it sees this
  // party busy, or this load sees the list full.
  if (flushes_) {
    // This stops only the compiler from reordering. The processor's side is covered by the
    // FlushProcessWriteBuffers call of the thread that sets full_.
    std::atomic_signal_fence(std::memory_order_seq_cst);
  } else {
    std::atomic_thread_fence(std::memory_order_seq_cst);
  }
  S_EFFECT_DL_ENTRY* entry = full_.load(std::memory_order_relaxed) ? nullptr : TakeFromBlock(party);
  if (entry != nullptr) {
    if (party.highest.load(std::memory_order_relaxed) < bucket)
      party.highest.store(bucket, std::memory_order_release);
    entry->command = command;
    entry->sortKey = sortKey;
    entry->depth = d;
    PushToBucket(static_cast<uint32_t>(&party - parties_), bucket, entry);
  }
  // The release makes the push and the new highest visible to the thread that waits for 0 here.
  party.busy.store(0, std::memory_order_release);
  return entry != nullptr;
}

// Handles threads without a party, the registration that fills the list and all that follow it. It
// tries for a free entry first, then for one left in another party's block, and evicts last.
void CDX9EffectDisplayList::RegisterLocked(S_PARTY* party, uint32_t b, S_EFFECT_DRAW_CMD* command,
                                           float d, uint32_t sortKey) {
  CDisplayListGuard guard(lock_);
  S_EFFECT_DL_ENTRY* entry = nullptr;
  if (party != nullptr) {
    // full_ is set under this lock alone. If it is still false here, the owner's attempt failed
    // because no entries were left to claim, so this call goes on to mark the list full.
    entry = full_.load(std::memory_order_relaxed) ? TakeFromBlock(*party) : nullptr;
  } else if (claims_.load(std::memory_order_relaxed) < capacity_) {
    const uint32_t claim = claims_.fetch_add(1, std::memory_order_relaxed);
    if (claim < capacity_) entry = &entries_[claim];
  }
  if (entry == nullptr && !full_.load(std::memory_order_relaxed)) {
    // The order matters: full_ is set, then made visible, and then the busy flags are awaited. An
    // owner either sees full_ and turns back or is seen as busy and waited for; with the wait
    // first, one could slip in between.
    full_.store(true, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (flushes_) plat::os::FlushProcessWriteBuffers();
    for (uint32_t p = 0; p < kParties; ++p) {
      SpinWhile([&] { return parties_[p].busy.load(std::memory_order_acquire) != 0; },
                "a registration without the lock");
    }
    // No owner is registering any more, so the rows' values are final and can be merged. From here
    // on RaiseHighest and EvictFarther work on highest_.
    highest_.store(RowsHighest(), std::memory_order_release);
  }
  if (entry == nullptr) entry = TakeUnclaimedEntry();
  if (entry == nullptr) {
    // Counted even if an eviction follows, because one command loses its place either way.
    // Accepted plus refused is therefore the demand that End records.
    refused_.fetch_add(1, std::memory_order_relaxed);
    // Nothing is farther than the new command, so it is dropped. In a tie the entries already held
    // stay.
    if (b >= highest_.load(std::memory_order_acquire)) return;
    entry = EvictFarther(b);
    if (entry == nullptr) return;
  } else {
    RaiseHighest(b);
  }
  entry->command = command;
  entry->sortKey = sortKey;
  entry->depth = d;
  PushToBucket(party != nullptr ? static_cast<uint32_t>(party - parties_) : kSharedRow, b, entry);
}

// Goes through every party's block, not just the caller's, so that no entry stays idle while
// others are evicted. Plain stores will do, since owners no longer touch their blocks without the
// lock.
S_EFFECT_DL_ENTRY* CDX9EffectDisplayList::TakeUnclaimedEntry() {
  for (uint32_t p = 0; p < kParties; ++p) {
    std::atomic<uint64_t>& block = parties_[p].block;
    const uint64_t word = block.load(std::memory_order_relaxed);
    if (BlockNext(word) < BlockEnd(word)) {
      block.store(word + 1, std::memory_order_relaxed);
      return &entries_[BlockNext(word)];
    }
  }
  return nullptr;
}

void CDX9EffectDisplayList::Register(S_EFFECT_DRAW_CMD* command, float depth, uint32_t sortKey) {
  // Maps the depth range onto 0 to 1 in log2 steps. With a scale of 0.1, a depth whose log2 is -5
  // gives 0.5, while depth 1 gives exactly 1 and is refused.
  const float d = depthScale_ * ApproxLog2(depth) + 1.0f;
  // Written so that NaN, which fails every comparison, is refused as well.
  if (!(d >= 0.0f && d < 1.0f)) return;
  // With 64 buckets, d = 0.5 falls in bucket 32. The min covers a d just below 1 whose product
  // rounds up to the bucket count, which would index past the row.
  const uint32_t b =
      std::min(static_cast<uint32_t>(static_cast<float>(bucketCount_) * d), bucketCount_ - 1);
  // A thread's party is mostly the first it probes: that look is made here, inline.
  const uint32_t threadId = plat::os::GetCurrentThreadId();
  S_PARTY* party = &parties_[threadId % kParties];
  if (party->owner.load(std::memory_order_relaxed) != threadId) party = PartyOf(threadId);
  // A false result means that nothing was stored, so the same command can go through the locked
  // path without being registered twice.
  if (party == nullptr || !RegisterAsOwner(*party, b, command, d, sortKey))
    RegisterLocked(party, b, command, d, sortKey);
}

uint32_t CDX9EffectDisplayList::End(CEffectDrawBuilder* builder) {
  {
    CDisplayListGuard guard(lock_);
    // A call with no party pending returns 0 and does not wrap the counter. Every party passes
    // this lock, so the one that reaches zero sees the entries the others registered.
    if (pending_ == 0 || --pending_ != 0) return 0;
  }
  S_EFFECT_DL_ENTRY* chain = nullptr;
  // Points at the link to be written next, at first the chain's start, so an empty frame ends up
  // with a null chain without a special case.
  S_EFFECT_DL_ENTRY** tail = &chain;
  uint32_t rows[kParties + 1];
  uint32_t rowCount = 0;
  for (uint32_t row = 0; row <= kParties; ++row) {
    if (RowInUse(row)) rows[rowCount++] = row;
  }
  // Every bucket: a registration that raced an eviction may sit above the highest one.
  for (uint32_t b = bucketCount_; b-- > 0;) {
    for (uint32_t i = 0; i < rowCount; ++i) {
      // A bucket's row is already linked most recent first: only its last entry's link is
      // written, so the registering threads find their entries' lines unchanged next frame.
      S_EFFECT_DL_ENTRY* e = Head(rows[i], b);
      if (e == nullptr) continue;
      *tail = e;
      while (e->next != nullptr) e = e->next;
      // The row's last link is left open for the next row or bucket to fill. If one row holds A, B
      // and a later row holds C in the same bucket, the chain runs A, B, C.
      tail = &e->next;
    }
  }
  *tail = nullptr;
  chain_ = chain;
  peakDemand_ = std::max(peakDemand_, Accepted() + Refused());

  S_EFFECT_DL_FRAME& frame = frames_[current_];
  CEffectDrawBuilder local;
  CEffectDrawBuilder& used = builder != nullptr ? *builder : local;
  used.SetFrameBlend(frameBlend_ != 0);
  used.Build(chain, &frame, capacity_);
  peakOutput_ = std::max(peakOutput_, frame.vertexDemand);
  ++framesBuilt_;
  // Stored after the builder has finished, as it lets Draw and the next Begin go ahead with this
  // frame.
  frame.state.store(EffectFrameState::Built);
  return frame.vertexDemand;
}

bool CDX9EffectDisplayList::Draw(CDX9FixedFuncEffectRenderer* renderer, IEffectShader* shader,
                                 const CSceneContext* context, CDX9TexContext* extraTexture,
                                 const S_CAMERA* camera, bool opaquePass, bool blendedPass,
                                 uint32_t opaqueFilter) {
  S_EFFECT_DL_FRAME& frame = frames_[current_];
  SpinWhile([&] { return frame.state.load() == EffectFrameState::Building; },
            "a frame being built");
  if (frame.state.load() != EffectFrameState::Built) return false;
  // vertexDemand is what the frame asked for and may exceed what it holds. The stream was created
  // with the size of one frame's vertex array, so this bound also keeps the copy inside
  // frame.vertices.
  const size_t bytes =
      std::min(size_t(frame.vertexDemand) * sizeof(S_EFFECT_VERTEX), size_t(stream_->Length()));
  if (bytes > 0) {
    if (void* target = stream_->Lock(vertexLockFlags_)) {
      std::memcpy(target, frame.vertices, bytes);
      stream_->Unlock();
    }
  }
  frame.state.store(EffectFrameState::Drawing);
  const bool drawn =
      renderer != nullptr && renderer->Draw(frame, shader, context, extraTexture, blendTables_,
                                            camera, opaquePass, blendedPass, opaqueFilter);
  ++framesDrawn_;
  // The frame is given up even if the renderer refused it, so a second Draw without a new build
  // returns false.
  frame.state.store(EffectFrameState::Free);
  return drawn;
}

void CDX9EffectDisplayList::WaitIdle() const {
  SpinWhile([&] { return frames_[current_].state.load() == EffectFrameState::Building; },
            "a frame being built");
}

void CDX9EffectDisplayList::Clear() {
  for (uint32_t i = 0; i < frameCount_; ++i) {
    S_EFFECT_DL_FRAME& frame = frames_[i];
    SpinWhile([&] { return frame.state.load() == EffectFrameState::Building; },
              "a frame being built");
    EffectFrameState built = EffectFrameState::Built;
    // Changes the state only if it is Built, so a frame that is being drawn keeps its state until
    // Draw frees it.
    frame.state.compare_exchange_strong(built, EffectFrameState::Free);
  }
}

uint32_t CDX9EffectDisplayList::WaitReports() {
  return g_displayListWaitReports.load(std::memory_order_relaxed);
}

// Waits for each frame's build to finish, then undoes Create: one stream reference per frame, the
// frame records, the object and finally the block that holds them all.
void CDX9EffectDisplayList::Destroy() {
  CDX9GraphicsDevice* device = CDX9GraphicsDevice::GetDevice();
  for (uint32_t i = 0; i < frameCount_; ++i) {
    S_EFFECT_DL_FRAME& frame = frames_[i];
    SpinWhile([&] { return frame.state.load() == EffectFrameState::Building; },
              "a frame being built");
    if (frame.stream != nullptr) {
      if (device != nullptr) {
        for (uint32_t s = 0; s < 2; ++s) {
          // Takes the stream off the device's first two slots before the reference is dropped, so
          // no slot stays bound to it.
          if (device->GetStreamSource(s, nullptr, nullptr) == frame.stream)
            device->SetStreamSource(s, nullptr, 0, 0);
        }
      }
      frame.vertices = nullptr;
      CDX9VertexStream* stream = frame.stream;
      frame.stream = nullptr;
      stream->Release();
    }
  }
  // Read before the destructor ends the member's life. The object lies at offset 0 of the block,
  // so freeing this frees the entries, heads, batches and vertices with it.
  IMemoryAllocator* allocator = allocator_;
  for (uint32_t i = 0; i < frameCount_; ++i) frames_[i].~S_EFFECT_DL_FRAME();
  this->~CDX9EffectDisplayList();
  allocator->Free(this);
}

}  // namespace obgl
