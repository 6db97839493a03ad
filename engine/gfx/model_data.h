// The model-data object that holds a model's index streams, vertex streams and vertex
// declarations, and the creation callback through which the model reader makes them.
#pragma once

#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9VertexStream;
class CDX9VertexDeclaration;

struct S_MODEL_INDEX_STREAM_ENTRY {
  uint32_t reserved = 0;  // 0 from the default callback
  CDX9IndexStream* stream = nullptr;
};
struct S_MODEL_INDEX_STREAM_TABLE {
  uint32_t count = 0;
  S_MODEL_INDEX_STREAM_ENTRY* entries = nullptr;
};

struct S_MODEL_VERTEX_STREAM_ENTRY {
  uint32_t stride = 0;
  uint32_t reserved = 0;  // 0 from the default callback
  CDX9VertexStream* stream = nullptr;
};
struct S_MODEL_VERTEX_STREAM_TABLE {
  uint32_t count = 0;
  S_MODEL_VERTEX_STREAM_ENTRY* entries = nullptr;
};

// A declaration record of the model; its first field is the declaration.
struct S_MODEL_DECLARATION_RECORD {
  CDX9VertexDeclaration* declaration = nullptr;
};
struct S_MODEL_DECLARATION_TABLE {
  uint32_t count = 0;
  S_MODEL_DECLARATION_RECORD** records = nullptr;
};

// Header of a vertex-stream entry in a model file.
struct S_MODEL_VERTEX_STREAM_HEADER {
  uint32_t first = 0;
  uint32_t stride = 0;
  uint32_t vertexCount = 0;
  uint32_t usage = 0;
};
// Header of an index-stream entry in a model file.
struct S_MODEL_INDEX_STREAM_HEADER {
  uint32_t indexCount = 0;
  uint32_t bitsPerIndex = 16;
  uint32_t usage = 0;
};

// How the model reader makes the graphics streams of a model; every operation has a
// working default, so a caller's class overrides only what it wants to change.
class ICreateModelDataCallBack {
 public:
  virtual ~ICreateModelDataCallBack() = default;
  virtual bool CreateVertexStream(S_MODEL_VERTEX_STREAM_ENTRY& entry, uint32_t& consumed,
                                  const S_MODEL_VERTEX_STREAM_HEADER& header, IInputStream& stream,
                                  CDX9GraphicsDevice* device);
  virtual bool CreateIndexStream(S_MODEL_INDEX_STREAM_ENTRY& entry, uint32_t& consumed,
                                 const S_MODEL_INDEX_STREAM_HEADER& header, IInputStream& stream,
                                 CDX9GraphicsDevice* device);
  // Locks a vertex stream's buffer whole (mode 0 read-only, 1 and 2 writable); null when
  // the stream has no buffer.
  virtual void LockStream(void*& data, uint32_t mode, CDX9VertexStream* stream);
  virtual void UnlockStream(CDX9VertexStream* stream);
  // Key of a NUL-terminated name: first character plus each character x 31^(i+1), up to
  // the maximum length or the terminating zero (which enters the sum as 0).
  virtual uint32_t GetNameHash(const char* name, uint32_t maximumLength);
};

class CModelData final : public CResource {
 public:
  explicit CModelData(IMemoryAllocator* allocator);
  ~CModelData() override;
  // Runs the destructor and gives the memory back to the kept allocator.
  void Destroy() override;

  IMemoryAllocator* allocator = nullptr;
  CModelData* sharedSource = nullptr;
  S_MODEL_INDEX_STREAM_TABLE* indexStreams = nullptr;
  S_MODEL_VERTEX_STREAM_TABLE* vertexStreams = nullptr;
  S_MODEL_DECLARATION_TABLE* vertexDeclarations = nullptr;
  S_MODEL_DECLARATION_TABLE* replacementDeclarations = nullptr;
  uint8_t extraStreamNumbers[4] = {};
  uint16_t extraStreamSizes[4] = {};
  uint16_t indexRangeSetting = 0;
  uint8_t extraStreamCount = 0;
};

}  // namespace obgl
