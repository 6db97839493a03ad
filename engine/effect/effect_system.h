// The effect engine as the map stage uses it: the effect system that loads effect data and
// creates effect objects, the display lists effects are registered with per layer, and the
// worker channels that step them. This is the null engine: it accepts any effect data,
// simulates nothing and draws nothing. Each effect object has two containers whose running
// and ended states the caller controls; a container stops after a step once it no longer
// emits. Channels keep their 16-byte command ring and run its commands on the calling thread
// when woken, unless stalled; they can record what they ran.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"
#include "engine/scene/camera.h"

namespace obgl {

class CSceneContext;
struct S_FOG;
class CEffectSystem;

inline constexpr size_t kEffectSystemPoolBytes = 0x200000;
inline constexpr uint32_t kEffectObjectContainers = 2;

struct S_EFFECT_SYSTEM_DESC {
  size_t poolBytes = kEffectSystemPoolBytes;
};

struct S_EFFECT_CHANNEL_DESC {
  uint32_t ringEntries = 256;
  uint32_t workers = 3;
  uint32_t flags = 0;
};
inline constexpr S_EFFECT_CHANNEL_DESC kStageEffectChannelDesc{256, 3, 0};

// A texture list or mesh container of the effect data; the null engine keeps no contents.
class CEffectTextureList {
 public:
  explicit CEffectTextureList(bool keepWithDevice) : keepWithDevice_(keepWithDevice) {}
  bool KeepsWithDevice() const { return keepWithDevice_; }

 private:
  bool keepWithDevice_;
};

class CEffectMeshContainer {};

// One kind's loaded effect data.
class CEffectData {
 public:
  explicit CEffectData(size_t bytes) : bytes_(bytes) {}
  size_t Bytes() const { return bytes_; }

 private:
  size_t bytes_;
};

// Container state bits.
inline constexpr uint32_t kEffectContainerActive = 0x1;
inline constexpr uint32_t kEffectContainerStarted = 0x2;

struct CEffectContainer {
  uint32_t state = 0;
  float elapsed = 0.0f;
  float startTime = 0.0f;
  bool drawable = false;
  bool emitting = true;
  bool ended = false;
  Matrix44 matrix = IdentityMatrix44();
  const void* key = nullptr;
  // Where the container hangs: node and offsets.
  int32_t node = 0;
  int32_t offsetA = 0;
  int32_t offsetB = 0;
};

class CEffectObject {
 public:
  CEffectObject(CEffectSystem* system, IMemoryAllocator* allocator, const CEffectData* data);
  CEffectObject(const CEffectObject&) = delete;
  CEffectObject& operator=(const CEffectObject&) = delete;

  uint32_t ContainerCount() const { return kEffectObjectContainers; }
  CEffectContainer& Container(uint32_t i) { return containers_[i % kEffectObjectContainers]; }
  const CEffectContainer& Container(uint32_t i) const {
    return containers_[i % kEffectObjectContainers];
  }
  const CEffectData* Data() const { return data_; }
  void BindTextureList(const CEffectTextureList* list) { textures_ = list; }
  const CEffectTextureList* TextureList() const { return textures_; }

  void StopEmitting();
  // Every container ends at once.
  void Kill();
  // Emitting again, nothing ended.
  void Rearm();
  void Rewind();
  void SetMatrix(const Matrix44& matrix, const void* key);
  void ResetTimers();
  void Start();
  // Advances every container; one that no longer emits ends.
  void Step(float seconds);
  void SetVisible(bool visible) { visible_ = visible; }
  bool IsVisible() const { return visible_; }
  bool IsRunning() const { return running_; }
  void SetRunning(bool running) { running_ = running; }
  bool ContainerEnded(uint32_t i) const { return Container(i).ended; }
  void SetContainerEnded(uint32_t i, bool ended) { Container(i).ended = ended; }
  // Every container ended, or the object stopped running.
  bool IsDone() const;
  float SteppedSeconds() const { return stepped_; }
  uint32_t StepCount() const { return steps_; }
  // Returns the object's memory to its allocator.
  void Release();

 private:
  CEffectSystem* system_;
  IMemoryAllocator* allocator_;
  const CEffectData* data_;
  const CEffectTextureList* textures_ = nullptr;
  CEffectContainer containers_[kEffectObjectContainers];
  bool running_ = false;
  bool visible_ = false;
  float stepped_ = 0.0f;
  uint32_t steps_ = 0;
};

// What a display list draws with: camera, fog and scene context.
struct S_EFFECT_DRAW_PACKET {
  S_CAMERA camera{};
  const S_FOG* fog = nullptr;
  CSceneContext* context = nullptr;
};

class CDX9EffectDisplayList {
 public:
  CDX9EffectDisplayList(uint32_t entries, uint32_t size) : entries_(entries), size_(size) {}
  uint32_t Entries() const { return entries_; }
  uint32_t Size() const { return size_; }
  // Starts a new frame of the list.
  void Build();
  // False when the list is full.
  bool Register(CEffectObject* object);
  S_EFFECT_DRAW_PACKET& Packet() { return packet_; }
  // The built frame goes to the drawing side.
  void HandOverPendingDraw();
  void Draw(CSceneContext* passContext);
  void Clear();
  uint32_t Registered() const { return registered_; }
  uint32_t Pending() const { return pending_; }
  uint32_t DrawCount() const { return draws_; }
  CSceneContext* LastPassContext() const { return lastContext_; }

 private:
  uint32_t entries_;
  uint32_t size_;
  uint32_t registered_ = 0;
  uint32_t pending_ = 0;
  uint32_t draws_ = 0;
  CSceneContext* lastContext_ = nullptr;
  S_EFFECT_DRAW_PACKET packet_;
};

enum class EffectCommand : uint32_t {
  kFrameBegin = 1,
  kStep = 2,
  kLayerComplete = 4,
  kDrawPacket = 16,
};

struct S_EFFECT_CHANNEL_COMMAND {
  EffectCommand kind = EffectCommand::kFrameBegin;
  float step = 0.0f;
  void* target = nullptr;
};
static_assert(sizeof(void*) != 8 || sizeof(S_EFFECT_CHANNEL_COMMAND) == 16);

class CEffectChannel {
 public:
  // How long a push may wait on a full ring before debug builds report it.
  static constexpr uint32_t kStallReportMs = 2000;

  explicit CEffectChannel(const S_EFFECT_CHANNEL_DESC& desc);
  CEffectChannel(const CEffectChannel&) = delete;
  CEffectChannel& operator=(const CEffectChannel&) = delete;

  // Waits, yielding between attempts, while the ring is full.
  void Push(const S_EFFECT_CHANNEL_COMMAND& command);
  // Counts one more pending job, signals the worker, which runs the ring.
  void Wake();
  void MarkLayerComplete();
  // Runs every queued command (the worker's loop body).
  void Drain();

  uint32_t Queued() const;
  uint32_t Capacity() const { return uint32_t(ring_.size()); }
  uint32_t PendingJobs() const;
  // A stalled channel runs nothing until released: a dead worker.
  void SetStalled(bool stalled);
  void SetRecording(bool on) { recording_ = on; }
  const std::vector<S_EFFECT_CHANNEL_COMMAND>& History() const { return history_; }
  void ClearHistory() { history_.clear(); }
  void SetStallReportMs(uint32_t ms) { stallReportMs_ = ms; }
  // Times a full ring was reported.
  uint32_t StallReports() const { return stallReports_; }
  // Whether this build reports a full ring (debug builds only); asked by the tests, whose
  // own code is compiled alike in every build.
  static bool ReportsStalls();

 private:
  mutable std::mutex mutex_;
  std::vector<S_EFFECT_CHANNEL_COMMAND> ring_;
  uint32_t head_ = 0;
  uint32_t count_ = 0;
  uint32_t pendingJobs_ = 0;
  bool stalled_ = false;
  bool recording_ = false;
  bool reported_ = false;
  uint32_t stallReportMs_ = kStallReportMs;
  uint32_t stallReports_ = 0;
  std::vector<S_EFFECT_CHANNEL_COMMAND> history_;
};

class CEffectSystem {
 public:
  // Null when the pool cannot be had.
  static CEffectSystem* Create(const S_EFFECT_SYSTEM_DESC& desc);
  void Destroy();

  CDX9EffectDisplayList* CreateDisplayList(uint32_t entries, uint32_t size);
  void DestroyDisplayList(CDX9EffectDisplayList* list);
  CEffectChannel* CreateChannel(const S_EFFECT_CHANNEL_DESC& desc);
  void DestroyChannel(CEffectChannel* channel);
  CEffectTextureList* LoadTextureList(IInputStream& stream, bool keepWithDevice);
  void ReleaseTextureList(CEffectTextureList* list);
  CEffectMeshContainer* LoadMeshContainer(IInputStream& stream);
  void ReleaseMeshContainer(CEffectMeshContainer* mesh);
  // Null only for a stream without data.
  CEffectData* LoadEffectData(IInputStream& stream, const CEffectTextureList* textures);
  void ReleaseEffectData(CEffectData* data);
  // Null when the allocator is out of memory, the data is null or creation is refused.
  CEffectObject* CreateEffect(const CEffectData* data, IMemoryAllocator* allocator);
  // The list's packet, filled; null without a list.
  S_EFFECT_DRAW_PACKET* PrepareDrawPacket(CDX9EffectDisplayList* list, const S_CAMERA& camera,
                                          const S_FOG* fog, CSceneContext* context);
  void ClearDisplayList(CDX9EffectDisplayList* list);

  // Whether the effect engine runs, the camera effects see and the effect shader's colour
  // scale.
  bool IsActive() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  CCamera& Camera() { return camera_; }
  const Vector4& ColourScale() const { return colourScale_; }
  void SetColourScale(const Vector4& scale) { colourScale_ = scale; }
  // Elements in use by the live effect objects and what the pool holds.
  uint32_t UsedElements() const { return usedElements_; }
  uint32_t ElementCapacity() const { return elementCapacity_; }
  uint32_t LiveEffects() const { return liveEffects_; }
  void SetRefuseCreation(bool refuse) { refuseCreation_ = refuse; }

 private:
  friend class CEffectObject;
  explicit CEffectSystem(const S_EFFECT_SYSTEM_DESC& desc);
  ~CEffectSystem() = default;

  bool active_ = true;
  CCamera camera_;
  Vector4 colourScale_{1, 1, 1, 1};
  uint32_t usedElements_ = 0;
  uint32_t elementCapacity_;
  uint32_t liveEffects_ = 0;
  bool refuseCreation_ = false;
};

}  // namespace obgl
