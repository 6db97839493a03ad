// The reference interpreter's own reading of vertex buffers (test code): a declaration's
// elements decoded from the stream bytes as the public element-type definitions give them,
// independent of the backends' vertex input. FLOAT1-4, D3DCOLOR (bytes B, G, R, A in memory:
// red from the third byte), UBYTE4, UBYTE4N (memory order), SHORT2, SHORT4, FLOAT16_2 and
// FLOAT16_4; missing components read 0 and a missing w reads 1.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/gfx9/types.h"
#include "tests/platform/gfx9/shader/vertex_interpreter.h"

namespace gfx9::reference {

// One vertex stream as a draw reads it.
struct ReferenceStream {
  std::span<const uint8_t> bytes;
  uint32_t offset = 0;  // SetStreamSource's offset in bytes
  uint32_t stride = 0;
  // Instance data: the stream advances once every `divider` instances instead of every
  // vertex (SetStreamSourceFreq's INSTANCEDATA).
  bool instance_data = false;
  uint32_t divider = 1;
};

// Bytes an element of `type` takes; 0 for a type this decoder does not read.
uint32_t DeclarationTypeSize(BYTE type);
// The value of one element from its bytes (at least DeclarationTypeSize of them); none for a
// type this decoder does not read or too few bytes.
std::optional<Float4> DecodeDeclarationElement(BYTE type, std::span<const uint8_t> bytes);
// IEEE half-precision bits as a float.
float HalfToFloat(uint16_t bits);

// The attributes of one vertex: `vertex` is the index into indexed-data streams (the base
// vertex already added), `instance` the instance number. The elements end at D3DDECL_END or
// at the span's end; an element whose bytes lie outside its stream is left out.
VertexAttributes DecodeVertex(std::span<const D3DVERTEXELEMENT9> elements,
                              std::span<const ReferenceStream> streams, uint32_t vertex,
                              uint32_t instance = 0);

}  // namespace gfx9::reference
