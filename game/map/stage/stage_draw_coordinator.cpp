// The stage draw queue: depth buckets, the counting sort into pairs, and the drawing of the
// opaque and blended windows in runs of equal shaders.
#include "game/map/stage/stage_draw_coordinator.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "engine/model/model_data.h"
#include "engine/model/model_memory.h"
#include "engine/shaders/shader.h"
#include "engine/shaders/shader_state_manager.h"

namespace {

// Begin's depth range: nothing seen yet.
constexpr float kNoLargestDepth = 1.1754944e-38f;
// Insert folds depths in with min and max, so the smallest starts at the largest float and the
// first finite depth replaces it.
constexpr float kNoSmallestDepth = 3.4028235e38f;
// A range this small is taken as a single depth.
constexpr float kFlatDepthRange = 1.1920929e-5f;

constexpr int32_t kBlendedAlphaCompare = static_cast<int32_t>(gfx9::D3DCMP_NOTEQUAL);
// The reference the blended phase starts with. While kFog is not locked, setState replaces it with
// the low four flag bits of the part it is about to draw.
constexpr int32_t kBlendedAlphaReference = 1;
constexpr uint32_t kNoCulling = gfx9::D3DCULL_NONE;

// A bound node's matrices: bit 15 of the entry's cloth reference picks the second model,
// the rest an index into its first node table, or from 10,000 on into its second.
constexpr uint32_t kNodeRegister = 13;
constexpr uint32_t kSecondModelBit = 0x8000;
// Traced through FindNodeRows: 5 is row set 5 of the main model's first table, 0x8005 the same in
// the second model, and 10,007 is entry 7 of the main model's second table.
constexpr uint32_t kFirstSecondTableIndex = 10'000;
constexpr uint32_t kNodeRowBytes = 16;
constexpr uint32_t kHasSkinningTable = 1u << 4;  // capability bit of a skinning table

// The entry's opaque parts are always the first of its mesh: all of them for kOpaque,
// none for kBlended, the mesh's opaque ones otherwise.
uint32_t OpaquePrefix(const S_STAGE_DRAW_ENTRY& entry) {
  // Insert counts with this split, ProduceRecord tests it and Flush places by it, so all three
  // must get the same answer for an entry. A mesh of 3 opaque and 2 blended parts gives 0 for
  // kBlended, 5 for kOpaque and 3 for kSplit.
  switch (entry.kind) {
    case StageDrawKind::kBlended:
      return 0;
    case StageDrawKind::kOpaque:
      return entry.mesh->PartCount();
    case StageDrawKind::kSplit:
      break;
  }
  return entry.mesh->opaqueCount;
}

template <class T>
T* CarveStorage(unsigned char*& cursor, uint32_t count) {
  // No constructor runs here. The arrays rely on the block being zeroed, which gives null bucket
  // heads and null pairs.
  T* first = reinterpret_cast<T*>(cursor);
  // The cursor is taken by reference, so successive calls lay their arrays end to end. Buckets and
  // pairs hold nothing but pointers, so the records that follow them stay pointer-aligned.
  cursor += sizeof(T) * count;
  return first;
}

// The normalised depth, kept inside 0..1 (a NaN goes to 0).
float NormalisedDepth(float depth, float smallest, float range) {
  // With smallest 10 and range 20, a depth of 15 becomes 0.25. The zero test keeps the division
  // defined.
  const float t = range != 0.0f ? (depth - smallest) / range : 0.0f;
  // A NaN fails the comparison and takes the 0 branch, so the later cast to a bucket index gets a
  // number in range.
  return t >= 0.0f ? std::min(t, 1.0f) : 0.0f;
}

obgl::CShader* PartShader(const obgl::CScene& scene, const S_STAGE_DRAW_PAIR& pair) {
  const obgl::MeshEntry* entry = pair.part->entry;
  // The unbound marker has to be tested before the offset is added, since the sum could look like
  // a valid slot.
  if (!entry || entry->shaderSlot == obgl::kUnboundSlot) return nullptr;
  // The sum is signed, so a negative offset can move the slot down: slot 12 with offset -3 gives
  // 9. A sum outside the scene's slots yields null, and DrawWindow then skips the run.
  const int32_t slot = static_cast<int16_t>(entry->shaderSlot) + pair.record->shaderOffset;
  return slot >= 0 && slot < static_cast<int32_t>(obgl::kSceneSlots)
             ? scene.GetShader(static_cast<uint32_t>(slot))
             : nullptr;
}

// Pairs without a record belong to an instanced group that its last entry draws.
bool PairDraws(const S_STAGE_DRAW_PAIR& pair) { return pair.part && pair.record; }

// The node's rows and their count; false when the model or the node is missing.
bool FindNodeRows(const obgl::S_DRAW_INSTANCE& instance, uint32_t word,
                  const obgl::ModelVector4*& rows, uint32_t& count) {
  const obgl::CModelData* model = (word & kSecondModelBit) ? instance.secondary : instance.main;
  if (!model) return false;
  // Clearing the model bit leaves an index that is the same for both models; the missing model was
  // ruled out above.
  const uint32_t index = word & ~kSecondModelBit;
  if (index < kFirstSecondTableIndex) {
    const obgl::SimObject1Table* table = model->GetSimObjects1();
    if (!table || index >= table->count) return false;
    rows = table->objects[index].points;
    count = table->objects[index].words[1];
    return true;
  }
  const obgl::SimObject4Table* table = model->GetSimObjects4();
  // The second table counts from 0 again, so the base is taken off before the range check. The
  // branch above guarantees that this cannot wrap.
  const uint32_t i = index - kFirstSecondTableIndex;
  if (!table || i >= table->count) return false;
  rows = table->objects[i].points;
  count = table->objects[i].words[1];
  return true;
}

// The parameter block whose register 13 takes a bound node's rows: the shader's own block,
// else its first shared one.
obgl::CShaderParamBlock* NodeBlock(obgl::CShader& shader) {
  obgl::CShaderParamBlock* block = shader.GetOwnBlock();
  // The shared block is a fallback for a missing own block. An own block with too few slots gives
  // null without trying the shared one.
  if (!block) block = shader.GetSharedBlock(0);
  return block && kNodeRegister < block->SlotCount() ? block : nullptr;
}

void BindNodeRows(obgl::CShader& shader, const obgl::S_DRAW_INSTANCE& instance, uint32_t word) {
  const obgl::ModelVector4* rows = nullptr;
  uint32_t count = 0;
  obgl::CShaderParamBlock* block = NodeBlock(shader);
  // On a miss nothing is bound and the caller still issues its draw, with whatever the register
  // already holds.
  if (!block || !FindNodeRows(instance, word, rows, count)) return;
  // The size is in bytes: 3 rows make 48. The array passed is the model's own, not a copy made
  // here.
  block->SetArray(kNodeRegister, const_cast<obgl::ModelVector4*>(rows), count * kNodeRowBytes);
  // A skinning shader sends the rows with its next commit; the change range grows to
  // cover 0..count.
  if (shader.GetCapabilities() & kHasSkinningTable) block->MarkRowsChanged(kNodeRegister, 0, count);
}

// Makes `shader` the one drawing (null: none): the previous one ends, the new one begins
// unless it is already current. False when beginning fails.
bool ActivateShader(obgl::CShader*& active, obgl::CShader* shader) {
  if (active == shader) return true;
  if (active) active->EndPasses();
  // Cleared before Begin is tried, so a failure leaves no shader marked as active and the next
  // call does not end one that never began.
  active = nullptr;
  if (!shader) return true;
  if (!shader->Begin()) return false;
  active = shader;
  return true;
}

}  // namespace

uint32_t StagePartKey(uint32_t entryKey, uint32_t partKey) {
  const uint32_t key = entryKey + partKey;
  // The result indexes arrays of 256 counters. A sum such as 200 + 100 stops in builds with
  // assertions; with NDEBUG the clamp below turns it into 255.
  assert(key < kStageDrawKeys && "a draw key sum past 255");
  return std::min(key, kStageLastKey);
}

bool StagePartKeyAsserts() {
#ifdef NDEBUG
  // NDEBUG also removes the assertion in StagePartKey, so this answer tells a caller whether an
  // oversized sum stops the program or is clamped.
  return false;
#else
  return true;
#endif
}

// ---- Storage --------------------------------------------------------------------------

CStageDrawCoordinator::~CStageDrawCoordinator() { ReleaseStorage(); }

size_t CStageDrawCoordinator::StorageBytes(uint32_t buckets, uint32_t items, uint32_t groups) {
  // The three terms must match the arrays Reserve carves, in element type and count, or the last
  // array would run past the block.
  return sizeof(Bucket) * buckets + sizeof(S_STAGE_DRAW_PAIR) * items +
         sizeof(S_STAGE_DRAW_RECORD) * groups;
}

bool CStageDrawCoordinator::Reserve(obgl::IMemoryAllocator* allocator, uint32_t buckets,
                                    uint32_t items, uint32_t groups) {
  // Released before the arguments are checked, so a failed Reserve leaves the queue empty and idle
  // instead of keeping the old storage.
  ReleaseStorage();
  allocator = obgl::ResolveModelAllocator(allocator);
  // At least one bucket is required because Distribute computes bucketCount_ - 1 in unsigned
  // arithmetic.
  if (!allocator || buckets == 0) return false;
  void* block =
      allocator->AllocateZeroed(StorageBytes(buckets, items, groups), obgl::kModelAllocationTag);
  if (!block) return false;
  // Kept with the block so that ReleaseStorage returns the memory to the allocator it came from.
  allocator_ = allocator;
  block_ = block;
  auto* cursor = static_cast<unsigned char*>(block);
  buckets_ = CarveStorage<Bucket>(cursor, buckets);
  pairs_ = CarveStorage<S_STAGE_DRAW_PAIR>(cursor, items);
  records_ = CarveStorage<S_STAGE_DRAW_RECORD>(cursor, groups);
  bucketCount_ = buckets;
  itemCapacity_ = items;
  recordCapacity_ = groups;
  return true;
}

void CStageDrawCoordinator::ReleaseStorage() {
  // allocator_ is set together with block_, so a non-null block implies a valid allocator and a
  // second release does nothing.
  if (block_) allocator_->Free(block_);
  allocator_ = nullptr;
  block_ = nullptr;
  buckets_ = nullptr;
  pairs_ = nullptr;
  records_ = nullptr;
  bucketCount_ = itemCapacity_ = recordCapacity_ = recordCount_ = 0;
  opaqueTotal_ = blendedTotal_ = 0;
  entries_ = nullptr;
  entryCount_ = 0;
  context_ = nullptr;
  // Releasing in the middle of collecting drops the queued entries, which belong to the caller,
  // and lets Begin start anew.
  state_ = kIdle;
}

// ---- Collecting -----------------------------------------------------------------------

bool CStageDrawCoordinator::Begin(obgl::CSceneContext* context) {
  if (state_ != kIdle) return false;
  state_ = kCollecting;
  // The counts of the last flush stay readable until here. Windows, state locks and the blend
  // switch are not reset and carry over from frame to frame.
  std::fill(std::begin(opaque_), std::end(opaque_), 0u);
  std::fill(std::begin(blended_), std::end(blended_), 0u);
  opaqueTotal_ = blendedTotal_ = 0;
  recordCount_ = 0;
  context_ = context;
  entries_ = nullptr;
  entryCount_ = 0;
  largestDepth_ = kNoLargestDepth;
  smallestDepth_ = kNoSmallestDepth;
  return true;
}

bool CStageDrawCoordinator::Insert(S_STAGE_DRAW_ENTRY* entry) {
  if (state_ != kCollecting || !entry || !entry->owner || !entry->mesh) return false;
  const S_STAGE_DRAW_MESH& mesh = *entry->mesh;
  const uint32_t parts = mesh.PartCount();
  if (parts > 0 && !mesh.parts) return false;
  // The totals never exceed the capacity, because this test precedes every addition, so the
  // subtraction cannot wrap. A refused entry has changed no counter.
  if (parts > itemCapacity_ - opaqueTotal_ - blendedTotal_) return false;
  const uint32_t opaque = OpaquePrefix(*entry);
  // These counts become the places in Flush, which computes the keys again. The entry's key, kind
  // and mesh and its parts' keys must therefore stay unchanged until the flush.
  for (uint32_t i = 0; i < opaque; ++i) ++opaque_[StagePartKey(entry->key, mesh.parts[i].key)];
  for (uint32_t i = opaque; i < parts; ++i) ++blended_[StagePartKey(entry->key, mesh.parts[i].key)];
  opaqueTotal_ += opaque;
  blendedTotal_ += parts - opaque;
  largestDepth_ = std::max(largestDepth_, entry->depth);
  smallestDepth_ = std::min(smallestDepth_, entry->depth);
  // The entry itself is the list node, so it must outlive the flush and may be queued once per
  // flush; a second insert would tie the list into a loop.
  entry->next = entries_;
  entries_ = entry;
  ++entryCount_;
  return true;
}

// ---- Flush ----------------------------------------------------------------------------

void CStageDrawCoordinator::Distribute(bool sortedBuckets, uint32_t* countsOut) {
  // When all depths are nearly equal, the largest depth stands in as the divisor. Entries all at
  // 50 give (50 - 50) / 50 = 0 and share bucket 0 in the order they came.
  float range = largestDepth_ - smallestDepth_;
  if (std::fabs(range) <= kFlatDepthRange) range = largestDepth_;
  // With 5 buckets the scale is 4: a normalised depth of 0.5 goes to bucket 2, and 1.0 to bucket
  // 4, the last.
  const float scale = static_cast<float>(bucketCount_ - 1);
  if (countsOut) std::fill(countsOut, countsOut + bucketCount_, 0u);
  // The list runs newest first; pushing each at its bucket's head, or before the first entry
  // that is not nearer, leaves equal depths in the order they came.
  for (S_STAGE_DRAW_ENTRY* entry = entries_; entry;) {
    // Read before the entry is linked into its bucket, which overwrites next.
    S_STAGE_DRAW_ENTRY* next = entry->next;
    const float t = NormalisedDepth(entry->depth, smallestDepth_, range);
    // The sorted insertion below compares against entries already in the bucket, so their depths
    // must be normalised too.
    entry->depth = t;
    const uint32_t bucket = std::min(static_cast<uint32_t>(scale * t), bucketCount_ - 1);
    S_STAGE_DRAW_ENTRY** link = &buckets_[bucket].head;
    if (sortedBuckets)
      while (*link && (*link)->depth < t) link = &(*link)->next;
    entry->next = *link;
    *link = entry;
    if (countsOut) ++countsOut[bucket];
    entry = next;
  }
  entries_ = nullptr;
}

S_STAGE_DRAW_RECORD* CStageDrawCoordinator::ProduceRecord(S_STAGE_DRAW_ENTRY& entry,
                                                          bool forceBlended) {
  IStageDrawOwner& owner = *entry.owner;
  uint16_t count = 0;
  uint16_t first = 0;
  uint16_t range = 0;
  uint16_t last = 0;
  S_STAGE_DRAW_GROUP* group = entry.group;
  if (!group) {
    count = range = owner.DefaultInstanceCount();
    last = static_cast<uint16_t>(count ? count - 1 : 0);
  } else {
    // The tests keep a bad index out of the array and stop the unsigned counter from wrapping
    // below 0.
    if (entry.groupIndex[0] < group->counterCount && group->counters[entry.groupIndex[0]] > 0)
      --group->counters[entry.groupIndex[0]];
    --group->remaining;
    // The owner is asked while remaining already excludes this entry but pending does not yet
    // include it, so an IsGroupComplete that reads pending sees one less than the batch will hold.
    const bool complete = owner.IsGroupComplete(*group, entry);
    ++group->pending;
    // Suppose three entries start at instance 0 and the group completes on the third. The first
    // two return null with pending at 1 and 2; the third gets first 0, count 3 and last 2, and the
    // next batch starts at 3.
    const uint16_t start = group->firstInstance;
    range = group->pending;
    const uint16_t lastPending = static_cast<uint16_t>(start + range - 1);
    const bool produced =
        complete || (forceBlended && OpaquePrefix(entry) < entry.mesh->PartCount());
    if (complete) {
      group->firstInstance = static_cast<uint16_t>(start + range);
      group->pending = 0;
    }
    // Told even when this entry yields no record, after the counters have been moved on.
    if (group->remaining == 0) owner.OnGroupDone(*group);
    if (!produced) return nullptr;
    // Forced blending draws one instance per entry, each at its own depth.
    first = forceBlended ? lastPending : start;
    count = forceBlended ? 1 : range;
    last = lastPending;
  }
  // Past the records' capacity the entry's parts are kept but not drawn.
  if (recordCount_ >= recordCapacity_) return nullptr;
  // Checked against the capacity after the group's counters were updated, so a full record array
  // does not upset the batching of later entries.
  S_STAGE_DRAW_RECORD& record = records_[recordCount_++];
  std::memcpy(record.values, entry.values, sizeof record.values);
  // The pointer is copied, not the parameters: they must stay valid until Render has drawn the
  // record. The same holds for the owner.
  record.params = entry.params;
  record.shaderOffset = entry.shaderOffset;
  record.key = entry.key;
  record.instanceCount = count;
  record.firstInstance = first;
  record.rangeCount = range;
  record.lastInstance = last;
  std::memcpy(record.bytes, entry.bytes, sizeof record.bytes);
  record.word = entry.word;
  record.owner = entry.owner;
  return &record;
}

void CStageDrawCoordinator::Flush(uint32_t* countsOut, bool blendedUnkeyed, bool sortedBuckets,
                                  bool forceBlended) {
  if (state_ != kCollecting) return;
  Distribute(sortedBuckets, countsOut);
  // Opaque parts fill the front in ascending key order; blended parts fill the back
  // backwards, so the blended list also ascends by key, farthest first within a key.
  uint32_t opaqueNext[kStageDrawKeys];
  uint32_t blendedEnd[kStageDrawKeys];  // one past the next blended place of each key
  uint32_t below = 0;
  uint32_t above = 0;
  for (uint32_t k = 0; k < kStageDrawKeys; ++k) {
    // Prefix sums turn counts into places. With 2 opaque parts of key 3, 1 of key 7, and blended 2
    // of key 5 and 1 of key 9, key 3 starts at 0 and key 7 at 2; key 9 fills place 5, and key 5
    // fills 4, then 3.
    opaqueNext[k] = below;
    below += opaque_[k];
    const uint32_t down = kStageLastKey - k;
    blendedEnd[down] = opaqueTotal_ + blendedTotal_ - above;
    above += blended_[down];
  }
  for (uint32_t b = 0; b < bucketCount_; ++b) {
    for (S_STAGE_DRAW_ENTRY* entry = buckets_[b].head; entry; entry = entry->next) {
      // Called once per entry, before its parts are placed, because it advances the group's
      // counters. All parts of the entry share the record, or its absence.
      const S_STAGE_DRAW_RECORD* record = ProduceRecord(*entry, forceBlended);
      const S_STAGE_DRAW_MESH& mesh = *entry->mesh;
      const S_STAGE_DRAW_PART* parts = mesh.parts;
      const uint32_t opaque = OpaquePrefix(*entry);
      // Opaque parts in order; blended ones last first, as the back fills backwards.
      for (uint32_t i = 0; i < opaque; ++i)
        pairs_[opaqueNext[StagePartKey(entry->key, parts[i].key)]++] = {&parts[i], record};
      for (uint32_t i = mesh.PartCount(); i-- > opaque;) {
        // Unkeyed, the whole blended list is filled from the end of key 255, which is the end of
        // the array. It then runs purely by depth and still stops at the opaque parts, as the
        // total is the same.
        const uint32_t key =
            blendedUnkeyed ? kStageLastKey : StagePartKey(entry->key, parts[i].key);
        pairs_[--blendedEnd[key]] = {&parts[i], record};
      }
    }
    // Begin does not touch the buckets, so the heads must be emptied here or the next flush would
    // link onto old entries.
    buckets_[b].head = nullptr;
  }
  entryCount_ = 0;
  // The totals, pairs and records are left in place for Render, which may draw them until the next
  // Begin.
  state_ = kIdle;
  context_ = nullptr;
}

// ---- Drawing --------------------------------------------------------------------------

struct CStageDrawCoordinator::DrawPass {
  obgl::CScene& scene;
  obgl::CDX9GraphicsDevice& device;
  obgl::CShaderStateManager* manager;
  // The scene's fog switch as it stood before drawing. A part can turn fog off but not on when
  // this is false.
  bool passFog = false;
  // 0 for the opaque window, 1 for the blended one; setState picks the no-culling flag by it.
  uint32_t phase = 0;
  uint32_t defaultCull = 0;
  obgl::CShader* active = nullptr;
  // Set by setState and read by drawItem, so the state must be set before the item is drawn.
  obgl::CDX9TexContext* textures = nullptr;
  obgl::S_MESH_DRAW mesh{};
};

void CStageDrawCoordinator::SetOpaqueWindow(uint32_t start, uint32_t limit) {
  opaqueStart_ = start;
  opaqueLimit_ = limit;
}

void CStageDrawCoordinator::SetBlendedWindow(uint32_t start, uint32_t limit) {
  blendedStart_ = start;
  blendedLimit_ = limit;
}

void CStageDrawCoordinator::Render(obgl::CScene& scene) {
  obgl::CDX9GraphicsDevice* device = scene.GetDevice();
  if (!device || !pairs_) return;
  obgl::CShaderStateManager* manager = obgl::CShaderStateManager::Instance();
  DrawPass pass{scene, *device, manager};
  pass.passFog = manager && manager->FogSwitch();
  const auto window = [](uint32_t start, uint32_t limit, uint32_t total) {
    // Subtracting first avoids an overflow with the default limit of UINT32_MAX. Start 10, limit
    // 50 and total 40 give 30; a start at or past the total gives 0.
    return start < total ? std::min(limit, total - start) : 0u;
  };
  if (const uint32_t count = window(opaqueStart_, opaqueLimit_, opaqueTotal_)) {
    device->SetAlphaTestEnable(false);
    device->SetAlphaBlendEnable(0, false);
    pass.phase = 0;
    DrawWindow(pass, opaqueStart_, count);
  }
  if (const uint32_t count = window(blendedStart_, blendedLimit_, blendedTotal_)) {
    device->SetAlphaTestEnable(true);
    device->SetAlphaBlendEnable(0, blendedAlphaBlend_);
    device->SetAlphaFunc(kBlendedAlphaCompare, kBlendedAlphaReference);
    pass.phase = 1;
    // The blended pairs follow directly after all the opaque ones, so the window's start is offset
    // by the opaque total, not by the opaque window.
    DrawWindow(pass, opaqueTotal_ + blendedStart_, count);
  }
  // setState switches fog per part, so the value saved before the windows is put back.
  if (manager && !(locks_ & stage_draw_lock::kFog)) manager->SetFogSwitch(pass.passFog);
  // The last item's colour does not tint what draws next.
  if (manager && !(locks_ & stage_draw_lock::kColours))
    manager->SetColorFactor(Vector4{1.0f, 1.0f, 1.0f, 1.0f});
}

void CStageDrawCoordinator::DrawWindow(DrawPass& pass, uint32_t start, uint32_t count) {
  obgl::CDX9GraphicsDevice& device = pass.device;
  // Read once per window, before setState changes it. It serves parts without a cull mode of their
  // own and is restored at the end.
  pass.defaultCull = device.GetCullMode();
  const S_STAGE_DRAW_PAIR* pairs = pairs_ + start;

  const auto setState = [&](const S_STAGE_DRAW_PAIR& pair) {
    const S_STAGE_DRAW_PART& part = *pair.part;
    const S_STAGE_DRAW_RECORD& record = *pair.record;
    if (!(locks_ & stage_draw_lock::kTextures))
      pass.textures = part.textures ? part.textures : record.owner->DrawInstance().textures;
    if (pass.manager && !(locks_ & stage_draw_lock::kColours)) {
      static constexpr float kWhite[4] = {1, 1, 1, 1};
      const float* colour = part.colour ? part.colour : kWhite;
      // Part colour times entry tint, channel by channel: 0.5 and 0.5 give 0.25. A part without a
      // colour shows the tint alone.
      pass.manager->SetColorFactor(
          Vector4{colour[0] * record.values[0], colour[1] * record.values[1],
                  colour[2] * record.values[2], colour[3] * record.values[3]});
    }
    if (!(locks_ & stage_draw_lock::kFog)) {
      if (pass.manager)
        pass.manager->SetFogSwitch(!(part.flags & stage_part_flag::kNoFog) && pass.passFog);
      // The alpha reference falls under the fog lock as well. A part without these bits asks for
      // 0, and the device is called when the value differs, keeping its compare function.
      const int32_t reference = part.flags & stage_part_flag::kAlphaReference;
      if (reference != device.GetAlphaRef()) device.SetAlphaFunc(device.GetAlphaFunc(), reference);
    }
    const uint16_t noCull =
        pass.phase == 0 ? stage_part_flag::kNoCullOpaque : stage_part_flag::kNoCullBlended;
    // The no-culling flag wins over the part's own mode, which wins over the default. Flag 0x20
    // has no effect in the blended phase, where 0x40 is tested.
    device.SetCullMode((part.flags & noCull) ? kNoCulling
                       : part.cullMode       ? part.cullMode
                                             : pass.defaultCull);
  };

  const auto drawItem = [&](obgl::CShader& shader, const S_STAGE_DRAW_PAIR& pair) {
    const S_STAGE_DRAW_PART& part = *pair.part;
    const S_STAGE_DRAW_RECORD& record = *pair.record;
    if (!record.params || !part.entry) return;
    // Instance and parameters are copied because both are altered below, while the originals are
    // shared with other items.
    obgl::S_DRAW_INSTANCE instance = record.owner->DrawInstance();
    // Locked textures stay those the shader holds.
    instance.textures =
        (locks_ & stage_draw_lock::kTextures) ? shader.GetTextureContext() : pass.textures;
    obgl::S_INSTANCE_DRAW_PARAMS params = *record.params;
    if (instance.streams) {
      // The record's range is what an instanced draw takes.
      params.instanceCount[0] = params.instanceCount[1] = record.instanceCount;
      params.firstInstance[0] = params.firstInstance[1] = record.firstInstance;
    }
    obgl::S_MESH_DRAW& mesh = pass.mesh;
    mesh.entry = part.entry;
    // The mesh outlives this call but the two locals do not, so both pointers are set afresh for
    // every item.
    mesh.instance = &instance;
    mesh.params = &params;
    mesh.paletteParams = nullptr;  // the parameters live on this stack frame only
    mesh.pass = 0;
    if (part.node == StagePartNode::kBound) {
      BindNodeRows(shader, instance, part.entry->clothReference);
      obgl::DrawClothMesh(mesh, device, shader);
    } else {
      obgl::DrawMesh(mesh, device, shader);
    }
  };

  const auto drawRun = [&](obgl::CShader& shader, const S_STAGE_DRAW_PAIR* run, uint32_t n) {
    const auto passes = static_cast<int32_t>(shader.GetPassCount());
    // Multi-pass shaders finish all passes of one item before the next: A0 A1 B0 B1, which
    // preserves the order of the list. Other shaders draw the whole run per pass, A0 B0 A1 B1,
    // with one BeginPass for each pass.
    if (shader.GetFlags() & obgl::shader_flag::kMultiPass) {
      for (uint32_t i = 0; i < n; ++i) {
        if (!PairDraws(run[i])) continue;
        setState(run[i]);
        for (int32_t p = 0; p < passes; ++p) {
          if (!shader.BeginPass(p)) continue;
          drawItem(shader, run[i]);
          shader.EndPass();
        }
      }
      return;
    }
    for (int32_t p = 0; p < passes; ++p) {
      if (!shader.BeginPass(p)) continue;
      for (uint32_t i = 0; i < n; ++i) {
        if (!PairDraws(run[i])) continue;
        setState(run[i]);
        drawItem(shader, run[i]);
      }
      shader.EndPass();
    }
  };

  uint32_t i = 0;
  while (i < count) {
    if (!PairDraws(pairs[i])) {
      ++i;
      continue;
    }
    obgl::CShader* shader = PartShader(pass.scene, pairs[i]);
    // Pairs without a record do not break a run, as drawRun skips them. Shaders A, A, no record,
    // A, B give a run of 4 with a single Begin.
    uint32_t end = i + 1;
    for (; end < count; ++end) {
      if (!pairs[end].part) break;
      if (pairs[end].record && PartShader(pass.scene, pairs[end]) != shader) break;
    }
    if (shader && ActivateShader(pass.active, shader)) {
      drawRun(*shader, pairs + i, end - i);
      // Ending the shader here leaves none active between runs, so the next run begins its shader
      // afresh, and none is left open after the window.
      ActivateShader(pass.active, nullptr);
    }
    i = end;
  }
  device.SetCullMode(pass.defaultCull);
}
