// Conversion tables of the graphics device: engine indices to Direct3D values.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/gfx/pixel_format.h"
#include "platform/gfx9/types.h"

namespace obgl::gfxtables {

// Allocation tag of every graphics-device and HUD object.
inline constexpr S_ALLOCATION_TAG kDeviceTag{5, 0};

// The render states that hold the write masks of colour targets 0..3.
inline constexpr gfx9::D3DRENDERSTATETYPE kColourWriteStates[4] = {
    gfx9::D3DRENDERSTATETYPE::D3DRS_COLORWRITEENABLE,
    gfx9::D3DRENDERSTATETYPE::D3DRS_COLORWRITEENABLE1,
    gfx9::D3DRENDERSTATETYPE::D3DRS_COLORWRITEENABLE2,
    gfx9::D3DRENDERSTATETYPE::D3DRS_COLORWRITEENABLE3};

inline constexpr std::array<uint32_t, 5> kBlendOp{1, 2, 3, 4, 5};
inline constexpr std::array<uint32_t, 11> kBlendFactor{1, 2, 3, 4, 5, 6, 9, 10, 7, 8, 11};
inline constexpr std::array<uint32_t, 8> kCompare{1, 2, 3, 4, 5, 6, 7, 8};
inline constexpr std::array<uint32_t, 6> kStencilOp{1, 2, 3, 4, 5, 6};
inline constexpr std::array<uint32_t, 4> kAddress{1, 3, 2, 4};
// Filter codes 0 point, 1 linear, 2 anisotropic; code 3 (the post effects' lens flare asks for
// it) is linear.
inline constexpr std::array<uint32_t, 4> kFilter{1, 2, 3, 2};
inline constexpr std::array<uint32_t, 3> kMipFilter{0, 1, 2};
inline constexpr std::array<uint32_t, 8> kAnisotropy{1, 2, 4, 6, 8, 10, 12, 16};
inline constexpr std::array<uint32_t, 6> kPrimitive{1, 2, 3, 4, 5, 6};
inline constexpr std::array<gfx9::D3DMULTISAMPLE_TYPE, 3> kMultisample{
    gfx9::D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE,
    gfx9::D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_2_SAMPLES,
    gfx9::D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_4_SAMPLES};

template <size_t N>
constexpr uint32_t Lookup(const std::array<uint32_t, N>& table, uint32_t index) {
  return index < N ? table[index] : table[0];
}

inline gfx9::D3DMULTISAMPLE_TYPE Multisample(int32_t index) {
  return index >= 0 && index < 3 ? kMultisample[static_cast<size_t>(index)]
                                 : gfx9::D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE;
}

inline gfx9::D3DFORMAT D3DFormat(int32_t formatIndex) { return FormatToD3D(formatIndex); }

// Engine colour (red in the low byte) to D3DCOLOR (blue in the low byte).
constexpr uint32_t ToD3DColour(uint32_t c) {
  return (c & 0xFF00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16;
}

// Primitive count of n vertices or indices of an engine primitive type.
constexpr int32_t PrimitiveCount(int32_t type, int32_t n) {
  switch (type) {
    case 0:
      return n;
    case 1:
      return n / 2;
    case 2:
      return n - 1;
    case 3:
      return n / 3;
    case 4:
    case 5:
      return n - 2;
    default:
      return 0;
  }
}

// Direct3D clip-plane mask of a clip-plane word: a 4-bit field of 2 turns its plane on.
constexpr uint32_t ClipMask(uint32_t word) {
  uint32_t mask = 0;
  for (uint32_t k = 0; k < 6; ++k) mask |= (word >> (4 * k) & 15) << k;
  return mask >> 1;
}

}  // namespace obgl::gfxtables
