#include "engine/shadow/shadow_map_channel.h"

#include <new>

#include "engine/shadow/shadow_allocation.h"

namespace obgl {

CShadowWorkItem::~CShadowWorkItem() { plat::os::CloseHandle(event_); }

void CShadowWorkItem::Destroy() {
  IMemoryAllocator* allocator = allocator_;
  this->~CShadowWorkItem();
  allocator->Free(this);
}

bool CShadowWorkItem::Wait() const {
  return plat::os::WaitForSingleObject(event_, plat::os::INFINITE) == plat::os::WAIT_OBJECT_0;
}

CShadowMapChannel* CShadowMapChannel::Create(const S_SHADOW_CHANNEL_DESC& desc,
                                             IMemoryAllocator* allocator) {
  allocator = ShadowAllocatorOrDefault(allocator);
  if (allocator == nullptr) return nullptr;
  void* memory = allocator->AllocateZeroed(sizeof(CShadowMapChannel), kShadowAllocationTag);
  if (memory == nullptr) return nullptr;
  auto* channel = new (memory) CShadowMapChannel(desc, allocator);
  channel->SetRefCount(1);
  return channel;
}

void CShadowMapChannel::Destroy() {
  IMemoryAllocator* allocator = allocator_;
  this->~CShadowMapChannel();
  allocator->Free(this);
}

CShadowWorkItem* CShadowMapChannel::CreateWorkItem(uint32_t kind, uint32_t capacity) {
  // Set from the start: no work is outstanding until a frame is accepted.
  plat::os::HANDLE event = plat::os::CreateEvent(true, true);
  if (event == nullptr) return nullptr;
  void* memory = allocator_->AllocateZeroed(sizeof(CShadowWorkItem), kShadowAllocationTag);
  if (memory == nullptr) {
    plat::os::CloseHandle(event);
    return nullptr;
  }
  auto* work = new (memory) CShadowWorkItem(allocator_, kind, capacity, event);
  work->SetRefCount(1);
  return work;
}

bool CShadowMapChannel::BeginFrame(CShadowMapper*, CShadowWorkItem*) {
  ++refused_;
  return false;
}

void CShadowMapChannel::AppendRegion(const Vector4&, const Vector4&) {}

bool CShadowMapChannel::RenderShadowMap(const S_CAMERA&, const void*, bool) { return false; }

bool CShadowMapChannel::Submit(CShadowMapper*, CShadowWorkItem* work) { return work != nullptr; }

}  // namespace obgl
