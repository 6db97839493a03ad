// The per-instance vertex streams of a model drawn many times in one call: up to three
// rotating sets of up to four streams, the users that reserve ranges of instance records
// each frame, and the fill callbacks that write one record per copy.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/model/model_tables.h"

namespace obgl {

class CDX9VertexStream;
class CModelData;
class CModelInstanceContext;

// A user's reservation: 16 counts (two groups of 8 slots) and their first records.
struct InstanceUserNode {
  uint16_t counts[16] = {};
  uint16_t offsets[16] = {};
  const void* key = nullptr;
  InstanceUserNode* next = nullptr;
  uint16_t* runningOffset = nullptr;
  CModelInstanceContext* owner = nullptr;
};

// One copy to write: its user's group (0 or 1) and slot (0..7), its world matrix and an
// optional colour.
struct InstanceFillItem {
  uint32_t group = 0;
  uint32_t slot = 0;
  InstanceUserNode* node = nullptr;
  const ModelMatrix* world = nullptr;
  const ModelVector4* colour = nullptr;
};

// Writes one record; true when the slot's count has run out.
using InstanceFillCallback = bool (*)(CModelInstanceContext& owner, InstanceFillItem& item);

inline constexpr uint32_t kInstanceSets = 3;
inline constexpr uint32_t kInstanceStreams = 4;
inline constexpr uint32_t kInstanceRecordBytes = 64;  // three matrix columns and a colour
inline constexpr uint32_t kInstanceMatrixBytes = 48;  // three matrix columns

struct InstanceElementUsage {
  uint8_t usage;
  uint8_t usageIndex;
};
// Three or four FLOAT4 elements at offsets 0, 16, 32 (and 48) of one stream slot.
uint32_t MakeInstanceElements(S_VERTEX_ELEMENT* out, uint16_t slot,
                              const InstanceElementUsage* usages, uint32_t count);

class CModelInstanceContext final : public CResource {
 public:
  // Streams for the model's instance streams: set 0 of N x (extraCopies + 1) x stride
  // bytes each, sets up to `extraSets` of their own and the others shared. Null when the
  // model has no first index stream or the device refuses a stream.
  static CModelInstanceContext* Create(const CModelData& model, uint32_t usage, uint32_t extraSets,
                                       IMemoryAllocator* allocator, uint32_t extraCopies);
  void Destroy() override;

  // Installing (from none) resets the running offset and, with `lock`, opens the current
  // set for writing; null removes the callback and closes the set. Contexts without extra
  // sets are not filled per frame: locking them installs nothing.
  void SetFillCallback(InstanceFillCallback callback, bool lock);
  InstanceFillCallback GetFillCallback() const { return callback_; }

  void AddInstanceUser(const void* key, InstanceUserNode& node);
  void RemoveInstanceUser(const void* key);
  InstanceUserNode* FindInstanceUser(const void* key) const;
  // Offsets from the running offset in slot order; the running offset grows by all 16
  // counts (16-bit arithmetic).
  static void AssignInstanceOffsets(InstanceUserNode& node);

  // The standard callbacks: 64-byte records (matrix columns and colour, (1, 1, 1, 1)
  // without one) and 48-byte ones. Each item lowers its slot's count and writes record
  // offset + count, so N items fill offset + N - 1 down to offset; a record past the
  // stream is not written.
  static bool FillInstanceRecord(CModelInstanceContext& owner, InstanceFillItem& item);
  static bool FillInstanceMatrix(CModelInstanceContext& owner, InstanceFillItem& item);

  uint8_t GetStreamCount() const { return streamCount_; }
  uint8_t GetCurrentSet() const { return currentSet_; }
  // The owner moves to the next set between frames (0..extra sets).
  void SetCurrentSet(uint8_t set);
  uint8_t GetExtraSets() const { return extraSets_; }
  uint16_t GetInstanceCount() const { return instanceCount_; }
  uint16_t GetRunningOffset() const { return runningOffset_; }
  CDX9VertexStream* GetStream(uint32_t set, uint32_t i) const;
  void* GetLockedData(uint32_t i) const { return i < kInstanceStreams ? locked_[i] : nullptr; }
  void SetStreamStride(uint32_t i, uint16_t stride);
  void SetStreamFlag(uint32_t i, bool geometry);

 private:
  explicit CModelInstanceContext(IMemoryAllocator* allocator) : allocator_(allocator) {}
  ~CModelInstanceContext() override = default;
  void ReleaseStreams();
  void UnlockCurrentSet();
  bool Fill(InstanceFillItem& item, uint32_t recordBytes);

  IMemoryAllocator* allocator_;
  CDX9VertexStream* streams_[kInstanceSets][kInstanceStreams] = {};
  uint16_t instanceCount_ = 0;
  uint8_t streamSlots_[kInstanceStreams] = {};
  uint8_t streamCount_ = 0;
  uint8_t currentSet_ = 0;
  uint8_t extraSets_ = 0;
  bool setLocked_ = false;
  uint16_t runningOffset_ = 0;
  InstanceUserNode* users_ = nullptr;
  InstanceFillCallback callback_ = nullptr;
  void* locked_[kInstanceStreams] = {};
};

}  // namespace obgl
