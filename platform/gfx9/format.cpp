// Pixel-format table of the graphics layer.
#include "platform/gfx9/format.h"

#include <algorithm>
#include <array>

namespace gfx9 {
namespace {

using enum D3DFORMAT;

// Answers questions about a Direct3D pixel format from one constant table: its kind, the bytes of
// a pixel or block, and from those the pitch, row count and size of a level. The kind, pitch and
// row-count queries look the format up through GetFormatInfo, a linear search, and LevelSize
// multiplies pitch by rows. The mip helpers work on sizes alone. A format without a row has zero
// bytes, so its pitch and level size come out as 0, not as an error.
constexpr std::array kFormatInfos = {
    FormatInfo{D3DFMT_R8G8B8, FormatKind::kColor, 3},
    FormatInfo{D3DFMT_A8R8G8B8, FormatKind::kColor, 4},
    FormatInfo{D3DFMT_X8R8G8B8, FormatKind::kColor, 4},
    FormatInfo{D3DFMT_R5G6B5, FormatKind::kColor, 2},
    FormatInfo{D3DFMT_X1R5G5B5, FormatKind::kColor, 2},
    FormatInfo{D3DFMT_A1R5G5B5, FormatKind::kColor, 2},
    FormatInfo{D3DFMT_A4R4G4B4, FormatKind::kColor, 2},
    FormatInfo{D3DFMT_A8, FormatKind::kColor, 1},
    FormatInfo{D3DFMT_X4R4G4B4, FormatKind::kColor, 2},
    FormatInfo{D3DFMT_A2B10G10R10, FormatKind::kColor, 4},
    FormatInfo{D3DFMT_A8B8G8R8, FormatKind::kColor, 4},
    FormatInfo{D3DFMT_X8B8G8R8, FormatKind::kColor, 4},
    FormatInfo{D3DFMT_G16R16, FormatKind::kColor, 4},
    FormatInfo{D3DFMT_A2R10G10B10, FormatKind::kColor, 4},
    FormatInfo{D3DFMT_A16B16G16R16, FormatKind::kColor, 8},
    FormatInfo{D3DFMT_P8, FormatKind::kColor, 1},
    FormatInfo{D3DFMT_L8, FormatKind::kColor, 1},
    FormatInfo{D3DFMT_A8L8, FormatKind::kColor, 2},
    FormatInfo{D3DFMT_D16_LOCKABLE, FormatKind::kDepth, 2},
    FormatInfo{D3DFMT_D32, FormatKind::kDepth, 4},
    FormatInfo{D3DFMT_D15S1, FormatKind::kDepth, 2},
    FormatInfo{D3DFMT_D24S8, FormatKind::kDepth, 4},
    FormatInfo{D3DFMT_D24X8, FormatKind::kDepth, 4},
    FormatInfo{D3DFMT_D24X4S4, FormatKind::kDepth, 4},
    FormatInfo{D3DFMT_D16, FormatKind::kDepth, 2},
    FormatInfo{D3DFMT_D24FS8, FormatKind::kDepth, 4},
    FormatInfo{D3DFMT_R16F, FormatKind::kColor, 2},
    FormatInfo{D3DFMT_G16R16F, FormatKind::kColor, 4},
    FormatInfo{D3DFMT_A16B16G16R16F, FormatKind::kColor, 8},
    FormatInfo{D3DFMT_R32F, FormatKind::kColor, 4},
    FormatInfo{D3DFMT_G32R32F, FormatKind::kColor, 8},
    FormatInfo{D3DFMT_A32B32G32R32F, FormatKind::kColor, 16},
    FormatInfo{D3DFMT_DXT1, FormatKind::kBlock, 8},
    FormatInfo{D3DFMT_DXT2, FormatKind::kBlock, 16},
    FormatInfo{D3DFMT_DXT3, FormatKind::kBlock, 16},
    FormatInfo{D3DFMT_DXT4, FormatKind::kBlock, 16},
    FormatInfo{D3DFMT_DXT5, FormatKind::kBlock, 16},
};

}  // namespace

FormatInfo GetFormatInfo(D3DFORMAT format) {
  for (const FormatInfo& info : kFormatInfos) {
    if (info.format == format) return info;
  }
  return FormatInfo{format, FormatKind::kUnknown, 0};
}

bool IsDepthFormat(D3DFORMAT format) { return GetFormatInfo(format).kind == FormatKind::kDepth; }
bool IsBlockFormat(D3DFORMAT format) { return GetFormatInfo(format).kind == FormatKind::kBlock; }

uint32_t RowPitch(D3DFORMAT format, uint32_t width) {
  const FormatInfo info = GetFormatInfo(format);
  // Rounds up to whole blocks: a DXT1 row of 10 texels takes (10 + 3) / 4 = 3 blocks, 24 bytes.
  // The floor of one block matters for a width of 0.
  if (info.kind == FormatKind::kBlock) return std::max(1u, (width + 3) / 4) * info.bytes;
  return width * info.bytes;
}

uint32_t RowCount(D3DFORMAT format, uint32_t height) {
  if (IsBlockFormat(format)) return std::max(1u, (height + 3) / 4);
  return height;
}

size_t LevelSize(D3DFORMAT format, uint32_t width, uint32_t height) {
  // The cast comes before the product so that it is formed in size_t and not in 32 bits.
  return static_cast<size_t>(RowPitch(format, width)) * RowCount(format, height);
}

// The shift drops fractions, as 5 goes to 2 and then 1; level must stay below 32, the width of the
// type.
uint32_t MipExtent(uint32_t size, uint32_t level) { return std::max(1u, size >> level); }

uint32_t FullMipCount(uint32_t width, uint32_t height, uint32_t depth) {
  // The extra 1 gives a chain of one level when every extent is 0.
  uint32_t largest = std::max({width, height, depth, 1u});
  uint32_t levels = 1;
  // The largest edge decides: 256 x 64 halves eight times to reach 1, so it has 9 levels.
  while (largest > 1) {
    largest >>= 1;
    ++levels;
  }
  return levels;
}

}  // namespace gfx9
