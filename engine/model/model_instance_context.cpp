// The model instance context.
#include "engine/model/model_instance_context.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/gfx/graphics_device.h"
#include "engine/model/model_data.h"
#include "engine/model/model_memory.h"

namespace obgl {

namespace {

// Builds the vertex streams that hold per-copy data for a model and lets fill callbacks write
// records into them. Users link their nodes into a list, set their counts, and take consecutive
// record ranges from one shared running offset. Installing a callback with locking resets that
// offset and opens the current set; Fill then consumes the counts, and removing the callback
// unlocks the set. Offsets must therefore be assigned after the callback is installed and before
// the first item is filled.
constexpr uint8_t kFloat4Type = 3;
constexpr uint32_t kSlotsPerGroup = 8;

}  // namespace

// Writes at most four elements, 16 bytes apart, and returns how many were written, so a request
// for 6 yields 4.
uint32_t MakeInstanceElements(S_VERTEX_ELEMENT* out, uint16_t slot,
                              const InstanceElementUsage* usages, uint32_t count) {
  count = std::min<uint32_t>(count, 4);
  for (uint32_t i = 0; i < count; ++i)
    out[i] = S_VERTEX_ELEMENT{
        slot, static_cast<uint16_t>(16 * i), kFloat4Type, 0, usages[i].usage, usages[i].usageIndex};
  return count;
}

CModelInstanceContext* CModelInstanceContext::Create(const CModelData& model, uint32_t usage,
                                                     uint32_t extraSets,
                                                     IMemoryAllocator* allocator,
                                                     uint32_t extraCopies) {
  const S_MODEL_INDEX_STREAM_TABLE* indices = model.GetIndexBuffers();
  CDX9GraphicsDevice* device = CDX9GraphicsDevice::GetDevice();
  allocator = ResolveModelAllocator(allocator);
  if (!indices || indices->count == 0 || !indices->entries[0].stream || !device || !allocator)
    return nullptr;
  void* memory = allocator->AllocateZeroed(sizeof(CModelInstanceContext), kModelAllocationTag);
  if (!memory) return nullptr;
  auto* context = new (memory) CModelInstanceContext(allocator);
  context->SetRefCount(1);
  context->instanceCount_ = model.GetInstanceCount();
  const uint32_t streams = std::min<uint32_t>(model.GetInstanceStreamCount(), kInstanceStreams);
  context->streamCount_ = static_cast<uint8_t>(streams);
  // Capped at 2, because set 0 always exists besides the extra ones.
  context->extraSets_ = static_cast<uint8_t>(std::min<uint32_t>(extraSets, kInstanceSets - 1));
  for (uint32_t i = 0; i < streams; ++i) {
    context->streamSlots_[i] = model.GetInstanceStreamSlot(i);
    const uint16_t stride = model.GetInstanceStreamStride(i);
    // Computed in 64 bits so the product cannot wrap before the size check: 100 instances, 1 extra
    // copy and stride 64 give 100 * 2 * 64 = 12800 bytes.
    const uint64_t bytes = uint64_t{context->instanceCount_} * (uint64_t{extraCopies} + 1) * stride;
    for (uint32_t set = 0; set < kInstanceSets; ++set) {
      CDX9VertexStream* stream = nullptr;
      if (set == 0 || set <= context->extraSets_) {
        stream = bytes <= 0x7FFF'FFFF
                     ? device->CreateVertexStream(nullptr, static_cast<int32_t>(bytes), usage)
                     : nullptr;
        if (stream) stream->SetStride(stride);
      } else {
        // Sets beyond the extra ones alias the previous set. With extraSets 1, set 2 shares the
        // streams of set 1; the added reference lets ReleaseStreams release every entry alike.
        stream = context->streams_[set - 1][i];
        stream->AddRef();
      }
      if (!stream) {
        // Entries not reached yet are still null, so Destroy also cleans up a partly built
        // context.
        context->Destroy();
        return nullptr;
      }
      context->streams_[set][i] = stream;
    }
  }
  return context;
}

void CModelInstanceContext::ReleaseStreams() {
  for (auto& set : streams_) {
    for (CDX9VertexStream*& stream : set) {
      if (stream) stream->Release();
      stream = nullptr;
    }
  }
}

void CModelInstanceContext::Destroy() {
  // Copied out first, since the member cannot be read once the destructor has run. Unlocking comes
  // before releasing because it goes through the stream pointers.
  IMemoryAllocator* allocator = allocator_;
  UnlockCurrentSet();
  ReleaseStreams();
  this->~CModelInstanceContext();
  allocator->Free(this);
}

void CModelInstanceContext::UnlockCurrentSet() {
  if (setLocked_) {
    // A stream whose Lock returned null is skipped, so Unlock is called only for those that were
    // opened.
    for (uint32_t i = 0; i < streamCount_; ++i)
      if (locked_[i]) streams_[currentSet_][i]->Unlock();
  }
  setLocked_ = false;
  std::fill(std::begin(locked_), std::end(locked_), nullptr);
}

void CModelInstanceContext::SetFillCallback(InstanceFillCallback callback, bool lock) {
  if (callback_ && !callback) {
    UnlockCurrentSet();
    callback_ = nullptr;
    return;
  }
  // Swapping one callback for another keeps the running offset and the lock state, so ranges
  // already assigned stay valid.
  if (callback_) {
    callback_ = callback;
    return;
  }
  if (!callback) return;
  runningOffset_ = 0;
  if (!lock || streamCount_ == 0) {
    callback_ = callback;
    return;
  }
  if (extraSets_ == 0) return;
  for (uint32_t i = 0; i < streamCount_; ++i) locked_[i] = streams_[currentSet_][i]->Lock(1);
  setLocked_ = true;
  callback_ = callback;
}

void CModelInstanceContext::SetCurrentSet(uint8_t set) {
  // Refused while locked, because UnlockCurrentSet finds the streams to unlock through
  // currentSet_.
  if (set <= extraSets_ && !setLocked_) currentSet_ = set;
}

CDX9VertexStream* CModelInstanceContext::GetStream(uint32_t set, uint32_t i) const {
  return set < kInstanceSets && i < kInstanceStreams ? streams_[set][i] : nullptr;
}

void CModelInstanceContext::SetStreamStride(uint32_t i, uint16_t stride) {
  if (i < streamCount_) streams_[currentSet_][i]->SetStride(stride);
}

void CModelInstanceContext::SetStreamFlag(uint32_t i, bool geometry) {
  if (i < streamCount_) streams_[currentSet_][i]->SetGeometry(geometry);
}

// Links the caller's node at the head without copying it, so it must outlive its membership. With
// duplicate keys, the latest one added is found and removed first.
void CModelInstanceContext::AddInstanceUser(const void* key, InstanceUserNode& node) {
  node.key = key;
  node.next = users_;
  node.runningOffset = &runningOffset_;
  node.owner = this;
  users_ = &node;
}

void CModelInstanceContext::RemoveInstanceUser(const void* key) {
  for (InstanceUserNode** link = &users_; *link; link = &(*link)->next) {
    InstanceUserNode* node = *link;
    if (node->key != key) continue;
    *link = node->next;
    node->next = nullptr;
    // Without this pointer, AssignInstanceOffsets leaves a removed node untouched.
    node->runningOffset = nullptr;
    node->owner = nullptr;
    return;
  }
}

InstanceUserNode* CModelInstanceContext::FindInstanceUser(const void* key) const {
  for (InstanceUserNode* node = users_; node; node = node->next)
    if (node->key == key) return node;
  return nullptr;
}

// With a running offset of 10 and counts 3, 0, 2, the first offsets are 10, 13, 13 and the next
// range starts at 15. Counts must be final here, as they decide where the next user begins.
void CModelInstanceContext::AssignInstanceOffsets(InstanceUserNode& node) {
  if (!node.runningOffset) return;
  uint16_t offset = *node.runningOffset;
  for (uint32_t k = 0; k < 16; ++k) {
    node.offsets[k] = offset;
    offset = static_cast<uint16_t>(offset + node.counts[k]);
  }
  *node.runningOffset = offset;
}

bool CModelInstanceContext::Fill(InstanceFillItem& item, uint32_t recordBytes) {
  // An item that cannot be placed reports its slot as finished, as does a slot with no count left.
  if (!item.node || item.group > 1 || item.slot >= kSlotsPerGroup) return true;
  const uint32_t k = item.group * kSlotsPerGroup + item.slot;
  uint16_t& count = item.node->counts[k];
  if (count == 0) return true;
  // The count drops even when nothing is written below, so a missing matrix or closed stream still
  // uses up its record. With offset 10 and count 3, calls target records 12, 11 and 10, and the
  // last returns true.
  --count;
  const uint32_t index = uint32_t{item.node->offsets[k]} + count;
  auto* data = static_cast<uint8_t*>(locked_[0]);
  const CDX9VertexStream* stream = streams_[currentSet_][0];
  // Only records inside the stream are written.
  if (data && item.world &&
      uint64_t{index + 1} * recordBytes <= static_cast<uint64_t>(stream->Length())) {
    float record[16];
    // Transposes while copying: each group of four floats is one matrix column, and the fourth
    // column is left out.
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 4; ++r) record[4 * c + r] = item.world->m[r][c];
    const ModelVector4 white{1, 1, 1, 1};
    const ModelVector4& colour = item.colour ? *item.colour : white;
    record[12] = colour.x;
    record[13] = colour.y;
    record[14] = colour.z;
    record[15] = colour.w;
    // A 48-byte record stops after the three columns, dropping the colour.
    std::memcpy(data + static_cast<size_t>(index) * recordBytes, record, recordBytes);
  }
  return count == 0;
}

bool CModelInstanceContext::FillInstanceRecord(CModelInstanceContext& owner,
                                               InstanceFillItem& item) {
  return owner.Fill(item, kInstanceRecordBytes);
}

bool CModelInstanceContext::FillInstanceMatrix(CModelInstanceContext& owner,
                                               InstanceFillItem& item) {
  return owner.Fill(item, kInstanceMatrixBytes);
}

}  // namespace obgl
