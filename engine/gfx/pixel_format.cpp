// Engine pixel format tables.
#include "engine/gfx/pixel_format.h"

#include <array>

#include "platform/gfx9/format.h"

namespace obgl {
namespace {

// Maps engine format indices to Direct3D formats and works out image sizes from them. Lookups go
// through one sparse table, and the size functions build on each other: bits per texel give the
// bytes of a row, which times the row count give the whole image. An index without a table entry
// has 0 bits, so its row and image sizes are 0 too.
struct FormatEntry {
  int index;
  gfx9::D3DFORMAT d3d;
};

// Formats that have a Direct3D format on this device; every other index is unsupported.
// Sizes come from the graphics layer's own format table.
constexpr std::array<FormatEntry, 22> kFormats{{
    {0, gfx9::D3DFORMAT::D3DFMT_A8B8G8R8},      {1, gfx9::D3DFORMAT::D3DFMT_A8R8G8B8},
    {2, gfx9::D3DFORMAT::D3DFMT_R32F},          {3, gfx9::D3DFORMAT::D3DFMT_A16B16G16R16F},
    {4, gfx9::D3DFORMAT::D3DFMT_A32B32G32R32F}, {5, gfx9::D3DFORMAT::D3DFMT_D24S8},
    {6, gfx9::D3DFORMAT::D3DFMT_DXT1},          {7, gfx9::D3DFORMAT::D3DFMT_DXT3},
    {8, gfx9::D3DFORMAT::D3DFMT_DXT5},          {15, gfx9::D3DFORMAT::D3DFMT_A8},
    {20, gfx9::D3DFORMAT::D3DFMT_D16},          {25, gfx9::D3DFORMAT::D3DFMT_R5G6B5},
    {26, gfx9::D3DFORMAT::D3DFMT_A1R5G5B5},     {27, gfx9::D3DFORMAT::D3DFMT_A4R4G4B4},
    {31, gfx9::D3DFORMAT::D3DFMT_D24FS8},       {33, gfx9::D3DFORMAT::D3DFMT_X8R8G8B8},
    {35, gfx9::D3DFORMAT::D3DFMT_G16R16},       {64, gfx9::D3DFORMAT::D3DFMT_A2B10G10R10},
    {65, gfx9::D3DFORMAT::D3DFMT_A16B16G16R16}, {76, gfx9::D3DFORMAT::D3DFMT_G32R32F},
    {105, gfx9::D3DFORMAT::D3DFMT_G16R16F},     {106, gfx9::D3DFORMAT::D3DFMT_R16F},
}};

// Also lists indices that have no entry in kFormats, such as 19, so a depth index is not
// necessarily a supported one.
constexpr std::array<int, 15> kDepthFormats{5,  19, 20, 21, 31,  32,  47, 48,
                                            74, 75, 78, 79, 108, 109, 110};

constexpr bool IsBlockIndex(int i) {
  return i == 6 || i == 7 || i == 8 || i == 16 || i == 17 || i == 18 || i == 71 || i == 72 ||
         (i >= 80 && i <= 83) || (i >= 86 && i <= 102);
}

// Compares indices instead of using them as positions, since the table has gaps, for example from
// 8 to 15. Null means unsupported.
constexpr const FormatEntry* Find(int index) {
  for (const FormatEntry& e : kFormats) {
    if (e.index == index) return &e;
  }
  return nullptr;
}

}  // namespace

gfx9::D3DFORMAT FormatToD3D(int formatIndex) {
  const FormatEntry* e = Find(formatIndex);
  return e ? e->d3d : gfx9::D3DFORMAT::D3DFMT_UNKNOWN;
}

// DXT1 has 8-byte blocks and gives 8 * 8 / 16 = 4 bits; a 4-byte texel gives 32.
int FormatBits(int formatIndex) {
  const FormatEntry* e = Find(formatIndex);
  if (!e) return 0;
  // The layer sizes a block format by its 4x4 block; the engine counts bits per texel.
  const gfx9::FormatInfo info = gfx9::GetFormatInfo(e->d3d);
  return info.kind == gfx9::FormatKind::kBlock ? info.bytes * 8 / 16 : info.bytes * 8;
}

bool IsDepthFormat(int formatIndex) {
  for (int d : kDepthFormats) {
    if (d == formatIndex) return true;
  }
  return false;
}

bool IsBlockFormat(int formatIndex) { return IsBlockIndex(formatIndex); }

// A block row covers four texel rows, hence bits * 4 / 8, or bits / 2: DXT1 at width 64 takes 64 *
// 4 / 2 = 128 bytes.
uint32_t FormatRowBytes(int formatIndex, uint32_t width) {
  const uint32_t bits = static_cast<uint32_t>(FormatBits(formatIndex));
  return IsBlockFormat(formatIndex) ? width * bits / 2 : width * bits / 8;
}

// Counts rows of blocks for block formats, rounding up so that a partial block keeps its row:
// height 5 gives 2.
uint32_t FormatRowCount(int formatIndex, uint32_t height) {
  return IsBlockFormat(formatIndex) ? (height + 3) / 4 : height;
}

uint64_t FormatImageBytes(int formatIndex, uint32_t width, uint32_t height) {
  // Widening before the multiplication keeps the product from wrapping at 32 bits. DXT1 at 64x64
  // gives 128 * 16 = 2048 bytes.
  return static_cast<uint64_t>(FormatRowBytes(formatIndex, width)) *
         FormatRowCount(formatIndex, height);
}

}  // namespace obgl
