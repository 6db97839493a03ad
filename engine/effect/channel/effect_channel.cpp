/*
 * Particle work is split here between one submitting thread and one worker, joined by a bounded
 * ring under a single lock. The submitter opens a batch, steps the front half of the particles and
 * queues entries; the worker pops them in order, runs the back half and submits to the batch's
 * display list through the channel's register object. An entry with no flags ends a batch. A count
 * of pending batches, kept under the same lock, tells the worker when to sleep on its event and
 * tells idle waiters when all is done.
 */
#include "engine/effect/channel/effect_channel.h"

#include <chrono>
#include <condition_variable>
#include <new>

#include "engine/core/debug_log.h"
#include "engine/core/simple_thread.h"
#include "engine/core/system.h"
#include "engine/effect/effect_display_list.h"
#include "engine/effect/effect_duplicator.h"
#include "engine/effect/effect_object.h"
#include "engine/effect/effect_system.h"
#include "engine/effect/particle/particle_effect.h"
#include "platform/os/thread.h"

namespace obgl {

namespace {

constexpr int kChannelWaitLogKind = 8;
constexpr size_t kChannelStackBytes = 16384;
std::atomic<int32_t> g_effectWorkCounter{0};
std::atomic<uint32_t> g_channelWaitReports{0};
std::atomic<uint32_t> g_channelWaitLooks{0};

class CChannelQueueGuard {
 public:
  explicit CChannelQueueGuard(plat::os::CriticalSection& lock) : lock_(lock) { lock_.Enter(); }
  ~CChannelQueueGuard() { lock_.Leave(); }
  CChannelQueueGuard(const CChannelQueueGuard&) = delete;
  CChannelQueueGuard& operator=(const CChannelQueueGuard&) = delete;

 private:
  plat::os::CriticalSection& lock_;
};

// The queue lock as a lockable for the channel's condition variables.
class CChannelQueueLockable {
 public:
  // Does not take the lock: the waiter holds it already, and the condition variable gives it back
  // and retakes it through unlock and lock.
  explicit CChannelQueueLockable(plat::os::CriticalSection& lock) : lock_(lock) {}
  void lock() { lock_.Enter(); }
  void unlock() { lock_.Leave(); }

 private:
  plat::os::CriticalSection& lock_;
};

// A channel's wait, called with the queue lock held: the first looks at the channel yield
// (the other side mostly ends the wait within moments), later ones sleep on the condition the
// other side notifies for a sleeping waiter. The sleeps are measured in real time, never on
// the process clock, whose test clock a sleeping worker must not move. In debug builds a wait
// past the report time is logged once per wait (a sleep ends at that time).
class CChannelWait {
 public:
  CChannelWait(const char* what, uint32_t reportMs) : what_(what), reportMs_(reportMs) {}
  // Whether the next look sleeps: the waiter says so under the queue lock before it looks.
  bool Sleeps() const { return looks_ >= CEffectChannel::kWaitLooksBeforeSleep; }
  // The lock is held on entry and again on return, but is let go in between. The state may have
  // changed or the wake may be spurious, so callers test their condition again in a loop.
  void Look(plat::os::CriticalSection& lock, std::condition_variable_any& condition) {
    if (Sleeps()) {
      CChannelQueueLockable lockable(lock);
#ifndef NDEBUG
      if (!reported_) {
        condition.wait_until(lockable, start_ + std::chrono::milliseconds(reportMs_));
      } else {
        // After the report the deadline lies in the past, and wait_until would return at once each
        // time and spin. The plain wait sleeps until it is notified.
        condition.wait(lockable);
      }
#else
      condition.wait(lockable);
#endif
    } else {
      lock.Leave();
      plat::os::Sleep(0);
      lock.Enter();
    }
    // Counted after the look, so looks 1 to 16 yield and the 17th is the first to sleep.
    ++looks_;
    g_channelWaitLooks.fetch_add(1, std::memory_order_relaxed);
#ifndef NDEBUG
    if (!reported_ && Clock::now() - start_ >= std::chrono::milliseconds(reportMs_)) {
      reported_ = true;
      g_channelWaitReports.fetch_add(1, std::memory_order_relaxed);
      DebugLogPrint(kChannelWaitLogKind, false, __FILE__, __LINE__, __func__,
                    "effect channel waited %u ms for %s", reportMs_, what_);
    }
#endif
  }

 private:
  using Clock = std::chrono::steady_clock;
  [[maybe_unused]] const char* what_;
  [[maybe_unused]] uint32_t reportMs_;
  [[maybe_unused]] Clock::time_point start_ = Clock::now();
  [[maybe_unused]] bool reported_ = false;
  uint32_t looks_ = 0;
};

// Gives null for a null effect as well as for another kind, so callers need one test before they
// use particle methods.
CParticleEffect* ParticleEffectOf(CEffect* effect) {
  return effect != nullptr && effect->Kind() == kEffectKindParticle
             ? static_cast<CParticleEffect*>(effect)
             : nullptr;
}

}  // namespace

int32_t EffectWorkCounter() { return g_effectWorkCounter.load(std::memory_order_acquire); }

void CEffectChannel::CEffectRegister::Register(S_EFFECT_DRAW_CMD* command, float depth, uint32_t) {
  // Runs on the worker inside an effect's Submit, so the sort key is the one RunEntry stored just
  // before. The key travels as int32_t and the cast back keeps its bits: 3000000000 is carried as
  // -1294967296 and arrives as 3000000000. Without a list the command is dropped.
  if (channel_->list_ != nullptr)
    channel_->list_->Register(command, depth, static_cast<uint32_t>(channel_->passValue_));
}

CEffectChannel* CEffectChannel::Create(IMemoryAllocator* allocator, CEffectSystem* owner,
                                       const S_EFFECT_CHANNEL_DESC& desc) {
  CDX9System* system = CDX9System::Get();
  if (allocator == nullptr && system != nullptr) allocator = system->GetDefaultAllocator();
  // A capacity of 0 must be refused, because PushEntry takes the ring position modulo the
  // capacity.
  if (allocator == nullptr || owner == nullptr || desc.capacity == 0 || system == nullptr)
    return nullptr;
  // One allocation holds the channel, then the entries, then the object pointers. The channel's
  // size is rounded up to 16, for example 500 to 512. At 256 entries the ring takes 4096 bytes, so
  // the pointers begin at a multiple of 16 too.
  const size_t entriesAt = (sizeof(CEffectChannel) + 15) & ~size_t(15);
  const size_t objectsAt = entriesAt + desc.capacity * sizeof(S_EFFECT_CHANNEL_ENTRY);
  const size_t total = objectsAt + desc.capacity * sizeof(void*);
  auto* block =
      static_cast<uint8_t*>(allocator->AllocateAlignedZeroed(total, 16, kEffectChannelTag));
  if (block == nullptr) return nullptr;
  auto* channel = new (block) CEffectChannel();
  channel->SetRefCount(1);
  channel->register_.channel_ = channel;
  channel->allocator_ = allocator;
  channel->owner_ = owner;
  // This reference keeps the owner alive as long as the channel; Destroy gives it back.
  owner->AddRef();
  channel->runtime_ = ElementRuntime();
  channel->capacity_ = desc.capacity;
  channel->entries_ = new (block + entriesAt) S_EFFECT_CHANNEL_ENTRY[desc.capacity];
  channel->objects_ = new (block + objectsAt) void*[desc.capacity]();
  channel->event_ = plat::os::CreateEvent(false, false);
  if (channel->event_ != nullptr) {
    channel->worker_ =
        system->CreateThread(&CEffectChannel::WorkerProcedure, channel, kChannelStackBytes,
                             desc.priorityIndex, desc.spare, nullptr);
  }
  // Also reached when the event could not be made, since no thread is tried then. Destroy copes
  // with either one being null.
  if (channel->worker_ == nullptr) {
    channel->Release();
    return nullptr;
  }
  channel->worker_->Start();
  return channel;
}

void CEffectChannel::Destroy() {
  if (worker_ != nullptr) {
    // The stop flag is set before both signals, so a worker woken by either one finds it. The
    // event reaches a worker between batches, the condition one that sleeps for an entry inside a
    // batch.
    stop_.store(1, std::memory_order_release);
    plat::os::SetEvent(event_);
    {
      // A worker inside a batch looks at the stop flag under the lock before it sleeps.
      CChannelQueueGuard guard(queueLock_);
      entryQueued_.notify_one();
    }
    // The worker uses the ring, the lock and the event until it returns, so nothing may be torn
    // down before this.
    worker_->WaitForExit();
    worker_->Release();
    worker_ = nullptr;
  }
  if (event_ != nullptr) plat::os::CloseHandle(event_);
  // Both pointers are copied out because the destructor ends the members, while the owner's
  // reference and the memory are given back after it. The channel lies at the start of its block,
  // so freeing this frees the ring as well.
  CEffectSystem* owner = owner_;
  IMemoryAllocator* allocator = allocator_;
  this->~CEffectChannel();
  if (owner != nullptr) owner->Release();
  allocator->Free(this);
}

// ---- producer

bool CEffectChannel::Wake() {
  if (signalled_ == 0) {
    signalled_ = 1;
    CChannelQueueGuard guard(queueLock_);
    ++pending_;
    plat::os::SetEvent(event_);
  }
  return true;
}

void CEffectChannel::BeginBatch(CDX9EffectDisplayList* list) {
  producerList_ = list;
  S_EFFECT_CHANNEL_ENTRY start;
  start.flags = kChannelBatchStart;
  // The start entry goes in before the signal, so a woken worker finds it. If the ring is full
  // here, it holds entries of earlier batches that were already signalled, and the worker makes
  // room.
  PushEntry(start, list);
  signalled_ = 1;
  CChannelQueueGuard guard(queueLock_);
  ++pending_;
  plat::os::SetEvent(event_);
}

void CEffectChannel::PushWaking(const S_EFFECT_CHANNEL_ENTRY& entry, void* object) {
  if (signalled_ == 0 && Queued() == capacity_) Wake();
  PushEntry(entry, object);
}

void CEffectChannel::Push(const S_EFFECT_CHANNEL_ENTRY& entry, void* object) {
  PushWaking(entry, object);
}

void CEffectChannel::EndBatch() {
  Wake();
  // RunWorker takes flags of 0 as the end of the batch. An entry queued inside a batch must
  // therefore have at least one flag set, or the batch would end at it.
  PushEntry(S_EFFECT_CHANNEL_ENTRY{}, nullptr);
  producerList_ = nullptr;
}

int32_t CEffectChannel::PassValueOf(const CEffectObject* object) const {
  return producerList_ != nullptr && object != nullptr
             ? static_cast<int32_t>(producerList_->SortKeyOf(object))
             : 0;
}

void CEffectChannel::PushSubmitObject(CEffectObject* object) {
  PushWaking({0, PassValueOf(object), 0.0f, kChannelCommand,
              static_cast<uint16_t>(ChannelCommand::SubmitObject)},
             object);
}

void CEffectChannel::PushSubmitList(CEffectObject* first) {
  // No sort key is sent: the worker walks the links and looks up each object's key when it runs
  // the entry. The list's links must stay unchanged until then.
  PushWaking({0, 0, 0.0f, kChannelCommand, static_cast<uint16_t>(ChannelCommand::SubmitList)},
             first);
}

void CEffectChannel::PushSubmitSecondary(CEffectObject* object) {
  PushWaking({0, PassValueOf(object), 0.0f, kChannelCommand,
              static_cast<uint16_t>(ChannelCommand::SubmitSecondary)},
             object);
}

void CEffectChannel::PushSubmitBlock(CParticleEffect* block, int32_t passValue) {
  PushWaking(
      {0, passValue, 0.0f, kChannelCommand, static_cast<uint16_t>(ChannelCommand::SubmitBlock)},
      block);
}

void CEffectChannel::PushRegister(CEffect* effect, float depth, int32_t context) {
  PushWaking(
      {0, context, depth, kChannelCommand, static_cast<uint16_t>(ChannelCommand::RegisterEffect)},
      effect);
}

void CEffectChannel::PushSubmitDuplicator(CEffectDuplicator* duplicator) {
  if (duplicator == nullptr) return;
  PushWaking({0, 0, 0.0f, kChannelCommand, static_cast<uint16_t>(ChannelCommand::SubmitDuplicator)},
             duplicator);
}

// The mode bits are the entry flags themselves: mode 3 is kChannelStepBack plus kChannelCommand,
// mode 4 is kChannelCatchUp. The mode is therefore copied into the entries, with bits taken away
// or added for a container or block.
void CEffectChannel::UpdateEffectObject(CEffectObject* object, float dt, uint32_t mode) {
  if (object == nullptr) return;
  bool allStarted = true;
  for (uint32_t i = 0; i < object->ContainerCount(); ++i) {
    CEffectContainer& slot = object->Container(i);
    if (slot.IsActive()) slot.AdvanceTime(dt);
    allStarted = allStarted && slot.IsActive() && slot.IsStarted();
  }
  uint32_t slotMode = mode;
  // If a container is inactive or not started, the blocks are queued for stepping only and one
  // entry submits the whole object. With mode 3 a counted block then carries flags 33 (1 + 32);
  // with every container started it carries 35 and submits itself. An object without containers
  // counts as all started and queues nothing.
  const bool submitWhole = (mode & kChannelCommand) != 0 && !allStarted;
  if (submitWhole) slotMode &= ~uint32_t(kChannelCommand);
  const int32_t pass = PassValueOf(object);
  const bool catchUp = (mode & kChannelCatchUp) != 0;
  for (uint32_t i = 0; i < object->ContainerCount(); ++i) {
    CEffectContainer& slot = object->Container(i);
    if (!slot.IsActive() || !slot.IsStarted()) continue;
    uint32_t flags = slotMode;
    if ((slot.SubmitMode() & kContainerSubmitEnabled) == 0) flags &= ~uint32_t(kChannelCommand);
    for (uint32_t e = 0; e < slot.EffectCount(); ++e) {
      CParticleEffect* block = ParticleEffectOf(slot.Effect(e));
      if (block == nullptr) continue;
      // A catch-up passes no time to the front half; the worker runs the pending fixed steps in
      // RunEntry.
      block->StepFront(catchUp ? 0.0f : dt);
      if ((flags & (kChannelStepBack | kChannelCatchUp)) != 0 && block->ElementCount() > 0) {
        // Raised before the entry is queued. Otherwise the worker could run the step and lower the
        // counter first, taking it below its true value.
        g_effectWorkCounter.fetch_add(1, std::memory_order_acq_rel);
        flags |= kChannelCounted;
      } else {
        // The flags carry over from one effect of the container to the next. A bit left from the
        // previous block would make the worker lower the counter for a block that never raised it.
        flags &= ~uint32_t(kChannelCounted);
      }
      PushWaking({0, pass, dt, static_cast<uint16_t>(flags),
                  static_cast<uint16_t>(ChannelCommand::SubmitBlock)},
                 block);
    }
  }
  // Queued after the blocks, so the ring's order makes the worker finish their back steps before
  // it submits the object.
  if (submitWhole) {
    PushWaking(
        {0, pass, 0.0f, kChannelCommand, static_cast<uint16_t>(ChannelCommand::SubmitObject)},
        object);
  }
}

void CEffectChannel::UpdateEffectList(CEffectObject** first, CEffectObject** last, float dt,
                                      uint32_t mode) {
  for (CEffectObject* object = *first; object != nullptr;) {
    // Read first, because the object may be unlinked and released below.
    CEffectObject* next = object->Next();
    // Without the flag an object stays, even when its containers have finished. With the flag and
    // no containers it is removed at once.
    bool done = (object->Flags() & kEffectObjectBit4) != 0;
    for (uint32_t i = 0; done && i < object->ContainerCount(); ++i)
      done = object->Container(i).IsFinished();
    if (done) {
      RemoveAndReleaseEffect(first, last, object);
    } else {
      UpdateEffectObject(object, dt, mode);
    }
    object = next;
  }
}

void CEffectChannel::RemoveEffect(CEffectObject** first, CEffectObject** last,
                                  CEffectObject* object) {
  if (object == nullptr) return;
  // The ends of the list are moved while the object's links are still intact. Removing the only
  // object leaves both ends null.
  if (*first == object) *first = object->Next();
  if (*last == object) *last = object->Previous();
  object->Unlink();
}

void CEffectChannel::RemoveAndReleaseEffect(CEffectObject** first, CEffectObject** last,
                                            CEffectObject* object) {
  if (object == nullptr) return;
  RemoveEffect(first, last, object);
  object->Release();
}

uint32_t CEffectChannel::Queued() const {
  CChannelQueueGuard guard(queueLock_);
  return count_;
}

int32_t CEffectChannel::PendingBatches() const {
  CChannelQueueGuard guard(queueLock_);
  return pending_;
}

void CEffectChannel::WaitIdle() const {
  CChannelWait wait("its worker to finish", waitReportMs_);
  queueLock_.Enter();
  // An open batch counts as pending until its end entry has run, so the submitting thread must
  // call EndBatch before it waits here. One thread at a time may wait, since the worker wakes a
  // single sleeper and clears the one flag.
  while (pending_ != 0) {
    idleWaiting_ = wait.Sleeps();
    wait.Look(queueLock_, idleReached_);
  }
  idleWaiting_ = false;
  queueLock_.Leave();
}

bool CEffectChannel::ReportsWaits() {
#ifndef NDEBUG
  return true;
#else
  return false;
#endif
}

uint32_t CEffectChannel::WaitReports() {
  return g_channelWaitReports.load(std::memory_order_relaxed);
}

uint32_t CEffectChannel::WaitLooks() { return g_channelWaitLooks.load(std::memory_order_relaxed); }

// ---- the ring

void CEffectChannel::PushEntry(const S_EFFECT_CHANNEL_ENTRY& entry, void* object) {
  CChannelWait wait("room in its ring", waitReportMs_);
  queueLock_.Enter();
  while (count_ == capacity_) {
    // The flag is set under the lock before the look, so a pop that comes later sees it and
    // notifies. During the yields it is false and the worker spares the call.
    producerWaiting_ = wait.Sleeps();
    wait.Look(queueLock_, roomFreed_);
  }
  producerWaiting_ = false;
  // The first free position lies count_ places after the head, wrapped round: with capacity 256,
  // head 250 and 10 queued it is 260 % 256 = 4.
  const uint32_t at = (head_ + count_) % capacity_;
  entries_[at] = entry;
  entries_[at].slot = at;
  // Just the pointer is kept and no reference is taken, so the object must live until the worker
  // has run the entry.
  objects_[at] = object;
  ++count_;
  // Read and cleared under the lock, so further pushes do not notify again for the same sleep.
  // Notifying after the lock is left spares the woken worker from blocking on it.
  const bool wakeWorker = workerWaiting_;
  workerWaiting_ = false;
  queueLock_.Leave();
  if (wakeWorker) entryQueued_.notify_one();
}

S_EFFECT_CHANNEL_ENTRY CEffectChannel::PopEntry(void** object) {
  CChannelWait wait("an entry", waitReportMs_);
  queueLock_.Enter();
  while (count_ == 0) {
    // A channel torn down inside a batch ends the batch.
    if (stop_.load(std::memory_order_acquire) != 0) {
      queueLock_.Leave();
      *object = nullptr;
      return S_EFFECT_CHANNEL_ENTRY{};
    }
    workerWaiting_ = wait.Sleeps();
    wait.Look(queueLock_, entryQueued_);
  }
  workerWaiting_ = false;
  // Entry and pointer are copied out under the lock, because the producer may overwrite the
  // position as soon as count_ drops.
  const S_EFFECT_CHANNEL_ENTRY entry = entries_[head_];
  *object = objects_[head_];
  head_ = head_ + 1 == capacity_ ? 0 : head_ + 1;
  --count_;
  const bool wakeProducer = producerWaiting_;
  producerWaiting_ = false;
  queueLock_.Leave();
  if (wakeProducer) roomFreed_.notify_one();
  return entry;
}

// ---- the worker

int32_t CEffectChannel::WorkerProcedure(CDX9SimpleThread*, void* argument) {
  static_cast<CEffectChannel*>(argument)->RunWorker();
  return 0;
}

void CEffectChannel::RunWorker() {
  CElementRuntimeScope runtime(runtime_);
  plat::os::WaitForSingleObject(event_, plat::os::INFINITE);
  while (stop_.load(std::memory_order_acquire) == 0) {
    void* object = nullptr;
    const S_EFFECT_CHANNEL_ENTRY start = PopEntry(&object);
    // A first entry without the start flag is run as a command itself, with no list to register
    // with. A first entry without flags is an empty batch, which still counts as run.
    list_ = (start.flags & kChannelBatchStart) != 0 ? static_cast<CDX9EffectDisplayList*>(object)
                                                    : nullptr;
    if (start.flags != 0 && (start.flags & kChannelBatchStart) == 0) RunEntry(start, object);
    if (start.flags != 0) {
      for (;;) {
        const S_EFFECT_CHANNEL_ENTRY entry = PopEntry(&object);
        if (entry.flags == 0) break;
        RunEntry(entry, object);
      }
    }
    // The list is ended on the worker, after the batch's last entry. It is complete for the
    // submitting thread once WaitIdle returns.
    if (list_ != nullptr) list_->End(nullptr);
    list_ = nullptr;
    // Raised before pending_ falls, so a thread returning from WaitIdle already sees the batch
    // counted.
    batchesRun_.fetch_add(1, std::memory_order_acq_rel);
    queueLock_.Enter();
    if (--pending_ <= 0) {
      pending_ = 0;
      const bool wakeIdle = idleWaiting_;
      idleWaiting_ = false;
      queueLock_.Leave();
      if (wakeIdle) idleReached_.notify_one();
      // A batch opened after the lock was left is not missed: its signal stays on the event until
      // this wait takes it.
      plat::os::WaitForSingleObject(event_, plat::os::INFINITE);
    } else {
      // Another batch is pending, so the worker goes on without waiting and clears the signal that
      // batch has set. BeginBatch counts and signals under this same lock, so no signal of an
      // uncounted batch is lost. Left set, it would end the wait after the last batch too early.
      plat::os::ResetEvent(event_);
      queueLock_.Leave();
    }
  }
}

void CEffectChannel::RunEntry(const S_EFFECT_CHANNEL_ENTRY& entry, void* object) {
  const bool stepped = (entry.flags & (kChannelStepBack | kChannelCatchUp)) != 0;
  if ((entry.flags & kChannelCatchUp) != 0) {
    static_cast<CParticleEffect*>(object)->UpdateFixedSteps();
  }
  if ((entry.flags & kChannelStepBack) != 0) {
    static_cast<CParticleEffect*>(object)->StepBack(entry.value, 1);
  }
  if (stepped && (entry.flags & kChannelCounted) != 0) {
    // Lowered only after the step has run, so a block still being stepped counts as unfinished
    // work.
    g_effectWorkCounter.fetch_sub(1, std::memory_order_acq_rel);
  }
  if ((entry.flags & kChannelCommand) == 0) return;
  const void* view = list_ != nullptr ? &list_->Camera() : nullptr;
  switch (static_cast<ChannelCommand>(entry.kind)) {
    case ChannelCommand::SubmitBlock:
      // Must be set before Submit, which calls back into Register, where the value is read as the
      // sort key. The other commands that use the register keep the same order.
      passValue_ = entry.integer;
      static_cast<CParticleEffect*>(object)->Submit(&register_, view);
      break;
    case ChannelCommand::SubmitObject: {
      auto* effect = static_cast<CEffectObject*>(object);
      passValue_ = entry.integer;
      for (uint32_t i = 0; i < effect->ContainerCount(); ++i)
        effect->Container(i).Submit(&register_, view);
      break;
    }
    case ChannelCommand::SubmitList:
      for (auto* effect = static_cast<CEffectObject*>(object); effect != nullptr;
           effect = effect->Next()) {
        // Set anew for each object, so that its commands do not get the key of the one before.
        passValue_ = list_ != nullptr ? static_cast<int32_t>(list_->SortKeyOf(effect)) : 0;
        for (uint32_t i = 0; i < effect->ContainerCount(); ++i)
          effect->Container(i).Submit(&register_, view);
      }
      break;
    case ChannelCommand::SubmitSecondary: {
      auto* effect = static_cast<CEffectObject*>(object);
      passValue_ = entry.integer;
      for (uint32_t i = 0; i < effect->ContainerCount(); ++i)
        effect->Container(i).SubmitAll(&register_, view);
      break;
    }
    case ChannelCommand::RegisterEffect:
      passValue_ = entry.integer;
      static_cast<CEffect*>(object)->Submit(&register_, view);
      break;
    case ChannelCommand::SubmitDuplicator:
      // The wrapped commands carry the duplicator's own sort keys into the list.
      if (list_ != nullptr) static_cast<CEffectDuplicator*>(object)->Submit(list_);
      break;
  }
}

}  // namespace obgl
