// Engine pixel format tables.
#include "engine/gfx/pixel_format.h"

#include <array>

namespace obgl {
namespace {

struct FormatEntry {
  int index;
  D3DFormatValue d3d;
  int bits;
};

// Formats that have a Direct3D format on this device; every other index is unsupported.
constexpr std::array<FormatEntry, 22> kFormats{{
    {0, D3DFormatValue::A8B8G8R8, 32},
    {1, D3DFormatValue::A8R8G8B8, 32},
    {2, D3DFormatValue::R32F, 32},
    {3, D3DFormatValue::A16B16G16R16F, 64},
    {4, D3DFormatValue::A32B32G32R32F, 128},
    {5, D3DFormatValue::D24S8, 32},
    {6, D3DFormatValue::DXT1, 4},
    {7, D3DFormatValue::DXT3, 8},
    {8, D3DFormatValue::DXT5, 8},
    {15, D3DFormatValue::A8, 8},
    {20, D3DFormatValue::D16, 16},
    {25, D3DFormatValue::R5G6B5, 16},
    {26, D3DFormatValue::A1R5G5B5, 16},
    {27, D3DFormatValue::A4R4G4B4, 16},
    {31, D3DFormatValue::D24FS8, 32},
    {33, D3DFormatValue::X8R8G8B8, 32},
    {35, D3DFormatValue::G16R16, 32},
    {64, D3DFormatValue::A2B10G10R10, 32},
    {65, D3DFormatValue::A16B16G16R16, 64},
    {76, D3DFormatValue::G32R32F, 64},
    {105, D3DFormatValue::G16R16F, 32},
    {106, D3DFormatValue::R16F, 16},
}};

constexpr std::array<int, 15> kDepthFormats{5,  19, 20, 21, 31,  32,  47, 48,
                                            74, 75, 78, 79, 108, 109, 110};

constexpr bool IsBlockIndex(int i) {
  return i == 6 || i == 7 || i == 8 || i == 16 || i == 17 || i == 18 || i == 71 || i == 72 ||
         (i >= 80 && i <= 83) || (i >= 86 && i <= 102);
}

constexpr const FormatEntry* Find(int index) {
  for (const FormatEntry& e : kFormats) {
    if (e.index == index) return &e;
  }
  return nullptr;
}

}  // namespace

D3DFormatValue FormatToD3D(int formatIndex) {
  const FormatEntry* e = Find(formatIndex);
  return e ? e->d3d : D3DFormatValue::Unknown;
}

int FormatBits(int formatIndex) {
  const FormatEntry* e = Find(formatIndex);
  return e ? e->bits : 0;
}

bool IsDepthFormat(int formatIndex) {
  for (int d : kDepthFormats) {
    if (d == formatIndex) return true;
  }
  return false;
}

bool IsBlockFormat(int formatIndex) { return IsBlockIndex(formatIndex); }

int FormatFromD3D(D3DFormatValue format) {
  for (const FormatEntry& e : kFormats) {
    if (e.d3d == format) return e.index;
  }
  return -1;
}

uint32_t FormatRowBytes(int formatIndex, uint32_t width) {
  const uint32_t bits = static_cast<uint32_t>(FormatBits(formatIndex));
  return IsBlockFormat(formatIndex) ? width * bits / 2 : width * bits / 8;
}

uint32_t FormatRowCount(int formatIndex, uint32_t height) {
  return IsBlockFormat(formatIndex) ? (height + 3) / 4 : height;
}

uint64_t FormatImageBytes(int formatIndex, uint32_t width, uint32_t height) {
  return static_cast<uint64_t>(FormatRowBytes(formatIndex, width)) *
         FormatRowCount(formatIndex, height);
}

}  // namespace obgl
