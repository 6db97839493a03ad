// Shape files, their parts, position extraction and blending.
#include "engine/model/shape_data.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/gfx/graphics_device.h"
#include "engine/model/model_memory.h"

namespace obgl {

namespace {

// Loads shape files, whose parts hold morph targets, and writes weighted blends of their positions
// into vertex buffers. Loading reads a part's targets as temporary models, keeps their positions
// and releases the models. Binding a part to a base model stores that model's own positions and
// the buffer and offset they came from; blending needs this and does nothing before it. An object
// then draws from a duplicated buffer table made by MakeShapeBuffers, fills it through
// ApplyWeights, and swaps its streams with the model's through ExchangeShapeBuffer.
constexpr uint8_t kPositionUsage = 0;
constexpr uint8_t kFloat3Type = 2;
constexpr size_t kPositionAlignment = 128;
constexpr uint32_t kPositionBytes = 12;

// Where layout `layout`'s last FLOAT3 POSITION element sits: its vertex buffer and its
// byte offset in a vertex. False without one, or when it does not fit in the stride.
bool FindPositionElement(const CModelData& model, uint32_t layout, uint32_t& buffer,
                         uint32_t& offset) {
  const VertexLayoutTable* layouts = model.GetVertexLayouts();
  const S_MODEL_VERTEX_STREAM_TABLE* buffers = model.GetVertexBuffers();
  if (!layouts || layout >= layouts->count || !buffers) return false;
  const VertexLayout& l = layouts->layouts[layout];
  if (!l.declaration) return false;
  S_VERTEX_ELEMENT elements[kMaxVertexElements];
  const uint32_t n = l.declaration->GetElements(elements);
  const S_VERTEX_ELEMENT* found = nullptr;
  for (uint32_t i = 0; i < n; ++i)
    if (elements[i].usage == kPositionUsage && elements[i].type == kFloat3Type)
      found = &elements[i];
  if (!found || found->stream >= l.bufferCount) return false;
  buffer = l.buffers[found->stream];
  offset = found->offset;
  return buffer < buffers->count && buffers->entries[buffer].stream &&
         offset + kPositionBytes <= buffers->entries[buffer].stride;
}

// With a callback, locking goes through it, and data stays null unless the callback sets it.
// Unlock must be given the same callback, so that the lock ends by the route it was taken.
void* LockForRead(CDX9VertexStream* stream, ICreateModelDataCallBack* callback, uint32_t number) {
  if (!callback) return stream->Lock(0);
  void* data = nullptr;
  callback->LockStream(data, 0, stream, number);
  return data;
}

void Unlock(CDX9VertexStream* stream, ICreateModelDataCallBack* callback) {
  if (callback) {
    callback->UnlockStream(stream);
  } else {
    stream->Unlock();
  }
}

}  // namespace

// Copies the layout's positions into an array the record owns, with w = 0. When no position
// element is found or the allocation fails, positions is not set, and BindToModel tests for that.
// The bufferBase is added to the buffer index only to form the number handed to the callback.
void ExtractPositions(ShapePositions& record, const CModelData& model, IMemoryAllocator* allocator,
                      uint32_t layout, ICreateModelDataCallBack* callback, uint32_t bufferBase) {
  uint32_t buffer = 0, offset = 0;
  if (!FindPositionElement(model, layout, buffer, offset)) return;
  const S_MODEL_VERTEX_STREAM_ENTRY& entry = model.GetVertexBuffers()->entries[buffer];
  // Whole vertices only: 330 bytes at a stride of 32 give 10.
  const uint32_t count = static_cast<uint32_t>(entry.stream->Length()) / entry.stride;
  record.count = count;
  // Room for at least one entry is requested even for an empty buffer, so a null pointer means
  // failure and not zero vertices.
  record.positions = static_cast<ModelVector4*>(allocator->AllocateAligned(
      sizeof(ModelVector4) * std::max<size_t>(count, 1), kPositionAlignment, kModelAllocationTag));
  if (!record.positions) {
    record.count = 0;
    return;
  }
  const auto* data =
      static_cast<const uint8_t*>(LockForRead(entry.stream, callback, bufferBase + buffer));
  if (data) {
    for (uint32_t v = 0; v < count; ++v) {
      float p[3];
      // Copied bytewise because the offset and stride come from the file's layout and need not
      // suit a float's alignment.
      std::memcpy(p, data + static_cast<size_t>(v) * entry.stride + offset, sizeof p);
      record.positions[v] = ModelVector4{p[0], p[1], p[2], 0.0f};
    }
  } else {
    // Without readable data the record still gets its full count, filled with zeros, so the count
    // comparison in BindToModel keeps working.
    std::fill_n(record.positions, count, ModelVector4{});
  }
  Unlock(entry.stream, callback);
}

// Swaps just the stream pointers of the part's buffer, so a second call with the same arguments
// puts the model's own stream back. A part with no bound buffer leaves both tables alone.
void ExchangeShapeBuffer(CModelData& model, S_MODEL_VERTEX_STREAM_TABLE& buffers,
                         const CShapePartData& part) {
  S_MODEL_VERTEX_STREAM_TABLE* own = model.GetVertexBuffers();
  const int32_t i = part.GetVertexBufferIndex();
  if (!own || i < 0 || static_cast<uint32_t>(i) >= own->count ||
      static_cast<uint32_t>(i) >= buffers.count)
    return;
  std::swap(own->entries[i].stream, buffers.entries[i].stream);
}

// ---- Parts ----------------------------------------------------------------------------

bool CShapePartData::CheckHeader(IInputStream& stream, ShapePartHeader& header) {
  return stream.Read(&header, 0, sizeof header) == sizeof header &&
         header.magic == kShapePartMagic && !IsUnsupportedVersion(header);
}

// Expects the stream just past the part header, which the caller has read and checked. With a base
// the part is bound at once; without one BindToModel must follow before it can blend. Any failure
// destroys the half-built part and returns null.
CShapePartData* CShapePartData::Load(IInputStream& stream, const ShapePartHeader& header,
                                     const CModelData* base, CDX9GraphicsDevice* device,
                                     IMemoryAllocator* allocator,
                                     ICreateModelDataCallBack* callback, uint32_t* bufferCounter) {
  allocator = ResolveModelAllocator(allocator);
  if (!allocator || header.targetCount > kMaxShapeTargets) return nullptr;
  void* memory = allocator->AllocateZeroed(sizeof(CShapePartData), kModelAllocationTag);
  if (!memory) return nullptr;
  auto* part = new (memory) CShapePartData(allocator);
  part->SetRefCount(1);
  part->layoutIndex_ = header.layoutIndex;
  // One 32-bit word per target precedes the target models and is passed over: 3 targets skip 12
  // bytes. The limit on targetCount checked above keeps this product small.
  const uint32_t words = header.targetCount * 4u;
  bool ok = stream.Skip(words) == words;
  if (ok) {
    part->targets_ = static_cast<ShapePositions*>(allocator->AllocateZeroed(
        sizeof(ShapePositions) * std::max<size_t>(header.targetCount, 1), kModelAllocationTag));
    ok = part->targets_ != nullptr;
  }
  for (uint32_t i = 0; ok && i < header.targetCount; ++i) {
    // A target that does not load fails the part: it could not blend.
    CModelData* target = CModelData::CreateModelData(stream, device, allocator, callback);
    if (!target) {
      ok = false;
      break;
    }
    // Raised before the extraction, so that Destroy frees this target's positions if a later step
    // fails.
    part->targetCount_ = i + 1;
    ExtractPositions(part->targets_[i], *target, allocator, 0, callback,
                     bufferCounter ? *bufferCounter : 0);
    // Numbers run on across targets and parts: after a target with 2 buffers, the next one starts
    // 2 higher.
    if (bufferCounter && target->GetVertexBuffers())
      *bufferCounter += target->GetVertexBuffers()->count;
    target->Release();
  }
  if (ok && base) ok = part->BindToModel(*base, callback);
  if (!ok) {
    part->Destroy();
    return nullptr;
  }
  return part;
}

// A part binds once; a second call returns false because base_ is set. A model without a usable
// position element is no error: the result is true, but the buffer index and offset are not
// assigned.
bool CShapePartData::BindToModel(const CModelData& model, ICreateModelDataCallBack* callback) {
  if (base_) return false;
  base_ = static_cast<ShapePositions*>(
      allocator_->AllocateZeroed(sizeof(ShapePositions), kModelAllocationTag));
  if (!base_) return false;
  ExtractPositions(*base_, model, allocator_, layoutIndex_, callback, 0);
  uint32_t buffer = 0, offset = 0;
  if (!FindPositionElement(model, layoutIndex_, buffer, offset) || !base_->positions) return true;
  // Every target must hold a position for every vertex it deforms.
  for (uint32_t i = 0; i < targetCount_; ++i)
    if (targets_[i].count != base_->count || !targets_[i].positions) return false;
  // Set only after the target check, so a buffer index assigned here tells ApplyWeights that the
  // targets' positions exist and match the base in length.
  vertexBufferIndex_ = static_cast<int32_t>(buffer);
  positionOffset_ = static_cast<int32_t>(offset);
  return true;
}

// Writes base + sum of weight x target for each vertex, so targets act as offsets: base x 1.0,
// target x 0.5 and weight 0.25 give 1.125. Each call starts from the stored base, so results do
// not build up from frame to frame. Null weights or a count of 0 write the base positions back.
void CShapePartData::ApplyWeights(S_MODEL_VERTEX_STREAM_TABLE& buffers, const float* weights,
                                  uint32_t count) const {
  if (vertexBufferIndex_ < 0 || positionOffset_ < 0 ||
      static_cast<uint32_t>(vertexBufferIndex_) >= buffers.count || !base_ || !base_->positions)
    return;
  const S_MODEL_VERTEX_STREAM_ENTRY& entry = buffers.entries[vertexBufferIndex_];
  if (!entry.stream || entry.stride < static_cast<uint32_t>(positionOffset_) + kPositionBytes)
    return;
  const uint32_t n = static_cast<uint32_t>(entry.stream->Length()) / entry.stride;
  // The positions were read from a buffer of this many vertices; another one is not ours.
  if (n != base_->count) return;
  const uint32_t k = weights ? std::min({count, targetCount_, kMaxShapeWeights}) : 0;
  auto* data = static_cast<uint8_t*>(entry.stream->Lock(1));
  if (!data) return;
  for (uint32_t v = 0; v < n; ++v) {
    ModelVector4 p = base_->positions[v];
    for (uint32_t i = 0; i < k; ++i) {
      const ModelVector4& t = targets_[i].positions[v];
      p.x = p.x + weights[i] * t.x;
      p.y = p.y + weights[i] * t.y;
      p.z = p.z + weights[i] * t.z;
    }
    const float xyz[3] = {p.x, p.y, p.z};
    // Only the 12 position bytes change; the other attributes of the vertex keep what the buffer
    // held.
    std::memcpy(data + static_cast<size_t>(v) * entry.stride + positionOffset_, xyz, sizeof xyz);
  }
  entry.stream->Unlock();
}

void CShapePartData::FreePositions(ShapePositions& record) {
  if (record.positions) allocator_->Free(record.positions);
  record = ShapePositions{};
}

// The positions go first, since FreePositions uses the member allocator. The local copy is needed
// because the object's members are gone once the destructor has run.
void CShapePartData::Destroy() {
  IMemoryAllocator* allocator = allocator_;
  if (base_) {
    FreePositions(*base_);
    allocator->Free(base_);
  }
  if (targets_) {
    for (uint32_t i = 0; i < targetCount_; ++i) FreePositions(targets_[i]);
    allocator->Free(targets_);
  }
  this->~CShapePartData();
  allocator->Free(this);
}

// ---- Shapes ---------------------------------------------------------------------------

bool CShapeData::CheckHeader(IInputStream& stream, ShapeFileHeader& header) {
  return stream.Read(&header, 0, sizeof header) == sizeof header &&
         header.magic == kShapeFileMagic && !IsUnsupportedVersion(header);
}

// Reads header, offset table and parts in one forward pass, without seeking back. One failing part
// fails the whole shape, and Destroy then releases the parts stored so far.
CShapeData* CShapeData::Load(IInputStream& stream, const CModelData* base,
                             CDX9GraphicsDevice* device, IMemoryAllocator* allocator,
                             ICreateModelDataCallBack* callback) {
  allocator = ResolveModelAllocator(allocator);
  ShapeFileHeader header;
  if (!allocator || !CheckHeader(stream, header)) return nullptr;
  const uint32_t n = header.partCount;
  if (n == 0 || n > kMaxShapeParts) return nullptr;
  uint32_t offsets[kMaxShapeParts + 1];
  if (stream.Read(offsets, 0, 4 * n) != 4 * n) return nullptr;
  // The total size closes the table, so each extent is a plain difference: offsets 200 and 500
  // with a total of 900 give 300 and 400.
  offsets[n] = header.totalSize;
  // Parts follow the offsets in increasing order, each at least a part header long.
  const uint32_t first = static_cast<uint32_t>(sizeof header) + 4 * n;
  if (offsets[0] < first) return nullptr;
  for (uint32_t i = 0; i < n; ++i)
    if (uint64_t{offsets[i]} + sizeof(ShapePartHeader) > offsets[i + 1]) return nullptr;
  if (stream.Skip(offsets[0] - first) != offsets[0] - first) return nullptr;

  void* memory = allocator->AllocateZeroed(sizeof(CShapeData), kModelAllocationTag);
  if (!memory) return nullptr;
  auto* shape = new (memory) CShapeData(allocator);
  shape->SetRefCount(1);
  shape->parts_ = static_cast<CShapePartData**>(
      allocator->AllocateZeroed(sizeof(CShapePartData*) * n, kModelAllocationTag));
  if (!shape->parts_) {
    shape->Destroy();
    return nullptr;
  }
  uint32_t bufferCounter = 0;
  for (uint32_t i = 0; i < n; ++i) {
    ShapePartHeader partHeader;
    // Taken before the part header is read, because dataSize counts the header too.
    const uint64_t before = stream.BytesLeft();
    const uint32_t extent = offsets[i + 1] - offsets[i];
    CShapePartData* part =
        CShapePartData::CheckHeader(stream, partHeader) && partHeader.dataSize <= extent
            ? CShapePartData::Load(stream, partHeader, base, device, allocator, callback,
                                   &bufferCounter)
            : nullptr;
    // The part's data must end where its header says, or the parts after it would be read
    // from the wrong place.
    const bool known = before != IInputStream::kUnknownLength;
    if (part && known && before - stream.BytesLeft() != partHeader.dataSize) {
      part->Release();
      part = nullptr;
    }
    if (!part) {
      shape->Destroy();
      return nullptr;
    }
    shape->parts_[i] = part;
    // Raised only after the part is stored, so Destroy never meets an empty slot.
    shape->partCount_ = i + 1;
    // Cannot wrap below zero, as a part with dataSize above its extent was refused before loading.
    const uint32_t padding = extent - partHeader.dataSize;
    if (stream.Skip(padding) != padding) {
      shape->Destroy();
      return nullptr;
    }
  }
  return shape;
}

// Stops at the first part that refuses. A shape loaded with a base is already bound, so it returns
// false here.
bool CShapeData::BindToModel(const CModelData& model, ICreateModelDataCallBack* callback) {
  for (uint32_t i = 0; i < partCount_; ++i)
    if (!parts_[i]->BindToModel(model, callback)) return false;
  return true;
}

// Lists the buffers that bound parts deform and has the table duplicated with that list. The part
// limit is checked first because the list has a fixed size. The result goes back through
// ReturnShapeBuffers, which frees it with this shape's allocator.
S_MODEL_VERTEX_STREAM_TABLE* CShapeData::MakeShapeBuffers(const CModelData& model) const {
  if (!model.GetVertexBuffers() || partCount_ > kMaxShapePartsOnObject) return nullptr;
  uint32_t list[kMaxShapePartsOnObject];
  uint32_t count = 0;
  for (uint32_t i = 0; i < partCount_; ++i)
    if (parts_[i]->GetVertexBufferIndex() >= 0)
      list[count++] = static_cast<uint32_t>(parts_[i]->GetVertexBufferIndex());
  return DuplicateVertexBuffers(*model.GetVertexBuffers(), allocator_, list, count);
}

void CShapeData::ReturnShapeBuffers(S_MODEL_VERTEX_STREAM_TABLE* buffers) const {
  if (!buffers) return;
  ReleaseVertexStreams(*buffers);
  allocator_->Free(buffers);
}

// Parts are released and not destroyed directly, because they carry their own reference counts.
void CShapeData::Destroy() {
  IMemoryAllocator* allocator = allocator_;
  if (parts_) {
    for (uint32_t i = 0; i < partCount_; ++i) parts_[i]->Release();
    allocator->Free(parts_);
  }
  this->~CShapeData();
  allocator->Free(this);
}

}  // namespace obgl
