// Encoding and decoding of single pixels of the surface formats: clears and colour fills on the
// CPU copy of a surface, the image writer's readback and the framework's pixel converters all
// pack and unpack through these.
#pragma once

#include <cstdint>

#include "platform/gfx9/types.h"

namespace gfx9 {

// Writes `color` (A8R8G8B8) as one pixel of `format` to `out` (room for 16 bytes); returns
// the pixel's size, or 0 for a format without a colour encoding here. Narrow channels keep
// their high bits; the one-bit alpha of A1R5G5B5 is set from alpha 128 up.
uint32_t EncodeColor(D3DFORMAT format, D3DCOLOR color, uint8_t* out);
// Writes depth (0..1) and stencil as one pixel of a depth format; returns its size or 0.
uint32_t EncodeDepthStencil(D3DFORMAT format, float depth, DWORD stencil, uint8_t* out);
// Half-precision bits of a float (round to nearest even).
uint16_t FloatToHalf(float value);

// How a decoder widens a channel narrower than 8 bits: shifted into the high bits (31 -> 248),
// or with its high bits repeated into the low ones (31 -> 255). A one-bit alpha always reads
// as 0 or 255.
enum class ChannelWidening : uint8_t { kShift, kReplicate };

// Reads one pixel of R8G8B8, A8R8G8B8, X8R8G8B8, A8B8G8R8, X8B8G8R8, R5G6B5, A1R5G5B5,
// X1R5G5B5 or A4R4G4B4 as A8R8G8B8 into `color`; formats without alpha (and the X formats)
// read as opaque. False, with `color` untouched, for any other format.
bool DecodeColor(D3DFORMAT format, const uint8_t* pixel, ChannelWidening widening, D3DCOLOR* color);

}  // namespace gfx9
