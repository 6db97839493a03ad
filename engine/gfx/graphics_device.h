// The engine's single Direct3D 9 graphics device: device life, reset and device loss,
// frames and presentation, the render-state cache, the 2D batch, the render-target stack,
// textures, surfaces, streams, declarations and shaders.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/critical_section.h"
#include "engine/core/input_stream.h"
#include "engine/core/intrusive_list.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/gfx/drawn_area.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_file.h"
#include "engine/gfx/vertex_elements.h"
#include "platform/gfx9/device.h"
#include "platform/gfx9/direct3d.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX92DStreamset;
class CHeadUpDisplay;
class CHudTextWriter;

// Engine clear flags; the Direct3D flags are these shifted right by 3.
inline constexpr uint32_t kClearColour = 0x08;
inline constexpr uint32_t kClearDepth = 0x10;
inline constexpr uint32_t kClearStencil = 0x20;

// Notified around the reset that follows a device loss.
class IDX9DeviceLostResolver {
 public:
  virtual ~IDX9DeviceLostResolver() = default;
  virtual void Invalidate(CDX9GraphicsDevice* device) = 0;
  virtual void Restore(CDX9GraphicsDevice* device) = 0;
};

struct S_DX9_GD_PRESENT_SETTINGS {
  uint32_t refreshRate = 0;
  gfx9::HWND deviceWindow = nullptr;
  uint32_t windowed = 1;
  uint32_t swapEffect = 1;  // D3DSWAPEFFECT
  uint32_t quadCount = 256;
  IDX9DeviceLostResolver* resolver = nullptr;
  uint32_t presentFlags = 0;
};

struct S_DX9_GD_PRESENT_ARGS {
  const gfx9::RECT* source = nullptr;
  const gfx9::RECT* dest = nullptr;
  gfx9::HWND window = nullptr;
};

struct S_DX9_GD_DESC {
  int32_t adapter = -1;  // -1: the last adapter
  gfx9::HWND focusWindow = nullptr;
  uint32_t deviceType = 1;
  uint32_t behaviourFlags = 0x46;
  gfx9::IDirect3D9* direct3d = nullptr;  // null: Direct3DCreate9
  CDX9GraphicsDevice* sharedDevice = nullptr;
  uint32_t flags = 0;  // bit 0: re-create through the creation hooks after a reset
  S_DX9_GD_PRESENT_SETTINGS present;
  S_DX9_GD_PRESENT_ARGS presentArgs;
};

struct S_DX9_GD_DISPLAY_SETTINGS {
  int32_t width = 640;
  int32_t height = 480;
  int32_t backBufferCount = 2;
  int32_t backBufferFormat = 0;  // engine format index; 1 or 33, anything else becomes 1
  int32_t depthFormat = 5;
  int32_t interval = 1;  // 0 immediate, 1..4 vertical blanks
  int32_t reserved6 = 9;
  int32_t multisample = 0;  // 0 none, 1 two samples, 2 four samples
  int32_t minDepthWidth = 640;
  int32_t minDepthHeight = 480;
  int32_t reserved10 = 0;
  int32_t colourSpace = 1;  // 1 sRGB, 0 linear
};

// Parameter record handed to a creation hook; words follow the device.
struct S_DX9_GD_HOOK_PARAMS {
  gfx9::IDirect3DDevice9* device = nullptr;
  uint32_t words[6] = {};
};
using DX9CreationHook = gfx9::HRESULT (*)(void** out, const S_DX9_GD_HOOK_PARAMS& params,
                                          uintptr_t user);

enum class CreationHookSlot : uint32_t {
  VertexStream = 0,
  IndexStream = 1,
  Surface = 2,
  Texture = 3,
  CubeTexture = 4,
  VolumeTexture = 5,
  RenderTargetTexture = 6,
  StreamsetVertexBuffer = 7,
  RenderTargetCube = 8,
};
inline constexpr uint32_t kCreationHookCount = 9;

// Viewport record of SetViewport: width, height, x, y, minimum and maximum depth.
struct S_DX9_GD_VIEWPORT {
  int32_t width = 0, height = 0, x = 0, y = 0;
  float minZ = 0.0f, maxZ = 1.0f;
};

// A 2D corner: position or texture coordinate.
struct S_DX9_GD_POINT2 {
  float x = 0.0f, y = 0.0f;
};

using HudTextRoutine = void (*)(CDX9GraphicsDevice* device);

class CDX9GraphicsDevice final : public CSafeResource {
 public:
  // ---- Life (device life, reset, frames, presentation) -------------------------------
  static CDX9GraphicsDevice* Create(const S_DX9_GD_DESC& desc, IMemoryAllocator* allocator);
  static CDX9GraphicsDevice* GetDevice();
  void Destroy() override;
  bool Reset(const S_DX9_GD_DISPLAY_SETTINGS& settings, bool full);
  bool ResetDisplay(const S_DX9_GD_DISPLAY_SETTINGS& settings,
                    const S_DX9_GD_PRESENT_SETTINGS* present);
  bool BeginFrame(uint32_t clearFlags, uint32_t colour, float depth, uint32_t stencil);
  void EndFrame();
  int64_t Present(const S_DX9_GD_PRESENT_ARGS* args);
  void Clear(uint32_t clearFlags, uint32_t colour, float depth, uint32_t stencil);

  uint32_t GetAdapter() const;
  uint32_t GetStoredAdapter() const { return m_adapter; }
  CDX9Surface* GetBackBufferDepthSurface() const { return m_backBufferSet.depth; }
  bool IsMixedVertexProcessing() const {
    return (m_desc.behaviourFlags & gfx9::D3DCREATE_MIXED_VERTEXPROCESSING) != 0;
  }
  gfx9::IDirect3DDevice9* D3DDevice() const { return m_d3dDevice; }
  gfx9::IDirect3D9* Direct3D() const { return m_direct3d; }
  IMemoryAllocator* Allocator() const { return m_allocator; }
  const S_DX9_GD_DISPLAY_SETTINGS& DisplaySettings() const { return m_display; }
  float RefreshRate() const { return m_refreshRate; }
  bool IsLost() const { return m_lost; }
  bool IsFrameOpen() const { return m_frameOpen; }
  // Counts the frames begun and the resets: a caller that finds it as its last frame left it
  // knows that the back buffer holds what that frame drew.
  uint32_t FrameSerial() const { return m_frameSerial; }
  int32_t DrawCalls2D() const { return m_lastDrawCalls2D; }
  int32_t FrameDrawCalls3D() const { return m_drawCalls3D; }
  int32_t FrameDrawCalls2D() const { return m_drawCalls2D; }
  // The vertices of the 2D batch (each Begin2D fills it from the start).
  const gfx9::IDirect3DVertexBuffer9* VertexBuffer2D() const { return m_2dVertexBuffer; }
  CDX9Surface* CurrentRenderSurface() const { return m_currentSurface; }
  // Width and height of the current render surface (thin form of its size).
  bool GetRenderTargetSize(int32_t& width, int32_t& height) const;
  int32_t GetBackBufferWidth() const { return m_display.width; }
  int32_t GetBackBufferHeight() const { return m_display.height; }
  const gfx9::D3DCAPS9& Caps() const { return m_caps; }

  void SetCreationHook(CreationHookSlot slot, DX9CreationHook hook, uintptr_t user);
  void SetSecondResolver(IDX9DeviceLostResolver* resolver) { m_secondResolver = resolver; }

  void SetHud(CHeadUpDisplay* hud);
  CHeadUpDisplay* GetHud() const { return m_hud; }
  void SetHudTextWriter(CHudTextWriter* writer, int32_t statisticsLevel);

  // ---- Render-state cache and bindings ---------------------------------------------
  void SetCullMode(uint32_t cull);
  void SetFillMode(uint32_t fill);
  void SetShadeMode(uint32_t shade);
  void SetBlendMode(uint32_t word);
  uint32_t GetBlendMode() const { return m_blendWord; }
  void SetStencilEnable(bool enable);
  void SetStencilFunc(int32_t compare, int32_t reference, uint32_t mask);
  void SetStencilWriteMask(uint32_t mask);
  void SetAlphaTestEnable(bool enable);
  void SetAlphaFunc(int32_t compare, int32_t reference);
  void SetAlphaBlendEnable(uint32_t slot, bool enable);
  void SetZEnable(bool enable);
  // The value goes to the device as given (a byte, not reduced to 0 or 1).
  void SetZWriteEnable(uint8_t enable);
  void SetZFunc(int32_t compare);
  void SetColorWriteEnable(uint32_t target, bool rgb, bool alpha);
  void SetScissorTestEnable(bool enable);
  void SetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height);
  // The scissor rectangle recorded for the current render target; zeros without one.
  S_DX9_GD_RECT GetScissorRect() const;
  void SetViewport(const S_DX9_GD_VIEWPORT& viewport);
  // The viewport (and scissor rectangle) of a shadow-map cell with its depth range, after the
  // pending 2D drawing.
  void SetShadowViewport(int32_t width, int32_t height, int32_t x, int32_t y, float minZ,
                         float maxZ);
  // Stores both biases; they reach the device when they changed and preset 1 is active.
  void SetDepthBias(float slopeScale, float bias);
  // Preset 0 writes both biases 0, preset 1 the stored ones.
  void SetDepthBiasPreset(uint8_t preset);
  void SetDepthBiasEnable(bool enable) { SetDepthBiasPreset(enable ? 1 : 0); }
  void SetDepthBiasMode(uint8_t mode) { SetDepthBiasPreset(mode); }
  float GetSlopeScaleDepthBias() const { return m_slopeScaleBias; }
  float GetDepthBias() const { return m_depthBias; }
  uint8_t GetDepthBiasPreset() const { return m_depthBiasPreset; }
  // Clip-plane word: a 4-bit field of 2 per plane turns it on (2 is plane 0 alone).
  void SetClipPlaneEnable(uint32_t word);
  void SetClipPlaneMask(uint32_t mask) { SetClipPlaneEnable(mask); }
  // ZFUNC by compare index (0 never .. 7 always), as SetZFunc.
  void SetDepthFunc(int32_t index) { SetZFunc(index); }
  // User clip plane 0..5 (a, b, c, d) in clip space; the device call is made only when the
  // plane differs from the cached one.
  void SetClipPlane(uint32_t index, const float plane[4]);
  const float* GetClipPlane(uint32_t index) const {
    return index < kClipPlanes ? m_clipPlanes[index] : nullptr;
  }
  // Whether the drawing code may batch instances, and how many a draw may hold (-1: no
  // limit beyond the index stream's).
  void SetInstancing(bool enable, int32_t limit) {
    m_instancing = enable;
    m_instanceLimit = limit;
  }
  bool GetInstancing() const { return m_instancing; }
  int32_t GetInstanceLimit() const { return m_instanceLimit; }
  // Fixed-function lighting (LIGHTING); the 2D batch turns it off for its transformed
  // vertices, and the cache follows.
  void SetLightingEnable(bool enable);
  bool GetLightingEnable() const { return m_lighting; }
  // A fixed-function light slot and its switch, straight to the Direct3D device.
  void SetLight(uint32_t index, const gfx9::D3DLIGHT9& light);
  void EnableLight(uint32_t index, bool enable);
  void Set2DPixelMode(int32_t mode, CDX9HLPixelShader* shader);
  void SetVertexShader(CDX9HLVertexShader* shader);
  void SetPixelShader(CDX9HLPixelShader* shader);
  // Constants of the bound pixel program through its constant table (the pending 2D batch is
  // drawn first, with the old values); nothing without a bound program or for a null handle.
  void SetShaderConstant(gfx9::D3DXHANDLE constant, const void* eightBytes);
  void SetShaderConstantFloats(gfx9::D3DXHANDLE constant, const float* values, uint32_t count);
  void Set2DVertexShader(CDX9HLVertexShader* shader);
  void SetVertexDeclaration(CDX9VertexDeclaration* declaration);
  void SetIndices(CDX9IndexStream* stream);
  void SetStreamSource(uint32_t index, CDX9VertexStream* stream, int32_t stride, int32_t offset);
  void SetTexture(uint32_t stage, const S_DX9_GD_TEX_RECORD* record);
  void SetTextureFromContext(uint32_t stage, const CDX9TexContext* context, int32_t index);
  // Thin form: a raw render state through the cached setter that owns it; false for a
  // state the cache does not hold.
  bool SetRenderState(gfx9::D3DRENDERSTATETYPE state, uint32_t value);
  void ResetRenderStates();
  void DrawPrimitive(int32_t type, int32_t startVertex, int32_t vertexCount);
  gfx9::HRESULT DrawIndexedPrimitive(int32_t type, int32_t minimumIndex, int32_t vertexCount,
                                     int32_t startIndex, int32_t indexCount);
  void DrawIndexedInstanced(int32_t type, uint32_t instanceCount);
  // Draws every index of the bound index stream; `flags` is taken as callers pass it and has
  // no effect.
  gfx9::HRESULT DrawIndexedAll(int32_t type, uint32_t flags);
  // For code that changed the Direct3D device behind the cache: the 2D streams are bound again
  // by the next 2D draw and the software-processing switch is written again by the next 3D draw.
  void InvalidateCachedStates();
  void FlushPending() { FlushIfLocked(); }
  bool UnbindAll();
  bool GetZEnable() const { return m_zEnable; }
  // The cached depth-write value (ZWRITEENABLE), also while it waits for a depth target.
  uint8_t GetZWriteEnable() const { return m_zWrite; }
  bool GetColorWriteRGB(uint32_t target) const { return target < 4 && m_colourWriteRGB[target]; }
  bool GetColorWriteAlpha(uint32_t target) const {
    return target < 4 && m_colourWriteAlpha[target];
  }
  // The stream bound at `index` (not referenced) with its stride and offset, for callers that
  // bind their own and put the old one back.
  CDX9VertexStream* GetStreamSource(uint32_t index, int32_t* stride, int32_t* offset) const {
    if (index >= kMaxVertexStreams) return nullptr;
    if (stride) *stride = m_strides[index];
    if (offset) *offset = m_offsets[index];
    return m_streams[index];
  }
  CDX9VertexDeclaration* GetCurrentVertexDeclaration() const { return m_declaration; }
  // Counts the changes of the bound declaration, index stream and vertex streams: a caller
  // that bound its own and finds the count unchanged knows they are still bound.
  uint32_t BindingStamp() const { return m_bindingStamp; }
  // The cached 2D states that the UI's draw elements leave at their defaults; the pixel mode
  // is the one the next 2D draw uses (Set2DPixelMode).
  int32_t Get2DPixelMode() const { return m_2dPixelMode; }
  CDX9HLPixelShader* Get2DPixelShader() const { return m_2dPixelShader; }
  CDX9HLPixelShader* GetBoundPixelShader() const { return m_pixelShader; }
  bool GetAlphaTestEnable() const { return m_alphaTest; }
  int32_t GetAlphaFunc() const { return m_alphaFunc; }
  int32_t GetAlphaRef() const { return m_alphaRef; }
  uint32_t GetCullMode() const { return m_cull; }
  bool GetAlphaBlendEnable(uint32_t slot) const { return slot < 4 && m_alphaBlend[slot] != 0; }
  uint32_t GetStencilWriteMask() const { return m_stencilWriteMask; }
  bool GetScissorTestEnable() const { return m_scissorTest; }
  int32_t GetZFunc() const { return m_zFunc; }
  // The current target's viewport with the depth range; between frames the back buffer's.
  S_DX9_GD_VIEWPORT GetViewport() const;
  // The depth range of the last viewport set: lower and upper depth.
  float GetDepthRangeNear() const { return m_minZ; }
  float GetDepthRangeFar() const { return m_maxZ; }

  // ---- 2D batch ----------------------------------------------------------------------
  bool Begin2D();
  void End2D();
  // Whether the 2D phase is open (Begin2D without its End2D yet).
  bool In2D() const { return m_2dMode; }
  bool DrawRect2D(int32_t left, int32_t top, int32_t right, int32_t bottom, float u0, float v0,
                  float u1, float v1, uint32_t colour, float z);
  bool DrawRect2D(float left, float top, float right, float bottom, float u0, float v0, float u1,
                  float v1, uint32_t colour, float z);
  // Corners in the order top-left, top-right, bottom-left, bottom-right.
  bool DrawQuad2D(const S_DX9_GD_POINT2* corners, const S_DX9_GD_POINT2* uvs, uint32_t colour,
                  float z);
  bool DrawQuad2D(const S_DX9_GD_POINT2* corners, const S_DX9_GD_POINT2* uvs,
                  const uint32_t* colours, float z);
  bool DrawTriangle2D(const S_DX9_GD_POINT2* points, const S_DX9_GD_POINT2* uvs,
                      const uint32_t* colours, float z);
  bool DrawLine2D(float x0, float y0, float x1, float y1, uint32_t colour, float z);
  void Flush2DBatch();
  // Thin forms other callers use.
  bool DrawQuad2DColours(const S_DX9_GD_POINT2* corners, const S_DX9_GD_POINT2* uvs,
                         const uint32_t* colours, float z) {
    return DrawQuad2D(corners, uvs, colours, z);
  }
  bool DrawSolidRect2D(float left, float top, float right, float bottom, float u0, float v0,
                       float u1, float v1, uint32_t colour, float z) {
    return DrawRect2D(left, top, right, bottom, u0, v0, u1, v1, colour, z);
  }
  bool Draw2DTexturedRect(const gfx9::RECT& rect, float u0, float v0, float u1, float v1,
                          uint32_t colour, float z) {
    return DrawRect2D(rect.left, rect.top, rect.right, rect.bottom, u0, v0, u1, v1, colour, z);
  }
  // A rectangle with a top colour and a bottom colour.
  bool DrawRect2DColours(int32_t left, int32_t top, int32_t right, int32_t bottom, float u0,
                         float v0, float u1, float v1, uint32_t topColour, uint32_t bottomColour,
                         float z);
  // One white rectangle over the 2D phase's target whose colour is the sum of `count` textures
  // (at most kMaxSummedTextures2D) sampled at the same coordinates, each term as DrawRect2D
  // draws it under the current pixel mode: on an 8-bit target under the one-and-one additive
  // blend, the bits of one DrawRect2D per texture at a fraction of the pixel work (a term is a
  // whole texel step, and saturating each sum equals saturating the doubled sum once). False,
  // drawing nothing, for a mode other than the four modulating ones or while the drawing
  // digest runs; the caller then draws each texture.
  static constexpr uint32_t kMaxSummedTextures2D = 5;
  bool DrawSummedRect2D(const S_DX9_GD_TEX_RECORD* const* textures, uint32_t count, float left,
                        float top, float right, float bottom, float u0, float v0, float u1,
                        float v1);
  CDX92DStreamset* Create2DStreamset(int32_t layout, int32_t vertexCount, int32_t usageKind);
  void DrawStreamset(CDX92DStreamset* set, int32_t start, int32_t count);

  // ---- Drawing digest ----------------------------------------------------------------
  // What a run of 2D drawing shows, as a 64-bit digest: while one is recorded, every 2D
  // primitive mixes in its vertices and the states it is drawn with (the pixel mode and
  // program, the textures of stages 0 and 1, blending, the alpha test, the scissor test and
  // rectangle), and a pixel program's constants as they are set. A dry recording draws
  // nothing, so the same drawing code can tell whether a frame would show what an earlier one
  // showed. A stream-set draw, whose vertices the device does not see, makes each digest new.
  // With `drawn`, each primitive is also listed there with its own digest and bounds (the
  // list is emptied first); a stream-set draw is listed as covering everything. A primitive
  // drawn through a pixel program counts the values the drawing gave the constants so far; one
  // drawn without a program reads none, so a constant set for another primitive leaves it be.
  void BeginDrawDigest(bool dry, std::vector<S_DX9_GD_DRAWN>* drawn = nullptr);
  uint64_t EndDrawDigest();
  // A dry digest is being recorded: drawing code with work of its own besides its primitives
  // (stepping an animation, drawing through another channel) leaves it out.
  bool IsDrawingDry() const { return m_digestOn && m_digestDry; }

  // ---- Textures ----------------------------------------------------------------------
  CDX9TexContext* LoadTexture(IInputStream& stream, int32_t drop, int32_t maxLog2);
  // Reads a file of the same layout into the context's textures; on failure releases one
  // reference of the context and returns null.
  CDX9TexContext* ReloadTexture(CDX9TexContext* context, IInputStream& stream);
  // Creates every texture of a file without reading texels, stepping by the offset table.
  CDX9TexContext* LoadTextureArray(IInputStream& stream, int32_t drop, int32_t maxLog2);
  CDX9TexContext* CreateTexContext(uint32_t pointerCount, uint32_t recordCount,
                                   uint32_t extraBytes);
  // A new context on the same list with the same count: pointing at the list's records, or
  // with copyPointers, at the records the source context points at.
  CDX9TexContext* CloneTexContext(CDX9TexContext* context, bool copyPointers = false);
  CDX9Texture* CreateTexture(int32_t width, int32_t height, int32_t levels, int32_t format,
                             int32_t multisample, int32_t colourSpace);
  CDX9Texture* CreateCubeRenderTarget(int32_t edge, int32_t levels, int32_t format,
                                      int32_t multisample, int32_t colourSpace);
  CDX9Texture* CreateCubeTexture(int32_t edge, int32_t levels, int32_t format, uint32_t further);
  CDX9VolumeTexture* CreateVolumeTexture(int32_t width, int32_t height, int32_t depth,
                                         int32_t levels, int32_t format, uint32_t further);
  CDX9Texture* CreateManagedTexture(int32_t width, int32_t height, int32_t levels, int32_t format,
                                    uint32_t further);
  // A texture the processor writes, made through the texture creation hook; `dynamic` asks
  // for a texture rewritten every frame.
  CDX9Texture* CreateSurfaceTexture(int32_t width, int32_t height, int32_t levels, int32_t format,
                                    bool dynamic);
  // Thin form: a managed 2D texture to fill from the processor.
  CDX9Texture* CreateTexture2D(int32_t width, int32_t height, int32_t levels, int32_t format,
                               uint32_t usage) {
    return CreateManagedTexture(width, height, levels, format, usage);
  }
  bool IsRenderTargetFormatSupported(int32_t kind, int32_t format, int32_t multisample,
                                     int32_t colourSpace) const;
  bool FindTextureParameter(const S_DX9_GD_TEX_RECORD* record, uint16_t identifier,
                            const void*& data, uint32_t& byteSize) const {
    return obgl::FindTextureParameter(record, identifier, data, byteSize);
  }
  // Thin form: a texture's attribute by identifier through the context's first record.
  bool GetTextureAttribute(const CDX9TexContext* context, uint16_t identifier, const void*& data,
                           uint32_t& byteSize) const;

  // ---- Surfaces and render targets ---------------------------------------------------
  CDX9Surface* CreateSurface(int32_t format, int32_t multisample, int32_t colourSpace,
                             gfx9::IDirect3DSurface9* surface, bool inList);
  CDX9Surface* CreateRenderTargetSurface(int32_t width, int32_t height, int32_t format,
                                         int32_t multisample, int32_t colourSpace);
  CDX9Surface* CreateDepthSurface(int32_t width, int32_t height, int32_t format,
                                  int32_t multisample, int32_t colourSpace, bool inList);
  bool PushRenderTargets(CDX9Surface* const* colours, CDX9Surface* depth, int32_t count,
                         bool resetViewport);
  bool PushColorTargets(CDX9Surface* const* colours, int32_t count, bool resetViewport);
  bool PushDepthTarget(CDX9Surface* depth, bool resetViewport);
  CDX9Surface* PopRenderTarget();
  // A pop that says which targets the caller rendered: bits 0..3 colour targets, 0x40000000
  // the depth target; kept as the last pop's flags.
  CDX9Surface* PopRenderTarget(uint32_t popFlags);
  uint32_t GetLastPopFlags() const { return m_lastPopFlags; }
  bool PushRenderTargetsAndClear(CDX9Surface* const* colours, CDX9Surface* depth, int32_t count,
                                 bool resetViewport, uint32_t clearFlags, uint32_t colour,
                                 float depthValue, uint32_t stencil);
  bool PushColorTargetsAndClear(CDX9Surface* const* colours, int32_t count, bool resetViewport,
                                uint32_t clearFlags, uint32_t colour);
  bool PushDepthTargetAndClear(CDX9Surface* depth, bool resetViewport, uint32_t clearFlags,
                               float depthValue, uint32_t stencil);
  // Thin forms other callers use for a colour push with a clear.
  bool PushRenderTargetAndClear(CDX9Surface* const* colours, int32_t count, bool resetViewport,
                                uint32_t clearFlags, uint32_t colour) {
    return PushColorTargetsAndClear(colours, count, resetViewport, clearFlags, colour);
  }
  bool PushColourTargets(CDX9Surface* const* colours, int32_t count, bool resetViewport,
                         uint32_t clearFlags, uint32_t colour) {
    return PushColorTargetsAndClear(colours, count, resetViewport, clearFlags, colour);
  }
  CDX9Surface* GetRenderTarget(int32_t index) const;
  void ApplyRenderTargets();
  void ApplyViewport();
  bool IsValidRenderTargetSet(CDX9Surface* const* colours, CDX9Surface* depth, int32_t count) const;
  // Writes the colour target's rows, each padded with zero bytes up to rowSize (or cut to
  // it); returns the bytes written.
  uint32_t ReadRenderTarget(uint8_t* out, uint32_t outSize, int32_t index, uint32_t rowSize);
  // The rectangle of an 8-bit colour render-target texture's first level that holds its
  // colour: the bounds of the texels whose red, green or blue is not zero (alpha aside), empty
  // (width and height 0) when none has any. Only a device that draws pixels can tell: false on
  // the others, for other formats and when the texture cannot be read. The caller waits for
  // the drawing queued before.
  bool FindRenderTextureColour(CDX9Texture& texture, S_DX9_GD_RECT& coloured);
  // Copies colour target `index` of the current set into a surface with point filtering
  // (null rectangles mean whole surfaces); false without that target or when the copy fails.
  bool StretchRenderTarget(int32_t index, const gfx9::RECT* source, CDX9Surface* destination,
                           const gfx9::RECT* destinationRect);
  // The other way: copies a surface of the target's size over the whole of colour target
  // `index` of the current set (or over the rectangles of `areas` alone, from the same places
  // of the surface); false without that target or when a copy fails.
  bool CopyToRenderTarget(CDX9Surface* source, int32_t index, const gfx9::RectSet* areas = nullptr);
  // While a clip is set (null: none), drawing into the back buffer changes only the pixels
  // inside its rectangles, whatever scissor rectangle the drawing sets; copies are not cut.
  // The back buffer keeps its pixels from frame to frame, so a frame may draw only what
  // changed. A 2D primitive drawn there that reaches no pixel of the clip is not drawn at all
  // (a frame drawn in a small area does not pay for every widget's draws); a recorded digest
  // still takes it.
  void SetDrawClip(const gfx9::RectSet* clip);
  int32_t RenderTargetStackDepth() const { return m_stackDepth; }

  // ---- Streams, declarations, shaders ------------------------------------------------
  CDX9VertexStream* CreateVertexStream(const void* data, int32_t length, uint32_t usage);
  CDX9IndexStream* CreateIndexStream(const void* data, int32_t length, int32_t format,
                                     uint32_t usage);
  CDX9VertexDeclaration* GetVertexDeclaration(const S_VERTEX_ELEMENT* elements, uint32_t count);
  CDX9VertexDeclaration* ExtendVertexDeclaration(const CDX9VertexDeclaration* declaration,
                                                 const S_VERTEX_ELEMENT* elements, uint32_t count);
  CDX9HLVertexShader* CreateVertexShader(const uint32_t* code, size_t words);
  CDX9HLPixelShader* CreatePixelShader(const uint32_t* code, size_t words);
  uint32_t VertexBlendClass() const { return m_vertexBlendClass; }

 private:
  CDX9Surface* CreateHookedSurface(int32_t width, int32_t height, int32_t format,
                                   int32_t multisample, int32_t colourSpace, bool inList);
  // Makes a shader object of the device program `create` built from `code`, with its
  // constant table; null when either fails.
  template <class TShader, class TD3DShader>
  TShader* CreateShader(gfx9::HRESULT (gfx9::IDirect3DDevice9::*create)(const gfx9::DWORD*,
                                                                        TD3DShader**, size_t),
                        const uint32_t* code, size_t words);
  // Fills a new stream's buffer with its initial data, and either registers a dynamic
  // stream for re-creation after a device loss or frees everything on failure.
  template <class Stream>
  Stream* FinishStream(Stream* stream, void* memory, bool created, const void* data, int32_t length,
                       Stream*& dynamicList);

  friend class CDX9Texture;
  friend class CDX9Surface;
  friend class CDX9VertexStream;
  friend class CDX9IndexStream;
  friend class CDX9VertexDeclaration;
  friend class CDX92DStreamset;
  friend class S_DX9_GD_TEX_CTX_LIST;

  CDX9GraphicsDevice() = default;
  ~CDX9GraphicsDevice() override = default;

  // Life helpers.
  void InstallDefaultHooks();
  gfx9::HRESULT CallHook(CreationHookSlot slot, void** out, const S_DX9_GD_HOOK_PARAMS& params);
  void ReleaseDeviceObjects(bool full);
  void ReleaseListedObjects(bool full);
  bool RecreateListedObjects(bool full);
  bool CreateBackBufferSet();
  bool Create2DObjects();
  void ReadCaps();
  void InitStateCache();
  void WriteAllStates();
  void WriteBlendFields(uint32_t oldWord, uint32_t newWord);
  void WriteColourWrite(uint32_t target);
  void DrawHudText();
  void RefreshBackBuffers();
  void UnlinkList(S_DX9_GD_TEX_CTX_LIST* list);
  bool RecreateTexture(CDX9Texture* texture, bool useHooks);
  CDX9Texture* CreateRenderTargetTexture(bool cube, int32_t width, int32_t height, int32_t levels,
                                         int32_t format, int32_t multisample, int32_t colourSpace);
  void FreeObject(CResource* object, IMemoryAllocator* allocator);
  // Takes an object off one of the device's lists, under the device lock.
  template <class T>
  void Unlist(T*& head, T* object) {
    CScopedLock lock(true, m_deviceLock);
    for (T** link = &head; *link; link = &(*link)->m_next) {
      if (*link == object) {
        *link = object->m_next;
        return;
      }
    }
  }

  // State helpers.
  void FlushIfLocked();
  bool HasDepthTarget() const;
  bool HasColourTarget() const;
  void SoftwareSwitch();
  void WriteSampler(uint32_t stage, gfx9::D3DSAMPLERSTATETYPE type, uint32_t value);
  void ApplyStage0PixelMode(int32_t mode);
  void Set2DTransform();

  // 2D helpers.
  bool PrepareAppend(uint32_t limit, int32_t type);
  // Mixes bytes into the digest being recorded; a primitive's vertices with its states.
  void MixDigest(const void* bytes, size_t size);
  // A constant's new value into the digest being recorded and into the constants' values.
  void MixDigestConstant(gfx9::D3DXHANDLE constant, const void* bytes, size_t size);
  void MixDigestPrimitive(int32_t type, const S_DX9_GD_POINT2* points, const S_DX9_GD_POINT2* uvs,
                          const uint32_t* colours, uint32_t count, float z);
  void Set2DVertex(uint32_t index, float x, float y, float z, uint32_t colour, float u, float v);
  // Whether a 2D primitive of these points, drawn now, would change no pixel: the draw clip
  // applies (the back buffer is the target) and no rectangle of it meets the pixels the
  // primitive may touch.
  bool IsOutsideDrawClip(const S_DX9_GD_POINT2* points, uint32_t count) const;

  // Render-target stack helpers.
  bool PushSet(const S_DX9_GD_RT_SET& set, bool resetViewport, bool depthPush);
  const S_DX9_GD_RT_SET* CurrentSet() const { return m_hasCurrentSet ? &m_currentSet : nullptr; }
  void DecodeCurrentSet();
  bool CheckSurfaceFormat(int32_t format, int32_t multisample, int32_t colourSpace) const;

  // Texture loading helpers.
  bool ReadTextureHeader(IInputStream& stream, S_GT1G_HEADER& header, uint32_t& position);
  bool ReadDescriptors(IInputStream& stream, const S_GT1G_HEADER& header, uint32_t& descA,
                       uint32_t& descB, uint8_t* extension, bool& hasExtension);
  CDX9TexContext* LoadTextures(IInputStream& stream, int32_t drop, int32_t maxLog2,
                               bool withTexels);
  bool CreateFileTexture(S_DX9_GD_TEX_RECORD& record, uint32_t descA, uint32_t descB,
                         const uint8_t* extension, int32_t drop, int32_t maxLog2);
  bool ReadTexels(S_DX9_GD_TEX_RECORD& record, IInputStream& stream, uint32_t fileLog2W,
                  uint32_t fileLog2H, uint32_t fileLog2D);

  // ---- Fields -----------------------------------------------------------------------
  CDX9Surface* m_currentSurface = nullptr;
  IMemoryAllocator* m_allocator = nullptr;
  gfx9::IDirect3DIndexBuffer9* m_quadIndexBuffer = nullptr;
  gfx9::IDirect3DIndexBuffer9* m_2dIndexBuffer = nullptr;
  gfx9::IDirect3DVertexBuffer9* m_2dVertexBuffer = nullptr;
  gfx9::IDirect3DVertexDeclaration9* m_2dDeclPretransformed = nullptr;
  gfx9::IDirect3DVertexDeclaration9* m_2dDeclTransformed = nullptr;

  IntrusiveList<S_DX9_GD_TEX_CTX_LIST> m_texLists;
  CDX9VertexStream* m_vertexStreams = nullptr;
  CDX9IndexStream* m_indexStreams = nullptr;
  CDX9Texture* m_rtTextures = nullptr;
  CDX9Texture* m_rtCubes = nullptr;
  CDX9Surface* m_surfaces = nullptr;
  CDX92DStreamset* m_streamsets = nullptr;
  CDX9CriticalSection* m_deviceLock = nullptr;

  // Render-target stack: the back-buffer set, the applied set and 256 words of sets.
  S_DX9_GD_RT_SET m_backBufferSet;
  CDX9Surface* m_backBuffers[4] = {};
  int32_t m_backBufferCount = 0;
  bool m_backBufferSetExists = false;
  S_DX9_GD_RT_SET m_appliedSet;
  uintptr_t* m_stack = nullptr;
  uint32_t m_stackTop = 0;       // index of the top size word
  S_DX9_GD_RT_SET m_currentSet;  // decoded copy of the set below the top size word
  bool m_hasCurrentSet = false;
  bool m_viewportDirty = false;
  bool m_targetsDirty = false;
  bool m_frameOpen = false;
  uint32_t m_frameSerial = 0;
  bool m_lost = false;
  int32_t m_stackDepth = 0;
  float m_refreshRate = 0.0f;

  // 2D batch.
  int32_t m_pendingPrimitives = 0;
  int32_t m_firstVertex = 0;
  int32_t m_pendingVertices = 0;
  int32_t m_firstIndex = 0;
  int32_t m_pendingIndices = 0;
  int32_t m_pendingType = 0;
  bool m_2dMode = false;
  bool m_2dStreamsDirty = false;
  bool m_2dTransformDirty = false;
  bool m_separateAlpha = false;
  uint32_t m_quadCapacity = 0;
  CDX9HLPixelShader* m_2dBoundPixelShader = nullptr;
  uint8_t* m_2dVertexLock = nullptr;
  uint16_t* m_2dIndexLock = nullptr;
  // The draw clip SetDrawClip set, while m_drawClipOn.
  gfx9::RectSet m_drawClip;
  bool m_drawClipOn = false;

  // The drawing digest being recorded.
  bool m_digestOn = false;
  bool m_digestDry = false;
  uint64_t m_digest = 0;
  uint64_t m_digestStreamsetDraws = 0;
  // The stream-set draws mixed in so far: each primitive's own digest starts from it.
  uint64_t m_digestState = 0;
  // Each program constant the drawing set, with the digest of its last value, in the order
  // first set: a primitive drawn through a program mixes them in.
  std::vector<std::pair<gfx9::D3DXHANDLE, uint64_t>> m_digestConstants;
  std::vector<S_DX9_GD_DRAWN>* m_digestDrawn = nullptr;
  bool m_digestTextureSet[2] = {};
  // The scissor rectangle the drawing set (also without a render target).
  S_DX9_GD_RECT m_digestScissor;
  bool m_digestScissorSet = false;

  S_DX9_GD_DISPLAY_SETTINGS m_display;
  gfx9::IDirect3DDevice9* m_d3dDevice = nullptr;
  int32_t m_drawCalls3D = 0, m_drawCalls2D = 0, m_lastDrawCalls3D = 0, m_lastDrawCalls2D = 0;
  uint64_t m_hudTick = 0;
  int64_t m_presentWait = 0;
  S_DX9_GD_DESC m_desc;
  S_DX9_GD_PRESENT_SETTINGS m_present;
  gfx9::IDirect3D9* m_direct3d = nullptr;

  // Bound objects and the render-state cache.
  CDX9IndexStream* m_indexStream = nullptr;
  CDX9VertexDeclaration* m_declaration = nullptr;
  uint32_t m_bindingStamp = 0;
  CDX9HLVertexShader* m_vertexShader = nullptr;
  CDX9HLVertexShader* m_2dVertexShader = nullptr;
  CDX9HLPixelShader* m_pixelShader = nullptr;
  CDX9HLPixelShader* m_2dPixelShader = nullptr;
  uint32_t m_cull = 1, m_fill = 3, m_shade = 2, m_blendWord = 0x554400;
  int32_t m_stencilFunc = 7, m_stencilRef = 0;
  uint32_t m_stencilMask = 0xFFFFFFFF;
  uint32_t m_stencilWriteMask = 0xFFFFFFFF;
  int32_t m_alphaFunc = 7, m_alphaRef = 0, m_zFunc = 7;
  float m_minZ = 0.0f, m_maxZ = 1.0f;
  bool m_stencilEnable = false, m_alphaTest = false, m_zEnable = false;
  uint8_t m_alphaBlend[4] = {};
  bool m_colourWriteRGB[4] = {true, false, false, false};
  bool m_colourWriteAlpha[4] = {true, false, false, false};
  uint8_t m_zWrite = 1;
  bool m_scissorTest = false;
  uint8_t m_depthBiasPreset = 0;
  int32_t m_2dPixelMode = 0;
  float m_slopeScaleBias = 0.0f, m_depthBias = 0.0f;
  uint32_t m_lastPopFlags = 0;
  uint32_t m_clipPlaneWord = 0;
  static constexpr uint32_t kClipPlanes = 6;
  float m_clipPlanes[kClipPlanes][4] = {};
  bool m_instancing = false;
  int32_t m_instanceLimit = 0;
  bool m_lighting = false;
  bool m_zEnableSuspended = false, m_zWriteSuspended = false;

  CDX9VertexStream* m_streams[kMaxVertexStreams] = {};
  int32_t m_strides[kMaxVertexStreams] = {};
  int32_t m_offsets[kMaxVertexStreams] = {};

  struct SamplerEntry {
    gfx9::IDirect3DBaseTexture9* texture = nullptr;
    S_DX9_GD_TEX_SAMPLER sampler;
    const S_DX9_GD_TEX_RECORD* record = nullptr;
  };
  SamplerEntry m_samplers[16];

  // Applied state where it may differ from the cache.
  bool m_appliedSrgbWrite = false, m_appliedZEnable = false, m_appliedZWrite = false;
  bool m_appliedRGB[4] = {}, m_appliedAlpha[4] = {};

  uint32_t m_simultaneousRTs = 1;
  uint32_t m_independentMasks = 0;
  uint32_t m_vertexBlendClass = 0;
  gfx9::D3DCAPS9 m_caps{};

  DX9CreationHook m_hooks[kCreationHookCount] = {};
  uintptr_t m_hookUsers[kCreationHookCount] = {};
  IDX9DeviceLostResolver* m_secondResolver = nullptr;
  CDX9VertexDeclaration* m_declarations = nullptr;
  uint32_t m_adapter = 0;

  HudTextRoutine m_hudRoutine = nullptr;
  CHudTextWriter* m_hudWriter = nullptr;
  int32_t m_statisticsLevel = 0;
  CHeadUpDisplay* m_hud = nullptr;

  bool m_srgbReadsDisabled = false;
  // Software vertex processing as last written: 0 off, 1 on, -1 unknown (written by the next
  // draw whatever it needs).
  int32_t m_softwareProcessing = 0;
  uint16_t m_streamSoftwareMask = 0;
};

// Whether a register or stream index out of its range stops the program (builds with
// assertions); elsewhere the index is ignored.
bool DeviceIndexChecksAssert();

}  // namespace obgl
