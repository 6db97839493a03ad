// The 2D quads of one frame on the recording device, read from the batch's vertex buffer
// while the 2D phase is still open (ending it binds the 3D streams again).
#pragma once

#include <cstring>
#include <vector>

#include "tests/game/ui/element_recorder.h"

namespace uitest {

class QuadCapture {
 public:
  explicit QuadCapture(obgl::CDX9GraphicsDevice* device) : device_(device) {}
  // Opens a frame and the 2D phase in the default state.
  void Begin() {
    device_->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
    device_->Begin2D();
    ResetUiRenderStates();
    mark_ = device_->D3DDevice()->Log().Mark();
  }
  size_t Mark() const { return mark_; }
  // The triangle-list quads drawn since Begin; ends the 2D phase and the frame.
  std::vector<RecordedQuad> End() {
    device_->Flush2DBatch();
    gfx9::IDirect3DDevice9* d3d = device_->D3DDevice();
    const gfx9::IDirect3DVertexBuffer9* buffer = d3d->State().streams[0].buffer;
    std::vector<RecordedQuad> quads;
    for (const gfx9::Call& call : d3d->Log().CallsSince(mark_)) {
      if (buffer == nullptr || call.op != gfx9::Op::kDrawIndexedPrimitive ||
          call.Arg(0) != static_cast<uint64_t>(gfx9::D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST))
        continue;
      const uint64_t first = call.Arg(2);
      for (uint64_t v = first; v + 4 <= first + call.Arg(3); v += 4) {
        RecordedQuad quad;
        for (int i = 0; i < 4; ++i) {
          float f[7];
          std::memcpy(f, buffer->Data() + (v + i) * kRecordedVertexBytes, sizeof f);
          uint32_t d3dColour;
          std::memcpy(&d3dColour, &f[4], 4);
          quad.c[i] = RecordedCorner{
              f[0] + 0.5f, f[1] + 0.5f,
              (d3dColour & 0xFF00FF00u) | (d3dColour >> 16 & 0xFFu) | (d3dColour & 0xFFu) << 16,
              f[5], f[6]};
        }
        quads.push_back(quad);
      }
    }
    device_->End2D();
    device_->EndFrame();
    return quads;
  }

 private:
  obgl::CDX9GraphicsDevice* device_;
  size_t mark_ = 0;
};

}  // namespace uitest
