// A shadow map channel moves the fitting of a mapper's light frustum to a thread of its own.
// Each frame the render thread binds a result (Begin), adds the receiver and caster boxes, and
// posts a job that carries a copy of the camera and the light (Kick); the channel's worker fits
// the light to the boxes, lists the casters of every view and signals the result's event; the
// render thread waits on it and applies the fitted values to the mapper (Apply), which then
// renders as usual. There is one channel kind per mapper kind.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "engine/core/critical_section.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/core/simple_thread.h"
#include "engine/shadow/shadow_map_result.h"
#include "engine/shadow/shadow_map_worker.h"
#include "engine/shadow/shadow_view.h"

namespace obgl {

class CShadowMapper;

struct S_SHADOW_CHANNEL_DESC {
  uint32_t casterCapacity = 100;
  uint32_t queueLength = 1;
  int32_t priorityIndex = 3;  // 0 idle .. 3 normal .. 6 time critical
  int32_t creationFlags = 0;
  int32_t stackSize = 0;  // bytes; 0 is the default
};
inline constexpr S_SHADOW_CHANNEL_DESC kStageShadowChannelDesc{100, 1, 3, 0, 0};
inline constexpr size_t kDefaultShadowThreadStack = 2048;

// In debug builds a wait on the worker that passes this long is logged once and given up, so a
// dead worker fails a frame instead of hanging it.
inline constexpr plat::os::DWORD kShadowWorkerReportMs = 2000;
// Whether this build of the engine gives up such waits (debug builds).
bool ShadowWorkerWaitsGiveUp();

// The ring of posted jobs, guarded by a critical section; both ends yield while they cannot go on.
class CShadowJobQueue {
 public:
  // Null when memory or the critical section cannot be made.
  static CShadowJobQueue* Create(IMemoryAllocator* allocator, uint32_t capacity);
  void Destroy();

  // Copies the job in, yielding while the ring is full. False only in debug builds, when the
  // ring stayed full past the report time (logged once).
  bool Push(const S_SHADOW_VIEW& job);
  // Copies the oldest job out, yielding while the ring is empty.
  void Pop(S_SHADOW_VIEW* job);
  // Copies the oldest job out when there is one.
  bool TryPop(S_SHADOW_VIEW* job);
  uint32_t Count() const;
  uint32_t Capacity() const { return capacity_; }

 private:
  CShadowJobQueue() = default;

  CDX9CriticalSection* section_ = nullptr;
  IMemoryAllocator* allocator_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t head_ = 0;
  uint32_t count_ = 0;
  S_SHADOW_VIEW* entries_ = nullptr;
};

class CShadowMapChannel;

// The channel's thread and the flags it is started and stopped by. The wake event is
// auto-reset: one Kick wakes a waiting worker once, and the worker empties the queue before it
// waits again.
struct S_SHADOW_WORKER_THREAD {
  CShadowMapWorkerBase* worker = nullptr;
  CShadowMapChannel* channel = nullptr;
  CDX9SimpleThread* thread = nullptr;
  std::atomic<int16_t> started{0};
  std::atomic<int16_t> stop{0};
  plat::os::HANDLE wake = nullptr;
};

class CShadowMapChannel : public CResource {
 public:
  // Stops and joins the thread, releases the queue and the bound result, frees the channel.
  void Destroy() override;

  // A result with min(casterCapacity, the channel's) caster room and the kind's views and
  // snapshot; null on failure.
  CShadowMapChannelResult* CreateResult(uint32_t receiverCapacity, uint32_t casterCapacity);
  // Zeroes the counts, binds the result (one reference) and copies the mapper's settings into
  // its snapshot. False without a result, for a mapper of another kind, or (nothing bound)
  // while the result's previous job is still with the worker.
  bool Begin(CShadowMapper* mapper, CShadowMapChannelResult* result);
  // Copies the fitted values of a result whose event was waited for into the mapper.
  virtual bool Apply(CShadowMapper* mapper, CShadowMapChannelResult* result) = 0;

  // Receivers come before every caster; boxes past the result's capacities (or a receiver after
  // a caster) are refused and counted. Handle 0: the caster shapes the fit but is never listed.
  bool AddReceiver(const S_SHADOW_BOX& box);
  bool AddCaster(const S_SHADOW_BOX& box, uint32_t handle);
  // A receiver from a centre and half extents placed by the base transform (identity when
  // none is set).
  bool AddReceiverBox(const Vector4& centre, const Vector4& halfExtents);
  void SetBaseTransform(const Matrix44* transform) { baseTransform_ = transform; }
  // A receiver per part of a model placed by `world` (which becomes the base transform, so it
  // must outlive the adds). False when any part was refused.
  bool AddReceiverModel(const Matrix44& world, std::span<const S_SHADOW_MODEL_PART> parts);

  // Post the bound result's job for a light of the kind: 32, 64 or 96 light bytes. False
  // without a bound result, while its previous job was not waited for, or when the job could
  // not be posted.
  bool KickDirectional(const S_CAMERA& camera, const void* light, int32_t sortFlag);
  bool KickPoint(const S_CAMERA& camera, const void* light, int32_t sortFlag);
  bool KickSpot(const S_CAMERA& camera, const void* light, int32_t sortFlag);
  // Posts a prepared job (its camera and light) for the bound result.
  bool Kick(const S_SHADOW_VIEW& job);

  // Waits for the result's posted job (the bound result for null); true at once when none is
  // pending. In debug builds a wait past the report time is logged once and answered false,
  // and the result stays pending.
  bool WaitForResult(CShadowMapChannelResult* result = nullptr);

  uint32_t ReceiverCount() const { return receiverCount_; }
  uint32_t CasterCount() const { return casterCount_; }
  uint32_t CasterCapacity() const { return casterCapacity_; }
  uint32_t RefusedBoxes() const { return refusedBoxes_; }
  CShadowMapChannelResult* BoundResult() const { return result_; }
  // Jobs the worker has finished (refused ones included).
  uint32_t CompletedJobs() const { return completedJobs_.load(std::memory_order_acquire); }
  const float* Distances() const { return distances_; }

 protected:
  CShadowMapChannel(IMemoryAllocator* allocator, uint32_t casterCapacity, uint32_t views,
                    uint32_t snapshotBytes);
  ~CShadowMapChannel() override = default;

  // Copies the kind's settings from the mapper into the snapshot; false for a mapper of
  // another kind.
  virtual bool CopySettings(CShadowMapper& mapper, void* snapshot) = 0;
  virtual CShadowMapWorkerBase& Worker() = 0;
  // The light of a result's snapshot into the mapper's view record.
  static void ApplyLight(CShadowMapper& mapper, EShadowLightKind kind,
                         const uint8_t description[kLightDescriptionSize]);

  // Creates a channel of the kind in one block with its distance scratch, thread holder and
  // `extraBytes` (16 bytes past the holder, into *extra when asked for); null on failure.
  template <class Kind>
  static Kind* CreateKind(const S_SHADOW_CHANNEL_DESC& desc, IMemoryAllocator* allocator,
                          uint32_t extraBytes, void** extra);

 private:
  static int32_t WorkerLoop(CDX9SimpleThread* thread, void* argument);
  static void* AllocateChannelBlock(IMemoryAllocator* allocator, size_t objectBytes,
                                    const S_SHADOW_CHANNEL_DESC& desc, uint32_t views,
                                    uint32_t extraBytes);
  // Scratch, holder and extra block behind the object; queue and thread.
  bool Start(const S_SHADOW_CHANNEL_DESC& desc, size_t objectBytes, uint32_t extraBytes,
             void** extra);
  void Shutdown();
  bool PostJob(S_SHADOW_VIEW* job);

  IMemoryAllocator* allocator_;
  S_SHADOW_WORKER_THREAD* holder_ = nullptr;
  CShadowMapChannelResult* result_ = nullptr;
  CShadowJobQueue* queue_ = nullptr;
  float* distances_ = nullptr;
  uint32_t receiverCount_ = 0;
  uint32_t casterCount_ = 0;
  uint32_t casterCapacity_;
  uint32_t views_;
  uint32_t snapshotBytes_;
  uint32_t refusedBoxes_ = 0;
  const Matrix44* baseTransform_ = nullptr;
  bool reportedWait_ = false;
  std::atomic<uint32_t> completedJobs_{0};
};

class CUniformShadowMapChannel final : public CShadowMapChannel {
 public:
  static constexpr uint32_t kViews = 1;
  static CUniformShadowMapChannel* Create(const S_SHADOW_CHANNEL_DESC& desc,
                                          IMemoryAllocator* allocator);
  bool Apply(CShadowMapper* mapper, CShadowMapChannelResult* result) override;

 private:
  friend class CShadowMapChannel;
  CUniformShadowMapChannel(IMemoryAllocator* allocator, uint32_t casterCapacity)
      : CShadowMapChannel(allocator, casterCapacity, kViews, sizeof(S_UNIFORM_SHADOW_SNAPSHOT)) {}
  bool CopySettings(CShadowMapper& mapper, void* snapshot) override;
  CShadowMapWorkerBase& Worker() override { return worker_; }
  CUniformShadowMapWorker worker_;
};

class CLSPShadowMapChannel final : public CShadowMapChannel {
 public:
  static constexpr uint32_t kViews = 1;
  // The short form reserves the clipped caster points behind the channel.
  static CLSPShadowMapChannel* Create(const S_SHADOW_CHANNEL_DESC& desc,
                                      IMemoryAllocator* allocator);
  bool Apply(CShadowMapper* mapper, CShadowMapChannelResult* result) override;

 private:
  friend class CShadowMapChannel;
  CLSPShadowMapChannel(IMemoryAllocator* allocator, uint32_t casterCapacity)
      : CShadowMapChannel(allocator, casterCapacity, kViews, sizeof(S_LSP_SHADOW_SNAPSHOT)) {}
  bool CopySettings(CShadowMapper& mapper, void* snapshot) override;
  CShadowMapWorkerBase& Worker() override { return worker_; }
  CLSPShadowMapWorker worker_;
};

class CCascadeLSPShadowMapChannel final : public CShadowMapChannel {
 public:
  static constexpr uint32_t kViews = kMaxCascadeSlices;
  // The short form reserves the clipped caster points behind the channel, one buffer that the
  // slices use in turn.
  static CCascadeLSPShadowMapChannel* Create(const S_SHADOW_CHANNEL_DESC& desc,
                                             IMemoryAllocator* allocator);
  bool Apply(CShadowMapper* mapper, CShadowMapChannelResult* result) override;

 private:
  friend class CShadowMapChannel;
  CCascadeLSPShadowMapChannel(IMemoryAllocator* allocator, uint32_t casterCapacity)
      : CShadowMapChannel(allocator, casterCapacity, kViews,
                          sizeof(S_CASCADE_LSP_SHADOW_SNAPSHOT)) {}
  bool CopySettings(CShadowMapper& mapper, void* snapshot) override;
  CShadowMapWorkerBase& Worker() override { return worker_; }
  CCascadedLSPShadowMapWorker worker_;
};

class CCubeShadowMapChannel final : public CShadowMapChannel {
 public:
  static constexpr uint32_t kViews = kCubeFaceCount;
  static CCubeShadowMapChannel* Create(const S_SHADOW_CHANNEL_DESC& desc,
                                       IMemoryAllocator* allocator);
  bool Apply(CShadowMapper* mapper, CShadowMapChannelResult* result) override;

 private:
  friend class CShadowMapChannel;
  CCubeShadowMapChannel(IMemoryAllocator* allocator, uint32_t casterCapacity)
      : CShadowMapChannel(allocator, casterCapacity, kViews, sizeof(S_CUBE_SHADOW_SNAPSHOT)) {}
  bool CopySettings(CShadowMapper& mapper, void* snapshot) override;
  CShadowMapWorkerBase& Worker() override { return worker_; }
  CCubeShadowMapWorker worker_;
};

class CCascadeShadowMapChannel final : public CShadowMapChannel {
 public:
  static constexpr uint32_t kViews = kMaxCascadeShadowSlices;
  static CCascadeShadowMapChannel* Create(const S_SHADOW_CHANNEL_DESC& desc,
                                          IMemoryAllocator* allocator);
  bool Apply(CShadowMapper* mapper, CShadowMapChannelResult* result) override;

 private:
  friend class CShadowMapChannel;
  CCascadeShadowMapChannel(IMemoryAllocator* allocator, uint32_t casterCapacity)
      : CShadowMapChannel(allocator, casterCapacity, kViews, sizeof(S_CASCADE_SHADOW_SNAPSHOT)) {}
  bool CopySettings(CShadowMapper& mapper, void* snapshot) override;
  CShadowMapWorkerBase& Worker() override { return worker_; }
  CCascadedShadowMapWorker worker_;
};

// Created by nothing in the program: no mapper of the system draws hemispheres yet.
class CDualParaboloidShadowMapChannel final : public CShadowMapChannel {
 public:
  static constexpr uint32_t kViews = 2;
  static CDualParaboloidShadowMapChannel* Create(const S_SHADOW_CHANNEL_DESC& desc,
                                                 IMemoryAllocator* allocator);
  // Into a dual-paraboloid mapper: the masks, the matrices of the hemispheres that took
  // casters, the shadow matrix and the depth mapping.
  bool Apply(CShadowMapper* mapper, CShadowMapChannelResult* result) override;

 private:
  friend class CShadowMapChannel;
  CDualParaboloidShadowMapChannel(IMemoryAllocator* allocator, uint32_t casterCapacity)
      : CShadowMapChannel(allocator, casterCapacity, kViews,
                          sizeof(S_DUAL_PARABOLOID_SHADOW_SNAPSHOT)) {}
  bool CopySettings(CShadowMapper& mapper, void* snapshot) override;
  CShadowMapWorkerBase& Worker() override { return worker_; }
  CDualParaboloidShadowMapWorker worker_;
};

}  // namespace obgl
