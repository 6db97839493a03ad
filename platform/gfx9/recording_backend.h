// The recording backend: resources stay in CPU memory, clears, fills, copies and readbacks
// work on those copies, and draws only appear in the device's call log. Tests keep that log
// from the device's creation on; the program's null driver keeps none, so that a long
// headless run does not grow.
#pragma once

#include "platform/gfx9/backend.h"

namespace gfx9 {

class RecordingBackend : public Backend {
 public:
  enum class CallLogMode { kKeep, kNone };
  explicit RecordingBackend(CallLogMode mode = CallLogMode::kKeep) : mode_(mode) {}

  bool Rasterizes() const override { return false; }
  bool KeepsCallLog() const override { return mode_ == CallLogMode::kKeep; }
  bool CreateSurface(IDirect3DSurface9& surface) override;
  bool CreateTexture(IDirect3DBaseTexture9& texture) override;
  void DestroyResource(Resource&) override {}
  void UpdateLevel(IDirect3DBaseTexture9&, uint32_t, uint32_t) override {}
  std::optional<shader::ShaderRefusal> CreateShader(ShaderResource&, bool) override {
    return std::nullopt;
  }
  bool Clear(const DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags,
             D3DCOLOR color, float z, DWORD stencil) override;
  void Draw(const DeviceState&, const DrawCall&) override {}
  bool ReadSurface(IDirect3DSurface9& source, IDirect3DSurface9& dest) override;
  bool StretchRect(IDirect3DSurface9& source, const RECT& source_rect, IDirect3DSurface9& dest,
                   const RECT& dest_rect, D3DTEXTUREFILTERTYPE filter) override;
  bool ColorFill(IDirect3DSurface9& surface, const RECT& rect, D3DCOLOR color) override;
  HRESULT Present(IDirect3DSurface9&, const RectSet*) override { return D3D_OK; }
  void SetPixelWorkSkipped(bool skipped) override { pixel_work_skipped_ = skipped; }
  bool IsPixelWorkSkipped() const override { return pixel_work_skipped_; }

 private:
  CallLogMode mode_;
  bool pixel_work_skipped_ = false;
};

}  // namespace gfx9
