// The recording backend: resources stay in CPU memory, clears, fills, copies and readbacks
// work on those copies, and draws only appear in the device's call log.
#pragma once

#include "platform/gfx9/backend.h"

namespace gfx9 {

class RecordingBackend : public Backend {
 public:
  bool Rasterizes() const override { return false; }
  bool CreateSurface(IDirect3DSurface9& surface) override;
  bool CreateTexture(IDirect3DBaseTexture9& texture) override;
  void DestroyResource(Resource&) override {}
  void UpdateLevel(IDirect3DBaseTexture9&, uint32_t, uint32_t) override {}
  bool CreateShader(ShaderResource&, bool) override { return true; }
  void Clear(const DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags,
             D3DCOLOR color, float z, DWORD stencil) override;
  void Draw(const DeviceState&, const DrawCall&) override {}
  bool ReadSurface(IDirect3DSurface9& source, IDirect3DSurface9& dest) override;
  bool StretchRect(IDirect3DSurface9& source, const RECT& source_rect, IDirect3DSurface9& dest,
                   const RECT& dest_rect, D3DTEXTUREFILTERTYPE filter) override;
  bool ColorFill(IDirect3DSurface9& surface, const RECT& rect, D3DCOLOR color) override;
  HRESULT Present(IDirect3DSurface9&) override { return D3D_OK; }
};

}  // namespace gfx9
