// The state a device holds between calls: render, sampler and texture-stage states,
// transforms, viewport, bindings and shader constants. Backends read it when they draw.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gfx9/rect_set.h"
#include "platform/gfx9/types.h"

namespace gfx9 {

class IDirect3DBaseTexture9;
class IDirect3DSurface9;
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;
class IDirect3DVertexDeclaration9;
class IDirect3DVertexShader9;
class IDirect3DPixelShader9;

inline constexpr uint32_t kMaxRenderTargets = 4;
inline constexpr uint32_t kMaxStreams = 16;
inline constexpr uint32_t kVertexShaderConstantsF = 256;
inline constexpr uint32_t kPixelShaderConstantsF = 224;
inline constexpr uint32_t kShaderConstantsI = 16;
inline constexpr uint32_t kShaderConstantsB = 16;
// Fixed-function light slots the device keeps.
inline constexpr uint32_t kLightCount = 8;

struct StreamBinding {
  IDirect3DVertexBuffer9* buffer = nullptr;
  UINT offset = 0;
  UINT stride = 0;
  UINT frequency = 1;
};

struct ShaderConstants {
  std::array<std::array<float, 4>, kVertexShaderConstantsF> f{};
  std::array<std::array<int32_t, 4>, kShaderConstantsI> i{};
  std::array<BOOL, kShaderConstantsB> b{};
};

struct DeviceState {
  std::array<DWORD, kRenderStateCount> render{};
  std::array<std::array<DWORD, kSamplerStateCount>, kSamplerCount> sampler{};
  std::array<std::array<DWORD, kTextureStageStateCount>, kTextureStageCount> stage{};
  D3DMATRIX world{}, view{}, projection{};
  std::array<D3DMATRIX, 8> texture_transform{};
  D3DVIEWPORT9 viewport{};
  RECT scissor{};
  // The device's draw clip (IDirect3DDevice9::SetDrawClips): while render target 0 is
  // clip_target, draws and clears change only the pixels inside clip's rectangles.
  IDirect3DSurface9* clip_target = nullptr;
  RectSet clip;
  std::array<std::array<float, 4>, 6> clip_planes{};
  // The fixed-function lights. The OpenGL backend's fixed-function programs do no lighting:
  // the lights and LIGHTING are kept for the callers that read them back.
  std::array<D3DLIGHT9, kLightCount> lights{};
  std::array<BOOL, kLightCount> light_enabled{};
  std::array<IDirect3DBaseTexture9*, kSamplerCount> textures{};
  std::array<IDirect3DSurface9*, kMaxRenderTargets> render_targets{};
  IDirect3DSurface9* depth_stencil = nullptr;
  std::array<StreamBinding, kMaxStreams> streams{};
  IDirect3DIndexBuffer9* indices = nullptr;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  IDirect3DVertexShader9* vertex_shader = nullptr;
  IDirect3DPixelShader9* pixel_shader = nullptr;
  ShaderConstants vs_constants, ps_constants;
  BOOL software_vertex_processing = 0;

  DWORD Render(D3DRENDERSTATETYPE state) const { return render[static_cast<uint32_t>(state)]; }
  // The rectangle draws and clears are cut to: the scissor rectangle while the test is on,
  // within the bounds of the draw clip while it applies; false when neither cuts them.
  bool CutRect(RECT* cut) const;
  // The rectangles draws and clears change pixels in: the scissor rectangle within each of
  // the draw clip's while it applies (those left empty drop out); false when neither cuts them.
  bool CutRects(RectSet* cuts) const;
  // The rectangles a clear changes in its targets: the viewport, within each of CutRects'.
  RectSet ClearAreas() const;
  DWORD Stage(uint32_t stage_index, D3DTEXTURESTAGESTATETYPE type) const {
    return stage[stage_index][static_cast<uint32_t>(type)];
  }
  DWORD Sampler(uint32_t sampler_index, D3DSAMPLERSTATETYPE type) const {
    return sampler[sampler_index][static_cast<uint32_t>(type)];
  }
};

// Fills the render, sampler and texture-stage states, transforms and lights with the
// documented defaults a new or reset device starts with (every light zero and disabled).
// Bindings are left as they are.
void SetDefaultStates(DeviceState& state);

D3DMATRIX IdentityMatrix();

// Bytes an element of a declaration type takes in its vertex (0 for UNUSED and beyond).
uint32_t DeclTypeSize(BYTE type);

// How an indexed draw repeats: `instances` copies of the geometry when a stream the
// declaration reads is marked INDEXEDDATA (its count), 1 otherwise. A stream marked
// INSTANCEDATA then steps one element every `divisor` instances.
struct StreamRepeat {
  bool instanced = false;  // some stream holds per-instance data
  UINT instances = 1;
};
StreamRepeat DrawRepeat(const DeviceState& state, bool indexed);
// The divisor of an instance-data stream (0: the stream holds per-vertex data) while a draw
// repeats as `repeat` says.
UINT InstanceDivisor(const StreamBinding& stream, const StreamRepeat& repeat);

}  // namespace gfx9
