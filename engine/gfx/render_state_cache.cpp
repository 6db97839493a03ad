// The graphics device's render-state cache, sampler cache, bindings and 3D draw calls.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/gfx/device_tables.h"
#include "engine/gfx/graphics_device.h"

namespace obgl {

using namespace gfx9;
using namespace gfxtables;

namespace {

// Direct3D 9 takes float states as a DWORD holding the float's bits, so the value is copied rather
// than converted: 1.0f becomes 0x3F800000, where a cast would give 1.
DWORD FloatWord(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

// Compares the 16 bytes as two 64-bit words, so equality is bitwise: a LOD bias of -0.0f counts as
// different from 0.0f although the floats compare equal.
bool SameSampler(const S_DX9_GD_TEX_SAMPLER& a, const S_DX9_GD_TEX_SAMPLER& b) {
  uint64_t wa[2], wb[2];
  std::memcpy(wa, &a, 16);
  std::memcpy(wb, &b, 16);
  return wa[0] == wb[0] && wa[1] == wb[1];
}

}  // namespace

// Fills the cached values only and makes no device call; WriteAllStates is what sends them. Cull,
// fill and shade are raw Direct3D values (no culling, solid, Gouraud), while the compare functions
// are indices one below the D3DCMP value, so 7 is "always".
void CDX9GraphicsDevice::InitStateCache() {
  m_cull = 1;
  m_fill = 3;
  m_shade = 2;
  m_blendWord = 0x554400;
  m_stencilFunc = 7;
  m_stencilRef = 0;
  m_stencilMask = 0xFFFFFFFF;
  m_stencilWriteMask = 0xFFFFFFFF;
  m_alphaFunc = 7;
  m_alphaRef = 0;
  m_zFunc = 7;
  m_minZ = 0.0f;
  m_maxZ = 1.0f;
  m_stencilEnable = m_alphaTest = m_zEnable = false;
  std::memset(m_alphaBlend, 0, sizeof m_alphaBlend);
  // Only target 0 starts with its colour and alpha writes on; targets 1 to 3 start masked off.
  for (uint32_t i = 0; i < 4; ++i) m_colourWriteRGB[i] = m_colourWriteAlpha[i] = i == 0;
  m_zWrite = true;
  m_scissorTest = false;
  m_depthBiasPreset = 0;
  m_2dPixelMode = 0;
  m_slopeScaleBias = m_depthBias = 0.0f;
  m_clipPlaneWord = 0;
  m_lighting = false;
}

// Vertices queued in the 2D batch must be drawn under the states that were current when they were
// queued. Setters therefore call this before their device write; a call placed after it would draw
// the old vertices with the new state.
void CDX9GraphicsDevice::FlushIfLocked() {
  if (m_2dVertexLock) Flush2DBatch();
}

bool CDX9GraphicsDevice::HasDepthTarget() const {
  const S_DX9_GD_RT_SET* set = CurrentSet();
  return set && set->hasDepth;
}

bool CDX9GraphicsDevice::HasColourTarget() const {
  const S_DX9_GD_RT_SET* set = CurrentSet();
  return set && set->count > 0;
}

void CDX9GraphicsDevice::SetCullMode(uint32_t cull) {
  if (cull == m_cull) return;
  m_cull = cull;
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_CULLMODE, cull);
}

// The value goes to the device unchanged, so callers pass a D3DFILLMODE number and not a table
// index.
void CDX9GraphicsDevice::SetFillMode(uint32_t fill) {
  if (fill == m_fill) return;
  FlushIfLocked();
  m_fill = fill;
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_FILLMODE, fill);
}

void CDX9GraphicsDevice::SetShadeMode(uint32_t shade) {
  if (shade == m_shade) return;
  FlushIfLocked();
  m_shade = shade;
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_SHADEMODE, shade);
}

// Each setting is a four-bit table index inside the word, and only the fields that differ between
// the two words are written. Going from 0x554400 to 0x514100 changes the nibbles at shifts 8 and
// 16 (4 to 1 and 5 to 1), so just the source and destination factors reach the device.
void CDX9GraphicsDevice::WriteBlendFields(uint32_t oldWord, uint32_t newWord) {
  struct Field {
    uint32_t shift;
    D3DRENDERSTATETYPE state;
    bool op;
    bool alpha;
  };
  // The operation and the two factors sit at shifts 0, 8 and 16, with the alpha counterpart of
  // each four bits higher.
  static constexpr Field kFields[] = {
      {0, D3DRENDERSTATETYPE::D3DRS_BLENDOP, true, false},
      {8, D3DRENDERSTATETYPE::D3DRS_SRCBLEND, false, false},
      {16, D3DRENDERSTATETYPE::D3DRS_DESTBLEND, false, false},
      {4, D3DRENDERSTATETYPE::D3DRS_BLENDOPALPHA, true, true},
      {12, D3DRENDERSTATETYPE::D3DRS_SRCBLENDALPHA, false, true},
      {20, D3DRENDERSTATETYPE::D3DRS_DESTBLENDALPHA, false, true},
  };
  for (const Field& f : kFields) {
    // Without separate alpha blending the three alpha fields are passed over, although
    // SetBlendMode still caches them as part of the whole word.
    if (f.alpha && !m_separateAlpha) continue;
    const uint32_t value = newWord >> f.shift & 15;
    if (value == (oldWord >> f.shift & 15)) continue;
    m_d3dDevice->SetRenderState(f.state,
                                f.op ? Lookup(kBlendOp, value) : Lookup(kBlendFactor, value));
  }
}

void CDX9GraphicsDevice::SetBlendMode(uint32_t word) {
  if (word == m_blendWord) return;
  FlushIfLocked();
  // The old word is needed for the comparison, so the cache is updated only after this call.
  WriteBlendFields(m_blendWord, word);
  m_blendWord = word;
}

void CDX9GraphicsDevice::SetStencilEnable(bool enable) {
  if (enable == m_stencilEnable) return;
  FlushIfLocked();
  m_stencilEnable = enable;
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_STENCILENABLE, enable);
}

// The three values are cached and compared separately, so a new reference alone costs one device
// call. The compare argument is an index into kCompare, not a D3DCMP value, and the mask is the
// one applied when testing; SetStencilWriteMask holds the one for writing.
void CDX9GraphicsDevice::SetStencilFunc(int32_t compare, int32_t reference, uint32_t mask) {
  FlushIfLocked();
  if (compare != m_stencilFunc) {
    m_stencilFunc = compare;
    m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_STENCILFUNC,
                                Lookup(kCompare, static_cast<uint32_t>(compare)));
  }
  if (reference != m_stencilRef) {
    m_stencilRef = reference;
    m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_STENCILREF,
                                static_cast<DWORD>(reference));
  }
  if (mask != m_stencilMask) {
    m_stencilMask = mask;
    m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_STENCILMASK, mask);
  }
}

void CDX9GraphicsDevice::SetStencilWriteMask(uint32_t mask) {
  if (mask == m_stencilWriteMask) return;
  FlushIfLocked();
  m_stencilWriteMask = mask;
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_STENCILWRITEMASK, mask);
}

void CDX9GraphicsDevice::SetAlphaTestEnable(bool enable) {
  if (enable == m_alphaTest) return;
  FlushIfLocked();
  m_alphaTest = enable;
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE, enable);
}

// Both halves are set together; a caller that wants to change one passes the cached value for the
// other, as SetRenderState does.
void CDX9GraphicsDevice::SetAlphaFunc(int32_t compare, int32_t reference) {
  FlushIfLocked();
  if (compare != m_alphaFunc) {
    m_alphaFunc = compare;
    m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ALPHAFUNC,
                                Lookup(kCompare, static_cast<uint32_t>(compare)));
  }
  if (reference != m_alphaRef) {
    m_alphaRef = reference;
    m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ALPHAREF, static_cast<DWORD>(reference));
  }
}

// Slots 0 to 3 are cached one by one, and a slot of 4 or more is ignored. The device state written
// is the same for whichever slot changes, and WriteAllStates restores it from slot 0.
void CDX9GraphicsDevice::SetAlphaBlendEnable(uint32_t slot, bool enable) {
  if (slot >= 4 || (m_alphaBlend[slot] != 0) == enable) return;
  FlushIfLocked();
  m_alphaBlend[slot] = enable ? 1 : 0;
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE, enable);
}

// Without a depth surface the value waits in the cache for the next set with one; the
// pending 2D batch is drawn only before a value that reaches the device.
void CDX9GraphicsDevice::SetZEnable(bool enable) {
  if (enable == m_zEnable) return;
  // Tested before anything changes, because the answer decides both whether the batch must be
  // drawn and whether the device is written.
  const bool reaches = HasDepthTarget();
  if (reaches) FlushIfLocked();
  m_zEnable = enable;
  m_zEnableSuspended = false;
  if (!reaches) return;
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ZENABLE, enable);
  // The applied copy records what the device holds. It can differ from m_zEnable while no depth
  // surface is bound, so the two must not be merged.
  m_appliedZEnable = enable;
}

// Follows the same path as SetZEnable: without a depth surface the value stays in the cache, and
// m_appliedZWrite keeps telling what the device last received.
void CDX9GraphicsDevice::SetZWriteEnable(uint8_t enable) {
  if (enable == m_zWrite) return;
  const bool reaches = HasDepthTarget();
  if (reaches) FlushIfLocked();
  m_zWrite = enable;
  m_zWriteSuspended = false;
  if (!reaches) return;
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE, enable);
  m_appliedZWrite = enable != 0;
}

// Unlike the depth enable and depth write states, the compare function is sent whether or not a
// depth surface is bound. It is a kCompare index, so 3 stands for D3DCMP_LESSEQUAL, which is 4.
void CDX9GraphicsDevice::SetZFunc(int32_t compare) {
  if (compare == m_zFunc) return;
  FlushIfLocked();
  m_zFunc = compare;
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ZFUNC,
                              Lookup(kCompare, static_cast<uint32_t>(compare)));
}

// Sends one target's cached mask. The multiplier picks the device state: with 1, target 2 uses
// state 2; with 0, every target shares state 0. The applied arrays are indexed by that state, not
// by the target, since they describe the device.
void CDX9GraphicsDevice::WriteColourWrite(uint32_t target) {
  const uint32_t state = target * m_independentMasks;
  // The low three bits enable red, green and blue and the fourth enables alpha, so colour without
  // alpha is 7 and both together are 15.
  m_d3dDevice->SetRenderState(
      kColourWriteStates[state],
      (m_colourWriteRGB[target] ? 7u : 0u) + (m_colourWriteAlpha[target] ? 8u : 0u));
  m_appliedRGB[state] = m_colourWriteRGB[target];
  m_appliedAlpha[state] = m_colourWriteAlpha[target];
}

void CDX9GraphicsDevice::SetColorWriteEnable(uint32_t target, bool rgb, bool alpha) {
  if (target >= 4 || (m_colourWriteRGB[target] == rgb && m_colourWriteAlpha[target] == alpha))
    return;
  FlushIfLocked();
  m_colourWriteRGB[target] = rgb;
  m_colourWriteAlpha[target] = alpha;
  // With no colour target bound, the new mask stays in the cache and the applied arrays are left
  // alone.
  if (!HasColourTarget()) return;
  WriteColourWrite(target);
}

void CDX9GraphicsDevice::SetScissorTestEnable(bool enable) {
  if (enable == m_scissorTest) return;
  FlushIfLocked();
  m_scissorTest = enable;
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_SCISSORTESTENABLE, enable);
}

// The rectangle belongs to the current surface, not to the device object, so each surface keeps
// its own. With no current surface the call changes nothing beyond the digest's copy.
void CDX9GraphicsDevice::SetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  // A dry digest is recorded between frames, where there may be no render target.
  if (m_digestOn) {
    m_digestScissor = {x, y, width, height};
    m_digestScissorSet = true;
  }
  if (!m_currentSurface) return;
  FlushIfLocked();
  m_currentSurface->m_scissor = {x, y, width, height};
  m_currentSurface->m_scissorDirty = true;
  // While a viewport change is still pending the rectangle is only stored, and its dirty flag
  // stays set to show that the device has not received it.
  if (m_viewportDirty) return;
  // RECT holds edges rather than sizes: x 10, y 20, width 100, height 50 becomes left 10, top 20,
  // right 110, bottom 70.
  const RECT r{x, y, x + width, y + height};
  m_d3dDevice->SetScissorRect(&r);
  m_currentSurface->m_scissorDirty = false;
}

S_DX9_GD_RECT CDX9GraphicsDevice::GetScissorRect() const {
  return m_currentSurface ? m_currentSurface->m_scissor : S_DX9_GD_RECT{};
}

S_DX9_GD_VIEWPORT CDX9GraphicsDevice::GetViewport() const {
  if (!m_currentSurface) {
    // Between frames the next frame begins on the whole back buffer: what a pick made then
    // (input, a scene's update) projects through.
    const CDX9Surface* back = m_backBufferSetExists ? m_backBufferSet.colours[0] : nullptr;
    // With neither a current surface nor a back buffer the size is zero, so a caller that divides
    // by width or height must check first. The cached depth range is still returned.
    if (!back) return S_DX9_GD_VIEWPORT{0, 0, 0, 0, m_minZ, m_maxZ};
    return S_DX9_GD_VIEWPORT{back->Width(), back->Height(), 0, 0, m_minZ, m_maxZ};
  }
  const S_DX9_GD_RECT& r = m_currentSurface->m_viewport;
  return S_DX9_GD_VIEWPORT{r.width, r.height, r.x, r.y, m_minZ, m_maxZ};
}

// Setting a viewport also resets the surface's scissor rectangle to the same area, so a caller
// that wants a smaller scissor must call SetScissorRect afterwards. The depth range belongs to the
// device object and is kept even when there is no current surface.
void CDX9GraphicsDevice::SetViewport(const S_DX9_GD_VIEWPORT& viewport) {
  FlushIfLocked();
  m_minZ = viewport.minZ;
  m_maxZ = viewport.maxZ;
  if (!m_currentSurface) return;
  m_currentSurface->m_viewport = {viewport.x, viewport.y, viewport.width, viewport.height};
  m_currentSurface->m_scissor = m_currentSurface->m_viewport;
  m_currentSurface->m_scissorDirty = true;
  m_viewportDirty = true;
  // While the render targets themselves are still to be applied, the viewport is left marked dirty
  // and is not sent for the old targets.
  if (!m_targetsDirty) ApplyViewport();
}

// Takes size before position, the member order of S_DX9_GD_VIEWPORT; S_DX9_GD_RECT and
// SetScissorRect put the position first. Swapping the pairs would compile without complaint.
void CDX9GraphicsDevice::SetShadowViewport(int32_t width, int32_t height, int32_t x, int32_t y,
                                           float minZ, float maxZ) {
  FlushIfLocked();
  SetViewport(S_DX9_GD_VIEWPORT{width, height, x, y, minZ, maxZ});
}

// The two bias values are remembered under every preset but reach the device only under preset 1.
// SetDepthBias(2, 0.5) under preset 0 makes no device call; a later SetDepthBiasPreset(1) sends
// both numbers.
void CDX9GraphicsDevice::SetDepthBias(float slopeScale, float bias) {
  if (slopeScale == m_slopeScaleBias && bias == m_depthBias) return;
  m_slopeScaleBias = slopeScale;
  m_depthBias = bias;
  if (m_depthBiasPreset != 1) return;
  FlushIfLocked();
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_SLOPESCALEDEPTHBIAS, FloatWord(slopeScale));
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_DEPTHBIAS, FloatWord(bias));
}

// Any preset other than 1 writes zero for both biases and leaves the cached pair untouched, so
// returning to preset 1 brings the last values back.
void CDX9GraphicsDevice::SetDepthBiasPreset(uint8_t preset) {
  if (preset == m_depthBiasPreset) return;
  FlushIfLocked();
  m_depthBiasPreset = preset;
  const float slope = preset == 1 ? m_slopeScaleBias : 0.0f;
  const float bias = preset == 1 ? m_depthBias : 0.0f;
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_SLOPESCALEDEPTHBIAS, FloatWord(slope));
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_DEPTHBIAS, FloatWord(bias));
}

// The cache holds the engine's own word, and ClipMask turns it into the device's mask at the
// moment of writing.
void CDX9GraphicsDevice::SetClipPlaneEnable(uint32_t word) {
  if (word == m_clipPlaneWord) return;
  FlushIfLocked();
  m_clipPlaneWord = word;
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_CLIPPLANEENABLE, ClipMask(word));
}

// Planes are compared value by value, and an index past the last plane is ignored. WriteAllStates
// zeroes both the device's planes and this cache, so planes must be set again after it.
void CDX9GraphicsDevice::SetClipPlane(uint32_t index, const float plane[4]) {
  if (index >= kClipPlanes || std::equal(plane, plane + 4, m_clipPlanes[index])) return;
  FlushIfLocked();
  std::copy(plane, plane + 4, m_clipPlanes[index]);
  m_d3dDevice->SetClipPlane(index, plane);
}

void CDX9GraphicsDevice::SetLightingEnable(bool enable) {
  if (enable == m_lighting) return;
  m_lighting = enable;
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_LIGHTING, enable ? 1 : 0);
}

// Lights are not cached: each call goes to the device, and WriteAllStates does not restore them.
// The same holds for EnableLight.
void CDX9GraphicsDevice::SetLight(uint32_t index, const gfx9::D3DLIGHT9& light) {
  m_d3dDevice->SetLight(index, &light);
}

void CDX9GraphicsDevice::EnableLight(uint32_t index, bool enable) {
  m_d3dDevice->LightEnable(index, enable ? 1 : 0);
}

// Keeps a reference of its own to the 2D shader, apart from the one SetPixelShader takes while the
// shader is bound. Both must be dropped before the shader can go away, which UnbindAll does.
void CDX9GraphicsDevice::Set2DPixelMode(int32_t mode, CDX9HLPixelShader* shader) {
  if (mode != m_2dPixelMode) {
    FlushIfLocked();
    m_2dPixelMode = mode;
  }
  if (shader != m_2dPixelShader) {
    // In mode 5 a new shader alone is enough to draw the pending batch before the stored pointer
    // changes; in other modes the flush is left to the mode change above or to SetPixelShader.
    if (mode == 5) FlushIfLocked();
    if (shader) shader->AddRef();
    CDX9HLPixelShader* old = m_2dPixelShader;
    m_2dPixelShader = shader;
    if (old) old->Release();
  }
  SetPixelShader(shader);
}

// The cache names a shader only after the device has accepted it. On failure m_vertexShader stays
// null and no reference is taken, so the next call with the same shader tries again instead of
// returning early.
void CDX9GraphicsDevice::SetVertexShader(CDX9HLVertexShader* shader) {
  if (shader == m_vertexShader) return;
  FlushIfLocked();
  CDX9HLVertexShader* old = m_vertexShader;
  m_vertexShader = nullptr;
  const HRESULT hr = m_d3dDevice->SetVertexShader(shader ? shader->D3DShader() : nullptr);
  if (SUCCEEDED(hr) && shader) {
    shader->AddRef();
    m_vertexShader = shader;
  }
  // Released only after the device has been given its replacement, so the last reference is not
  // dropped while the old shader is still the one bound.
  if (old) old->Release();
}

// Works as SetVertexShader does: the pointer is cached and referenced only when the device call
// succeeds.
void CDX9GraphicsDevice::SetPixelShader(CDX9HLPixelShader* shader) {
  if (shader == m_pixelShader) return;
  FlushIfLocked();
  CDX9HLPixelShader* old = m_pixelShader;
  m_pixelShader = nullptr;
  const HRESULT hr = m_d3dDevice->SetPixelShader(shader ? shader->D3DShader() : nullptr);
  if (SUCCEEDED(hr) && shader) {
    shader->AddRef();
    m_pixelShader = shader;
  }
  if (old) old->Release();
}

// The value goes through the constant table of the bound pixel shader, so the shader must be bound
// first and the handle must come from that shader. Without a shader, table or handle the call does
// nothing.
void CDX9GraphicsDevice::SetShaderConstant(D3DXHANDLE constant, const void* eightBytes) {
  if (!m_pixelShader || !m_pixelShader->ConstantTable() || !constant) return;
  // Constants are shared by whatever is drawn next, so queued 2D vertices are drawn first with the
  // old value. No comparison is made: each accepted call writes.
  FlushIfLocked();
  if (m_digestOn) MixDigestConstant(constant, eightBytes, 8);
  m_pixelShader->ConstantTable()->SetValue(m_d3dDevice, constant, eightBytes, 8);
}

void CDX9GraphicsDevice::SetShaderConstantFloats(D3DXHANDLE constant, const float* values,
                                                 uint32_t count) {
  if (!m_pixelShader || !m_pixelShader->ConstantTable() || !constant) return;
  FlushIfLocked();
  // The digest is given a size in bytes while the constant table takes a number of floats: a count
  // of 4 is 16 bytes here.
  if (m_digestOn) MixDigestConstant(constant, values, sizeof(float) * count);
  m_pixelShader->ConstantTable()->SetFloatArray(m_d3dDevice, constant, values, count);
}

// Outside 2D mode this only swaps the stored reference. In 2D mode it also binds the shader at
// once, and the reference held by m_vertexShader keeps a bound old shader alive until
// SetVertexShader replaces it.
void CDX9GraphicsDevice::Set2DVertexShader(CDX9HLVertexShader* shader) {
  if (shader == m_2dVertexShader) return;
  if (shader) shader->AddRef();
  CDX9HLVertexShader* old = m_2dVertexShader;
  m_2dVertexShader = shader;
  if (old) old->Release();
  if (!m_2dMode) return;
  FlushIfLocked();
  SetVertexShader(shader);
  if (shader) {
    // This declaration goes straight to the device and leaves m_declaration unchanged, so
    // m_declaration describes the 3D binding and not always what the device holds.
    m_d3dDevice->SetVertexDeclaration(m_2dDeclTransformed);
    m_2dTransformDirty = false;
  } else {
    m_2dTransformDirty = true;
  }
}

// The cached pointer owns a reference, so a bound declaration outlives its caller's. The stamp
// rises only on a real change, since an equal pointer returns before it; SetIndices and
// SetStreamSource advance the same counter.
void CDX9GraphicsDevice::SetVertexDeclaration(CDX9VertexDeclaration* declaration) {
  if (declaration == m_declaration) return;
  if (declaration) declaration->AddRef();
  CDX9VertexDeclaration* old = m_declaration;
  m_declaration = declaration;
  ++m_bindingStamp;
  if (old) old->Release();
  m_d3dDevice->SetVertexDeclaration(declaration ? declaration->D3DDeclaration() : nullptr);
}

void CDX9GraphicsDevice::SetIndices(CDX9IndexStream* stream) {
  if (stream == m_indexStream) return;
  if (stream) stream->AddRef();
  CDX9IndexStream* old = m_indexStream;
  m_indexStream = stream;
  ++m_bindingStamp;
  if (old) old->Release();
  m_d3dDevice->SetIndices(stream ? stream->Buffer() : nullptr);
}

// A slot is its stream, stride and offset together, and a change in any one of them rebinds it.
// The same stream may be passed again with a new offset: its new reference is taken before the old
// one is released, so the count cannot touch zero in between.
void CDX9GraphicsDevice::SetStreamSource(uint32_t index, CDX9VertexStream* stream, int32_t stride,
                                         int32_t offset) {
  // A stream past the last is a caller's fault: never a write past the stream tables.
  assert(index < kMaxVertexStreams);
  if (index >= kMaxVertexStreams) return;
  if (stream == m_streams[index] && stride == m_strides[index] && offset == m_offsets[index])
    return;
  if (stream) stream->AddRef();
  CDX9VertexStream* old = m_streams[index];
  // The slot's bit is cleared first and set again below only for a software stream, so a replaced
  // stream leaves no stale bit. Slot 3 owns bit value 8.
  m_streamSoftwareMask = static_cast<uint16_t>(m_streamSoftwareMask & ~(1u << index));
  m_streams[index] = stream;
  m_strides[index] = stride;
  m_offsets[index] = offset;
  ++m_bindingStamp;
  if (old) old->Release();
  if (!stream) return;
  m_d3dDevice->SetStreamSource(index, stream->Buffer(), static_cast<UINT>(offset),
                               static_cast<UINT>(stride));
  stream->m_stride = static_cast<uint16_t>(stride);
  if (stream->IsSoftware())
    m_streamSoftwareMask = static_cast<uint16_t>(m_streamSoftwareMask | 1u << index);
}

// Writes to the device without touching the cache; SetTexture stores the sampler as a whole once
// its fields are written.
void CDX9GraphicsDevice::WriteSampler(uint32_t stage, D3DSAMPLERSTATETYPE type, uint32_t value) {
  m_d3dDevice->SetSamplerState(stage, type, value);
}

// Binds a record's texture together with its sampler settings, sending only the settings that
// differ from the stage's cached ones. The cache takes no reference to the texture or the record,
// so whoever owns them must keep them alive while they are bound. Stages from 16 up are ignored.
void CDX9GraphicsDevice::SetTexture(uint32_t stage, const S_DX9_GD_TEX_RECORD* record) {
  if (stage >= 16) return;
  if (m_digestOn && stage < 2) m_digestTextureSet[stage] = true;
  SamplerEntry& e = m_samplers[stage];
  if (!record) {
    // Unbinding leaves the cached sampler as it is, because the device keeps its sampler states
    // too; the next texture on this stage is still compared with what was last sent.
    if (!e.texture) return;
    FlushIfLocked();
    m_d3dDevice->SetTexture(stage, nullptr);
    e.texture = nullptr;
    e.record = nullptr;
    return;
  }
  const bool sameSampler = SameSampler(e.sampler, record->sampler);
  if (e.texture == record->texture && sameSampler) return;
  FlushIfLocked();
  m_d3dDevice->SetTexture(stage, record->texture);
  if (!sameSampler) {
    const S_DX9_GD_TEX_SAMPLER& n = record->sampler;
    const S_DX9_GD_TEX_SAMPLER& o = e.sampler;
    if (n.address != o.address) {
      // The address word packs one kAddress index per axis, U in the lowest four bits: 0x21 gives
      // index 1 for U and 2 for V.
      WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_ADDRESSU, Lookup(kAddress, n.address & 15u));
      WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_ADDRESSV,
                   Lookup(kAddress, n.address >> 4 & 15u));
      if (record->Kind() == TextureRecordKind::Volume) {
        WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_ADDRESSW,
                     Lookup(kAddress, n.address >> 8 & 15u));
      }
    }
    if (n.filter != o.filter) {
      // Packed in the same way, from the low bits up: magnify, minify, mip. A word of 0x121 gives
      // 1, 2 and 1, the last looked up in a table of its own.
      WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_MAGFILTER, Lookup(kFilter, n.filter & 15u));
      WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_MINFILTER,
                   Lookup(kFilter, n.filter >> 4 & 15u));
      WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_MIPFILTER,
                   Lookup(kMipFilter, n.filter >> 8 & 15u));
    }
    if (n.maxMipLevel != o.maxMipLevel)
      WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_MAXMIPLEVEL, n.maxMipLevel);
    if (n.anisotropy != o.anisotropy) {
      WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_MAXANISOTROPY,
                   Lookup(kAnisotropy, n.anisotropy));
    }
    if (n.lodBias != o.lodBias)
      WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_MIPMAPLODBIAS, FloatWord(n.lodBias));
    // When sRGB reads are disabled the device gets 0, but the cached sampler still keeps the value
    // the record asked for.
    if (n.srgb != o.srgb) {
      WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_SRGBTEXTURE,
                   m_srgbReadsDisabled ? 0u : n.srgb);
    }
    // Must come after every comparison above: o refers to this same cached sampler, so storing
    // earlier would make all the fields look equal and nothing would be sent.
    e.sampler = n;
  }
  e.texture = record->texture;
  e.record = record;
}

// A null context unbinds the stage, as a null record does.
void CDX9GraphicsDevice::SetTextureFromContext(uint32_t stage, const CDX9TexContext* context,
                                               int32_t index) {
  SetTexture(stage, context ? context->Record(index) : nullptr);
}

// Routes a raw Direct3D state through the cached setters, so the cache and the pending 2D batch
// stay in step with it. A false result means the state is not handled here and nothing was
// written.
bool CDX9GraphicsDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
  switch (state) {
    case D3DRENDERSTATETYPE::D3DRS_ZENABLE:
      SetZEnable(value != 0);
      return true;
    case D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE:
      SetZWriteEnable(static_cast<uint8_t>(value));
      return true;
    case D3DRENDERSTATETYPE::D3DRS_ZFUNC:
      // Direct3D numbers its compare functions from 1 and the cache from 0: D3DCMP_LESSEQUAL (4)
      // is passed on as 3. The alpha function below is converted in the same way.
      SetZFunc(static_cast<int32_t>(value) - 1);
      return true;
    case D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE:
      SetAlphaTestEnable(value != 0);
      return true;
    case D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE:
      SetAlphaBlendEnable(0, value != 0);
      return true;
    case D3DRENDERSTATETYPE::D3DRS_ALPHAFUNC:
      SetAlphaFunc(static_cast<int32_t>(value) - 1, m_alphaRef);
      return true;
    case D3DRENDERSTATETYPE::D3DRS_ALPHAREF:
      SetAlphaFunc(m_alphaFunc, static_cast<int32_t>(value));
      return true;
    case D3DRENDERSTATETYPE::D3DRS_CULLMODE:
      SetCullMode(value);
      return true;
    case D3DRENDERSTATETYPE::D3DRS_FILLMODE:
      SetFillMode(value);
      return true;
    case D3DRENDERSTATETYPE::D3DRS_SHADEMODE:
      SetShadeMode(value);
      return true;
    case D3DRENDERSTATETYPE::D3DRS_STENCILENABLE:
      SetStencilEnable(value != 0);
      return true;
    case D3DRENDERSTATETYPE::D3DRS_STENCILWRITEMASK:
      SetStencilWriteMask(value);
      return true;
    case D3DRENDERSTATETYPE::D3DRS_SCISSORTESTENABLE:
      SetScissorTestEnable(value != 0);
      return true;
    case D3DRENDERSTATETYPE::D3DRS_LIGHTING:
      SetLightingEnable(value != 0);
      return true;
    default:
      return false;
  }
}

// Sets the engine's working defaults, which are not those of InitStateCache: blending and depth
// testing are on here. It goes through the setters, which skip values equal to the cache, so it
// cannot repair a device that has drifted from the cache; that takes WriteAllStates.
void CDX9GraphicsDevice::ResetRenderStates() {
  SetAlphaBlendEnable(0, true);
  SetBlendMode(0x554400);
  SetAlphaTestEnable(false);
  // Index 4 is D3DCMP_GREATER, so once alpha testing is switched on, pixels pass with an alpha
  // above 100 of 255.
  SetAlphaFunc(4, 100);
  SetZEnable(true);
  SetZWriteEnable(true);
  SetZFunc(3);
  SetStencilEnable(false);
  SetFillMode(3);
  SetCullMode(1);
  SetShadeMode(2);
  SetColorWriteEnable(0, true, true);
  Set2DPixelMode(4, nullptr);
  SetPixelShader(nullptr);
}

// Sends the cached states without comparing them first, for a device whose current states cannot
// be relied on to match the cache. Lights, the viewport and the scissor rectangle are not among
// them.
void CDX9GraphicsDevice::WriteAllStates() {
  IDirect3DDevice9* d = m_d3dDevice;
  auto rs = [d](D3DRENDERSTATETYPE s, DWORD v) { d->SetRenderState(s, v); };
  rs(D3DRENDERSTATETYPE::D3DRS_MULTISAMPLEANTIALIAS, 1);
  rs(D3DRENDERSTATETYPE::D3DRS_SRGBWRITEENABLE, m_appliedSrgbWrite);
  d->SetVertexDeclaration(m_declaration ? m_declaration->D3DDeclaration() : nullptr);
  d->SetIndices(m_indexStream ? m_indexStream->Buffer() : nullptr);
  for (uint32_t i = 0; i < kMaxVertexStreams; ++i) {
    if (m_streams[i]) {
      d->SetStreamSource(i, m_streams[i]->Buffer(), static_cast<UINT>(m_offsets[i]),
                         static_cast<UINT>(m_strides[i]));
    }
  }
  if (IsMixedVertexProcessing() && m_vertexBlendClass < 4) {
    // The unknown value -1 left by InvalidateCachedStates becomes 0 here, so hardware processing
    // is chosen until a draw's SoftwareSwitch finds otherwise.
    if (m_softwareProcessing < 0) m_softwareProcessing = 0;
    d->SetSoftwareVertexProcessing(m_softwareProcessing == 1);
  }
  for (uint32_t stage = 0; stage < 16; ++stage) {
    const SamplerEntry& e = m_samplers[stage];
    const S_DX9_GD_TEX_SAMPLER& s = e.sampler;
    if (e.texture) d->SetTexture(stage, e.texture);
    // Sampler states are written for empty stages too, because SetTexture later sends only
    // differences and relies on the device matching the cached sampler.
    WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_ADDRESSU, Lookup(kAddress, s.address & 15u));
    WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_ADDRESSV,
                 Lookup(kAddress, s.address >> 4 & 15u));
    WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_ADDRESSW,
                 Lookup(kAddress, s.address >> 8 & 15u));
    WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_MAGFILTER, Lookup(kFilter, s.filter & 15u));
    WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_MINFILTER,
                 Lookup(kFilter, s.filter >> 4 & 15u));
    WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_MIPFILTER,
                 Lookup(kMipFilter, s.filter >> 8 & 15u));
    WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_MAXMIPLEVEL, s.maxMipLevel);
    WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_MAXANISOTROPY,
                 Lookup(kAnisotropy, s.anisotropy));
    WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_MIPMAPLODBIAS, FloatWord(s.lodBias));
    WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_SRGBTEXTURE,
                 m_srgbReadsDisabled ? 0u : s.srgb);
    // The border colour has no cached field, so transparent black is its value on every stage.
    WriteSampler(stage, D3DSAMPLERSTATETYPE::D3DSAMP_BORDERCOLOR, 0);
  }
  d->SetVertexShader(m_vertexShader ? m_vertexShader->D3DShader() : nullptr);
  d->SetPixelShader(m_pixelShader ? m_pixelShader->D3DShader() : nullptr);
  rs(D3DRENDERSTATETYPE::D3DRS_CULLMODE, m_cull);
  rs(D3DRENDERSTATETYPE::D3DRS_FILLMODE, m_fill);
  rs(D3DRENDERSTATETYPE::D3DRS_SHADEMODE, m_shade);
  rs(D3DRENDERSTATETYPE::D3DRS_SCISSORTESTENABLE, m_scissorTest);
  rs(D3DRENDERSTATETYPE::D3DRS_STENCILFUNC, Lookup(kCompare, static_cast<uint32_t>(m_stencilFunc)));
  rs(D3DRENDERSTATETYPE::D3DRS_STENCILREF, static_cast<DWORD>(m_stencilRef));
  rs(D3DRENDERSTATETYPE::D3DRS_STENCILMASK, m_stencilMask);
  // The stencil operations, anti-aliasing, clip planes and point settings are never changed
  // by the engine: they are written with their fixed values.
  rs(D3DRENDERSTATETYPE::D3DRS_STENCILFAIL, kStencilOp[0]);
  rs(D3DRENDERSTATETYPE::D3DRS_STENCILZFAIL, kStencilOp[0]);
  rs(D3DRENDERSTATETYPE::D3DRS_STENCILPASS, kStencilOp[0]);
  rs(D3DRENDERSTATETYPE::D3DRS_STENCILWRITEMASK, m_stencilWriteMask);
  rs(D3DRENDERSTATETYPE::D3DRS_STENCILENABLE, m_stencilEnable);
  rs(D3DRENDERSTATETYPE::D3DRS_ALPHAFUNC, Lookup(kCompare, static_cast<uint32_t>(m_alphaFunc)));
  rs(D3DRENDERSTATETYPE::D3DRS_ALPHAREF, static_cast<DWORD>(m_alphaRef));
  rs(D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE, m_alphaTest);
  rs(D3DRENDERSTATETYPE::D3DRS_ZFUNC, Lookup(kCompare, static_cast<uint32_t>(m_zFunc)));
  // Sent whether or not a depth surface is bound, unlike in SetZEnable, so the applied copies here
  // and for depth writes are brought level with the cache.
  rs(D3DRENDERSTATETYPE::D3DRS_ZENABLE, m_zEnable);
  m_appliedZEnable = m_zEnable;
  rs(D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE, m_alphaBlend[0]);
  // Flipping all 24 bits makes an old word that differs in every nibble (5 becomes 10), so
  // WriteBlendFields finds nothing equal to skip. The alpha fields still depend on
  // m_separateAlpha.
  WriteBlendFields(m_blendWord ^ 0xFFFFFFu, m_blendWord);
  rs(D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE, m_zWrite);
  m_appliedZWrite = m_zWrite;
  for (uint32_t i = 0; i < m_simultaneousRTs; ++i) WriteColourWrite(i);
  rs(D3DRENDERSTATETYPE::D3DRS_SLOPESCALEDEPTHBIAS,
     FloatWord(m_depthBiasPreset == 1 ? m_slopeScaleBias : 0.0f));
  rs(D3DRENDERSTATETYPE::D3DRS_DEPTHBIAS, FloatWord(m_depthBiasPreset == 1 ? m_depthBias : 0.0f));
  rs(D3DRENDERSTATETYPE::D3DRS_CLIPPLANEENABLE, ClipMask(m_clipPlaneWord));
  constexpr float kNoPlane[4] = {};
  for (uint32_t i = 0; i < kClipPlanes; ++i) {
    d->SetClipPlane(i, kNoPlane);
    // The cached planes are zeroed along with the device's; otherwise SetClipPlane would take a
    // plane equal to the old one as already set and skip it.
    std::copy(kNoPlane, kNoPlane + 4, m_clipPlanes[i]);
  }
  rs(D3DRENDERSTATETYPE::D3DRS_POINTSIZE, FloatWord(1.0f));
  rs(D3DRENDERSTATETYPE::D3DRS_POINTSPRITEENABLE, 0);
  rs(D3DRENDERSTATETYPE::D3DRS_LIGHTING, m_lighting);
}

// Each 3D draw calls this to choose software or hardware vertex processing. Software is needed
// when a stream the declaration reads is also a software stream: masks 0b0101 and 0b0100 share a
// bit, so the result is 1. Without a declaration it is 0.
void CDX9GraphicsDevice::SoftwareSwitch() {
  if (!IsMixedVertexProcessing()) return;
  const int32_t needs =
      m_declaration && (m_declaration->SoftwareMask() & m_streamSoftwareMask) != 0 ? 1 : 0;
  // After InvalidateCachedStates the stored value is -1, which equals neither result, so the next
  // draw writes the mode again.
  if (needs == m_softwareProcessing) return;
  m_d3dDevice->SetSoftwareVertexProcessing(needs == 1);
  m_softwareProcessing = needs;
}

// Pending render targets are applied before the draw, so switching targets several times between
// draws costs one application. Without a declaration nothing is drawn or counted.
void CDX9GraphicsDevice::DrawPrimitive(int32_t type, int32_t startVertex, int32_t vertexCount) {
  if (!m_declaration) return;
  if (m_targetsDirty) ApplyRenderTargets();
  SoftwareSwitch();
  m_d3dDevice->DrawPrimitive(
      static_cast<D3DPRIMITIVETYPE>(Lookup(kPrimitive, static_cast<uint32_t>(type))),
      static_cast<UINT>(startVertex),
      static_cast<UINT>(std::max(0, PrimitiveCount(type, vertexCount))));
  ++m_drawCalls3D;
}

// The base vertex is 0, so indices address the streams directly. minimumIndex and vertexCount
// describe the range of vertices that the indices touch, while startIndex and indexCount select
// the indices themselves.
HRESULT CDX9GraphicsDevice::DrawIndexedPrimitive(int32_t type, int32_t minimumIndex,
                                                 int32_t vertexCount, int32_t startIndex,
                                                 int32_t indexCount) {
  if (!m_declaration) return D3DERR_INVALIDCALL;
  if (m_targetsDirty) ApplyRenderTargets();
  SoftwareSwitch();
  const HRESULT hr = m_d3dDevice->DrawIndexedPrimitive(
      static_cast<D3DPRIMITIVETYPE>(Lookup(kPrimitive, static_cast<uint32_t>(type))), 0,
      static_cast<UINT>(minimumIndex), static_cast<UINT>(vertexCount),
      static_cast<UINT>(startIndex),
      static_cast<UINT>(std::max(0, PrimitiveCount(type, indexCount))));
  ++m_drawCalls3D;
  return hr;
}

// Draws the whole bound index stream instanceCount times. The declaration lists the streams it
// uses, ended by 255 or by the sixteenth entry.
void CDX9GraphicsDevice::DrawIndexedInstanced(int32_t type, uint32_t instanceCount) {
  if (!m_declaration || !m_indexStream) return;
  if (m_targetsDirty) ApplyRenderTargets();
  const uint8_t* streams = m_declaration->Streams();
  for (uint32_t i = 0; i < 16 && streams[i] != 255; ++i) {
    const CDX9VertexStream* s = m_streams[streams[i]];
    if (!s) continue;
    // Geometry streams are repeated once per instance, and the others advance by one element per
    // instance: with 50 instances the geometry is read 50 times and an instance stream supplies 50
    // elements.
    m_d3dDevice->SetStreamSourceFreq(streams[i], s->IsGeometry()
                                                     ? D3DSTREAMSOURCE_INDEXEDDATA | instanceCount
                                                     : D3DSTREAMSOURCE_INSTANCEDATA | 1u);
  }
  SoftwareSwitch();
  m_d3dDevice->DrawIndexedPrimitive(
      static_cast<D3DPRIMITIVETYPE>(Lookup(kPrimitive, static_cast<uint32_t>(type))), 0,
      static_cast<UINT>(m_indexStream->MinimumIndex()),
      static_cast<UINT>(m_indexStream->IndexRange()), 0,
      static_cast<UINT>(std::max(0, PrimitiveCount(type, m_indexStream->IndexCount()))));
  // Stream frequencies stay set on the device, so they go back to 1 here; otherwise later ordinary
  // draws from these slots would still be treated as instanced.
  for (uint32_t i = 0; i < 16 && streams[i] != 255; ++i) {
    if (m_streams[streams[i]]) m_d3dDevice->SetStreamSourceFreq(streams[i], 1);
  }
  ++m_drawCalls3D;
}

// Takes its vertex range and index count from the bound index stream, so that stream is required
// as well as a declaration. The draw counter rises even when the device reports a failure.
HRESULT CDX9GraphicsDevice::DrawIndexedAll(int32_t type, uint32_t /*flags*/) {
  if (!m_declaration || !m_indexStream) return D3DERR_INVALIDCALL;
  if (m_targetsDirty) ApplyRenderTargets();
  SoftwareSwitch();
  const HRESULT hr = m_d3dDevice->DrawIndexedPrimitive(
      static_cast<D3DPRIMITIVETYPE>(Lookup(kPrimitive, static_cast<uint32_t>(type))), 0,
      static_cast<UINT>(m_indexStream->MinimumIndex()),
      static_cast<UINT>(m_indexStream->IndexRange()), 0,
      static_cast<UINT>(std::max(0, PrimitiveCount(type, m_indexStream->IndexCount()))));
  ++m_drawCalls3D;
  return hr;
}

// Makes no device call. The -1 means "unknown" and forces the next SoftwareSwitch or
// WriteAllStates to send the mode afresh on a mixed-processing device.
void CDX9GraphicsDevice::InvalidateCachedStates() {
  m_2dStreamsDirty = true;
  m_softwareProcessing = -1;
}

// Drops the references this object holds to shaders, declaration, indices and streams, and clears
// the textures. While a frame is open it changes nothing and returns false, so callers must check
// the result before relying on the release.
bool CDX9GraphicsDevice::UnbindAll() {
  if (m_frameOpen) return false;
  if (m_2dVertexShader) {
    if (m_2dMode) m_d3dDevice->SetVertexShader(nullptr);
    m_2dVertexShader->Release();
    m_2dVertexShader = nullptr;
  }
  m_2dPixelMode = 0;
  if (m_2dPixelShader) m_2dPixelShader->Release();
  m_2dPixelShader = nullptr;
  // Cleared without a Release, unlike the pointer above it, so no reference may be counted for
  // this field.
  m_2dBoundPixelShader = nullptr;
  SetPixelShader(nullptr);
  SetVertexShader(nullptr);
  SetIndices(nullptr);
  for (uint32_t stage = 0; stage < 16; ++stage) SetTexture(stage, nullptr);
  SetVertexDeclaration(nullptr);
  for (uint32_t i = 0; i < kMaxVertexStreams; ++i) {
    if (m_streams[i]) {
      // SetStreamSource makes no device call for a null stream, so each buffer is detached from
      // the device directly here, before its reference is released.
      m_d3dDevice->SetStreamSource(i, nullptr, 0, 0);
      m_streams[i]->Release();
    }
    m_streams[i] = nullptr;
    m_strides[i] = m_offsets[i] = 0;
  }
  m_streamSoftwareMask = 0;
  ++m_bindingStamp;
  return true;
}

}  // namespace obgl
