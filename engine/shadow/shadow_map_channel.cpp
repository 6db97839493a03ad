/*
 * Runs shadow fits on one worker thread per channel, so a caller can post a fit and collect it
 * later. Begin binds a result and copies the mapper's settings into its snapshot; receiver boxes
 * are added next, then caster boxes, and a Kick method posts the job. The worker takes jobs from a
 * locked ring, runs each into its result and signals it. WaitForResult has to succeed before
 * Apply, which copies the snapshot into the mapper without checking that the job is done. Each
 * channel kind brings its own snapshot struct with a matching CopySettings and Apply.
 */
#include "engine/shadow/shadow_map_channel.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "engine/core/debug_log.h"
#include "engine/core/system.h"
#include "engine/shadow/cascade_lsp_shadow_mapper.h"
#include "engine/shadow/cascade_shadow_mapper.h"
#include "engine/shadow/cube_shadow_mapper.h"
#include "engine/shadow/dual_paraboloid_shadow_mapper.h"
#include "engine/shadow/lsp_shadow_mapper.h"
#include "engine/shadow/shadow_allocation.h"
#include "engine/shadow/shadow_mapper.h"
#include "platform/os/thread.h"

namespace obgl {

namespace {

// The kind the engine's other waits on a worker log with.
constexpr int kShadowWaitLogKind = 8;

// Rounds up to a multiple of 16, the alignment the blocks are allocated with, so that each part
// placed after another starts aligned: 20 becomes 32 and 32 stays 32.
constexpr size_t RoundChannelBytes(size_t bytes) { return (bytes + 15u) & ~size_t{15u}; }

// Sleep(0) between looks at the ring; in debug builds the wait gives up (logged once) past the
// report time.
class CShadowQueueWait {
 public:
  explicit CShadowQueueWait(const char* what) : what_(what) {}
  // False when the caller is to give up.
  bool Pause() {
#ifndef NDEBUG
    // The clock started when the object was built, so the limit covers the whole wait and not a
    // single pause. With NDEBUG defined this test is compiled out and Pause returns true every
    // time.
    if (Clock::now() - start_ >= std::chrono::milliseconds(kShadowWorkerReportMs)) {
      DebugLogPrint(kShadowWaitLogKind, false, __FILE__, __LINE__, __func__,
                    "shadow channel waited %u ms for %s", unsigned{kShadowWorkerReportMs}, what_);
      return false;
    }
#endif
    plat::os::Sleep(0);
    return true;
  }

 private:
  using Clock = std::chrono::steady_clock;
  [[maybe_unused]] const char* what_;
  [[maybe_unused]] Clock::time_point start_ = Clock::now();
};

}  // namespace

// Lets callers know whether a wait on the worker can end without the work being done. It follows
// the same NDEBUG switch as CShadowQueueWait::Pause and WaitForResult, and has to change together
// with them.
bool ShadowWorkerWaitsGiveUp() {
#ifndef NDEBUG
  return true;
#else
  return false;
#endif
}

// ---- job queue ----

CShadowJobQueue* CShadowJobQueue::Create(IMemoryAllocator* allocator, uint32_t capacity) {
  CDX9System* system = CDX9System::Get();
  if (allocator == nullptr || system == nullptr || capacity == 0) return nullptr;
  // One block holds the queue object, rounded up to 16 bytes, and the ring entries right behind
  // it, so a single Free returns both.
  const size_t bytes =
      RoundChannelBytes(sizeof(CShadowJobQueue)) + sizeof(S_SHADOW_VIEW) * capacity;
  void* memory = allocator->AllocateAligned(bytes, 16, kShadowChannelAllocationTag);
  if (memory == nullptr) return nullptr;
  auto* queue = new (memory) CShadowJobQueue();
  queue->allocator_ = allocator;
  queue->capacity_ = capacity;
  queue->entries_ = reinterpret_cast<S_SHADOW_VIEW*>(static_cast<uint8_t*>(memory) +
                                                     RoundChannelBytes(sizeof(CShadowJobQueue)));
  // The entries are raw memory until constructed here; Push and TryPop assign to and from them as
  // live objects.
  for (uint32_t i = 0; i < capacity; ++i) new (&queue->entries_[i]) S_SHADOW_VIEW();
  queue->section_ = system->CreateCriticalSection();
  if (queue->section_ == nullptr) {
    // Destroy copes with the missing section, so it can undo a half-built queue.
    queue->Destroy();
    return nullptr;
  }
  return queue;
}

// Nobody may be using the queue any more: the section goes first and no lock is taken. The
// allocator is copied to a local because the member cannot be read once the destructor has run.
void CShadowJobQueue::Destroy() {
  if (section_ != nullptr) section_->Release();
  IMemoryAllocator* allocator = allocator_;
  this->~CShadowJobQueue();
  allocator->Free(this);
}

// Waits while the ring is full. False comes back only when Pause gives up, so with NDEBUG defined
// the call blocks until there is room.
bool CShadowJobQueue::Push(const S_SHADOW_VIEW& job) {
  CShadowQueueWait wait("room in the job queue");
  for (;;) {
    {
      // The lock lives in the inner scope so that it is released before the pause; held across it,
      // it would keep the worker from taking the job that makes room.
      CScopedLock lock(true, section_);
      if (count_ < capacity_) {
        // The next free slot lies count_ places after the oldest job, wrapped round the ring: with
        // capacity 4, head_ 3 and count_ 2 the job goes to slot (3 + 2) % 4 = 1.
        entries_[(head_ + count_) % capacity_] = job;
        ++count_;
        return true;
      }
    }
    if (!wait.Pause()) return false;
  }
}

// Takes the oldest job without waiting, or returns false and leaves *job as it was. The job is
// copied out under the lock because its slot may be refilled as soon as the count drops.
bool CShadowJobQueue::TryPop(S_SHADOW_VIEW* job) {
  CScopedLock lock(true, section_);
  if (count_ == 0) return false;
  *job = entries_[head_];
  head_ = head_ + 1 == capacity_ ? 0 : head_ + 1;
  --count_;
  return true;
}

// Has no time limit in any build: on a queue that stays empty it never returns.
void CShadowJobQueue::Pop(S_SHADOW_VIEW* job) {
  while (!TryPop(job)) plat::os::Sleep(0);
}

// The number can be out of date as soon as the lock is released, so it is a hint and no promise
// that a following Push or TryPop will succeed.
uint32_t CShadowJobQueue::Count() const {
  CScopedLock lock(true, section_);
  return count_;
}

// ---- channel ----

CShadowMapChannel::CShadowMapChannel(IMemoryAllocator* allocator, uint32_t casterCapacity,
                                     uint32_t views, uint32_t snapshotBytes)
    : allocator_(allocator),
      casterCapacity_(casterCapacity),
      views_(views),
      snapshotBytes_(snapshotBytes) {}

// Reserves one block laid out as channel object, caster distances (one float per caster and view),
// worker record, extra bytes. Start walks the same sizes in the same order, so a change here needs
// the same change there. For 100 casters and 4 views the distances take 1600 bytes. The whole
// block is zeroed before anything is constructed in it.
void* CShadowMapChannel::AllocateChannelBlock(IMemoryAllocator* allocator, size_t objectBytes,
                                              const S_SHADOW_CHANNEL_DESC& desc, uint32_t views,
                                              uint32_t extraBytes) {
  const size_t bytes = RoundChannelBytes(objectBytes) +
                       RoundChannelBytes(sizeof(float) * size_t{desc.casterCapacity} * views) +
                       RoundChannelBytes(sizeof(S_SHADOW_WORKER_THREAD)) + extraBytes;
  void* memory = allocator->AllocateAligned(bytes, 16, kShadowChannelAllocationTag);
  if (memory != nullptr) std::memset(memory, 0, bytes);
  return memory;
}

template <class Kind>
Kind* CShadowMapChannel::CreateKind(const S_SHADOW_CHANNEL_DESC& desc, IMemoryAllocator* allocator,
                                    uint32_t extraBytes, void** extra) {
  allocator = ShadowAllocatorOrDefault(allocator);
  if (allocator == nullptr) return nullptr;
  void* memory = AllocateChannelBlock(allocator, sizeof(Kind), desc, Kind::kViews, extraBytes);
  if (memory == nullptr) return nullptr;
  auto* channel = new (memory) Kind(allocator, desc.casterCapacity);
  // The count is set before Start, so that Release on the failure path drops the last reference to
  // the half-started channel.
  channel->SetRefCount(1);
  if (!channel->Start(desc, sizeof(Kind), extraBytes, extra)) {
    channel->Release();
    return nullptr;
  }
  return channel;
}

// Splits the block into its parts, then creates the wake event, the queue and the thread. A false
// return leaves the members made so far in place; Shutdown and Destroy test each one for null and
// clean up from any stage.
bool CShadowMapChannel::Start(const S_SHADOW_CHANNEL_DESC& desc, size_t objectBytes,
                              uint32_t extraBytes, void** extra) {
  auto* bytes = reinterpret_cast<uint8_t*>(this);
  size_t at = RoundChannelBytes(objectBytes);
  distances_ = reinterpret_cast<float*>(bytes + at);
  at += RoundChannelBytes(sizeof(float) * size_t{casterCapacity_} * views_);
  holder_ = new (bytes + at) S_SHADOW_WORKER_THREAD();
  at += RoundChannelBytes(sizeof(S_SHADOW_WORKER_THREAD));
  // The caller's storage is the tail of the block; with no extra bytes asked for it gets null
  // instead of a pointer to the block's end.
  if (extra != nullptr) *extra = extraBytes != 0 ? bytes + at : nullptr;
  holder_->worker = &Worker();
  holder_->channel = this;
  holder_->wake = plat::os::CreateEvent(false, false);
  if (holder_->wake == nullptr) return false;
  queue_ = CShadowJobQueue::Create(allocator_, desc.queueLength);
  if (queue_ == nullptr) return false;
  CDX9System* system = CDX9System::Get();
  if (system == nullptr) return false;
  // A stack size of zero or less selects the default.
  const size_t stack = desc.stackSize > 0 ? size_t(desc.stackSize) : kDefaultShadowThreadStack;
  // The thread is only created here. PostJob starts it with the first job, which leaves the
  // creator time to finish setting up the worker.
  holder_->thread = system->CreateThread(&WorkerLoop, holder_, stack, desc.priorityIndex,
                                         uint32_t(desc.creationFlags), nullptr);
  return holder_->thread != nullptr;
}

int32_t CShadowMapChannel::WorkerLoop(CDX9SimpleThread*, void* argument) {
  auto* holder = static_cast<S_SHADOW_WORKER_THREAD*>(argument);
  CShadowMapChannel& channel = *holder->channel;
  for (;;) {
    // Pairs with the release store in Shutdown. A thread started only to be shut down leaves here
    // without touching the queue.
    if (holder->stop.load(std::memory_order_acquire) != 0) return 0;
    // Every job posted so far is run before the worker sleeps: a Kick made while it was busy
    // left only one wake behind.
    S_SHADOW_VIEW job;
    // Stop is tested before each job, so shutdown waits for the job in hand at most; jobs still
    // queued then are dropped and their results are not signalled.
    while (holder->stop.load(std::memory_order_acquire) == 0 && channel.queue_->TryPop(&job)) {
      // The distances are scratch memory shared by every job of the channel, which works because
      // this one thread runs the jobs one after another.
      RunShadowJob(*holder->worker, job, channel.distances_);
      // Counted before the signal, so a caller that has seen the result done also finds the job in
      // the count.
      channel.completedJobs_.fetch_add(1, std::memory_order_acq_rel);
      if (job.result != nullptr) job.result->SignalDone();
    }
    if (holder->stop.load(std::memory_order_acquire) != 0) return 0;
    // A SetEvent made between the checks above and this wait is not lost: the event stays set and
    // the wait returns at once.
    plat::os::WaitForSingleObject(holder->wake, plat::os::INFINITE);
  }
}

// Stops and joins the worker, then takes its record apart. A second call finds holder_ null and
// does nothing.
void CShadowMapChannel::Shutdown() {
  if (holder_ == nullptr) return;
  if (CDX9SimpleThread* thread = holder_->thread) {
    // Stop is stored before the thread is started or woken, so whichever way the worker comes
    // round it sees the flag.
    holder_->stop.store(1, std::memory_order_release);
    // A thread that never had a job is started now, since WaitForExit needs it to run to its end;
    // it finds stop set and returns. The exchange makes sure that Start is called once between
    // here and PostJob.
    if (holder_->started.exchange(1, std::memory_order_acq_rel) == 0) thread->Start();
    plat::os::SetEvent(holder_->wake);
    thread->WaitForExit();
    thread->Release();
    holder_->thread = nullptr;
  }
  if (holder_->wake != nullptr) plat::os::CloseHandle(holder_->wake);
  // The record lies inside the channel's own block, so it is destroyed by hand and its memory goes
  // with the channel in Destroy.
  holder_->~S_SHADOW_WORKER_THREAD();
  holder_ = nullptr;
}

void CShadowMapChannel::Destroy() {
  // The worker has to be gone first, as it reads the queue and writes the distances and the result
  // that are given up below.
  Shutdown();
  if (queue_ != nullptr) queue_->Destroy();
  queue_ = nullptr;
  if (result_ != nullptr) result_->Release();
  result_ = nullptr;
  IMemoryAllocator* allocator = allocator_;
  this->~CShadowMapChannel();
  allocator->Free(this);
}

// The caster capacity is cut to the channel's own, because the distances hold just that many per
// view: asking for 500 on a channel made for 200 gives 200.
CShadowMapChannelResult* CShadowMapChannel::CreateResult(uint32_t receiverCapacity,
                                                         uint32_t casterCapacity) {
  return CShadowMapChannelResult::Create(allocator_, receiverCapacity,
                                         std::min(casterCapacity, casterCapacity_), views_,
                                         snapshotBytes_);
}

bool CShadowMapChannel::Begin(CShadowMapper* mapper, CShadowMapChannelResult* result) {
  // A result still with the worker must not be rebound: its arrays are being written.
  if (result != nullptr && result->IsPending()) {
    // Polls without blocking. A result that has finished but was not collected is accepted and
    // marked free, as WaitForResult would do; one still being worked on makes Begin fail with the
    // previous binding unchanged.
    if (!result->Wait(0)) return false;
    result->SetPending(false);
  }
  receiverCount_ = 0;
  casterCount_ = 0;
  baseTransform_ = nullptr;
  // The new reference is taken before the old one is dropped, so binding the same result again
  // cannot free it in between.
  if (result != nullptr) result->AddRef();
  if (result_ != nullptr) result_->Release();
  result_ = result;
  if (result == nullptr || mapper == nullptr) return false;
  // The result must have been made for this kind of channel, since its arrays are sized by the
  // view count and its snapshot is cast to the kind's own struct.
  if (result->ViewCount() != views_ || result->SnapshotBytes() != snapshotBytes_) return false;
  return CopySettings(*mapper, result->Snapshot());
}

bool CShadowMapChannel::AddReceiver(const S_SHADOW_BOX& box) {
  // Receivers fill the front of the box array and casters follow directly. With 3 receivers the
  // first caster sits in slot 3, where a fourth receiver would overwrite it, so receivers are
  // refused once a caster has been added.
  if (result_ == nullptr || casterCount_ != 0 || receiverCount_ >= result_->ReceiverCapacity()) {
    ++refusedBoxes_;
    return false;
  }
  BuildBoxTransform(&result_->Boxes()[receiverCount_], box);
  ++receiverCount_;
  return true;
}

// The box goes behind the receivers while the handle is stored by caster index alone: after 3
// receivers, caster 1 has its box in slot 4 and its handle in slot 1.
bool CShadowMapChannel::AddCaster(const S_SHADOW_BOX& box, uint32_t handle) {
  if (result_ == nullptr || casterCount_ >= result_->CasterCapacity()) {
    ++refusedBoxes_;
    return false;
  }
  BuildBoxTransform(&result_->Boxes()[receiverCount_ + casterCount_], box);
  result_->CasterHandles()[casterCount_] = handle;
  ++casterCount_;
  return true;
}

bool CShadowMapChannel::AddReceiverBox(const Vector4& centre, const Vector4& halfExtents) {
  // Without a model's matrix set by AddReceiverModel, the box is taken as already in world space.
  const Matrix44 base = baseTransform_ != nullptr ? *baseTransform_ : IdentityMatrix44();
  Matrix44 m{};
  const float h[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  // Rows 0 to 2 become the half-axes, each base row scaled by one half extent, and row 3 the
  // centre moved by the base. Half extents (2, 1, 3) at centre (5, 0, 0) under a base that only
  // shifts x by 1 give a diagonal of 2, 1, 3 and a centre of (6, 0, 0).
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) m.m[r][c] = base.m[r][c] * h[r];
  }
  for (int c = 0; c < 4; ++c)
    m.m[3][c] =
        centre.x * base.m[0][c] + centre.y * base.m[1][c] + centre.z * base.m[2][c] + base.m[3][c];
  if (result_ == nullptr || casterCount_ != 0 || receiverCount_ >= result_->ReceiverCapacity()) {
    ++refusedBoxes_;
    return false;
  }
  result_->Boxes()[receiverCount_] = m;
  ++receiverCount_;
  return true;
}

bool CShadowMapChannel::AddReceiverModel(const Matrix44& world,
                                         std::span<const S_SHADOW_MODEL_PART> parts) {
  // Keeps a pointer and no copy. It stays in force for later AddReceiverBox calls until the next
  // Begin or Kick clears it, so the matrix has to live that long if such calls follow.
  baseTransform_ = &world;
  bool all = true;
  // The call stands before && all, so one refused part does not stop the others from being tried;
  // the return value tells whether all went in.
  for (const S_SHADOW_MODEL_PART& part : parts)
    all = AddReceiverBox(part.centre, part.halfExtents) && all;
  return all;
}

// Completes the job with the box counts and the bound result, queues it and wakes the worker. A
// result carries one job at a time: while it is pending a further post is refused, so having
// several jobs in flight takes several results.
bool CShadowMapChannel::PostJob(S_SHADOW_VIEW* job) {
  baseTransform_ = nullptr;
  if (result_ == nullptr || result_->IsPending() || holder_ == nullptr ||
      holder_->thread == nullptr)
    return false;
  job->receiverCount = receiverCount_;
  job->casterCount = casterCount_;
  job->result = result_;
  if (!queue_->Push(*job)) return false;
  // Set after the push, so a job the queue would not take leaves the result free for another try.
  result_->SetPending(true);
  if (holder_->started.exchange(1, std::memory_order_acq_rel) == 0) holder_->thread->Start();
  // The wake comes after the push, so the worker it rouses finds the job in the queue.
  plat::os::SetEvent(holder_->wake);
  return true;
}

namespace {

void FillShadowJob(S_SHADOW_VIEW* job, const S_CAMERA& camera, EShadowLightKind kind,
                   const void* light, int32_t sortFlag) {
  job->camera = camera;
  job->camera.eye.w = 1.0f;
  job->camera.target.w = 1.0f;
  job->lightKind = kind;
  job->sortFlag = sortFlag;
  // Only the bytes that belong to this kind of light are copied, and the rest stay zero. A null
  // light gives an all-zero description.
  std::memset(job->lightDescription, 0, kLightDescriptionSize);
  if (light != nullptr) std::memcpy(job->lightDescription, light, LightDescriptionBytes(kind));
}

}  // namespace

bool CShadowMapChannel::KickDirectional(const S_CAMERA& camera, const void* light,
                                        int32_t sortFlag) {
  S_SHADOW_VIEW job;
  FillShadowJob(&job, camera, EShadowLightKind::kDirectional, light, sortFlag);
  // Offset 12 is the fourth float of the vector, its w. Directions get 0, so a matrix's
  // translation does not move them, and positions get 1 in the point and spot versions, whatever
  // the caller had there.
  job.WriteFloat(kLightDirectionOffset + 12, 0.0f);
  return PostJob(&job);
}

bool CShadowMapChannel::KickPoint(const S_CAMERA& camera, const void* light, int32_t sortFlag) {
  S_SHADOW_VIEW job;
  FillShadowJob(&job, camera, EShadowLightKind::kPoint, light, sortFlag);
  job.WriteFloat(kLightPositionOffset + 12, 1.0f);
  return PostJob(&job);
}

bool CShadowMapChannel::KickSpot(const S_CAMERA& camera, const void* light, int32_t sortFlag) {
  S_SHADOW_VIEW job;
  FillShadowJob(&job, camera, EShadowLightKind::kSpot, light, sortFlag);
  job.WriteFloat(kLightPositionOffset + 12, 1.0f);
  job.WriteFloat(kSpotDirectionOffset + 12, 0.0f);
  return PostJob(&job);
}

bool CShadowMapChannel::Kick(const S_SHADOW_VIEW& prepared) {
  S_SHADOW_VIEW job;
  if (!job.CopyForJob(prepared)) return false;
  return PostJob(&job);
}

// Waits for the given result, or for the bound one when null is passed. A result that is not
// pending counts as ready, even if no job was ever posted for it.
bool CShadowMapChannel::WaitForResult(CShadowMapChannelResult* result) {
  if (result == nullptr) result = result_;
  if (result == nullptr) return false;
  if (!result->IsPending()) return true;
#ifndef NDEBUG
  // On a timeout the result stays pending, so a later call can still collect it. The message is
  // logged once per channel, while every timed-out call returns false.
  if (!result->Wait(kShadowWorkerReportMs)) {
    if (!reportedWait_) {
      reportedWait_ = true;
      DebugLogPrint(kShadowWaitLogKind, false, __FILE__, __LINE__, __func__,
                    "shadow worker did not finish within %u ms; frame drawn without shadow",
                    unsigned{kShadowWorkerReportMs});
    }
    return false;
  }
#else
  if (!result->Wait()) return false;
#endif
  result->SetPending(false);
  return true;
}

void CShadowMapChannel::ApplyLight(CShadowMapper& mapper, EShadowLightKind kind,
                                   const uint8_t description[kLightDescriptionSize]) {
  S_SHADOW_VIEW& view = mapper.View();
  view.lightKind = kind;
  std::memset(view.lightDescription, 0, kLightDescriptionSize);
  std::memcpy(view.lightDescription, description, LightDescriptionBytes(kind));
}

// ---- uniform ----

CUniformShadowMapChannel* CUniformShadowMapChannel::Create(const S_SHADOW_CHANNEL_DESC& desc,
                                                           IMemoryAllocator* allocator) {
  return CreateKind<CUniformShadowMapChannel>(desc, allocator, 0, nullptr);
}

// Clears what the last job left in the snapshot before writing the settings. This kind works with
// any mapper, so no cast can fail and the answer is always true.
bool CUniformShadowMapChannel::CopySettings(CShadowMapper& mapper, void* snapshot) {
  auto* out = static_cast<S_UNIFORM_SHADOW_SNAPSHOT*>(snapshot);
  *out = S_UNIFORM_SHADOW_SNAPSHOT{};
  out->spotMinimumNear = mapper.SpotFocus().minimumNear;
  return true;
}

bool CUniformShadowMapChannel::Apply(CShadowMapper* mapper, CShadowMapChannelResult* result) {
  // The size is compared before the cast below, so a result whose snapshot has another size is
  // turned away with the mapper untouched.
  if (mapper == nullptr || result == nullptr || result->Snapshot() == nullptr ||
      result->SnapshotBytes() != sizeof(S_UNIFORM_SHADOW_SNAPSHOT))
    return false;
  const auto& in = *static_cast<const S_UNIFORM_SHADOW_SNAPSHOT*>(result->Snapshot());
  mapper->SetShadowMatrix(in.shadowMatrix);
  mapper->SetLightView(in.lightView);
  mapper->SetLightRecord(in.lightRecord);
  mapper->SetActiveMask(in.activeMask);
  mapper->SetFitted(false);
  ApplyLight(*mapper, in.lightKind, in.lightDescription);
  // The radius handed over is the mapper's own; the snapshot carries none.
  mapper->SetFilterRadius(mapper->GetFilterRadius());
  return true;
}

// ---- light-space perspective ----

CLSPShadowMapChannel* CLSPShadowMapChannel::Create(const S_SHADOW_CHANNEL_DESC& desc,
                                                   IMemoryAllocator* allocator) {
  void* points = nullptr;
  const uint32_t bytes = desc.casterCapacity * kCasterPointsPerCaster * uint32_t(sizeof(Vector4));
  auto* channel = CreateKind<CLSPShadowMapChannel>(desc, allocator, bytes, &points);
  // The caster points live in the tail of the channel's block and are freed with it. They can be
  // handed over after creation because the thread does not start before the first posted job.
  if (channel != nullptr)
    channel->worker_.SetCasterStorage(static_cast<Vector4*>(points), desc.casterCapacity);
  return channel;
}

// Copies the settings together with the values held in the mapper's state, so the worker can go by
// the snapshot while the mapper changes. A mapper of another type is refused before anything is
// written.
bool CLSPShadowMapChannel::CopySettings(CShadowMapper& mapper, void* snapshot) {
  auto* lsp = dynamic_cast<CLSPShadowMapper*>(&mapper);
  if (lsp == nullptr) return false;
  auto* out = static_cast<S_LSP_SHADOW_SNAPSHOT*>(snapshot);
  *out = S_LSP_SHADOW_SNAPSHOT{};
  const S_LSP_SHADOW_SETTING& setting = lsp->Setting();
  out->warpThreshold = setting.warpThreshold;
  out->closedFormThreshold = setting.closedFormThreshold;
  out->mode = setting.mode;
  out->automaticN = setting.automaticN;
  const S_LSP_SHADOW_STATE& state = lsp->State();
  out->centreOffset = state.centreOffset;
  out->minimumN = state.minimumN;
  out->warpDistance = state.warpDistance;
  return true;
}

bool CLSPShadowMapChannel::Apply(CShadowMapper* mapper, CShadowMapChannelResult* result) {
  // dynamic_cast turns a null mapper into null, so this one test covers both null and a mapper of
  // the wrong type.
  if (dynamic_cast<CLSPShadowMapper*>(mapper) == nullptr || result == nullptr ||
      result->Snapshot() == nullptr || result->SnapshotBytes() != sizeof(S_LSP_SHADOW_SNAPSHOT))
    return false;
  const auto& in = *static_cast<const S_LSP_SHADOW_SNAPSHOT*>(result->Snapshot());
  mapper->SetShadowMatrix(in.shadowMatrix);
  mapper->SetLightView(in.secondMatrix);
  // The light record is constant for this kind and is not read from the snapshot.
  const Vector4 record[2] = {{0.0f, 0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
  mapper->SetLightRecord(record);
  mapper->SetActiveMask(in.activeMask);
  ApplyLight(*mapper, in.lightKind, in.lightDescription);
  mapper->SetFilterRadius(mapper->GetFilterRadius());
  mapper->SetFitted(true);
  return true;
}

// ---- cube ----

CCubeShadowMapChannel* CCubeShadowMapChannel::Create(const S_SHADOW_CHANNEL_DESC& desc,
                                                     IMemoryAllocator* allocator) {
  return CreateKind<CCubeShadowMapChannel>(desc, allocator, 0, nullptr);
}

bool CCubeShadowMapChannel::CopySettings(CShadowMapper& mapper, void* snapshot) {
  auto* cube = dynamic_cast<CCubeShadowMapper*>(&mapper);
  if (cube == nullptr) return false;
  auto* out = static_cast<S_CUBE_SHADOW_SNAPSHOT*>(snapshot);
  *out = S_CUBE_SHADOW_SNAPSHOT{};
  out->minimumNear = cube->CubeState().minimumNear;
  return true;
}

bool CCubeShadowMapChannel::Apply(CShadowMapper* mapper, CShadowMapChannelResult* result) {
  auto* cube = dynamic_cast<CCubeShadowMapper*>(mapper);
  if (cube == nullptr || result == nullptr || result->Snapshot() == nullptr ||
      result->SnapshotBytes() != sizeof(S_CUBE_SHADOW_SNAPSHOT))
    return false;
  const auto& in = *static_cast<const S_CUBE_SHADOW_SNAPSHOT*>(result->Snapshot());
  cube->CubeState().casterFaces = in.faceMask;
  cube->SetActiveMask(in.faceMask);
  for (uint32_t face = 0; face < kCubeFaceCount; ++face) {
    // Faces outside the mask keep the matrix they had: a mask of 5 (binary 101) sets faces 0 and 2
    // and leaves the others alone.
    if ((in.faceMask & (1u << face)) != 0) cube->SetFaceMatrix(face, in.faceMatrices[face]);
  }
  cube->SetShadowMatrix(in.shadowMatrix);
  // The snapshot stores the term as eight floats in a row; they are regrouped here into two
  // vectors of four.
  const Vector4 term[2] = {{in.lightTerm[0], in.lightTerm[1], in.lightTerm[2], in.lightTerm[3]},
                           {in.lightTerm[4], in.lightTerm[5], in.lightTerm[6], in.lightTerm[7]}};
  cube->SetLightTerm(term);
  return true;
}

}  // namespace obgl

namespace obgl {

// ---- cascaded orthographic ----

CCascadeShadowMapChannel* CCascadeShadowMapChannel::Create(const S_SHADOW_CHANNEL_DESC& desc,
                                                           IMemoryAllocator* allocator) {
  return CreateKind<CCascadeShadowMapChannel>(desc, allocator, 0, nullptr);
}

bool CCascadeShadowMapChannel::CopySettings(CShadowMapper& mapper, void* snapshot) {
  auto* cascade = dynamic_cast<CCascadeShadowMapper*>(&mapper);
  if (cascade == nullptr) return false;
  auto* out = static_cast<S_CASCADE_SHADOW_SNAPSHOT*>(snapshot);
  *out = S_CASCADE_SHADOW_SNAPSHOT{};
  const S_CASCADE_SHADOW_STATE& state = cascade->CascadeState();
  out->sliceCount = state.sliceCount;
  out->stabilise = cascade->DirectionalFocus().stabilise;
  std::copy(std::begin(state.splits), std::end(state.splits), out->splits);
  return true;
}

bool CCascadeShadowMapChannel::Apply(CShadowMapper* mapper, CShadowMapChannelResult* result) {
  auto* cascade = dynamic_cast<CCascadeShadowMapper*>(mapper);
  if (cascade == nullptr || result == nullptr || result->Snapshot() == nullptr ||
      result->SnapshotBytes() != sizeof(S_CASCADE_SHADOW_SNAPSHOT))
    return false;
  const auto& in = *static_cast<const S_CASCADE_SHADOW_SNAPSHOT*>(result->Snapshot());
  // The count is used as an array index limit, so it is clamped to the number of slices the arrays
  // are made for.
  const uint32_t count = std::min(in.sliceCount, kMaxCascadeShadowSlices);
  for (uint32_t i = 0; i < count; ++i) {
    cascade->SetSliceShadowMatrix(i, in.sliceMatrices[i]);
    cascade->SetSliceLightRecord(i, in.lightRecords[i]);
  }
  cascade->SetSelect(in.select);
  cascade->SetActiveMask(in.activeMask);
  // Called once the new mask and the slice matrices are in the mapper; keep it behind them.
  cascade->UpdateSliceLayout();
  ApplyLight(*cascade, in.lightKind, in.lightDescription);
  cascade->SetFilterRadius(cascade->GetFilterRadius());
  cascade->SetFitted(true);
  return true;
}

}  // namespace obgl

namespace obgl {

// ---- cascaded light-space perspective ----

CCascadeLSPShadowMapChannel* CCascadeLSPShadowMapChannel::Create(const S_SHADOW_CHANNEL_DESC& desc,
                                                                 IMemoryAllocator* allocator) {
  void* points = nullptr;
  // Room is reserved for every caster in every slice, as the same caster may fall into several
  // slices.
  const uint32_t casters = desc.casterCapacity * kMaxCascadeSlices;
  const uint32_t bytes = casters * kCasterPointsPerCaster * uint32_t(sizeof(Vector4));
  auto* channel = CreateKind<CCascadeLSPShadowMapChannel>(desc, allocator, bytes, &points);
  if (channel != nullptr) channel->worker_.SetCasterStorage(static_cast<Vector4*>(points), casters);
  return channel;
}

bool CCascadeLSPShadowMapChannel::CopySettings(CShadowMapper& mapper, void* snapshot) {
  auto* cascade = dynamic_cast<CCascadeLSPShadowMapper*>(&mapper);
  if (cascade == nullptr) return false;
  auto* out = static_cast<S_CASCADE_LSP_SHADOW_SNAPSHOT*>(snapshot);
  *out = S_CASCADE_LSP_SHADOW_SNAPSHOT{};
  const S_CASCADE_LSP_STATE& state = cascade->CascadeState();
  out->sliceCount = state.sliceCount;
  out->warpThreshold = state.settings.warpThreshold;
  out->closedFormThreshold = state.settings.closedFormThreshold;
  out->mode = state.settings.mode;
  out->automaticN = state.settings.automaticN;
  // All slices are copied, not just the first sliceCount, so each entry of the snapshot arrays
  // holds a value from the mapper.
  for (uint32_t i = 0; i < kMaxCascadeSlices; ++i) {
    out->splits[i] = state.splitDistances[i];
    out->centreOffsets[i] = state.slices[i].centreOffset;
    out->minimumN[i] = state.slices[i].minimumN;
    out->warpDistances[i] = state.slices[i].warpDistance;
  }
  return true;
}

bool CCascadeLSPShadowMapChannel::Apply(CShadowMapper* mapper, CShadowMapChannelResult* result) {
  auto* cascade = dynamic_cast<CCascadeLSPShadowMapper*>(mapper);
  if (cascade == nullptr || result == nullptr || result->Snapshot() == nullptr ||
      result->SnapshotBytes() != sizeof(S_CASCADE_LSP_SHADOW_SNAPSHOT))
    return false;
  const auto& in = *static_cast<const S_CASCADE_LSP_SHADOW_SNAPSHOT*>(result->Snapshot());
  // As in the orthographic cascade, the clamp keeps the loop inside the matrix array.
  const uint32_t count = std::min(in.sliceCount, kMaxCascadeSlices);
  for (uint32_t i = 0; i < count; ++i) cascade->SetCascadeMatrix(i, in.sliceMatrices[i]);
  cascade->SetSelectionConstants(in.selectConstants);
  cascade->SetActiveMask(in.activeMask);
  cascade->RelayoutActive();
  ApplyLight(*cascade, in.lightKind, in.lightDescription);
  cascade->SetFilterRadius(cascade->GetFilterRadius());
  cascade->SetFitted(true);
  return true;
}

// ---- dual paraboloid ----

CDualParaboloidShadowMapChannel* CDualParaboloidShadowMapChannel::Create(
    const S_SHADOW_CHANNEL_DESC& desc, IMemoryAllocator* allocator) {
  return CreateKind<CDualParaboloidShadowMapChannel>(desc, allocator, 0, nullptr);
}

bool CDualParaboloidShadowMapChannel::CopySettings(CShadowMapper& mapper, void* snapshot) {
  auto* paraboloid = dynamic_cast<CDualParaboloidShadowMapper*>(&mapper);
  if (paraboloid == nullptr) return false;
  auto* out = static_cast<S_DUAL_PARABOLOID_SHADOW_SNAPSHOT*>(snapshot);
  *out = S_DUAL_PARABOLOID_SHADOW_SNAPSHOT{};
  out->minimumNear = paraboloid->ParaboloidState().minimumNear;
  return true;
}

bool CDualParaboloidShadowMapChannel::Apply(CShadowMapper* mapper,
                                            CShadowMapChannelResult* result) {
  auto* paraboloid = dynamic_cast<CDualParaboloidShadowMapper*>(mapper);
  if (paraboloid == nullptr || result == nullptr || result->Snapshot() == nullptr ||
      result->SnapshotBytes() != sizeof(S_DUAL_PARABOLOID_SHADOW_SNAPSHOT))
    return false;
  const auto& in = *static_cast<const S_DUAL_PARABOLOID_SHADOW_SNAPSHOT*>(result->Snapshot());
  paraboloid->SetActiveMask(in.activeMask);
  paraboloid->SetMasks(in.hemisphereMask, in.casterMask);
  for (uint32_t h = 0; h < kDualParaboloidHemispheres; ++h) {
    // A hemisphere without casters keeps its old matrices: a caster mask of 2 updates hemisphere 1
    // only.
    if ((in.casterMask & (1u << h)) != 0)
      paraboloid->SetHemisphereMatrices(h, in.views[h], in.viewProjections[h]);
  }
  // With no casters at all the shadow matrix and light are left as they were, while the masks set
  // above still tell the mapper that nothing casts.
  if (in.casterMask != 0) {
    paraboloid->SetShadowMatrix(in.shadowMatrix);
    paraboloid->SetParaboloidLight(in.light);
  }
  return true;
}

}  // namespace obgl
