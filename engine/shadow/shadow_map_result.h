// The record a shadow map channel's job fills: the receiver and caster boxes the render thread
// adds, the per-view caster lists the worker builds, the kind's snapshot of settings and fitted
// values, and the event the worker signals when the result is ready.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/math/matrix_builders.h"
#include "platform/os/sync.h"

namespace obgl {

inline constexpr S_ALLOCATION_TAG kShadowChannelAllocationTag{12, 0};

// A box given by its corners, optionally placed by a world matrix.
struct S_SHADOW_BOX {
  Vector4 min{};
  Vector4 max{};
  const Matrix44* world = nullptr;
};

// One part of a receiving model: its box in the model's space.
struct S_SHADOW_MODEL_PART {
  Vector4 centre{};
  Vector4 halfExtents{};
};

// The transform that maps the cube [-1, 1]^3 onto the box.
void BuildBoxTransform(Matrix44* out, const S_SHADOW_BOX& box);

class CShadowMapChannelResult final : public CResource {
 public:
  // Arrays for `receiverCapacity` + `casterCapacity` boxes and `views` lists, and a snapshot of
  // `snapshotBytes` (none for 0), in one block of the allocator; null on failure.
  static CShadowMapChannelResult* Create(IMemoryAllocator* allocator, uint32_t receiverCapacity,
                                         uint32_t casterCapacity, uint32_t views,
                                         uint32_t snapshotBytes);
  void Destroy() override;

  // Waits on the done event: true when it was signalled within `milliseconds`.
  bool Wait(plat::os::DWORD milliseconds = plat::os::INFINITE) const;
  void SignalDone() const { plat::os::SetEvent(doneEvent_); }
  // Set by the render thread while a posted job has not been waited for.
  bool IsPending() const { return pending_; }
  void SetPending(bool pending) { pending_ = pending; }

  uint32_t ReceiverCapacity() const { return receiverCapacity_; }
  uint32_t CasterCapacity() const { return casterCapacity_; }
  uint32_t ViewCount() const { return views_; }
  Matrix44* Boxes() { return boxes_; }
  const Matrix44* Boxes() const { return boxes_; }
  uint32_t* ViewCounts() { return viewCounts_; }
  const uint32_t* ViewCounts() const { return viewCounts_; }
  uint32_t* ViewStarts() { return viewStarts_; }
  const uint32_t* ViewStarts() const { return viewStarts_; }
  uint32_t* CasterHandles() { return casterHandles_; }
  // With one view the list is the caster handle array compacted in place.
  uint32_t* Lists() { return lists_; }
  const uint32_t* Lists() const { return lists_; }
  // The handles listed for a view (ViewCounts()[view] of them).
  const uint32_t* List(uint32_t view) const { return lists_ + viewStarts_[view]; }
  void* Snapshot() { return snapshot_; }
  const void* Snapshot() const { return snapshot_; }
  uint32_t SnapshotBytes() const { return snapshotBytes_; }

 private:
  CShadowMapChannelResult() = default;
  ~CShadowMapChannelResult() override;

  IMemoryAllocator* allocator_ = nullptr;
  Matrix44* boxes_ = nullptr;
  uint32_t* viewCounts_ = nullptr;
  uint32_t* viewStarts_ = nullptr;
  uint32_t* casterHandles_ = nullptr;
  uint32_t* lists_ = nullptr;
  void* snapshot_ = nullptr;
  plat::os::HANDLE doneEvent_ = nullptr;
  uint32_t casterCapacity_ = 0;
  uint32_t receiverCapacity_ = 0;
  uint32_t views_ = 0;
  uint32_t snapshotBytes_ = 0;
  bool pending_ = false;
};

}  // namespace obgl
