// Vertex and index streams, shared vertex declarations and shader objects of the device.
#pragma once

#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/gfx/vertex_elements.h"
#include "platform/gfx9/constant_table.h"
#include "platform/gfx9/resources.h"

namespace obgl {

class CDX9GraphicsDevice;

// Usage word of vertex and index streams: bits 0-6 kind (1 dynamic), bit 7 software
// processing, bits 8-15 vertex blend class, bits 16-31 flexible vertex format.
inline constexpr uint32_t kStreamUsageDynamic = 1;
inline constexpr uint32_t kStreamUsageSoftware = 0x80;
inline constexpr uint32_t StreamUsageKind(uint32_t usage) { return usage & 0x7F; }
inline constexpr uint32_t StreamBlendClass(uint32_t usage) { return usage >> 8 & 0xFF; }

class CDX9VertexStream final : public CResource {
 public:
  void Destroy() override;

  gfx9::IDirect3DVertexBuffer9* Buffer() const { return m_buffer; }
  int32_t Length() const { return m_length; }
  uint32_t Usage() const { return m_usage; }
  uint16_t Stride() const { return m_stride; }
  void SetStride(uint16_t stride) { m_stride = stride; }
  bool IsGeometry() const { return m_geometry != 0; }
  void SetGeometry(bool geometry) { m_geometry = geometry ? 1 : 0; }
  bool IsSoftware() const { return (m_usage & kStreamUsageSoftware) != 0; }
  // Locks the whole buffer (mode 0 read-only, 1 and 2 no flags); null without a buffer.
  void* Lock(uint32_t mode);
  void Unlock();

 private:
  friend class CDX9GraphicsDevice;
  CDX9VertexStream* m_next = nullptr;
  gfx9::IDirect3DVertexBuffer9* m_buffer = nullptr;
  uint16_t m_stride = 0;
  uint8_t m_geometry = 1;
  int32_t m_length = 0;
  uint32_t m_usage = 0;
  IMemoryAllocator* m_allocator = nullptr;
};

class CDX9IndexStream final : public CResource {
 public:
  void Destroy() override;

  gfx9::IDirect3DIndexBuffer9* Buffer() const { return m_buffer; }
  int32_t IndexCount() const { return m_indexCount; }
  void SetIndexCount(int32_t count) { m_indexCount = count; }
  uint32_t Usage() const { return m_usage; }
  bool IsSoftware() const { return (m_usage & kStreamUsageSoftware) != 0; }
  int32_t MinimumIndex() const { return m_minimumIndex; }
  int32_t IndexRange() const { return m_indexRange; }
  uint16_t RangeSetting() const { return m_rangeFlag; }
  // Reads the indices and stores the smallest index and the range; false for an index size
  // other than 2 or 4 or a buffer that cannot be locked.
  bool ScanIndexRange(uint16_t setting);
  uint32_t MaxInstanceCount() const { return obgl::MaxInstanceCount(m_indexCount); }
  void* Lock(uint32_t mode);
  void Unlock();

 private:
  friend class CDX9GraphicsDevice;
  CDX9IndexStream* m_next = nullptr;
  gfx9::IDirect3DIndexBuffer9* m_buffer = nullptr;
  uint8_t m_indexSize = 2;
  uint16_t m_rangeFlag = 1;
  int32_t m_indexCount = 0;
  int32_t m_minimumIndex = 0;
  int32_t m_indexRange = 0;
  uint32_t m_usage = 0;
  IMemoryAllocator* m_allocator = nullptr;
};

// Index format index of index streams: 0 none, 1 16-bit, 2 32-bit.
bool IsValidIndexFormat(int32_t formatIndex);

class CDX9VertexDeclaration final : public CResource {
 public:
  void Destroy() override;

  // Reference changes under the device lock; Release destroys at zero and returns the count.
  int32_t AddRef();
  int32_t Release();
  gfx9::IDirect3DVertexDeclaration9* D3DDeclaration() const { return m_declaration; }
  // The elements converted back to engine elements (at most 16); returns their number.
  uint32_t GetElements(S_VERTEX_ELEMENT* out) const;
  const uint8_t* Streams() const { return m_streams; }
  uint32_t SoftwareMask() const { return m_softwareMask; }
  int32_t Hash() const { return m_hash; }

 private:
  friend class CDX9GraphicsDevice;
  gfx9::IDirect3DVertexDeclaration9* m_declaration = nullptr;
  uint8_t m_streams[16] = {};
  int32_t m_hash = 0;
  uint32_t m_softwareMask = 0;
  CDX9VertexDeclaration* m_next = nullptr;
  CDX9GraphicsDevice* m_device = nullptr;
  IMemoryAllocator* m_allocator = nullptr;
};

// Common base of the shader objects: the compiled program's constant table.
class CDX9ShaderConstTable : public CResource {
 public:
  gfx9::ID3DXConstantTable* ConstantTable() const { return m_constants; }

 protected:
  gfx9::ID3DXConstantTable* m_constants = nullptr;
};

// A compiled vertex or pixel program with its constant table; TShader is the device's
// shader object type.
template <class TShader>
class CDX9HLShader final : public CDX9ShaderConstTable {
 public:
  void Destroy() override;
  TShader* D3DShader() const { return m_shader; }

 private:
  friend class CDX9GraphicsDevice;
  gfx9::IDirect3DDevice9* m_device = nullptr;
  TShader* m_shader = nullptr;
  IMemoryAllocator* m_allocator = nullptr;
};

using CDX9HLVertexShader = CDX9HLShader<gfx9::IDirect3DVertexShader9>;
using CDX9HLPixelShader = CDX9HLShader<gfx9::IDirect3DPixelShader9>;
extern template class CDX9HLShader<gfx9::IDirect3DVertexShader9>;
extern template class CDX9HLShader<gfx9::IDirect3DPixelShader9>;

}  // namespace obgl
