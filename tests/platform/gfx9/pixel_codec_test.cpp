// One pixel of each colour layout written and read back: the packing that clears, the image
// writer and the framework's converters share.
#include "platform/gfx9/pixel_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace gfx9 {
namespace {

// Drives EncodeColor and DecodeColor with fixed tables of bytes and colours, then chains them on
// 16-bit pixels. Encoding rows go through this helper, which trims its buffer to the size
// EncodeColor returns, so each row checks the byte count too and a format that writes nothing
// gives an empty vector. Decoding is checked for both ways of widening a narrow channel and for
// the formats it must refuse.
std::vector<uint8_t> EncodedPixelBytes(D3DFORMAT format, D3DCOLOR color) {
  uint8_t out[16] = {};
  const uint32_t size = EncodeColor(format, color, out);
  return {out, out + size};
}

TEST(PixelCodec, EncodesEachColourLayout) {
  using enum D3DFORMAT;
  struct Case {
    D3DFORMAT format;
    D3DCOLOR color;
    std::vector<uint8_t> bytes;
  };
  // Bytes are listed lowest first, and narrow channels drop their low bits without rounding:
  // 0x9F12F0EF in A4R4G4B4 keeps 9, 1, F and E, so 0x91FE is stored as FE 91. The X formats still
  // carry alpha's bits.
  const Case cases[] = {
      {D3DFMT_A8R8G8B8, 0x80FF4010, {0x10, 0x40, 0xFF, 0x80}},
      {D3DFMT_X8R8G8B8, 0x80FF4010, {0x10, 0x40, 0xFF, 0x80}},
      {D3DFMT_A8B8G8R8, 0x80FF4010, {0xFF, 0x40, 0x10, 0x80}},
      {D3DFMT_R8G8B8, 0x80FF4010, {0x10, 0x40, 0xFF}},
      {D3DFMT_R5G6B5, 0xFFFF0000, {0x00, 0xF8}},
      {D3DFMT_R5G6B5, 0x0000FC08, {0xE1, 0x07}},
      {D3DFMT_A1R5G5B5, 0x80FF0000, {0x00, 0xFC}},
      {D3DFMT_A1R5G5B5, 0x7F00FF08, {0xE1, 0x03}},  // alpha below 128: bit 15 clear
      {D3DFMT_X1R5G5B5, 0x80000000, {0x00, 0x80}},
      {D3DFMT_A4R4G4B4, 0x9F12F0EF, {0xFE, 0x91}},
      {D3DFMT_A8, 0x9F000000, {0x9F}},
      {D3DFMT_P8, 0xFFFFFFFF, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EncodedPixelBytes(c.format, c.color), c.bytes) << static_cast<uint32_t>(c.format);
}

TEST(PixelCodec, DecodesByShiftOrByReplication) {
  using enum D3DFORMAT;
  struct Case {
    D3DFORMAT format;
    std::vector<uint8_t> bytes;
    D3DCOLOR shifted;
    D3DCOLOR replicated;
  };
  // A full five-bit channel, 31, widens to 0xF8 by shift and 0xFF by replication, while 1 gives
  // 0x08 both ways because its top bits are zero. One-bit alpha is 0 or 0xFF in either mode.
  const Case cases[] = {
      {D3DFMT_A8R8G8B8, {0x10, 0x40, 0xFF, 0x80}, 0x80FF4010, 0x80FF4010},
      {D3DFMT_X8R8G8B8, {0x10, 0x40, 0xFF, 0x00}, 0xFFFF4010, 0xFFFF4010},
      {D3DFMT_A8B8G8R8, {0xFF, 0x40, 0x10, 0x80}, 0x80FF4010, 0x80FF4010},
      {D3DFMT_X8B8G8R8, {0xFF, 0x40, 0x10, 0x00}, 0xFFFF4010, 0xFFFF4010},
      {D3DFMT_R8G8B8, {0x10, 0x40, 0xFF}, 0xFFFF4010, 0xFFFF4010},
      {D3DFMT_R5G6B5, {0xFF, 0xFF}, 0xFFF8FCF8, 0xFFFFFFFF},
      {D3DFMT_R5G6B5, {0x21, 0x08}, 0xFF080408, 0xFF080408},
      {D3DFMT_A1R5G5B5, {0xFF, 0x7F}, 0x00F8F8F8, 0x00FFFFFF},
      {D3DFMT_A1R5G5B5, {0x00, 0x80}, 0xFF000000, 0xFF000000},
      {D3DFMT_X1R5G5B5, {0x1F, 0x00}, 0xFF0000F8, 0xFF0000FF},
      {D3DFMT_A4R4G4B4, {0x21, 0xF3}, 0xF0302010, 0xFF332211},
  };
  for (const Case& c : cases) {
    D3DCOLOR color = 0;
    ASSERT_TRUE(DecodeColor(c.format, c.bytes.data(), ChannelWidening::kShift, &color));
    EXPECT_EQ(color, c.shifted) << static_cast<uint32_t>(c.format);
    ASSERT_TRUE(DecodeColor(c.format, c.bytes.data(), ChannelWidening::kReplicate, &color));
    EXPECT_EQ(color, c.replicated) << static_cast<uint32_t>(c.format);
  }
}

TEST(PixelCodec, DecodeRefusesFormatsWithoutAColourLayout) {
  using enum D3DFORMAT;
  const uint8_t bytes[16] = {1, 2, 3, 4};
  for (D3DFORMAT format : {D3DFMT_A8, D3DFMT_P8, D3DFMT_R16F, D3DFMT_D16, D3DFMT_DXT1}) {
    // A recognisable start value shows whether a refused decode wrote to its output.
    D3DCOLOR color = 0x12345678;
    EXPECT_FALSE(DecodeColor(format, bytes, ChannelWidening::kShift, &color));
    EXPECT_EQ(color, 0x12345678u);
  }
}

TEST(PixelCodec, SixteenBitLayoutsRoundTripTheirHighBits) {
  using enum D3DFORMAT;
  for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4}) {
    for (D3DCOLOR color : {0xFFFFFFFFu, 0x00000000u, 0x80F8FCF8u, 0xF0A05030u}) {
      uint8_t pixel[2];
      ASSERT_EQ(EncodeColor(format, color, pixel), 2u);
      D3DCOLOR back = 0;
      ASSERT_TRUE(DecodeColor(format, pixel, ChannelWidening::kShift, &back));
      uint8_t again[2];
      EncodeColor(format, back, again);
      // Pixels are compared, not colours, since the first encode already loses bits: 0x80F8FCF8 in
      // A4R4G4B4 becomes 0x8FFF, decodes to 0x80F0F0F0 and must give 0x8FFF again.
      EXPECT_EQ(std::memcmp(pixel, again, 2), 0) << static_cast<uint32_t>(format) << " " << color;
    }
  }
}

}  // namespace
}  // namespace gfx9
