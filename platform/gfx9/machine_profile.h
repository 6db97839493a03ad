// What the Direct3D object reports about the machine: adapters, identifiers, display modes,
// capabilities, supported formats and multisample types. Tests build one; the OpenGL backend
// fills one from SDL and the OpenGL context.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx9/types.h"

namespace gfx9 {

struct AdapterProfile {
  std::string driver = "gfx9";
  std::string description = "Generic adapter";
  std::string device_name = "\\\\.\\DISPLAY1";
  DWORD vendor_id = 0;
  DWORD device_id = 0;
  D3DDISPLAYMODE desktop{1920, 1080, 60, D3DFORMAT::D3DFMT_X8R8G8B8};
  std::vector<D3DDISPLAYMODE> modes;  // every full-screen mode, any format
  bool offers_ref = false;            // whether the REF device type exists
  D3DCAPS9 caps{};
  std::vector<D3DFORMAT> texture_formats;              // usable as textures (any pool)
  std::vector<D3DFORMAT> render_target_formats;        // usable as render targets
  std::vector<D3DFORMAT> depth_formats;                // usable as depth-stencil surfaces
  std::vector<D3DFORMAT> srgb_read_formats;            // textures whose samplers decode sRGB
  std::vector<D3DFORMAT> srgb_write_formats;           // render targets that allow sRGB writes
  std::vector<D3DMULTISAMPLE_TYPE> multisample_types;  // besides NONE
  UINT available_texture_mem = 512u << 20;
  uint32_t monitor = 1;  // monitor number, handed out as the HMONITOR value
};

// Whether an adapter's format list holds `format`.
inline bool FormatListContains(const std::vector<D3DFORMAT>& list, D3DFORMAT format) {
  return std::find(list.begin(), list.end(), format) != list.end();
}

struct MachineProfile {
  std::vector<AdapterProfile> adapters;
};

// A desktop machine with one shader-model-3 adapter: desktop 1920x1080, common 16:9 and 4:3
// modes in X8R8G8B8 and R5G6B5, every engine texture format, four render targets.
MachineProfile DefaultMachineProfile();
// Capabilities of a shader-model-3 device with the given limits.
D3DCAPS9 ShaderModel3Caps(DWORD max_texture_size, DWORD simultaneous_render_targets);
// The formats the engine creates textures in.
std::vector<D3DFORMAT> EngineTextureFormats();

}  // namespace gfx9
