// Encoding of a colour or depth value into one pixel of a surface format, used by clears
// and colour fills that run on the CPU copy of a surface.
#pragma once

#include <cstdint>

#include "platform/gfx9/types.h"

namespace gfx9 {

// Writes `color` (A8R8G8B8) as one pixel of `format` to `out` (room for 16 bytes); returns
// the pixel's size, or 0 for a format without a colour encoding here.
uint32_t EncodeColor(D3DFORMAT format, D3DCOLOR color, uint8_t* out);
// Writes depth (0..1) and stencil as one pixel of a depth format; returns its size or 0.
uint32_t EncodeDepthStencil(D3DFORMAT format, float depth, DWORD stencil, uint8_t* out);
// Half-precision bits of a float (round to nearest even).
uint16_t FloatToHalf(float value);

}  // namespace gfx9
