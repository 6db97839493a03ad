// The effect channel moves the heavy half of particle work off the submitting thread. Each
// channel owns one worker thread and a bounded ring of 16-byte command entries. The submitting
// thread opens a batch with a display list, runs the front half of every particle step itself,
// queues the back half and the drawing commands and closes the batch; the worker runs the
// entries in order and registers what is visible with the batch's display list. A full ring,
// an empty ring inside a batch and an unfinished batch are waited on with a few yields, then
// slept on: the side that ends the wait notifies the waiter when the waiter sleeps.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/effect/effect_engine.h"
#include "engine/effect/element_runtime.h"
#include "platform/os/critical_section.h"
#include "platform/os/sync.h"

namespace obgl {
class CDX9SimpleThread;
class CEffect;
class CParticleEffect;
}  // namespace obgl

namespace obgl {

class CDX9EffectDisplayList;
class CEffectDuplicator;
class CEffectObject;
class CEffectSystem;

inline constexpr S_ALLOCATION_TAG kEffectChannelTag{12, 0};

// Entry flags.
inline constexpr uint16_t kChannelStepBack = 1u << 0;
inline constexpr uint16_t kChannelCommand = 1u << 1;
inline constexpr uint16_t kChannelCatchUp = 1u << 2;
inline constexpr uint16_t kChannelBatchStart = 1u << 4;
inline constexpr uint16_t kChannelCounted = 1u << 5;

// Command kinds (with kChannelCommand).
enum class ChannelCommand : uint16_t {
  SubmitBlock = 0,      // a particle effect, with the entry's pass value
  SubmitObject = 1,     // every container of an effect object
  SubmitList = 2,       // every object of a linked list of effect objects
  SubmitSecondary = 3,  // every effect of every container, whatever its state
  RegisterEffect = 4,   // one effect, the float its view depth, the integer its context
  // A duplicator culls, sorts and submits its instances into the batch's list on the worker.
  SubmitDuplicator = 5,
};

// Update modes of UpdateEffectObject.
inline constexpr uint32_t kChannelModeStep = 1;
inline constexpr uint32_t kChannelModeStepSubmit = 3;
inline constexpr uint32_t kChannelModeCatchUp = 4;

// One ring entry. The object an entry names is kept beside the ring at the entry's position
// (objects are native pointers, which would not fit the 16 bytes).
struct S_EFFECT_CHANNEL_ENTRY {
  uint32_t slot = 0;  // the ring position, written by PushEntry
  int32_t integer = 0;
  float value = 0.0f;
  uint16_t flags = 0;
  uint16_t kind = 0;
};
static_assert(sizeof(S_EFFECT_CHANNEL_ENTRY) == 16);

struct S_EFFECT_CHANNEL_DESC {
  uint32_t capacity = 256;
  int32_t priorityIndex = 3;
  uint32_t spare = 0;
};

// The map stage's channels: 256 entries, normal priority.
inline constexpr S_EFFECT_CHANNEL_DESC kStageEffectChannelDesc{256, 3, 0};

// Queued particle back steps not yet run by a worker, over every channel.
int32_t EffectWorkCounter();

class CEffectChannel final : public CResource {
 public:
  class CEffectRegister final : public IEffectEngine {
   public:
    // Registers with the channel's current display list and sort key.
    void Register(S_EFFECT_DRAW_CMD* command, float depth, uint32_t reserved) override;

   private:
    friend class CEffectChannel;
    CEffectChannel* channel_ = nullptr;
  };

  // Null without an allocator (null means the engine system's default) or owner, when the
  // allocation fails or the worker thread cannot be made. The worker waits for the first batch
  // and runs with its own copy of the creating thread's element runtime (one per updating
  // thread: the expression registers are the thread's own).
  static CEffectChannel* Create(IMemoryAllocator* allocator, CEffectSystem* owner,
                                const S_EFFECT_CHANNEL_DESC& desc);

  // Producer side: one submitting thread.
  // Opens a batch for the list: the start entry and an unconditional signal of the worker.
  void BeginBatch(CDX9EffectDisplayList* list);
  // Signals the worker unless it has been signalled already; true.
  bool Wake();
  // Wakes first when the ring is full and the worker was not signalled.
  void Push(const S_EFFECT_CHANNEL_ENTRY& entry, void* object);
  // Wake, then the end entry.
  void EndBatch();
  void PushSubmitObject(CEffectObject* object);
  void PushSubmitList(CEffectObject* first);
  void PushSubmitSecondary(CEffectObject* object);
  void PushSubmitBlock(CParticleEffect* block, int32_t passValue);
  void PushRegister(CEffect* effect, float depth, int32_t context);
  // The duplicator is the worker's until the batch has run: its effect objects are stepped
  // in the batch before it, and nothing else may touch it meanwhile.
  void PushSubmitDuplicator(CEffectDuplicator* duplicator);
  // Steps every started container of the object: the front half here, the back half queued
  // (mode 1), plus submission (mode 3); mode 4 queues the blocks' pending catch-up steps.
  void UpdateEffectObject(CEffectObject* object, float dt, uint32_t mode);
  // UpdateEffectObject for every object of the list from *first; objects that are finished
  // and fading out are unlinked and released (*first follows).
  void UpdateEffectList(CEffectObject** first, CEffectObject** last, float dt, uint32_t mode);
  static void RemoveEffect(CEffectObject** first, CEffectObject** last, CEffectObject* object);
  static void RemoveAndReleaseEffect(CEffectObject** first, CEffectObject** last,
                                     CEffectObject* object);

  // Waits until the worker has finished every batch it was given.
  void WaitIdle() const;

  uint32_t Capacity() const { return capacity_; }
  uint32_t Queued() const;
  int32_t PendingBatches() const;
  uint32_t BatchesRun() const { return batchesRun_.load(std::memory_order_acquire); }
  IEffectEngine* Engine() { return &register_; }
  CEffectSystem* Owner() const { return owner_; }
  bool HasWorker() const { return worker_ != nullptr; }

  void Destroy() override;

  static constexpr uint32_t kWaitReportMs = 2000;
  // A wait longer than this is logged once (debug builds only).
  void SetWaitReportMs(uint32_t ms) { waitReportMs_ = ms; }
  // Waits logged so far by every channel (0 in release builds).
  static uint32_t WaitReports();
  // Whether this build logs long waits (debug builds only).
  static bool ReportsWaits();
  // A wait yields this many times, then sleeps until the other side signals it.
  static constexpr uint32_t kWaitLooksBeforeSleep = 16;
  // Looks at the channel by waits, over every channel: a long wait adds the yields and then a
  // few, however long it lasts.
  static uint32_t WaitLooks();

 private:
  CEffectChannel() = default;
  ~CEffectChannel() override = default;
  static int32_t WorkerProcedure(CDX9SimpleThread* thread, void* argument);
  void RunWorker();
  void PushEntry(const S_EFFECT_CHANNEL_ENTRY& entry, void* object);
  S_EFFECT_CHANNEL_ENTRY PopEntry(void** object);
  void RunEntry(const S_EFFECT_CHANNEL_ENTRY& entry, void* object);
  void PushWaking(const S_EFFECT_CHANNEL_ENTRY& entry, void* object);
  // The object's sort key in the list of the batch being queued (0 outside a batch).
  int32_t PassValueOf(const CEffectObject* object) const;

  CEffectRegister register_;
  IMemoryAllocator* allocator_ = nullptr;
  CEffectSystem* owner_ = nullptr;
  CDX9SimpleThread* worker_ = nullptr;
  plat::os::HANDLE event_ = nullptr;
  // The three waits' conditions on the queue lock, each notified only when its waiter's flag
  // (under the lock) says it sleeps: room in the full ring for the producer, an entry for the
  // worker inside a batch, the last pending batch finished for WaitIdle.
  std::condition_variable_any roomFreed_;
  std::condition_variable_any entryQueued_;
  mutable std::condition_variable_any idleReached_;
  bool producerWaiting_ = false;
  bool workerWaiting_ = false;
  mutable bool idleWaiting_ = false;
  std::atomic<int32_t> stop_{0};
  int32_t pending_ = 0;
  // The batch's list: the producer's while it queues, the worker's while it runs.
  CDX9EffectDisplayList* producerList_ = nullptr;
  CDX9EffectDisplayList* list_ = nullptr;
  int32_t passValue_ = 0;
  int32_t signalled_ = 1;
  std::atomic<uint32_t> batchesRun_{0};
  EffectElementRuntime runtime_;
  uint32_t waitReportMs_ = kWaitReportMs;
  // The ring: lock, capacity, head and count, then the entries and their objects, in the
  // same allocation behind the channel.
  mutable plat::os::CriticalSection queueLock_;
  uint32_t capacity_ = 0;
  uint32_t head_ = 0;
  uint32_t count_ = 0;
  S_EFFECT_CHANNEL_ENTRY* entries_ = nullptr;
  void** objects_ = nullptr;
};

}  // namespace obgl
