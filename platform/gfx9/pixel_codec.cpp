// Pixel encoders and decoders of the surface formats.
#include "platform/gfx9/pixel_codec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace gfx9 {
namespace {

// One channel's place in a 16-bit pixel; a width of 0 means the layout has no such channel.
struct PixelField {
  // Position of the channel's lowest bit, counted from bit 0 of the pixel.
  uint8_t shift;
  uint8_t bits;
};
// One table per layout serves both PackPixel16 and UnpackPixel16, so a change to a field moves
// writing and reading together.
struct Layout16 {
  PixelField red, green, blue, alpha;
};

constexpr Layout16 kLayoutR5G6B5{{11, 5}, {5, 6}, {0, 5}, {0, 0}};
// Shared with X1R5G5B5, whose top bit is unused; DecodeColor has to override the alpha read from
// it.
constexpr Layout16 kLayoutA1R5G5B5{{10, 5}, {5, 5}, {0, 5}, {15, 1}};
constexpr Layout16 kLayoutA4R4G4B4{{8, 4}, {4, 4}, {0, 4}, {12, 4}};

// Cuts off the low bits instead of rounding: 200 in a 5-bit field at shift 11 becomes 25 << 11 =
// 0xC800. A missing channel adds no bits.
constexpr uint32_t PackField(uint8_t channel, PixelField field) {
  return field.bits ? (uint32_t{channel} >> (8 - field.bits)) << field.shift : 0;
}

// The casts to uint8_t pick one byte of the colour each. Opaque 0xFFFF8000 in R5G6B5 gives red 31
// << 11 and green 32 << 5, together 0xFC00.
constexpr uint16_t PackPixel16(const Layout16& layout, D3DCOLOR color) {
  return static_cast<uint16_t>(PackField(static_cast<uint8_t>(color >> 16), layout.red) |
                               PackField(static_cast<uint8_t>(color >> 8), layout.green) |
                               PackField(static_cast<uint8_t>(color), layout.blue) |
                               PackField(static_cast<uint8_t>(color >> 24), layout.alpha));
}

constexpr uint32_t UnpackField(uint16_t pixel, PixelField field, ChannelWidening widening) {
  if (field.bits == 0) return 255;  // no such channel: opaque
  const uint32_t value = (pixel >> field.shift) & ((1u << field.bits) - 1);
  // Has to come before the general path, which would turn a set bit into 128 or, when replicating,
  // 192 instead of 255.
  if (field.bits == 1) return value ? 255 : 0;
  const uint32_t high = value << (8 - field.bits);
  // One repeat fills the byte only for fields of at least 4 bits, which holds for the layouts
  // above. The 5-bit value 16 gives 128 | 4 = 132, or 128 when shifted.
  return widening == ChannelWidening::kReplicate ? high | (high >> field.bits) : high;
}

constexpr D3DCOLOR UnpackPixel16(const Layout16& layout, uint16_t pixel, ChannelWidening widening) {
  return UnpackField(pixel, layout.alpha, widening) << 24 |
         UnpackField(pixel, layout.red, widening) << 16 |
         UnpackField(pixel, layout.green, widening) << 8 |
         UnpackField(pixel, layout.blue, widening);
}

// Takes the channels in the order r, g, b, a and does not mask them, so each must be within
// 0..255.
constexpr D3DCOLOR ColorOfBytes(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace

// Sorts the value into infinity or NaN, overflow, subnormal or zero, and normal, and handles each
// apart. The sign is moved to bit 15 first and kept in every case, so -0.0 stays negative.
uint16_t FloatToHalf(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint32_t sign = (bits >> 16) & 0x8000;
  // Moves the exponent from the float bias 127 to the half bias 15: 1.0 has 127 stored, which
  // becomes 15 and ends as 0x3C00.
  const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF) - 127 + 15;
  uint32_t mantissa = bits & 0x7FFFFF;
  // Must precede the overflow test, which would turn a NaN into infinity. A NaN keeps its sign but
  // not its payload.
  if (((bits >> 23) & 0xFF) == 0xFF)
    return static_cast<uint16_t>(sign | 0x7C00 | (mantissa ? 0x200 : 0));
  if (exponent >= 31) return static_cast<uint16_t>(sign | 0x7C00);
  if (exponent <= 0) {
    // Below 2^-25, half the smallest half-precision step, everything rounds to a signed zero;
    // float zeros and subnormals end here too.
    if (exponent < -10) return static_cast<uint16_t>(sign);
    // Subnormal halves have no implied leading one, so it is made explicit before the shift. For
    // 2^-15 the exponent is 0 and the shift 14, giving 0x200. Rounding up from 0x3FF yields 0x400,
    // which is correctly the smallest normal half.
    mantissa |= 0x800000;
    const uint32_t shift = static_cast<uint32_t>(14 - exponent);
    uint32_t half = mantissa >> shift;
    const uint32_t rest = mantissa & ((1u << shift) - 1);
    const uint32_t halfway = 1u << (shift - 1);
    if (rest > halfway || (rest == halfway && (half & 1))) ++half;
    return static_cast<uint16_t>(sign | half);
  }
  uint32_t half = (static_cast<uint32_t>(exponent) << 10) | (mantissa >> 13);
  const uint32_t rest = mantissa & 0x1FFF;
  // A carry out of the mantissa runs into the exponent, as it should: 65520 is a tie at odd 0x7BFF
  // and becomes 0x7C00, infinity.
  if (rest > 0x1000 || (rest == 0x1000 && (half & 1))) ++half;
  return static_cast<uint16_t>(sign | half);
}

uint32_t EncodeColor(D3DFORMAT format, D3DCOLOR color, uint8_t* out) {
  const uint8_t a = static_cast<uint8_t>(color >> 24);
  const uint8_t r = static_cast<uint8_t>(color >> 16);
  const uint8_t g = static_cast<uint8_t>(color >> 8);
  const uint8_t b = static_cast<uint8_t>(color);
  // Red first, the order in which the wide formats store their channels, so they can copy a prefix
  // of this array.
  const float channel[4] = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  auto put16 = [out](uint32_t v) {
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
    return 2u;
  };
  // Copies the word in host byte order. On a little-endian machine A8R8G8B8 lands as blue, green,
  // red, alpha, the order DecodeColor reads.
  auto put32 = [out](uint32_t v) {
    std::memcpy(out, &v, 4);
    return 4u;
  };
  using enum D3DFORMAT;
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      return put32(color);
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
      out[0] = r, out[1] = g, out[2] = b, out[3] = a;
      return 4;
    case D3DFMT_R8G8B8:
      out[0] = b, out[1] = g, out[2] = r;
      return 3;
    case D3DFMT_R5G6B5:
      return put16(PackPixel16(kLayoutR5G6B5, color));
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
      return put16(PackPixel16(kLayoutA1R5G5B5, color));
    case D3DFMT_A4R4G4B4:
      return put16(PackPixel16(kLayoutA4R4G4B4, color));
    case D3DFMT_A8:
      out[0] = a;
      return 1;
    case D3DFMT_A2B10G10R10: {
      // Rounds to nearest, unlike the 16-bit layouts: byte 128 becomes 514 of 1023, and as alpha 2
      // of 3.
      auto ten = [](float c) { return static_cast<uint32_t>(std::lround(c * 1023.0f)); };
      return put32(ten(channel[0]) | (ten(channel[1]) << 10) | (ten(channel[2]) << 20) |
                   ((static_cast<uint32_t>(std::lround(channel[3] * 3.0f))) << 30));
    }
    case D3DFMT_G16R16:
      // Multiplying by 257 repeats the byte, so 0x80 becomes 0x8080 and 255 reaches exactly 65535.
      return put32(static_cast<uint32_t>(r) * 257 | (static_cast<uint32_t>(g) * 257) << 16);
    case D3DFMT_A16B16G16R16:
      for (int i = 0; i < 4; ++i) {
        const uint16_t v = static_cast<uint16_t>(std::lround(channel[i] * 65535.0f));
        std::memcpy(out + 2 * i, &v, 2);
      }
      return 8;
    case D3DFMT_R16F:
    case D3DFMT_G16R16F:
    case D3DFMT_A16B16G16R16F: {
      const uint32_t count = format == D3DFMT_R16F ? 1 : format == D3DFMT_G16R16F ? 2 : 4;
      for (uint32_t i = 0; i < count; ++i) {
        const uint16_t v = FloatToHalf(channel[i]);
        std::memcpy(out + 2 * i, &v, 2);
      }
      return count * 2;
    }
    case D3DFMT_R32F:
    case D3DFMT_G32R32F:
    case D3DFMT_A32B32G32R32F: {
      const uint32_t count = format == D3DFMT_R32F ? 1 : format == D3DFMT_G32R32F ? 2 : 4;
      std::memcpy(out, channel, count * 4);
      return count * 4;
    }
    default:
      return 0;
  }
}

uint32_t EncodeDepthStencil(D3DFORMAT format, float depth, DWORD stencil, uint8_t* out) {
  // Double precision matters for D32: as a float 4294967295 rounds up to 2^32, which no longer
  // fits the 32-bit result.
  const double d = std::clamp(static_cast<double>(depth), 0.0, 1.0);
  uint32_t value;
  using enum D3DFORMAT;
  switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE: {
      const auto v = static_cast<uint16_t>(std::lround(d * 65535.0));
      std::memcpy(out, &v, 2);
      return 2;
    }
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
      // Depth fills the upper 24 bits and stencil the low 8; the recording backend's partial clear
      // masks rely on this split. Depth 0.5 with stencil 5 gives 0x80000005.
      value = (static_cast<uint32_t>(std::lround(d * 16777215.0)) << 8) | (stencil & 0xFF);
      break;
    case D3DFMT_D24FS8:
      value = (std::bit_cast<uint32_t>(static_cast<float>(d)) & 0xFFFFFF00u) | (stencil & 0xFF);
      break;
    case D3DFMT_D32:
      value = static_cast<uint32_t>(std::llround(d * 4294967295.0));
      break;
    default:
      return 0;
  }
  std::memcpy(out, &value, 4);
  return 4;
}

bool DecodeColor(D3DFORMAT format, const uint8_t* p, ChannelWidening widening, D3DCOLOR* color) {
  // Read before the format is checked, so p must have two readable bytes whatever the format.
  const auto word = static_cast<uint16_t>(p[0] | p[1] << 8);
  D3DCOLOR value;
  using enum D3DFORMAT;
  switch (format) {
    case D3DFMT_A8R8G8B8:
      value = ColorOfBytes(p[2], p[1], p[0], p[3]);
      break;
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
      value = ColorOfBytes(p[2], p[1], p[0], 255);
      break;
    case D3DFMT_A8B8G8R8:
      value = ColorOfBytes(p[0], p[1], p[2], p[3]);
      break;
    case D3DFMT_X8B8G8R8:
      value = ColorOfBytes(p[0], p[1], p[2], 255);
      break;
    case D3DFMT_R5G6B5:
      value = UnpackPixel16(kLayoutR5G6B5, word, widening);
      break;
    case D3DFMT_A1R5G5B5:
      value = UnpackPixel16(kLayoutA1R5G5B5, word, widening);
      break;
    case D3DFMT_X1R5G5B5:
      // The shared layout reads the unused top bit as alpha, so the result is forced opaque.
      value = UnpackPixel16(kLayoutA1R5G5B5, word, widening) | 0xFF000000u;
      break;
    case D3DFMT_A4R4G4B4:
      value = UnpackPixel16(kLayoutA4R4G4B4, word, widening);
      break;
    default:
      return false;
  }
  *color = value;
  return true;
}

}  // namespace gfx9
