// Draw elements on the recording device: a 320 x 240 device, texture sets made from the
// texture builder, and the 2D quads a frame sent, read back from the device's vertex stream
// the way the engine's batch tests read it.
#pragma once

#include <cstdint>
#include <vector>

#include <cstring>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "game/ui/elements/draw_element.h"
#include "platform/gfx9/device.h"

namespace uitest {

inline constexpr size_t kRecordedVertexBytes = 28;  // x, y, z, rhw, colour, u, v

// One corner as the element sent it: plain pixel position (the device's half-pixel shift
// taken back), the 0xAARRGGBB colour and the texture coordinate.
struct RecordedCorner {
  float x = 0, y = 0;
  uint32_t colour = 0;
  float u = 0, v = 0;
};
// Corners in the order top-left, top-right, bottom-left, bottom-right.
struct RecordedQuad {
  RecordedCorner c[4];
  float Left() const { return c[0].x; }
  float Top() const { return c[0].y; }
  float Width() const { return c[1].x - c[0].x; }
  float Height() const { return c[2].y - c[0].y; }
};

class ElementRecorder {
 public:
  ElementRecorder();
  obgl::CDX9GraphicsDevice* Device() const { return host_.Device(); }
  // A texture set loaded through the device from the builder's file; the caller releases it.
  obgl::CDX9TexContext* LoadTextureSet(const fixtures::TextureFileContent& content);
  // Opens a frame and the 2D phase in the default state.
  void Begin();
  // Ends the 2D phase and the frame; the quads drawn since Begin.
  std::vector<RecordedQuad> End();

 private:
  fixtures::RecordingDeviceHost host_;
  size_t mark_ = 0;
};

inline ElementRecorder::ElementRecorder() {
  if (Device() != nullptr) Device()->D3DDevice()->Log().SetEnabled(true);
}

inline obgl::CDX9TexContext* ElementRecorder::LoadTextureSet(
    const fixtures::TextureFileContent& content) {
  const std::vector<uint8_t> bytes = fixtures::BuildTextureFile(content);
  obgl::CByteArrayInputStream stream;
  if (Device() == nullptr || !stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())))
    return nullptr;
  return Device()->LoadTexture(stream, 0, 0x7fffffff);
}

inline void ElementRecorder::Begin() {
  Device()->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
  Device()->Begin2D();
  ResetUiRenderStates();
  mark_ = Device()->D3DDevice()->Log().Mark();
}

// The 2D quads the device drew since the log's mark (the 2D batch flushed first).
inline std::vector<RecordedQuad> ReadQuadsSince(obgl::CDX9GraphicsDevice* device, size_t mark) {
  // The 2D streams stay bound until End2D puts the 3D ones back.
  device->Flush2DBatch();
  std::vector<RecordedQuad> quads;
  gfx9::IDirect3DDevice9* d3d = device->D3DDevice();
  for (const gfx9::Call& call : d3d->Log().CallsSince(mark)) {
    if (call.op != gfx9::Op::kDrawIndexedPrimitive ||
        call.Arg(0) != static_cast<uint64_t>(gfx9::D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST))
      continue;
    const gfx9::IDirect3DVertexBuffer9* buffer = d3d->State().streams[0].buffer;
    const uint8_t* data = buffer->Data();
    const uint64_t first = call.Arg(2);
    const uint64_t count = call.Arg(3);
    for (uint64_t v = first; v + 4 <= first + count; v += 4) {
      RecordedQuad quad;
      for (int i = 0; i < 4; ++i) {
        float f[7];
        std::memcpy(f, data + (v + i) * kRecordedVertexBytes, sizeof f);
        uint32_t d3dColour;
        std::memcpy(&d3dColour, &f[4], 4);
        RecordedCorner& c = quad.c[i];
        c.x = f[0] + 0.5f;
        c.y = f[1] + 0.5f;
        c.colour =
            (d3dColour & 0xFF00FF00u) | (d3dColour >> 16 & 0xFFu) | (d3dColour & 0xFFu) << 16;
        c.u = f[5];
        c.v = f[6];
      }
      quads.push_back(quad);
    }
  }
  return quads;
}

inline std::vector<RecordedQuad> ElementRecorder::End() {
  std::vector<RecordedQuad> quads = ReadQuadsSince(Device(), mark_);
  Device()->End2D();
  Device()->EndFrame();
  return quads;
}

}  // namespace uitest
