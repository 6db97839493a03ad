// A set of caller-filled 2D vertices in a vertex buffer of its own, drawn repeatedly.
#pragma once

#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "platform/gfx9/resources.h"

namespace obgl {

class CDX9GraphicsDevice;

class CDX92DStreamset final : public CResource {
 public:
  void Destroy() override;

  // Locks room for n vertices from the start; refused without a buffer, while locked, or
  // when n is not below the vertex count.
  bool Lock(int32_t count);
  void AddVertex(float x, float y, float u, float v, uint32_t colour, float z);
  void Unlock();
  int32_t Layout() const { return m_layout; }

 private:
  friend class CDX9GraphicsDevice;
  CDX92DStreamset* m_next = nullptr;
  gfx9::IDirect3DVertexBuffer9* m_buffer = nullptr;
  uint8_t* m_lock = nullptr;
  float m_offsetX = 0.0f;
  float m_offsetY = 0.0f;
  int32_t m_vertexCount = 0;
  int32_t m_layout = 0;
  int32_t m_usageKind = 0;
  IMemoryAllocator* m_allocator = nullptr;
};

}  // namespace obgl
