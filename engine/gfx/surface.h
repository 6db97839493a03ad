// Engine surfaces (a Direct3D surface with its own viewport and scissor rectangle) and the
// render-target sets of the device's render-target stack.
#pragma once

#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "platform/gfx9/resources.h"

namespace obgl {

class CDX9GraphicsDevice;

struct S_DX9_GD_RECT {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

class CDX9Surface final : public CResource {
 public:
  void Destroy() override;

  gfx9::IDirect3DSurface9* D3DSurface() const { return m_surface; }
  int32_t Format() const { return m_format; }
  int32_t Multisample() const { return m_multisample; }
  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  const S_DX9_GD_RECT& Viewport() const { return m_viewport; }
  const S_DX9_GD_RECT& Scissor() const { return m_scissor; }
  bool IsListed() const { return m_inList; }

 private:
  friend class CDX9GraphicsDevice;
  friend class CDX9Texture;
  // Replaces the Direct3D surface (after a reset) and reads its size.
  void Attach(gfx9::IDirect3DSurface9* surface);

  gfx9::IDirect3DSurface9* m_surface = nullptr;
  CDX9Surface* m_next = nullptr;
  int32_t m_format = 0;
  int32_t m_multisample = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  bool m_inList = false;
  bool m_textureLevel = false;
  int32_t m_colourSpace = 0;
  bool m_scissorDirty = false;
  S_DX9_GD_RECT m_viewport;
  S_DX9_GD_RECT m_scissor;
  IMemoryAllocator* m_allocator = nullptr;
};

inline constexpr uint32_t kMaxSimultaneousRenderTargets = 4;

// A render-target set: whether it has a depth surface, its colour targets.
struct S_DX9_GD_RT_SET {
  int32_t hasDepth = 0;
  int32_t count = 0;
  CDX9Surface* depth = nullptr;
  CDX9Surface* colours[kMaxSimultaneousRenderTargets] = {};
};

}  // namespace obgl
