// How the model reader makes and fills the graphics streams of a model: the callback
// interface, whose every operation has a working default, so that a caller's class
// overrides only what it wants to change.
#pragma once

#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/model/model_tables.h"

namespace obgl {

class CDX9GraphicsDevice;

// Header of a vertex buffer in a model file (the fourth word is 0 in files of geometry
// version 0040 and before).
struct S_MODEL_VERTEX_STREAM_HEADER {
  uint32_t first = 0;
  uint32_t stride = 0;
  uint32_t vertexCount = 0;
  uint32_t usage = 0;
};
// Header of an index buffer in a model file (the usage word is 0 in version 0040 and before).
struct S_MODEL_INDEX_STREAM_HEADER {
  uint32_t indexCount = 0;
  uint32_t bitsPerIndex = 16;
  uint32_t usage = 0;
};

class ICreateModelDataCallBack {
 public:
  virtual ~ICreateModelDataCallBack() = default;
  // Creates the vertex stream and reads stride x vertex count bytes into it; true when
  // all of them were read. `consumed` tells how many were.
  virtual bool CreateVertexStream(S_MODEL_VERTEX_STREAM_ENTRY& entry, uint32_t& consumed,
                                  const S_MODEL_VERTEX_STREAM_HEADER& header, IInputStream& stream,
                                  CDX9GraphicsDevice* device);
  // Creates the index stream (format 1 for 16-bit, 2 for 32-bit indices) and reads its
  // indices; true when the stream was made and filled.
  virtual bool CreateIndexStream(S_MODEL_INDEX_STREAM_ENTRY& entry, uint32_t& consumed,
                                 const S_MODEL_INDEX_STREAM_HEADER& header, IInputStream& stream,
                                 CDX9GraphicsDevice* device);
  // Locks a vertex stream's buffer whole (mode 0 read-only, 1 and 2 writable); null when
  // the stream has no buffer. `bufferNumber` is the buffer's place among all vertex buffers
  // of the models one shape file has read so far; the default ignores it.
  virtual void LockStream(void*& data, uint32_t mode, CDX9VertexStream* stream,
                          uint32_t bufferNumber);
  virtual void UnlockStream(CDX9VertexStream* stream);
  // Key of a name of at most maximumLength characters: first character plus each
  // character x 31^(i+1), up to the maximum length or the terminating zero (which enters
  // the sum as 0), in 32-bit arithmetic.
  virtual uint32_t GetNameHash(const char* name, uint32_t maximumLength);
};

// The callback the reader takes when the caller passes none.
ICreateModelDataCallBack& DefaultCreateModelDataCallBack();

}  // namespace obgl
