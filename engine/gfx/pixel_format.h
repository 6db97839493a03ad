// Engine pixel formats: the index table that maps the engine's format numbers to the
// graphics layer's Direct3D formats, bits per pixel and the depth / block-compressed classes.
#pragma once

#include <cstdint>

#include "platform/gfx9/types.h"

namespace obgl {

// Highest engine format index; indices 0..kPixelFormatCount-1 exist.
inline constexpr int kPixelFormatCount = 111;

// Engine format indices the engine itself names.
enum class PixelFormat : int {
  A8B8G8R8 = 0,
  A8R8G8B8 = 1,
  R32F = 2,
  A16B16G16R16F = 3,
  A32B32G32R32F = 4,
  D24S8 = 5,
  DXT1 = 6,
  DXT3 = 7,
  DXT5 = 8,
  A8 = 15,
  D16 = 20,
  R5G6B5 = 25,
  A1R5G5B5 = 26,
  A4R4G4B4 = 27,
  D24FS8 = 31,
  X8R8G8B8 = 33,
  G16R16 = 35,
  A2B10G10R10 = 64,
  A16B16G16R16 = 65,
  G32R32F = 76,
  G16R16F = 105,
  R16F = 106,
};

// Direct3D format of an engine format index; D3DFMT_UNKNOWN when the device has none for it
// (or the index is outside the table).
gfx9::D3DFORMAT FormatToD3D(int formatIndex);
// Bits per texel (block formats: per texel of a 4x4 block); 0 for formats without one.
int FormatBits(int formatIndex);
bool IsDepthFormat(int formatIndex);
bool IsBlockFormat(int formatIndex);

// Level sizes as the engine's texture container stores them. They differ from the graphics
// layer's RowPitch / LevelSize on purpose: a block-format level narrower than one block keeps
// width x bits / 2 bytes a block row here (a 2x2 DXT5 level is 8 bytes), not a whole block.
//
// Bytes of one row of a level: width x bits / 8 for plain formats; for block formats the
// bytes of one row of 4x4 blocks (width x bits / 2), which covers four texel rows.
uint32_t FormatRowBytes(int formatIndex, uint32_t width);
// Number of rows a level stores: its height, or its block rows ceil(height / 4) for
// block formats (a level narrower or lower than one block still fills one block row).
uint32_t FormatRowCount(int formatIndex, uint32_t height);
// Bytes of one 2D image of a level: FormatRowBytes x FormatRowCount.
uint64_t FormatImageBytes(int formatIndex, uint32_t width, uint32_t height);

}  // namespace obgl
