// The interface between the device front end and what renders: the recording backend works
// on the CPU copies of the resources, the OpenGL backend on its own GPU objects.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx9/device_state.h"
#include "platform/gfx9/machine_profile.h"
#include "platform/gfx9/shader/shader_refusal.h"
#include "platform/gfx9/types.h"

namespace gfx9 {

class IDirect3DSurface9;
class IDirect3DBaseTexture9;
class ShaderResource;
class Resource;

// One draw as the front end hands it over: vertices (or indices) after validation.
struct DrawCall {
  D3DPRIMITIVETYPE type;
  bool indexed;
  int32_t base_vertex;  // indexed draws
  UINT min_index;       // indexed draws: first vertex used
  UINT num_vertices;    // vertices used
  UINT start;           // first vertex (plain) or first index (indexed)
  UINT primitive_count;
  // Copies of the geometry (indexed draws over instancing streams; 1 otherwise).
  UINT instances = 1;
};

// Pixel and draw work of a device. Every operation gets validated arguments; the surfaces
// are the device's own.
class Backend {
 public:
  virtual ~Backend() = default;

  // Whether the backend draws pixels (false: the recorder, whose draws only appear in the log).
  virtual bool Rasterizes() const = 0;
  // Whether the device keeps a log of every call from its creation on (a test's recorder);
  // other devices record only after the log is switched on.
  virtual bool KeepsCallLog() const { return false; }
  // While set, draws, clears, fills and copies between surfaces do nothing: a test that only
  // plays frames through spares the rasterizer and the recorder's frame-sized memory work,
  // while resources, programs, uploads and readbacks work as always.
  virtual void SetPixelWorkSkipped(bool /*skipped*/) {}
  virtual bool IsPixelWorkSkipped() const { return false; }
  // Runs the work other threads handed to the rendering thread (resources a loader made);
  // true when none is left waiting. Call it on the rendering thread.
  virtual bool RunHandedOverWork() { return true; }
  // Creates the backend objects of a new resource; false refuses the creation.
  virtual bool CreateSurface(IDirect3DSurface9& surface) = 0;
  virtual bool CreateTexture(IDirect3DBaseTexture9& texture) = 0;
  // Drops the backend objects of a resource that goes away.
  virtual void DestroyResource(Resource& resource) = 0;
  // The CPU copy of one level (and face) changed; volume textures pass face 0.
  virtual void UpdateLevel(IDirect3DBaseTexture9& texture, uint32_t level, uint32_t face) = 0;
  // Takes a validated program the backend is to run; a refusal (kBackendRefused at the token
  // the backend cannot run) makes the creation fail.
  virtual std::optional<shader::ShaderRefusal> CreateShader(ShaderResource& shader, bool pixel) = 0;

  // Whether the targets' pixels were cleared (false: the backend could do nothing).
  virtual bool Clear(const DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags,
                     D3DCOLOR color, float z, DWORD stencil) = 0;
  virtual void Draw(const DeviceState& state, const DrawCall& call) = 0;
  // Copies a render target (or back buffer) into the CPU copy of `dest` (same size/format).
  virtual bool ReadSurface(IDirect3DSurface9& source, IDirect3DSurface9& dest) = 0;
  virtual bool StretchRect(IDirect3DSurface9& source, const RECT& source_rect,
                           IDirect3DSurface9& dest, const RECT& dest_rect,
                           D3DTEXTUREFILTERTYPE filter) = 0;
  virtual bool ColorFill(IDirect3DSurface9& surface, const RECT& rect, D3DCOLOR color) = 0;
  // Shows the back buffer; D3DERR_DEVICELOST when the output went away. `areas` (null: the
  // whole image) hold what changed in it since the last present: the output already shows
  // the rest, so a backend may show those rectangles alone (nothing when there is none).
  virtual HRESULT Present(IDirect3DSurface9& back_buffer, const RectSet* areas) = 0;

  // The device cursor: a new A8R8G8B8 image (rows of `pitch` bytes) with its hot spot, and
  // whether it is shown. A backend on a window shows it as the window system's cursor,
  // which follows the mouse by itself; the recorder keeps nothing.
  // Pixel-shader invocation spans, for the device's frame counters: a new span counts the
  // invocations of the work from here on until the next begins or the spans end. False when
  // the backend cannot count them.
  virtual bool BeginInvocationSpan() { return false; }
  // Ends the open span and answers every span's count since the last call, in order (waits
  // for the work to finish).
  virtual std::vector<uint64_t> EndInvocationSpans() { return {}; }

  virtual void SetCursorImage(const uint8_t* /*argb*/, uint32_t /*pitch*/, uint32_t /*width*/,
                              uint32_t /*height*/, uint32_t /*hot_x*/, uint32_t /*hot_y*/) {}
  virtual void ShowCursor(bool /*show*/) {}
};

}  // namespace gfx9
