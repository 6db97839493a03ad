// Engine pixel formats: the index table that maps the engine's format numbers to
// Direct3D formats, bits per pixel and the depth / block-compressed classes.
#pragma once

#include <cstdint>

namespace obgl {

// Highest engine format index; indices 0..kPixelFormatCount-1 exist.
inline constexpr int kPixelFormatCount = 111;

// Direct3D format values (public numbering; four-character codes for the block formats).
enum class D3DFormatValue : uint32_t {
  Unknown = 0,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  A8 = 28,
  A2B10G10R10 = 31,
  A8B8G8R8 = 32,
  G16R16 = 34,
  A16B16G16R16 = 36,
  D24S8 = 75,
  D16 = 80,
  D24FS8 = 83,
  Index16 = 101,
  Index32 = 102,
  R16F = 111,
  G16R16F = 112,
  A16B16G16R16F = 113,
  R32F = 114,
  G32R32F = 115,
  A32B32G32R32F = 116,
  DXT1 = 0x31545844,  // 'DXT1'
  DXT3 = 0x33545844,  // 'DXT3'
  DXT5 = 0x35545844,  // 'DXT5'
};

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

// Direct3D format of an engine format index; Unknown when the device has none for it
// (or the index is outside the table).
D3DFormatValue FormatToD3D(int formatIndex);
// Bits per texel (block formats: per texel of a 4x4 block); 0 for formats without one.
int FormatBits(int formatIndex);
bool IsDepthFormat(int formatIndex);
bool IsBlockFormat(int formatIndex);
// Engine index of a Direct3D format (first match), or -1.
int FormatFromD3D(D3DFormatValue format);

// Bytes of one row of a level: width x bits / 8 for plain formats; for block formats the
// bytes of one row of 4x4 blocks (width x bits / 2), which covers four texel rows.
uint32_t FormatRowBytes(int formatIndex, uint32_t width);
// Number of rows a level stores: its height, or its block rows ceil(height / 4) for
// block formats (a level narrower or lower than one block still fills one block row).
uint32_t FormatRowCount(int formatIndex, uint32_t height);
// Bytes of one 2D image of a level: FormatRowBytes x FormatRowCount.
uint64_t FormatImageBytes(int formatIndex, uint32_t width, uint32_t height);

}  // namespace obgl
