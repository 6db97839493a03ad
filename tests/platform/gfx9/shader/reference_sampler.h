// The reference sampler of the test-only shader interpreter: reads texel bytes as a texture's
// CPU copy holds them and filters them with the sampler states in plain C++ floats. It shares
// no code with the backends, so a frame drawn by OpenGL can be checked against it.
//
// Use: copy a texture once with CopyTexture, take the states of a stage with
// SamplerStatesOf, then per pixel call Sample with the pixel's coordinates and level of
// detail. An interpreter running 2x2 quads gets the level of detail of a pixel from the
// differences of its coordinates within the quad (LodFromDerivatives), adds an instruction's
// bias itself (texldb) or passes the instruction's level (texldl); the sampler's own
// MIPMAPLODBIAS and MAXMIPLEVEL are applied inside Sample.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx9/types.h"

namespace gfx9 {
class IDirect3DBaseTexture9;
class IDirect3DDevice9;
}  // namespace gfx9

namespace gfx9::reference {

using Float4 = std::array<float, 4>;  // red, green, blue, alpha (or u, v, w, q)

enum class TextureKind : uint8_t { k2D, kCube, kVolume };

// One level of one face: the bytes as locked, rows row_pitch and slices slice_pitch apart
// (rows of 4x4 blocks for block formats).
struct TextureLevel {
  uint32_t width = 0, height = 0, depth = 1;
  uint32_t row_pitch = 0, slice_pitch = 0;
  std::vector<uint8_t> bytes;
};

struct TextureImage {
  TextureKind kind = TextureKind::k2D;
  D3DFORMAT format = D3DFORMAT::D3DFMT_UNKNOWN;
  // faces[face][level]: one face, or six for a cube in the order +X, -X, +Y, -Y, +Z, -Z.
  std::vector<std::vector<TextureLevel>> faces;

  uint32_t LevelCount() const { return faces.empty() ? 0 : static_cast<uint32_t>(faces[0].size()); }
};

// Copies every level and face of a lockable texture (managed or system-memory pool).
// False when a level cannot be locked or the format has no reading here.
bool CopyTexture(IDirect3DBaseTexture9& texture, TextureImage* image);

// A 2D image of one level made from texel bytes, for tests that need no device.
TextureImage MakeTexture2D(D3DFORMAT format, uint32_t width, uint32_t height,
                           std::vector<std::vector<uint8_t>> level_bytes);

struct SamplerStates {
  DWORD address_u = D3DTADDRESS_WRAP, address_v = D3DTADDRESS_WRAP, address_w = D3DTADDRESS_WRAP;
  D3DCOLOR border = 0;
  D3DTEXTUREFILTERTYPE mag = D3DTEXTUREFILTERTYPE::D3DTEXF_POINT;
  D3DTEXTUREFILTERTYPE min = D3DTEXTUREFILTERTYPE::D3DTEXF_POINT;
  D3DTEXTUREFILTERTYPE mip = D3DTEXTUREFILTERTYPE::D3DTEXF_NONE;
  float lod_bias = 0.0f;
  DWORD max_mip_level = 0;  // the largest level used: 0 is the full-size one
  DWORD max_anisotropy = 1;
  bool srgb = false;  // SRGBTEXTURE: colour channels are decoded to linear before filtering
};

// The sampler states of one sampler of a device.
SamplerStates SamplerStatesOf(IDirect3DDevice9& device, DWORD sampler);

// Whether SRGBTEXTURE decodes a format's colour channels: the 8-bit colour formats, L8 and the
// block formats. Alpha is never decoded.
bool FormatReadsSrgb(D3DFORMAT format);

// One texel of a level, channels as the format defines them: missing colour channels read 1
// (R32F is (r, 1, 1, 1)), L8 is (l, l, l, 1), A8 is (0, 0, 0, a), the X formats are opaque.
Float4 FetchTexel(const TextureImage& image, uint32_t face, uint32_t level, uint32_t x, uint32_t y,
                  uint32_t z, bool srgb);

// The level of detail of a footprint: log2 of the longer of the two derivative vectors, in
// texels of level 0 (u, v, w of 2D and volume textures; the face coordinates of a cube).
// `coord` is the pixel's own coordinate, needed to find a cube's face.
float LodFromDerivatives(const TextureImage& image, const Float4& coord, const Float4& ddx,
                         const Float4& ddy);

// Samples at (u, v) of a 2D texture, (u, v, w) of a volume, or along the direction (x, y, z)
// of a cube, at level of detail `lod` (before the sampler's bias). A coordinate is in
// 0..1 across the texture; texel centres lie at (i + 0.5) / size.
// Rules:
// - The sampler's MIPMAPLODBIAS is added. With mip filter NONE only level MAXMIPLEVEL (at most
//   the last level) is read; otherwise the level of detail is clamped from below at
//   MAXMIPLEVEL, POINT takes the nearest level and LINEAR blends the two nearest.
// - At a level of detail of 0 or less the MAG filter applies, above it the MIN filter. NONE
//   reads as POINT and ANISOTROPIC as LINEAR (footprints are isotropic here).
// - Address modes work on texel indices: wrap, mirror, clamp, border (the border colour for
//   texels outside) and mirror once. A cube face always clamps to its edge.
// - A cube's face is its direction's major axis (x before y before z on ties), with the face
//   coordinates of the public cube-map rules.
Float4 Sample(const TextureImage& image, const SamplerStates& states, const Float4& coord,
              float lod);

// sRGB transfer functions of the public definition.
float SrgbToLinear(float value);
float LinearToSrgb(float value);
// A value as an 8-bit unsigned-normalized target stores it: clamped, times 255, rounded.
int StoreUnorm8(float value);

}  // namespace gfx9::reference
