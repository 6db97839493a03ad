// The default operations of the model-creation callback.
#include "engine/model/create_model_callback.h"

#include "engine/gfx/graphics_device.h"

namespace obgl {

namespace {

// Device streams are sized by a signed 32-bit length.
constexpr uint64_t kLargestStream = 0x7FFF'FFFF;

}  // namespace

bool ICreateModelDataCallBack::CreateVertexStream(S_MODEL_VERTEX_STREAM_ENTRY& entry,
                                                  uint32_t& consumed,
                                                  const S_MODEL_VERTEX_STREAM_HEADER& header,
                                                  IInputStream& stream,
                                                  CDX9GraphicsDevice* device) {
  consumed = 0;
  // The product is formed in 64 bits, so a large count and stride from the file cannot wrap to a
  // small size that passes the checks below.
  const uint64_t size = static_cast<uint64_t>(header.vertexCount) * header.stride;
  // A buffer cannot hold more than the stream has left.
  if (!device || size == 0 || size > kLargestStream || size > stream.BytesLeft()) return false;
  CDX9VertexStream* vertices =
      device->CreateVertexStream(nullptr, static_cast<int32_t>(size), header.usage);
  if (!vertices) return false;
  void* bits = vertices->Lock(1);
  if (!bits) {
    // The stream is not yet in `entry`, so it must be given back here or nobody would hold it.
    vertices->Release();
    return false;
  }
  consumed = stream.Read(bits, 0, static_cast<uint32_t>(size));
  vertices->Unlock();
  entry = S_MODEL_VERTEX_STREAM_ENTRY{header.stride, 0, vertices};
  // After a short read the result is false, yet `entry` already holds the new stream and
  // `consumed` the bytes that arrived. The stream is not released here.
  return consumed == size;
}

bool ICreateModelDataCallBack::CreateIndexStream(S_MODEL_INDEX_STREAM_ENTRY& entry,
                                                 uint32_t& consumed,
                                                 const S_MODEL_INDEX_STREAM_HEADER& header,
                                                 IInputStream& stream, CDX9GraphicsDevice* device) {
  consumed = 0;
  // Only these two widths pass, so the division by 8 below gives exactly 2 or 4 bytes an index.
  if (!device || (header.bitsPerIndex != 16 && header.bitsPerIndex != 32)) return false;
  const uint64_t size = static_cast<uint64_t>(header.indexCount) * (header.bitsPerIndex / 8);
  if (size == 0 || size > kLargestStream || size > stream.BytesLeft()) return false;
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
  // As with vertices, a short read returns false with `entry` already set.
  return consumed == size;
}

void ICreateModelDataCallBack::LockStream(void*& data, uint32_t mode, CDX9VertexStream* stream,
                                          uint32_t /*bufferNumber*/) {
  data = stream ? stream->Lock(mode) : nullptr;
}

void ICreateModelDataCallBack::UnlockStream(CDX9VertexStream* stream) {
  if (stream) stream->Unlock();
}

uint32_t ICreateModelDataCallBack::GetNameHash(const char* name, uint32_t maximumLength) {
  if (!name) return 0;
  // Characters are sign-extended, so bytes from 0x80 up count as negative and wrap in the unsigned
  // sum. The first character is read even when maximumLength is 0.
  uint32_t h = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(name[0])));
  uint32_t power = 31;
  for (uint32_t i = 0; i < maximumLength; ++i) {
    const auto c = static_cast<int8_t>(name[i]);
    // The first character enters again here, times 31. "ab" with a maximum of 2 gives 97 + 97 x 31
    // + 98 x 961 = 97282. An empty name gives 0, the same key as a null one.
    h += static_cast<uint32_t>(static_cast<int32_t>(c)) * power;
    power *= 31;
    if (c == 0) break;
  }
  return h;
}

ICreateModelDataCallBack& DefaultCreateModelDataCallBack() {
  // The built-in callback keeps no state.
  static ICreateModelDataCallBack callback;
  // All callers share this one object, which is built on the first call; they must not delete it.
  return callback;
}

}  // namespace obgl
