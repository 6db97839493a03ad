#include "engine/effect/effect_system.h"

#include <chrono>
#include <new>

#include "engine/core/debug_log.h"
#include "platform/os/thread.h"

namespace obgl {
namespace {

// Pool bytes one element of an effect object takes.
constexpr size_t kEffectElementBytes = 256;
constexpr S_ALLOCATION_TAG kEffectObjectTag{38, 0};
constexpr int kEffectStallLogKind = 8;

}  // namespace

// ---- effect objects ---------------------------------------------------------------------

CEffectObject::CEffectObject(CEffectSystem* system, IMemoryAllocator* allocator,
                             const CEffectData* data)
    : system_(system), allocator_(allocator), data_(data) {}

void CEffectObject::StopEmitting() {
  for (CEffectContainer& c : containers_) c.emitting = false;
}

void CEffectObject::Kill() {
  for (CEffectContainer& c : containers_) {
    c.emitting = false;
    c.ended = true;
    c.state &= ~kEffectContainerActive;
  }
  running_ = false;
}

void CEffectObject::Rearm() {
  for (CEffectContainer& c : containers_) {
    c.emitting = true;
    c.ended = false;
    c.state |= kEffectContainerActive;
  }
  running_ = true;
}

void CEffectObject::Rewind() {
  for (CEffectContainer& c : containers_) c.elapsed = c.startTime;
}

void CEffectObject::SetMatrix(const Matrix44& matrix, const void* key) {
  for (CEffectContainer& c : containers_) {
    c.matrix = matrix;
    c.key = key;
  }
}

void CEffectObject::ResetTimers() {
  for (CEffectContainer& c : containers_) c.elapsed = c.startTime = 0.0f;
}

void CEffectObject::Start() {
  for (CEffectContainer& c : containers_) {
    c.state |= kEffectContainerActive | kEffectContainerStarted;
    c.drawable = true;
  }
  running_ = true;
}

void CEffectObject::Step(float seconds) {
  stepped_ += seconds;
  ++steps_;
  for (CEffectContainer& c : containers_) {
    c.elapsed += seconds;
    if (!c.emitting) c.ended = true;
  }
}

bool CEffectObject::IsDone() const {
  if (!running_) return true;
  for (const CEffectContainer& c : containers_)
    if (!c.ended) return false;
  return true;
}

void CEffectObject::Release() {
  CEffectSystem* system = system_;
  IMemoryAllocator* allocator = allocator_;
  system->usedElements_ -= kEffectObjectContainers;
  --system->liveEffects_;
  this->~CEffectObject();
  allocator->Free(this);
}

// ---- display lists ----------------------------------------------------------------------

void CDX9EffectDisplayList::Build() { registered_ = 0; }

bool CDX9EffectDisplayList::Register(CEffectObject* object) {
  if (object == nullptr || registered_ >= size_) return false;
  ++registered_;
  return true;
}

void CDX9EffectDisplayList::HandOverPendingDraw() { pending_ = registered_; }

void CDX9EffectDisplayList::Draw(CSceneContext* passContext) {
  ++draws_;
  lastContext_ = passContext;
}

void CDX9EffectDisplayList::Clear() { registered_ = pending_ = 0; }

// ---- channels ---------------------------------------------------------------------------

CEffectChannel::CEffectChannel(const S_EFFECT_CHANNEL_DESC& desc)
    : ring_(desc.ringEntries > 0 ? desc.ringEntries : 1) {}

void CEffectChannel::Push(const S_EFFECT_CHANNEL_COMMAND& command) {
  using Clock = std::chrono::steady_clock;
  [[maybe_unused]] const Clock::time_point start = Clock::now();
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (count_ < ring_.size()) {
        ring_[(head_ + count_) % ring_.size()] = command;
        ++count_;
        return;
      }
#ifndef NDEBUG
      // A worker that never drains would hang the frame silently; say so once.
      if (!reported_ && Clock::now() - start >= std::chrono::milliseconds(stallReportMs_)) {
        reported_ = true;
        ++stallReports_;
        DebugLogPrint(kEffectStallLogKind, false, __FILE__, __LINE__, __func__,
                      "effect channel ring full for %u ms; is its worker alive?", stallReportMs_);
      }
#endif
    }
    plat::os::Sleep(0);
  }
}

bool CEffectChannel::ReportsStalls() {
#ifndef NDEBUG
  return true;
#else
  return false;
#endif
}

void CEffectChannel::Wake() {
  {
    std::lock_guard lock(mutex_);
    ++pendingJobs_;
  }
  Drain();
}

void CEffectChannel::MarkLayerComplete() {
  Push({EffectCommand::kLayerComplete, 0.0f, nullptr});
  Drain();
}

void CEffectChannel::Drain() {
  std::lock_guard lock(mutex_);
  if (stalled_) return;
  while (count_ > 0) {
    const S_EFFECT_CHANNEL_COMMAND command = ring_[head_];
    head_ = (head_ + 1) % uint32_t(ring_.size());
    --count_;
    if (command.kind == EffectCommand::kStep && command.target != nullptr)
      static_cast<CEffectObject*>(command.target)->Step(command.step);
    if (recording_) history_.push_back(command);
  }
  pendingJobs_ = 0;
}

uint32_t CEffectChannel::Queued() const {
  std::lock_guard lock(mutex_);
  return count_;
}

uint32_t CEffectChannel::PendingJobs() const {
  std::lock_guard lock(mutex_);
  return pendingJobs_;
}

void CEffectChannel::SetStalled(bool stalled) {
  std::lock_guard lock(mutex_);
  stalled_ = stalled;
}

// ---- the system -------------------------------------------------------------------------

CEffectSystem::CEffectSystem(const S_EFFECT_SYSTEM_DESC& desc)
    : elementCapacity_(uint32_t(desc.poolBytes / kEffectElementBytes)) {}

CEffectSystem* CEffectSystem::Create(const S_EFFECT_SYSTEM_DESC& desc) {
  if (desc.poolBytes < kEffectElementBytes) return nullptr;
  return new (std::nothrow) CEffectSystem(desc);
}

void CEffectSystem::Destroy() { delete this; }

CDX9EffectDisplayList* CEffectSystem::CreateDisplayList(uint32_t entries, uint32_t size) {
  return new (std::nothrow) CDX9EffectDisplayList(entries, size);
}

void CEffectSystem::DestroyDisplayList(CDX9EffectDisplayList* list) { delete list; }

CEffectChannel* CEffectSystem::CreateChannel(const S_EFFECT_CHANNEL_DESC& desc) {
  return new (std::nothrow) CEffectChannel(desc);
}

void CEffectSystem::DestroyChannel(CEffectChannel* channel) { delete channel; }

CEffectTextureList* CEffectSystem::LoadTextureList(IInputStream&, bool keepWithDevice) {
  return new (std::nothrow) CEffectTextureList(keepWithDevice);
}

void CEffectSystem::ReleaseTextureList(CEffectTextureList* list) { delete list; }

CEffectMeshContainer* CEffectSystem::LoadMeshContainer(IInputStream&) {
  return new (std::nothrow) CEffectMeshContainer;
}

void CEffectSystem::ReleaseMeshContainer(CEffectMeshContainer* mesh) { delete mesh; }

CEffectData* CEffectSystem::LoadEffectData(IInputStream& stream, const CEffectTextureList*) {
  const uint64_t left = stream.BytesLeft();
  if (left == 0) return nullptr;
  return new (std::nothrow) CEffectData(left == IInputStream::kUnknownLength ? 0 : size_t(left));
}

void CEffectSystem::ReleaseEffectData(CEffectData* data) { delete data; }

CEffectObject* CEffectSystem::CreateEffect(const CEffectData* data, IMemoryAllocator* allocator) {
  if (data == nullptr || allocator == nullptr || refuseCreation_) return nullptr;
  if (usedElements_ + kEffectObjectContainers > elementCapacity_) return nullptr;
  void* memory = allocator->Allocate(sizeof(CEffectObject), kEffectObjectTag);
  if (memory == nullptr) return nullptr;
  usedElements_ += kEffectObjectContainers;
  ++liveEffects_;
  return new (memory) CEffectObject(this, allocator, data);
}

S_EFFECT_DRAW_PACKET* CEffectSystem::PrepareDrawPacket(CDX9EffectDisplayList* list,
                                                       const S_CAMERA& camera, const S_FOG* fog,
                                                       CSceneContext* context) {
  if (list == nullptr) return nullptr;
  list->Build();
  S_EFFECT_DRAW_PACKET& packet = list->Packet();
  packet.camera = camera;
  packet.fog = fog;
  packet.context = context;
  return &packet;
}

void CEffectSystem::ClearDisplayList(CDX9EffectDisplayList* list) {
  if (list != nullptr) list->Clear();
}

}  // namespace obgl
