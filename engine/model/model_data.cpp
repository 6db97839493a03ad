// The model data object: creation of empty models and clones, destruction, the device
// tables' reference handling, table copies and instancing preparation.
#include "engine/model/model_data.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "engine/model/model_memory.h"

namespace obgl {

namespace {

// Byte size of each engine vertex element type.
constexpr std::array<uint8_t, 31> kElementSizes{4, 8, 12, 16, 2, 4, 4, 8, 8, 16, 4, 8, 4, 4, 4, 1,
                                                2, 2, 4,  3,  6, 2, 2, 2, 3, 6,  3, 6, 9, 6, 4};

// The table an empty model points at: one bone map of one entry whose words are 0.
BoneMapEntry gEmptyBoneMapEntry{};
BoneMap gEmptyBoneMap{1, &gEmptyBoneMapEntry};
// One static table serves the models CreateEmpty makes and their clones, so a write through
// GetBoneMaps() on one of them shows in the others.
BoneMapTable gEmptyBoneMaps{1, &gEmptyBoneMap};

// The pointer is cleared only when Release() returns 0, because a clone uses the same table as its
// source. With one reference held by each, the clone's release returns 1 and the source still
// finds its stream; the source's own release returns 0 and clears the entry.
void ReleaseIndexStreams(S_MODEL_INDEX_STREAM_TABLE* table) {
  if (!table || !table->entries) return;
  for (uint32_t i = 0; i < table->count; ++i) {
    S_MODEL_INDEX_STREAM_ENTRY& e = table->entries[i];
    if (e.stream && e.stream->Release() == 0) e.stream = nullptr;
  }
}

void AddIndexStreamReferences(const S_MODEL_INDEX_STREAM_TABLE* table) {
  if (!table || !table->entries) return;
  for (uint32_t i = 0; i < table->count; ++i)
    if (table->entries[i].stream) table->entries[i].stream->AddRef();
}

void AddVertexStreamReferences(const S_MODEL_VERTEX_STREAM_TABLE* table) {
  if (!table || !table->entries) return;
  for (uint32_t i = 0; i < table->count; ++i)
    if (table->entries[i].stream) table->entries[i].stream->AddRef();
}

void ReleaseDeclarations(VertexLayoutTable* table) {
  if (!table || !table->layouts) return;
  for (uint32_t i = 0; i < table->count; ++i) {
    VertexLayout& layout = table->layouts[i];
    if (layout.declaration && layout.declaration->Release() == 0) layout.declaration = nullptr;
  }
}

void AddDeclarationReferences(const VertexLayoutTable* table) {
  if (!table || !table->layouts) return;
  for (uint32_t i = 0; i < table->count; ++i)
    if (table->layouts[i].declaration) table->layouts[i].declaration->AddRef();
}

}  // namespace

IMemoryAllocator* ResolveModelAllocator(IMemoryAllocator* allocator) {
  if (allocator) return allocator;
  CDX9System* system = CDX9System::Get();
  return system ? system->GetDefaultAllocator() : nullptr;
}

// The parent index is the bit pattern of the fourth scale component, moved by memcpy without
// conversion: parent 1 is stored as 0x00000001, not as 1.0f. Arithmetic on that component would
// destroy the index.
int32_t BoneTransform::Parent() const {
  int32_t parent = 0;
  std::memcpy(&parent, &scale[3], sizeof parent);
  return parent;
}

void BoneTransform::SetParent(int32_t parent) { std::memcpy(&scale[3], &parent, sizeof parent); }

uint32_t VertexElementSize(uint8_t type) {
  return type < kElementSizes.size() ? kElementSizes[type] : 0;
}

// The copy is one zeroed block with the entries right behind the header, so one Free returns it.
// With three buffers and the list {1}, entries 0 and 2 share their streams and entry 1 gets a new
// one. A null list shares every stream.
S_MODEL_VERTEX_STREAM_TABLE* DuplicateVertexBuffers(const S_MODEL_VERTEX_STREAM_TABLE& table,
                                                    IMemoryAllocator* allocator,
                                                    const uint32_t* list, uint32_t listCount) {
  allocator = ResolveModelAllocator(allocator);
  CDX9GraphicsDevice* device = CDX9GraphicsDevice::GetDevice();
  if (!allocator) return nullptr;
  const size_t bytes = sizeof(S_MODEL_VERTEX_STREAM_TABLE) +
                       sizeof(S_MODEL_VERTEX_STREAM_ENTRY) * static_cast<size_t>(table.count);
  void* memory = allocator->AllocateZeroed(bytes, kModelAllocationTag);
  if (!memory) return nullptr;
  auto* copy = new (memory) S_MODEL_VERTEX_STREAM_TABLE{};
  copy->entries = reinterpret_cast<S_MODEL_VERTEX_STREAM_ENTRY*>(copy + 1);
  for (uint32_t i = 0; i < table.count; ++i) {
    S_MODEL_VERTEX_STREAM_ENTRY entry = table.entries[i];
    const bool listed = list && std::find(list, list + listCount, i) != list + listCount;
    if (listed && entry.stream) {
      CDX9VertexStream* old = entry.stream;
      // `bits` has to stay valid until CreateVertexStream has returned, so Unlock comes after it,
      // and is skipped when the lock gave nothing.
      const void* bits = old->Lock(0);
      // The low byte of the usage word gives way to the dynamic usage and the higher bits stay:
      // 0x1203 becomes 0x1200 | kStreamUsageDynamic.
      CDX9VertexStream* fresh =
          bits && device ? device->CreateVertexStream(bits, old->Length(),
                                                      (old->Usage() & ~0xFFu) | kStreamUsageDynamic)
                         : nullptr;
      if (bits) old->Unlock();
      if (!fresh) {
        // copy->count still equals i, so just the entries finished so far give back their
        // references; the source table keeps its own.
        ReleaseVertexStreams(*copy);
        allocator->Free(copy);
        return nullptr;
      }
      entry.stream = fresh;
    } else if (entry.stream) {
      entry.stream->AddRef();
    }
    copy->entries[i] = entry;
    copy->count = i + 1;
  }
  copy->count = table.count;
  return copy;
}

void ReleaseVertexStreams(S_MODEL_VERTEX_STREAM_TABLE& table) {
  if (!table.entries) return;
  for (uint32_t i = 0; i < table.count; ++i) {
    S_MODEL_VERTEX_STREAM_ENTRY& e = table.entries[i];
    if (e.stream && e.stream->Release() == 0) e.stream = nullptr;
  }
}

CModelData::CModelData(IMemoryAllocator* allocator) : allocator_(allocator) { SetRefCount(1); }

// The order matters. A clone's tables lie in memory its source keeps alive, so streams and
// declarations go before source_, whose last Release() can free those tables. ownedLayouts_ goes
// last because layouts_ can be the same table after PrepareInstancing, with one declaration
// reference for each of the two pointers.
CModelData::~CModelData() {
  ReleaseIndexStreams(indexBuffers_);
  ReleaseDeclarations(layouts_);
  if (vertexBuffers_) ReleaseVertexStreams(*vertexBuffers_);
  if (source_) source_->Release();
  FreeLayoutTable(ownedLayouts_, allocator_);
}

void CModelData::Destroy() {
  // Copied out first, because the member must not be read once the destructor has run.
  IMemoryAllocator* allocator = allocator_;
  this->~CModelData();
  allocator->Free(this);
}

CModelData* CModelData::CreateEmpty(IMemoryAllocator* allocator) {
  allocator = ResolveModelAllocator(allocator);
  if (!allocator) return nullptr;
  void* memory = allocator->AllocateZeroed(sizeof(CModelData), kModelAllocationTag);
  if (!memory) return nullptr;
  auto* model = new (memory) CModelData(allocator);
  model->boneMaps_ = &gEmptyBoneMaps;
  return model;
}

// The tables are not duplicated: both models point at the same ones, so an edit of a table through
// one model is seen by the other.
CModelData* CModelData::Clone() {
  CModelData* clone = CreateEmpty(allocator_);
  if (!clone) return nullptr;
  clone->meshGroups_ = meshGroups_;
  clone->indexBuffers_ = indexBuffers_;
  AddIndexStreamReferences(indexBuffers_);
  clone->vertexBuffers_ = vertexBuffers_;
  AddVertexStreamReferences(vertexBuffers_);
  clone->layouts_ = layouts_;
  AddDeclarationReferences(layouts_);
  clone->matrices_ = matrices_;
  clone->boneMaps_ = boneMaps_;
  clone->colourBlocks_ = colourBlocks_;
  clone->shaderParams_ = shaderParams_;
  clone->materials_ = materials_;
  clone->submeshes_ = submeshes_;
  clone->collision_ = collision_;
  clone->simObjects1_ = simObjects1_;
  clone->simObjects2_ = simObjects2_;
  clone->extraRecords_ = extraRecords_;
  clone->simObjects4_ = simObjects4_;
  clone->simObjects3_ = simObjects3_;
  clone->pointA_ = pointA_;
  clone->pointB_ = pointB_;
  // Paired with the Release() in the destructor. A clone of a clone holds that clone, which holds
  // the first model, so the shared tables outlive their users.
  clone->source_ = this;
  AddRef();
  return clone;
}

void CModelData::SetBounds(const float a[3], const float b[3]) {
  pointA_ = ModelVector4{a[0], a[1], a[2], 1.0f};
  pointB_ = ModelVector4{b[0], b[1], b[2], 1.0f};
}

const BoneMap* CModelData::GetBoneMap(uint32_t i) const {
  return boneMaps_ && i < boneMaps_->count ? &boneMaps_->maps[i] : nullptr;
}

const ModelMatrix* CModelData::GetMatrix(uint32_t i) const {
  return matrices_ && i < matrices_->count ? &matrices_->matrices[i] : nullptr;
}

const ModelMaterial* CModelData::GetMaterial(uint32_t i) const {
  return materials_ && i < materials_->count ? &materials_->materials[i] : nullptr;
}

// The new references are taken before the old ones are dropped, so passing the current table, or
// one sharing streams with it, cannot destroy a stream in between. A null table just drops the old
// references.
void CModelData::SetIndexBuffers(S_MODEL_INDEX_STREAM_TABLE* table) {
  AddIndexStreamReferences(table);
  ReleaseIndexStreams(indexBuffers_);
  indexBuffers_ = table;
}

void CModelData::SetVertexBuffers(S_MODEL_VERTEX_STREAM_TABLE* table) {
  AddVertexStreamReferences(table);
  if (vertexBuffers_) ReleaseVertexStreams(*vertexBuffers_);
  vertexBuffers_ = table;
}

// Takes its references in the same order as SetIndexBuffers. The references added here are
// separate from those the declarations have from their creation, which matters for ownedLayouts_.
void CModelData::SetVertexLayouts(VertexLayoutTable* table) {
  AddDeclarationReferences(table);
  ReleaseDeclarations(layouts_);
  layouts_ = table;
}

int32_t CModelData::GetIndexCount(uint32_t i) const {
  if (!indexBuffers_ || i >= indexBuffers_->count || !indexBuffers_->entries[i].stream) return 0;
  return indexBuffers_->entries[i].stream->IndexCount();
}

uint32_t CModelData::GetIndexInstanceCount(uint32_t i) const {
  if (!indexBuffers_ || i >= indexBuffers_->count || !indexBuffers_->entries[i].stream) return 0;
  return indexBuffers_->entries[i].stream->RangeSetting();
}

// A model without colour blocks gives a table of count 0, so null is left for a missing allocator
// or a failed allocation.
ModelColourBlockTable* CModelData::CopyColourBlocks(IMemoryAllocator* allocator) const {
  allocator = ResolveModelAllocator(allocator);
  const uint32_t n = colourBlocks_ ? colourBlocks_->count : 0;
  // The blocks start 16 bytes into the piece, where the allocator's alignment keeps them.
  void* memory = allocator ? allocator->AllocateAligned(16 + sizeof(ModelColourBlock) * n, 16,
                                                        kModelAllocationTag)
                           : nullptr;
  if (!memory) return nullptr;
  // The header has to stay within the 16 bytes in front of the blocks; a larger
  // ModelColourBlockTable would overlap them.
  auto* copy = new (memory) ModelColourBlockTable{n, nullptr};
  copy->blocks = reinterpret_cast<ModelColourBlock*>(static_cast<uint8_t*>(memory) + 16);
  if (n) std::memcpy(copy->blocks, colourBlocks_->blocks, sizeof(ModelColourBlock) * n);
  return copy;
}

ModelMaterialTable* CModelData::CopyMaterials(IMemoryAllocator* allocator) const {
  allocator = ResolveModelAllocator(allocator);
  const uint32_t n = materials_ ? materials_->count : 0;
  void* memory = allocator
                     ? allocator->Allocate(sizeof(ModelMaterialTable) + sizeof(ModelMaterial) * n,
                                           kModelAllocationTag)
                     : nullptr;
  if (!memory) return nullptr;
  auto* copy = new (memory) ModelMaterialTable{n, nullptr};
  copy->materials = reinterpret_cast<ModelMaterial*>(copy + 1);
  if (n) std::memcpy(copy->materials, materials_->materials, sizeof(ModelMaterial) * n);
  return copy;
}

S_MODEL_VERTEX_STREAM_TABLE* CModelData::CopyVertexBuffers(IMemoryAllocator* allocator) const {
  if (!vertexBuffers_) return nullptr;
  const uint32_t n = vertexBuffers_->count;
  // The list names every buffer, so the copy shares no stream with this model. Its fixed length
  // sets the limit: 64 buffers can be copied, 65 give null.
  uint32_t every[64];
  if (n > std::size(every)) return nullptr;
  for (uint32_t i = 0; i < n; ++i) every[i] = i;
  return DuplicateVertexBuffers(*vertexBuffers_, allocator, every, n);
}

// One zeroed block holds the table, then the layouts, then the buffer numbers of all layouts in a
// row. Two layouts with 1 and 2 buffers need 3 numbers: the first layout points at number 0, the
// second at number 1.
VertexLayoutTable* CModelData::CopyLayoutsWithExtraElements(IMemoryAllocator* allocator,
                                                            const S_VERTEX_ELEMENT* extra,
                                                            uint32_t count) const {
  allocator = ResolveModelAllocator(allocator);
  CDX9GraphicsDevice* device = CDX9GraphicsDevice::GetDevice();
  if (!allocator || !device || !layouts_) return nullptr;
  size_t buffers = 0;
  for (uint32_t i = 0; i < layouts_->count; ++i) buffers += layouts_->layouts[i].bufferCount;
  const size_t bytes = sizeof(VertexLayoutTable) + sizeof(VertexLayout) * layouts_->count +
                       sizeof(uint32_t) * buffers;
  void* memory = allocator->AllocateZeroed(bytes, kModelAllocationTag);
  if (!memory) return nullptr;
  auto* table = new (memory) VertexLayoutTable{};
  table->layouts = reinterpret_cast<VertexLayout*>(table + 1);
  auto* indices = reinterpret_cast<uint32_t*>(table->layouts + layouts_->count);
  for (uint32_t i = 0; i < layouts_->count; ++i) {
    const VertexLayout& from = layouts_->layouts[i];
    CDX9VertexDeclaration* declaration =
        from.declaration ? device->ExtendVertexDeclaration(from.declaration, extra, count)
                         : nullptr;
    if (!declaration) {
      // table->count covers the layouts finished so far, so just their declarations are released.
      // A source layout without a declaration also ends here.
      FreeLayoutTable(table, allocator);
      return nullptr;
    }
    VertexLayout& to = table->layouts[i];
    to.declaration = declaration;
    to.bufferCount = from.bufferCount;
    to.buffers = indices;
    std::copy_n(from.buffers, from.bufferCount, indices);
    indices += from.bufferCount;
    table->count = i + 1;
  }
  return table;
}

// Layouts and buffer numbers lie in the table's own block, so one Free covers them. `allocator`
// must be the one the table came from.
void CModelData::FreeLayoutTable(VertexLayoutTable* table, IMemoryAllocator* allocator) {
  if (!table) return;
  ReleaseDeclarations(table);
  allocator->Free(table);
}

// Entries without a stream are passed over. Capacities of 500 and 120 give 120.
uint32_t CModelData::GetMaxInstanceCount() const {
  uint32_t smallest = UINT32_MAX;
  if (!indexBuffers_) return smallest;
  for (uint32_t i = 0; i < indexBuffers_->count; ++i) {
    if (const CDX9IndexStream* s = indexBuffers_->entries[i].stream)
      smallest = std::min(smallest, s->MaxInstanceCount());
  }
  return smallest;
}

bool CModelData::PrepareInstancing(const S_VERTEX_ELEMENT* extra, uint32_t count,
                                   uint32_t instanceCount) {
  // This refusal does not go through fail(), which would wipe the slots and strides already
  // prepared.
  if (instanceStreamCount_ != 0 || std::any_of(std::begin(instanceSlots_), std::end(instanceSlots_),
                                               [](uint8_t s) { return s != 0xFF; }))
    return false;
  // Resets the slots, strides and stream count. Index ranges scanned in step 3 stay on their
  // streams.
  auto fail = [this] {
    std::fill(std::begin(instanceSlots_), std::end(instanceSlots_), uint8_t{0xFF});
    std::fill(std::begin(instanceStrides_), std::end(instanceStrides_), uint16_t{0});
    instanceStreamCount_ = 0;
    return false;
  };
  // The count is kept in 16 bits and passed on as such: 65535 is accepted, 65536 fails.
  if (count > kMaxVertexElements || instanceCount > 0xFFFF || (count && !extra)) return fail();
  // Steps 1 and 2: the stream slots the extra elements use and each slot's stride.
  std::array<uint32_t, kMaxVertexStreams> stride{};
  std::array<bool, kMaxVertexStreams> used{};
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t size = VertexElementSize(extra[i].type);
    if (extra[i].stream >= kMaxVertexStreams || size == 0) return fail();
    used[extra[i].stream] = true;
    // The stride is the furthest end of an element, whatever the order of the elements: 12 bytes
    // at offset 0 and 16 bytes at offset 12 give max(12, 28) = 28.
    stride[extra[i].stream] = std::max(stride[extra[i].stream], extra[i].offset + size);
  }
  // Slots are recorded in ascending order, so elements on streams 3 and 1 give the slots 1, 3. The
  // member arrays hold four, so a fifth slot fails.
  for (uint32_t slot = 0; slot < kMaxVertexStreams; ++slot) {
    if (!used[slot]) continue;
    if (instanceStreamCount_ == 4) return fail();
    instanceSlots_[instanceStreamCount_] = static_cast<uint8_t>(slot);
    instanceStrides_[instanceStreamCount_] = static_cast<uint16_t>(stride[slot]);
    ++instanceStreamCount_;
  }
  // Step 3: each index stream learns its index range and the instance count.
  if (indexBuffers_) {
    for (uint32_t i = 0; i < indexBuffers_->count; ++i) {
      CDX9IndexStream* s = indexBuffers_->entries[i].stream;
      // A stream whose setting already reaches the count is not scanned again: a setting of 100
      // serves a request for 60.
      if (s && s->RangeSetting() < instanceCount &&
          !s->ScanIndexRange(static_cast<uint16_t>(instanceCount)))
        return fail();
    }
  }
  // Steps 4 to 6: the layouts with the extra elements, owned by the model.
  VertexLayoutTable* layouts = CopyLayoutsWithExtraElements(allocator_, extra, count);
  FreeLayoutTable(ownedLayouts_, allocator_);
  // Stored before the tests below, so that when one of them fails the table still has an owner,
  // and the next attempt or the destructor frees it.
  ownedLayouts_ = layouts;
  if (!layouts) return fail();
  // layouts_ is still the old table here. A model element on a slot the extra elements use would
  // mix two kinds of data in one stream, so it fails. Declarations are not null, since the copy
  // above refuses such layouts.
  for (uint32_t i = 0; i < layouts_->count; ++i) {
    S_VERTEX_ELEMENT own[kMaxVertexElements];
    const uint32_t n = layouts_->layouts[i].declaration->GetElements(own);
    for (uint32_t e = 0; e < n; ++e)
      if (own[e].stream < kMaxVertexStreams && used[own[e].stream]) return fail();
  }
  // Step 7: the new layouts become current.
  SetVertexLayouts(layouts);
  // Set last, so a failed attempt leaves the instance count as it was.
  instanceCount_ = static_cast<uint16_t>(instanceCount);
  return true;
}

}  // namespace obgl
