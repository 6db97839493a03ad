/*
 * Runs the pixel conversion functions on buffers small enough to work out by hand and compares
 * single bytes with the expected ones. A packed 32-bit colour with alpha in the top byte links the
 * parts: DecodePixel makes one from a pixel's bytes, and EncodePixel writes one into another
 * format. ConvertRows and OD3D_CopyPixel8 work on whole rows bounded by pitch and row count, and
 * the last tests cover palette lookups and name tables. The tests share no data, so they can run
 * in any order.
 */
#include "lib/owinsys/app/pixel_format.h"

#include <gtest/gtest.h>

#include <cstring>

#include "lib/owinsys/app/palette.h"

namespace {

using F = D3DFORMAT;

TEST(PixelFormat, ToneTableExamples) {
  struct Case {
    uint8_t in, out;
  };
  for (Case c : {Case{8, 0}, Case{11, 1}, Case{64, 28}, Case{100, 74}, Case{127, 126},
                 Case{128, 128}, Case{255, 255}})
    EXPECT_EQ(ToneOf(c.in), c.out) << int(c.in);
}

TEST(PixelFormat, SameFormatCopyTonesTheColourChannelsOnly) {
  uint8_t src[4] = {200, 128, 100, 7};  // B, G, R, A
  uint8_t dst[4] = {};
  // Red 100 falls in the darkened half and becomes 74. Alpha 7 must come through as 7, although
  // the tone curve would take it to 0.
  ConvertRows(GroupOf(F::D3DFMT_A8R8G8B8), src, 4, 1, GroupOf(F::D3DFMT_A8R8G8B8), dst, 4, 1);
  EXPECT_EQ(dst[2], 74);
  EXPECT_EQ(dst[1], 128);
  EXPECT_EQ(dst[0], 200);
  EXPECT_EQ(dst[3], 7);
}

TEST(PixelFormat, DecodeAndEncodeOfNarrowFormats) {
  uint8_t p[2] = {0xFF, 0x7F};
  // The bytes form 0x7FFF: the alpha bit is clear and each five-bit channel is 31. Widening is a
  // plain shift, 31 << 3 = 0xF8, so full intensity does not reach 0xFF.
  uint32_t c = DecodePixel(PixelGroup::Argb1555, p);
  EXPECT_EQ(c, 0x00F8F8F8u);
  p[1] = 0xFF;
  EXPECT_EQ(DecodePixel(PixelGroup::Argb1555, p) >> 24, 255u);
  uint8_t out[2] = {};
  // Alpha 1 is enough to set the single alpha bit of 1555, while 4444 keeps the top four bits, and
  // 0x01 >> 4 is 0.
  EncodePixel(PixelGroup::Argb1555, 0x01000000u, out);
  EXPECT_EQ(out[1] & 0x80, 0x80);
  EncodePixel(PixelGroup::Argb4444, 0x01000000u, out);
  EXPECT_EQ(out[1] >> 4, 0);
  uint8_t rgb565[2] = {0, 0};
  EXPECT_EQ(DecodePixel(PixelGroup::Rgb565, rgb565) >> 24, 255u);
  uint8_t argb[4] = {1, 2, 3, 4}, abgr[4] = {};
  // Decoding and encoding apply no tone: the low values 3 and 1 only change places, where the
  // curve would have made both 0.
  EncodePixel(PixelGroup::Abgr32, DecodePixel(PixelGroup::Argb32, argb), abgr);
  EXPECT_EQ(abgr[0], 3);
  EXPECT_EQ(abgr[2], 1);
  EXPECT_EQ(abgr[3], 4);
}

TEST(PixelFormat, RowCountsComeFromWholePixelsPerPitch) {
  uint8_t src[256] = {}, dst[128];
  std::memset(src, 0xFF, sizeof src);
  std::memset(dst, 0, sizeof dst);
  ConvertRows(PixelGroup::Argb32, src, 256, 1, PixelGroup::Rgb565, dst, 128, 1);
  for (uint8_t b : dst) EXPECT_EQ(b, 0xFF);  // 64 pixels of 2 bytes each
  uint8_t dst24[33];
  std::memset(dst24, 0, sizeof dst24);
  ConvertRows(PixelGroup::Argb32, src, 256, 1, PixelGroup::Rgb24, dst24, 32, 1);
  EXPECT_EQ(dst24[29], 0xFF);
  EXPECT_EQ(dst24[30], 0);  // 10 whole pixels in 32 bytes
}

TEST(PixelFormat, PaletteWriterClampsRowsToTheTarget) {
  uint8_t indices[4] = {0, 1, 0, 1};
  uint32_t palette[2] = {0xFFFFFFFF, 0xFF000000};
  uint8_t dst[4 * 2 + 4];
  std::memset(dst, 0xAB, sizeof dst);
  // The target has room for one row of 8 bytes; the four bytes behind it keep 0xAB as a guard.
  OD3D_CopyPixel8(PixelGroup::Argb32, indices, palette, 2, 2, dst, 8, 1);
  EXPECT_EQ(dst[0], 0xFF);
  EXPECT_EQ(dst[4], 0x00);
  EXPECT_EQ(dst[8], 0xAB);  // the second source row had no room
}

TEST(PixelFormat, ReadPixelSpecialFormats) {
  uint8_t a8 = 0x90;
  EXPECT_EQ(OD3D_ReadPixel(&a8, F::D3DFMT_A8, nullptr, 0), 0x90000000u);
  uint8_t r3g3b2 = 0x12;
  EXPECT_EQ(OD3D_ReadPixel(&r3g3b2, F::D3DFMT_R3G3B2, nullptr, 0), GetPaletteColor(34));
  uint8_t x8[4] = {200, 128, 100, 0};
  EXPECT_EQ(OD3D_ReadPixel(x8, F::D3DFMT_X8R8G8B8, nullptr, 0) >> 24, 255u);
  uint32_t palette[2] = {0xFF0000FF, 0xFFFF0000};
  uint8_t index = 5, zero = 0;
  // Index 5 lies past the two entries and reads like index 0; with no palette the result is 0 even
  // if the count says 256.
  EXPECT_EQ(OD3D_ReadPixel(&index, F::D3DFMT_P8, palette, 2),
            OD3D_ReadPixel(&zero, F::D3DFMT_P8, palette, 2));
  EXPECT_EQ(OD3D_ReadPixel(&index, F::D3DFMT_P8, nullptr, 256), 0u);
}

TEST(PixelFormat, NearestPaletteIndex) {
  uint32_t palette[3] = {0xFF000010, 0xFF000000, 0xFF000010};
  EXPECT_EQ(OD3D_NearestPaletteIndex(0xFF000000u, palette, 3), 1u);
  // The tie shows that palette entries hold red in the low byte while the searched colour holds it
  // in bits 16 to 23: red 8 is 8 away from both 16 and 0.
  EXPECT_EQ(OD3D_NearestPaletteIndex(0xFF080000u, palette, 3), 0u);  // equal distance: lower index
  EXPECT_EQ(OD3D_NearestPaletteIndex(0xFF000000u, palette, 0), 0u);
}

TEST(PixelFormat, NameTables) {
  EXPECT_STREQ(OD3D_FormatName(21), "A8R8G8B8");
  EXPECT_STREQ(OD3D_FormatName(32), "");
  EXPECT_STREQ(OD3D_FormatName(0), "");
  EXPECT_STREQ(OD3D_FormatName(gfx9::MakeFourCC('D', 'X', 'T', '5')), "DXT5");
  EXPECT_STREQ(OD3D_MultiSampleName(1), "D3DMULTISAMPLE_NONE");
  EXPECT_STREQ(OD3D_MultiSampleName(16), "D3DMULTISAMPLE_16_SAMPLES");
  EXPECT_STREQ(OD3D_PresentIntervalName(3), "D3DPRESENT_INTERVAL_DEFAULT");
  EXPECT_STREQ(OD3D_PresentIntervalName(0x80000000u), "D3DPRESENT_INTERVAL_IMMEDIATE");
  EXPECT_EQ(DescribeD3DError(D3DAPPERR_NOWINDOWABLEDEVICES),
            "D3D ERROR 0x82000004 CD3D9System::D3DAPPERR_NOWINDOWABLEDEVICES\n");
}

TEST(Palette, DefaultIdAndHalves) {
  EXPECT_EQ(GetPaletteColor(630), GetPaletteColor(36));
  EXPECT_EQ(GetPaletteColor(-1), 0x00808080u);
  EXPECT_EQ(GetPaletteColor(37), 0x01010101u);
  // Each channel is halved on its own and rounded up: FF gives 80, 01 gives 01, 02 gives 01 and 03
  // gives 02.
  EXPECT_EQ(HalfColor(0xFF010203u), 0x80010102u);
}

}  // namespace
