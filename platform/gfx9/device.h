// The device: resource creation, states, bindings, draws, render targets, presentation and
// the device-lost protocol, in the shape of the Direct3D 9 device. It keeps the state itself
// and hands pixel work to its backend; every call can be recorded in a call log.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/gfx9/backend.h"
#include "platform/gfx9/call_log.h"
#include "platform/gfx9/device_state.h"
#include "platform/gfx9/frame_counters.h"
#include "platform/gfx9/machine_profile.h"
#include "platform/gfx9/resources.h"
#include "platform/gfx9/shader/shader_refusal.h"
#include "platform/gfx9/types.h"

namespace gfx9 {

class IDirect3D9;

class IDirect3DDevice9 : public Unknown {
 public:
  IDirect3DDevice9(IDirect3D9* direct3d, UINT adapter, const AdapterProfile& profile,
                   D3DDEVTYPE type, HWND focus, DWORD behavior, std::unique_ptr<Backend> backend);

  // Creates the swap chain for the presentation parameters; used once after construction.
  HRESULT Initialize(const D3DPRESENT_PARAMETERS& params);

  // ---- Device life -------------------------------------------------------------------
  HRESULT TestCooperativeLevel();
  HRESULT Reset(D3DPRESENT_PARAMETERS* params);
  HRESULT Present(const RECT* source, const RECT* dest, HWND dest_window, const void* dirty);
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil);
  HRESULT GetDirect3D(IDirect3D9** direct3d);
  HRESULT GetDeviceCaps(D3DCAPS9* caps) const;
  HRESULT GetDisplayMode(UINT swap_chain, D3DDISPLAYMODE* mode) const;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) const;
  HRESULT GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type,
                        IDirect3DSurface9** surface);
  UINT GetAvailableTextureMem() const;
  HRESULT EvictManagedResources();
  HRESULT SetCursorProperties(UINT hot_x, UINT hot_y, IDirect3DSurface9* image);
  BOOL ShowCursor(BOOL show);
  // Moves the device cursor to a desktop position (recorded: x and y as 32-bit words, flags).
  void SetCursorPosition(int x, int y, DWORD flags);

  // ---- Resources ---------------------------------------------------------------------
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared);
  HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DCubeTexture9** texture, HANDLE* shared);
  HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                              D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                              HANDLE* shared);
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer9** buffer, HANDLE* shared);
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer9** buffer, HANDLE* shared);
  HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                             D3DMULTISAMPLE_TYPE multisample, DWORD quality, BOOL lockable,
                             IDirect3DSurface9** surface, HANDLE* shared);
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                    D3DMULTISAMPLE_TYPE multisample, DWORD quality, BOOL discard,
                                    IDirect3DSurface9** surface, HANDLE* shared);
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, HANDLE* shared);
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                  IDirect3DVertexDeclaration9** declaration);
  // `max_words` bounds the code when the caller knows its size. Both backends validate the
  // program first: a refusal answers D3DERR_INVALIDCALL and LastShaderRefusal says where
  // and why.
  HRESULT CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** shader,
                             size_t max_words = kUnboundedCode);
  HRESULT CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** shader,
                            size_t max_words = kUnboundedCode);
  static constexpr size_t kUnboundedCode = 1u << 20;
  // Why the last shader creation failed; empty after one that succeeded.
  const std::optional<shader::ShaderRefusal>& LastShaderRefusal() const {
    return last_shader_refusal_;
  }

  // ---- Surfaces ----------------------------------------------------------------------
  HRESULT GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest);
  HRESULT StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                      const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter);
  HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color);
  HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                        const POINT* dest_point);
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface);
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface);
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface);

  // ---- States ------------------------------------------------------------------------
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) const;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) const;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture);
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture);
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) const;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport);
  HRESULT GetViewport(D3DVIEWPORT9* viewport) const;
  HRESULT SetScissorRect(const RECT* rect);
  HRESULT GetScissorRect(RECT* rect) const;
  HRESULT SetClipPlane(DWORD index, const float* plane);
  HRESULT GetClipPlane(DWORD index, float* plane) const;
  // A light slot below kLightCount (recorded: index, type, direction x, y, z). A light of
  // no known type or a null light is refused.
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light);
  HRESULT GetLight(DWORD index, D3DLIGHT9* light) const;
  // Recorded: index, enable.
  HRESULT LightEnable(DWORD index, BOOL enable);
  HRESULT GetLightEnable(DWORD index, BOOL* enable) const;
  HRESULT SetSoftwareVertexProcessing(BOOL software);
  BOOL GetSoftwareVertexProcessing() const;

  // ---- Geometry and shaders ----------------------------------------------------------
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
  HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride);
  HRESULT SetStreamSourceFreq(UINT stream, UINT setting);
  HRESULT GetStreamSourceFreq(UINT stream, UINT* setting) const;
  HRESULT SetIndices(IDirect3DIndexBuffer9* indices);
  HRESULT GetIndices(IDirect3DIndexBuffer9** indices);
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration);
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader);
  HRESULT GetVertexShader(IDirect3DVertexShader9** shader);
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader);
  HRESULT GetPixelShader(IDirect3DPixelShader9** shader);
  HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count);
  HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count);
  HRESULT SetVertexShaderConstantI(UINT start, const int32_t* data, UINT count);
  HRESULT SetPixelShaderConstantI(UINT start, const int32_t* data, UINT count);
  HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count);
  HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count);
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count);
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t base_vertex, UINT min_index,
                               UINT num_vertices, UINT start_index, UINT primitive_count);

  // ---- Test hooks and layer services ---------------------------------------------------
  // Makes the device lost: Present answers D3DERR_DEVICELOST, TestCooperativeLevel answers
  // D3DERR_DEVICELOST `lost_answers` times and D3DERR_DEVICENOTRESET afterwards, and every
  // live default-pool resource reports lost until it is released and created again.
  void SimulateDeviceLoss(uint32_t lost_answers);
  bool IsLost() const { return lost_; }
  // While a clip is set (null: none), draws and clears into the back buffer change only the
  // pixels inside its rectangles: the scissor rectangle the caller sets is cut to each, and
  // without the scissor test they are cut to them alone. Copies (StretchRect) are not cut. The
  // back buffer keeps its pixels through Present, so that a frame may draw only what changed;
  // Present then shows only the rectangles of what the frame's work changed there, where the
  // backend can.
  void SetDrawClips(const RectSet* clip);
  void SetDrawClip(const RECT* clip);
  // What the work since the last present changed in the back buffer: false when it may have
  // changed anywhere (after a new swap chain or a loss too), else true with rectangles that
  // hold the change in *areas (none when nothing changed).
  bool ChangedBackBufferArea(RectSet* areas) const;
  CallLog& Log() { return log_; }
  // The frame counters (frame_counters.h): started afresh, and stopped with what they
  // counted since the start. Call both on the rendering thread.
  void StartCounting();
  FrameCounts StopCounting();
  // While counting, the next counted work begins a pass of its own named `section` (a string
  // that outlives the count), also in the same targets; the passes after it bear that name
  // until the next mark. Off, it costs a branch.
  void MarkCountedSection(const char* section);
  const DeviceState& State() const { return state_; }
  Backend& GetBackend() { return *backend_; }
  const AdapterProfile& Profile() const { return profile_; }
  bool InScene() const { return in_scene_; }
  // Number of live resources in the default pool that the caller created.
  size_t LiveDefaultPoolResources() const;

  // Called by resources, from any thread (the device is created multithreaded).
  void Attach(Resource& resource);
  void Detach(Resource& resource);
  uint32_t NextSerial() { return serial_.fetch_add(1, std::memory_order_relaxed) + 1; }
  void LevelUnlocked(IDirect3DBaseTexture9& texture, uint32_t level, uint32_t face);

 protected:
  ~IDirect3DDevice9() override;

 private:
  bool FormatSupported(D3DFORMAT format, DWORD usage) const;
  HRESULT MakeSwapChain(const D3DPRESENT_PARAMETERS& params);
  void ReleaseSwapChain();
  void ReleaseBindings();
  template <class T>
  HRESULT Finish(T* object, T** out, bool backend_ok);
  template <class T>
  static void Swap(T*& slot, T* value);
  template <class T>
  HRESULT CreateShader(const DWORD* code, T** out, size_t max_words, shader::ShaderStage stage);
  static uint64_t Id(const Resource* resource) { return resource ? resource->Serial() : 0; }
  // The counters' pass for work into `target` (the bound targets when null): a new one when
  // the targets changed since the last counted work.
  PassCounts* CountedPass(IDirect3DSurface9* target = nullptr);
  void CountDraw(const DrawCall& call);
  // Work changed the back buffer within `areas` (null: anywhere).
  void NoteBackBufferChange(const RectSet* areas);
  // A draw or a clear (of the listed rectangles, if any) into the bound targets: where it
  // reaches the back buffer.
  void NoteTargetsChange(DWORD clear_count, const D3DRECT* clear_rects, bool clear);
  // The surfaces' cleared contents (IDirect3DSurface9::Cleared) are kept only where clears and
  // draws do pixel work: on a backend that rasterizes, while its pixel work is not skipped.
  bool TracksClearedContents() const;
  // Whether a clear of the bound targets would write only what each of them holds already.
  bool ClearRepeatsContents(DWORD flags, D3DCOLOR color, float z, DWORD stencil) const;
  // What a clear of the bound targets (within the listed rectangles, if any) left in them.
  void NoteClearedContents(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                           DWORD stencil);
  // A draw wrote the bound targets.
  void ForgetClearedTargets();

  IDirect3D9* direct3d_;
  UINT adapter_;
  AdapterProfile profile_;
  D3DDEVTYPE type_;
  HWND focus_;
  DWORD behavior_;
  std::unique_ptr<Backend> backend_;
  D3DPRESENT_PARAMETERS params_{};
  DeviceState state_;
  CallLog log_;
  IDirect3DSurface9* back_buffer_ = nullptr;
  IDirect3DSurface9* auto_depth_ = nullptr;
  Resource* resources_ = nullptr;
  std::atomic<uint32_t> serial_{0};
  mutable std::mutex resources_lock_;  // guards the resource list
  bool in_scene_ = false;
  // The back buffer's change since the last present (ChangedBackBufferArea).
  bool changed_anywhere_ = true;
  RectSet changed_;
  bool lost_ = false;
  uint32_t lost_answers_ = 0;
  BOOL cursor_shown_ = 0;
  std::optional<shader::ShaderRefusal> last_shader_refusal_;
  bool counting_ = false;
  FrameCounts counts_;
  bool invocation_spans_ = false;
  // The targets of the last counted pass (serial numbers do not tell every surface apart).
  const IDirect3DSurface9* counted_target_ = nullptr;
  const IDirect3DSurface9* counted_depth_ = nullptr;
  // The section marked last, and the one the last pass was counted in.
  const char* marked_section_ = nullptr;
  const char* counted_section_ = nullptr;
};

}  // namespace gfx9
