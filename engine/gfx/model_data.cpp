// The model-data object and the default creation callback.
#include "engine/gfx/model_data.h"

#include <cstring>

#include "engine/gfx/graphics_device.h"

namespace obgl {

namespace {

// Fills vertex and index streams with model data and releases them with the model that holds them.
// The default callback creates a stream through the device, locks it, reads the input bytes
// straight into it, unlocks it and hands it over through the entry. The model's destructor later
// releases what its tables hold, and Destroy then gives the object's own memory back.
void ReleaseDeclarations(S_MODEL_DECLARATION_TABLE* table) {
  if (!table || !table->records) return;
  for (uint32_t i = 0; i < table->count; ++i) {
    S_MODEL_DECLARATION_RECORD* record = table->records[i];
    if (record && record->declaration && record->declaration->Release() == 0)
      record->declaration = nullptr;
  }
}

}  // namespace

// The entry is written before the final size check, so a short read returns false yet leaves the
// stream in the entry. The earlier failures leave the entry untouched and consumed at 0.
bool ICreateModelDataCallBack::CreateVertexStream(S_MODEL_VERTEX_STREAM_ENTRY& entry,
                                                  uint32_t& consumed,
                                                  const S_MODEL_VERTEX_STREAM_HEADER& header,
                                                  IInputStream& stream,
                                                  CDX9GraphicsDevice* device) {
  consumed = 0;
  // The 64-bit product cannot wrap, and the limit below keeps the cast to int32_t lossless. 100
  // vertices of stride 32 give 3200 bytes.
  const uint64_t size = static_cast<uint64_t>(header.vertexCount) * header.stride;
  if (!device || size == 0 || size > 0x7FFF'FFFF) return false;
  CDX9VertexStream* vertices =
      device->CreateVertexStream(nullptr, static_cast<int32_t>(size), header.usage);
  if (!vertices) return false;
  void* bits = vertices->Lock(1);
  if (!bits) {
    vertices->Release();
    return false;
  }
  consumed = stream.Read(bits, 0, static_cast<uint32_t>(size));
  vertices->Unlock();
  entry = S_MODEL_VERTEX_STREAM_ENTRY{header.stride, 0, vertices};
  return consumed == size;
}

bool ICreateModelDataCallBack::CreateIndexStream(S_MODEL_INDEX_STREAM_ENTRY& entry,
                                                 uint32_t& consumed,
                                                 const S_MODEL_INDEX_STREAM_HEADER& header,
                                                 IInputStream& stream, CDX9GraphicsDevice* device) {
  consumed = 0;
  if (!device || (header.bitsPerIndex != 16 && header.bitsPerIndex != 32)) return false;
  // The width is already known to be 16 or 32, so the division gives 2 or 4 bytes: 36 indices of
  // 16 bits take 72 bytes.
  const uint64_t size = static_cast<uint64_t>(header.indexCount) * (header.bitsPerIndex / 8);
  if (size == 0 || size > 0x7FFF'FFFF) return false;
  CDX9IndexStream* indices = device->CreateIndexStream(
      nullptr, static_cast<int32_t>(size), header.bitsPerIndex == 32 ? 2 : 1, header.usage);
  if (!indices) return false;
  void* bits = indices->Lock(1);
  if (!bits) {
    indices->Release();
    return false;
  }
  consumed = stream.Read(bits, 0, static_cast<uint32_t>(size));
  indices->Unlock();
  entry = S_MODEL_INDEX_STREAM_ENTRY{0, indices};
  return consumed == size;
}

void ICreateModelDataCallBack::LockStream(void*& data, uint32_t mode, CDX9VertexStream* stream) {
  data = stream ? stream->Lock(mode) : nullptr;
}

void ICreateModelDataCallBack::UnlockStream(CDX9VertexStream* stream) {
  if (stream) stream->Unlock();
}

// The first character counts twice, once plain and once times 31: "a" gives 97 + 97 * 31 = 3104.
// Characters are sign-extended, so bytes above 127 add a negative value, and sums wrap modulo
// 2^32. A null name and an empty one both give 0.
uint32_t ICreateModelDataCallBack::GetNameHash(const char* name, uint32_t maximumLength) {
  if (!name) return 0;
  uint32_t h = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(name[0])));
  uint32_t power = 31;
  for (uint32_t i = 0; i < maximumLength; ++i) {
    const auto c = static_cast<int8_t>(name[i]);
    h += static_cast<uint32_t>(static_cast<int32_t>(c)) * power;
    power *= 31;
    if (c == 0) break;
  }
  return h;
}

CModelData::CModelData(IMemoryAllocator* modelAllocator) : allocator(modelAllocator) {
  SetRefCount(0);
  indexRangeSetting = 1;
  std::memset(extraStreamNumbers, 0xFF, sizeof extraStreamNumbers);
  sharedSource = nullptr;
}

// Any table may be null. Only the replacement table's own memory is freed here, so the allocator
// must still be usable when the destructor runs.
CModelData::~CModelData() {
  if (indexStreams && indexStreams->entries) {
    for (uint32_t i = 0; i < indexStreams->count; ++i) {
      S_MODEL_INDEX_STREAM_ENTRY& e = indexStreams->entries[i];
      if (e.stream && e.stream->Release() == 0) e.stream = nullptr;
    }
  }
  ReleaseDeclarations(vertexDeclarations);
  if (vertexStreams && vertexStreams->entries) {
    for (uint32_t i = 0; i < vertexStreams->count; ++i) {
      S_MODEL_VERTEX_STREAM_ENTRY& e = vertexStreams->entries[i];
      if (e.stream && e.stream->Release() == 0) e.stream = nullptr;
    }
  }
  if (sharedSource) sharedSource->Release();
  if (replacementDeclarations) {
    ReleaseDeclarations(replacementDeclarations);
    allocator->Free(replacementDeclarations);
  }
}

void CModelData::Destroy() {
  // The allocator is copied first because the member may not be read once the destructor has ended
  // the object's lifetime.
  IMemoryAllocator* alloc = allocator;
  this->~CModelData();
  alloc->Free(this);
}

}  // namespace obgl
