// Pixel-format facts the layer needs: bytes per pixel or per 4x4 block, pitches and level sizes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gfx9/types.h"

namespace gfx9 {

enum class FormatKind : uint8_t { kUnknown, kColor, kDepth, kBlock };

struct FormatInfo {
  D3DFORMAT format;
  FormatKind kind;
  uint8_t bytes;  // bytes per pixel, or per 4x4 block for block formats
};

// The facts of a format, or a record of kind kUnknown for a format the layer does not hold.
FormatInfo GetFormatInfo(D3DFORMAT format);

bool IsDepthFormat(D3DFORMAT format);
bool IsBlockFormat(D3DFORMAT format);

// Bytes from one row (one row of 4x4 blocks for block formats) to the next of a level.
uint32_t RowPitch(D3DFORMAT format, uint32_t width);
// Number of rows (block rows for block formats) of a level.
uint32_t RowCount(D3DFORMAT format, uint32_t height);
// Bytes of a whole level.
size_t LevelSize(D3DFORMAT format, uint32_t width, uint32_t height);
// Size of mip level `level` of an edge of `size` texels (never below 1).
uint32_t MipExtent(uint32_t size, uint32_t level);
// Number of levels of a full chain down to 1x1.
uint32_t FullMipCount(uint32_t width, uint32_t height, uint32_t depth = 1);

}  // namespace gfx9
