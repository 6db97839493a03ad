// The shadow channel hands shadow-map work to a worker and back: a frame begins on a mapper
// with a work item, regions are appended, the map is rendered, and the finished work item
// is submitted after its event was waited for. This channel has no worker: it refuses every
// frame, so the stage draws without shadows; its work items are always complete.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/scene/camera.h"
#include "platform/os/sync.h"

namespace obgl {

class CShadowMapper;

struct S_SHADOW_CHANNEL_DESC {
  uint32_t regionCapacity = 100;
  uint32_t workerCount = 1;
  uint32_t queueDepth = 3;
  uint32_t flags = 0;
  uint32_t reserved = 0;
};
inline constexpr S_SHADOW_CHANNEL_DESC kStageShadowChannelDesc{100, 1, 3, 0, 0};

// One piece of shadow work; its event is set while no work is outstanding.
class CShadowWorkItem final : public CResource {
 public:
  void Destroy() override;
  uint32_t Kind() const { return kind_; }
  uint32_t Capacity() const { return capacity_; }
  // Waits without time-out for the event; false when the wait fails.
  bool Wait() const;

 private:
  friend class CShadowMapChannel;
  CShadowWorkItem(IMemoryAllocator* allocator, uint32_t kind, uint32_t capacity,
                  plat::os::HANDLE event)
      : allocator_(allocator), kind_(kind), capacity_(capacity), event_(event) {}
  ~CShadowWorkItem() override;

  IMemoryAllocator* allocator_;
  uint32_t kind_;
  uint32_t capacity_;
  plat::os::HANDLE event_;
};

class CShadowMapChannel final : public CResource {
 public:
  // One reference; null when memory runs out.
  static CShadowMapChannel* Create(const S_SHADOW_CHANNEL_DESC& desc, IMemoryAllocator* allocator);
  void Destroy() override;

  // A work item of the kind and capacity from the channel's allocator; null on failure.
  CShadowWorkItem* CreateWorkItem(uint32_t kind, uint32_t capacity);
  // Refused: false.
  bool BeginFrame(CShadowMapper* mapper, CShadowWorkItem* work);
  // Nothing outside a frame.
  void AppendRegion(const Vector4& boxMin, const Vector4& boxMax);
  // False: no frame to render.
  bool RenderShadowMap(const S_CAMERA& camera, const void* lighting, bool flag);
  // Takes back a work item whose event was waited for; true, nothing was outstanding.
  bool Submit(CShadowMapper* mapper, CShadowWorkItem* work);

  const S_SHADOW_CHANNEL_DESC& Desc() const { return desc_; }
  uint32_t RefusedFrames() const { return refused_; }

 private:
  CShadowMapChannel(const S_SHADOW_CHANNEL_DESC& desc, IMemoryAllocator* allocator)
      : desc_(desc), allocator_(allocator) {}
  ~CShadowMapChannel() override = default;

  S_SHADOW_CHANNEL_DESC desc_;
  IMemoryAllocator* allocator_;
  uint32_t refused_ = 0;
};

}  // namespace obgl
