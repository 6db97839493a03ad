// Engine vertex elements, their conversion to Direct3D declaration types, the element-list
// hash that shares declarations, and the index-range and instancing limits of index streams.
#pragma once

#include <cstdint>

namespace obgl {

// Engine vertex element, 8 bytes in the layout of a Direct3D vertex element: stream,
// offset, engine type index, a reserved byte, usage, usage index.
struct S_VERTEX_ELEMENT {
  uint16_t stream = 0;
  uint16_t offset = 0;
  uint8_t type = 0;
  uint8_t reserved = 0;
  uint8_t usage = 0;
  uint8_t usageIndex = 0;
};
static_assert(sizeof(S_VERTEX_ELEMENT) == 8);

inline constexpr uint32_t kMaxVertexElements = 16;
inline constexpr uint32_t kMaxVertexStreams = 16;

// Direct3D declaration types (public numbering).
enum class D3DDeclType : uint8_t {
  Float1 = 0,
  Float2 = 1,
  Float3 = 2,
  Float4 = 3,
  Color = 4,
  UByte4 = 5,
  Short2 = 6,
  Short4 = 7,
  UByte4N = 8,
  Float16_2 = 15,
  Float16_4 = 16,
  Unused = 17,
};

// Direct3D declaration usages used by the engine's own code.
enum class D3DDeclUsage : uint8_t {
  Position = 0,
  BlendWeight = 1,
  BlendIndices = 2,
  Normal = 3,
  PositionT = 9,
  Color = 10,
  TexCoord = 5
};

// Direct3D type of an engine element type, or Unused when it has none.
D3DDeclType ElementTypeToD3D(uint8_t engineType);
bool HasD3DElementType(uint8_t engineType);
// First engine type index with the given Direct3D type, or 0xFF.
uint8_t ElementTypeFromD3D(D3DDeclType type);

// Hash of an element list: first byte + sum over its bytes k of (signed) byte k x 31^(k+1),
// in 32-bit arithmetic.
int32_t HashVertexElements(const S_VERTEX_ELEMENT* elements, uint32_t count);

// Vertex blend class of an element list: a BLENDINDICES element of type FLOAT1 gives 2,
// FLOAT2 3, FLOAT3 or FLOAT4 4; 0 without one.
uint32_t VertexBlendClass(const S_VERTEX_ELEMENT* elements, uint32_t count);

// Instances one draw may hold for an index stream of `indexCount` indices.
uint32_t MaxInstanceCount(int32_t indexCount);

// Smallest index and index range (largest - smallest + 1) of `count` indices of
// `indexSize` bytes (2 or 4); false for any other size.
bool ScanIndices(const void* indices, uint32_t count, uint32_t indexSize, int32_t& minimum,
                 int32_t& range);

}  // namespace obgl
