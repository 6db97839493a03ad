// Default machine profile of the graphics layer.
#include "platform/gfx9/machine_profile.h"

#include <array>

#include "platform/gfx9/shader/shader_limits.h"

namespace gfx9 {

using enum D3DFORMAT;

// Also the base of the default adapter's texture_formats, so a format added here is reported as a
// usable texture there too. The list mixes colour, float, block-compressed and depth formats;
// D24S8, D16 and D24FS8 stand in depth_formats as well.
std::vector<D3DFORMAT> EngineTextureFormats() {
  return {D3DFMT_A8B8G8R8,      D3DFMT_A8R8G8B8,    D3DFMT_R32F,         D3DFMT_A16B16G16R16F,
          D3DFMT_A32B32G32R32F, D3DFMT_D24S8,       D3DFMT_DXT1,         D3DFMT_DXT3,
          D3DFMT_DXT5,          D3DFMT_A8,          D3DFMT_D16,          D3DFMT_R5G6B5,
          D3DFMT_A1R5G5B5,      D3DFMT_A4R4G4B4,    D3DFMT_D24FS8,       D3DFMT_X8R8G8B8,
          D3DFMT_G16R16,        D3DFMT_A2B10G10R10, D3DFMT_A16B16G16R16, D3DFMT_G32R32F,
          D3DFMT_G16R16F,       D3DFMT_R16F};
}

// Starts from a zeroed structure, so a capability that is not assigned here reads as unsupported
// or zero. The arguments reach just the texture width, height and aspect ratio and the render
// target count; the rest is the same for every caller.
D3DCAPS9 ShaderModel3Caps(DWORD max_texture_size, DWORD simultaneous_render_targets) {
  D3DCAPS9 caps{};
  caps.DeviceType = D3DDEVTYPE::D3DDEVTYPE_HAL;
  caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_TWO |
                               D3DPRESENT_INTERVAL_THREE | D3DPRESENT_INTERVAL_FOUR |
                               D3DPRESENT_INTERVAL_IMMEDIATE;
  // Direct3D 9 creates a pure device only together with hardware vertex processing, so the two
  // flags belong together.
  caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
  caps.PrimitiveMiscCaps =
      D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
      D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_CLIPTLVERTS | D3DPMISCCAPS_BLENDOP |
      D3DPMISCCAPS_INDEPENDENTWRITEMASKS | D3DPMISCCAPS_SEPARATEALPHABLEND |
      D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS | D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING;
  // Without the POW2 and SQUAREONLY flags Direct3D 9 callers may create textures of any size up to
  // the limits below, not just powers of two or squares.
  caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP |
                     D3DPTEXTURECAPS_VOLUMEMAP | D3DPTEXTURECAPS_CUBEMAP |
                     D3DPTEXTURECAPS_MIPVOLUMEMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
  caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR |
                            D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_BORDER;
  // Copies the value set just above, so this has to stay after that assignment; volume textures
  // then offer the same address modes.
  caps.VolumeTextureAddressCaps = caps.TextureAddressCaps;
  caps.MaxTextureWidth = max_texture_size;
  caps.MaxTextureHeight = max_texture_size;
  caps.MaxVolumeExtent = 2048;
  // A ratio equal to the size limit rules out no shape: with 8192 an 8192x1 texture is still
  // accepted.
  caps.MaxTextureAspectRatio = max_texture_size;
  caps.MaxAnisotropy = 16;
  caps.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                       D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X |
                       D3DTEXOPCAPS_ADD;
  caps.MaxTextureBlendStages = 8;
  caps.MaxSimultaneousTextures = 8;
  caps.MaxUserClipPlanes = 6;
  caps.MaxVertexBlendMatrices = 4;
  // Zero tells Direct3D 9 callers that indexed vertex blending is not available, although up to
  // four matrices can be blended.
  caps.MaxVertexBlendMatrixIndex = 0;
  caps.MaxPointSize = 256.0f;
  caps.MaxPrimitiveCount = 0xFFFFFF;
  // A value above 0xFFFF is how Direct3D 9 announces that 32-bit index buffers work.
  caps.MaxVertexIndex = 0xFFFFFF;
  caps.MaxStreams = 16;
  caps.MaxStreamStride = 508;
  caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
  caps.MaxVertexShaderConst = shader::MaxVertexShaderFloatConstants();
  caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
  caps.PixelShader1xMaxValue = 65504.0f;
  caps.DeclTypes = D3DDTCAPS_UBYTE4 | D3DDTCAPS_UBYTE4N | D3DDTCAPS_FLOAT16_2 | D3DDTCAPS_FLOAT16_4;
  caps.NumSimultaneousRTs = simultaneous_render_targets;
  caps.StretchRectFilterCaps = 0x03000300;  // min and mag filter: point and linear
  // The shader caps are the limits the device's validator holds programs to.
  caps.VS20Caps = shader::VertexShader2xCaps();
  caps.PS20Caps = shader::PixelShader2xCaps();
  caps.MaxVShaderInstructionsExecuted = 65535;
  caps.MaxPShaderInstructionsExecuted = 65535;
  caps.MaxVertexShader30InstructionSlots = shader::MaxVertexShader30Slots();
  caps.MaxPixelShader30InstructionSlots = shader::MaxPixelShader30Slots();
  return caps;
}

// Builds a single adapter and leaves the names, ids, desktop mode and texture memory at the
// defaults of AdapterProfile.
MachineProfile DefaultMachineProfile() {
  AdapterProfile adapter;
  constexpr std::array<std::array<UINT, 2>, 8> kSizes = {{{1920, 1080},
                                                          {1680, 1050},
                                                          {1600, 900},
                                                          {1366, 768},
                                                          {1280, 720},
                                                          {1280, 1024},
                                                          {1024, 768},
                                                          {800, 600}}};
  // Two formats, eight sizes and two rates give 32 modes, with all X8R8G8B8 modes ahead of the
  // R5G6B5 ones. The first entry, 1920x1080 at 60 Hz, equals the default desktop mode; keep one
  // that matches if either changes.
  for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
    for (const auto& size : kSizes) {
      for (UINT rate : {60u, 75u}) adapter.modes.push_back({size[0], size[1], rate, format});
    }
  }
  adapter.caps = ShaderModel3Caps(8192, 4);
  // The framework's adapter survey asks for the reference device type beside HAL; the same
  // backend serves both, so the type is offered rather than answered "not available".
  adapter.offers_ref = true;
  adapter.texture_formats = EngineTextureFormats();
  // These four are not in the engine's list, so the appended entries create no duplicates.
  adapter.texture_formats.push_back(D3DFMT_X1R5G5B5);
  adapter.texture_formats.push_back(D3DFMT_R8G8B8);
  adapter.texture_formats.push_back(D3DFMT_L8);
  adapter.texture_formats.push_back(D3DFMT_A8L8);
  // Each of these is in texture_formats too, so a render target can also be sampled. EncodeColor
  // has a case for each; a format added here needs one there, or the recording backend's Clear
  // skips the target and its ColorFill returns false.
  adapter.render_target_formats = {D3DFMT_A8R8G8B8,      D3DFMT_X8R8G8B8,      D3DFMT_A8B8G8R8,
                                   D3DFMT_R32F,          D3DFMT_G16R16F,       D3DFMT_R16F,
                                   D3DFMT_A16B16G16R16F, D3DFMT_A32B32G32R32F, D3DFMT_G32R32F,
                                   D3DFMT_A2B10G10R10,   D3DFMT_G16R16,        D3DFMT_A16B16G16R16,
                                   D3DFMT_R5G6B5,        D3DFMT_A1R5G5B5};
  // EncodeDepthStencil covers all five. D24X8 and D32 are missing from texture_formats, so they
  // serve as depth surfaces only.
  adapter.depth_formats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24FS8, D3DFMT_D32};
  adapter.srgb_read_formats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8B8G8R8, D3DFMT_R8G8B8,
                               D3DFMT_L8,       D3DFMT_DXT1,     D3DFMT_DXT2,     D3DFMT_DXT3,
                               D3DFMT_DXT4,     D3DFMT_DXT5};
  // A subset of the render targets above: the 16-bit, 10-bit and float targets are reported
  // without sRGB writes.
  adapter.srgb_write_formats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8B8G8R8};
  adapter.multisample_types = {D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_2_SAMPLES,
                               D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_4_SAMPLES};
  MachineProfile profile;
  profile.adapters.push_back(adapter);
  return profile;
}

}  // namespace gfx9
