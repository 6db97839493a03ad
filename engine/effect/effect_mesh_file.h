// The effect mesh file "ME1G": the small indexed meshes that mesh particles and mesh
// elements draw, loaded into device streams and declarations, and the primitive ranges
// that name them.
//
// File: "ME1G", a 32-bit zero, a 32-bit word not read, a 16-bit mesh count M and a 16-bit
// primitive count P, then M mesh blocks (element count, elements, vertex and index
// descriptions, vertex data, index data) and P 16-byte primitive records.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/gfx/vertex_elements.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9VertexDeclaration;
class CDX9VertexStream;

inline constexpr std::array<uint8_t, 4> kEffectMeshMagic{'M', 'E', '1', 'G'};
inline constexpr uint32_t kEffectMeshHeaderBytes = 16;
inline constexpr uint32_t kEffectMeshPrimitiveBytes = 16;
inline constexpr uint32_t kMaxEffectMeshElements = 11;
// Every mesh is drawn instanced: one 64-byte record per instance on stream 1 (a 3x4
// transform in three float4 rows, then a colour and extra values as short4 each).
inline constexpr uint32_t kEffectMeshInstanceStride = 64;
inline constexpr std::array<S_VERTEX_ELEMENT, 5> kEffectMeshInstanceElements{{
    {1, 0, 3, 0, 1, 0},    // float4, blend weight 0
    {1, 16, 3, 0, 2, 0},   // float4, blend indices 0
    {1, 32, 3, 0, 7, 0},   // float4, binormal 0
    {1, 48, 7, 0, 10, 1},  // short4, colour 1
    {1, 56, 7, 0, 5, 3},   // short4, texture coordinate 3
}};
inline constexpr S_ALLOCATION_TAG kEffectMeshAllocationTag{9, 0};

// Index formats of the index description; any other value stores one byte per index,
// which the loader widens to 16 bits (Direct3D 9 has no 8-bit indices).
enum class EffectMeshIndexFormat : uint32_t { Bits16 = 1, Bits32 = 2 };
// Bytes per stored index of a format word: 2, 4, or 1 for every other value.
uint32_t EffectMeshStoredIndexSize(uint32_t format);

// Primitive types of the records, in the device's numbering.
enum class EffectMeshPrimitiveType : uint32_t {
  PointList = 0,
  LineList = 1,
  LineStrip = 2,
  TriangleList = 3,
  TriangleStrip = 4,
  TriangleFan = 5,
};
inline constexpr uint32_t kEffectMeshPrimitiveTypeCount = 6;

// Vertex description: vertexCount x stride bytes of vertex data follow.
struct S_EFFECT_MESH_VERTEX_DESC {
  uint32_t vertexCount = 0;
  uint32_t stride = 0;
};
// Index description: indexCount indices of the format follow.
struct S_EFFECT_MESH_INDEX_DESC {
  uint32_t indexCount = 0;
  uint32_t format = 0;
};

// One loaded mesh; the container holds one reference to each device object.
struct S_EFFECT_MESH {
  CDX9VertexDeclaration* declaration = nullptr;
  CDX9VertexStream* vertices = nullptr;
  CDX9IndexStream* indices = nullptr;
  uint32_t stride = 0;
  // Where the mesh starts inside its streams (0 for meshes of a file).
  uint32_t vertexOffset = 0;
  uint32_t indexOffset = 0;
  // From the descriptions: what the primitives' ranges are checked against.
  uint32_t vertexCount = 0;
  uint32_t indexCount = 0;
  uint32_t indexSize = 2;  // of the loaded indices: 2, or 4 for 32-bit files
};

// One primitive: a range of its mesh's vertices and indices. 16-byte aligned, so that the
// draw command builder can name an entry by its address / 16.
struct alignas(16) S_EFFECT_MESH_PRIM {
  uint32_t mesh = 0;  // index into the container's mesh table, checked at load
  uint32_t type = 0;  // EffectMeshPrimitiveType
  uint16_t lowestVertex = 0;
  uint16_t vertexCount = 0;
  uint16_t firstIndex = 0;
  uint16_t indexCount = 0;
};
static_assert(sizeof(S_EFFECT_MESH_PRIM) == kEffectMeshPrimitiveBytes);

// Lets a caller decide how the streams of a mesh are made. The defaults create static
// streams and read the data into them; each reports the bytes it read and succeeds only
// when the whole data arrived. An index stream holds 32-bit indices for format 2 and 16-bit
// indices otherwise; the offset it reports counts indices, a vertex stream's counts bytes.
class ICreateEffectMeshContainerCallBack {
 public:
  virtual ~ICreateEffectMeshContainerCallBack() = default;
  virtual bool CreateVertexStream(CDX9VertexStream*& stream, uint32_t& offset, uint32_t& consumed,
                                  const S_EFFECT_MESH_VERTEX_DESC& desc, IInputStream& input,
                                  CDX9GraphicsDevice* device);
  virtual bool CreateIndexStream(CDX9IndexStream*& stream, uint32_t& offset, uint32_t& consumed,
                                 const S_EFFECT_MESH_INDEX_DESC& desc, IInputStream& input,
                                 CDX9GraphicsDevice* device);
};

// The loaded file: the container, its mesh table and its primitive table in one allocation.
// Read-only once loaded; an effect object hands it to its mesh elements as a CResource.
// (Named for its file while the null effect system still declares a contentless
// CEffectMeshContainer of its own.)
class CEffectMeshFile final : public CSafeResource {
 public:
  // A new container with one reference, or null on any failure, with nothing left
  // allocated. Null allocator: the engine system's default; null callback: the defaults.
  static CEffectMeshFile* CreateEffectMeshContainer(CDX9GraphicsDevice* device, IInputStream* input,
                                                    IMemoryAllocator* allocator,
                                                    ICreateEffectMeshContainerCallBack* callback);

  // Releases the meshes and returns the block to the allocator that made it.
  void Destroy() override;

  uint32_t MeshCount() const { return meshCount_; }
  uint32_t PrimitiveCount() const { return primitiveCount_; }
  const S_EFFECT_MESH* Meshes() const { return meshes_; }
  const S_EFFECT_MESH_PRIM* Primitives() const { return primitives_; }
  const S_EFFECT_MESH& MeshOf(const S_EFFECT_MESH_PRIM& primitive) const {
    return meshes_[primitive.mesh];
  }
  // Binds the primitive's declaration, vertex stream (stream 0) and index stream and draws
  // its range; the caller binds the instance records on stream 1. False for an index out
  // of the table or a draw the device refuses.
  bool DrawPrimitive(CDX9GraphicsDevice& device, uint32_t primitive) const;

 private:
  CEffectMeshFile(IMemoryAllocator* allocator, S_EFFECT_MESH* meshes,
                  S_EFFECT_MESH_PRIM* primitives);
  ~CEffectMeshFile() override;
  bool LoadMesh(S_EFFECT_MESH& mesh, CDX9GraphicsDevice* device, IInputStream& input,
                ICreateEffectMeshContainerCallBack& callback);
  bool LoadPrimitive(S_EFFECT_MESH_PRIM& primitive, IInputStream& input) const;

  uint32_t meshCount_ = 0;
  uint32_t primitiveCount_ = 0;
  IMemoryAllocator* allocator_ = nullptr;
  S_EFFECT_MESH* meshes_ = nullptr;
  S_EFFECT_MESH_PRIM* primitives_ = nullptr;
};

}  // namespace obgl
