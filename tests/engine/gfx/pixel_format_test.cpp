// The engine's format index table: Direct3D format, bits per texel and the depth and block
// classes of every index the engine names.
#include "engine/gfx/pixel_format.h"

#include <gtest/gtest.h>

namespace obgl {
namespace {

using gfx9::D3DFORMAT;

// Checks the functions that turn a format index into a Direct3D format, a texel size and a depth
// or block class. The first test walks a table of named indices and compares four answers for
// each. The second takes indices without a Direct3D format, inside and outside the table, and
// expects an unknown format and zero sizes, while the class queries still answer for two of them.
TEST(EnginePixelFormat, NamedIndicesMapToLayerFormatsAndSizes) {
  struct Case {
    PixelFormat index;
    D3DFORMAT d3d;
    int bits;
    bool depth;
    bool block;
  };
  // Block formats give bits per texel, not per block: a DXT1 block holds 4 x 4 texels in 8 bytes,
  // so 64 / 16 = 4 bits, and the 16-byte blocks of DXT3 and DXT5 give 8.
  const Case cases[] = {
      {PixelFormat::A8B8G8R8, D3DFORMAT::D3DFMT_A8B8G8R8, 32, false, false},
      {PixelFormat::A8R8G8B8, D3DFORMAT::D3DFMT_A8R8G8B8, 32, false, false},
      {PixelFormat::R32F, D3DFORMAT::D3DFMT_R32F, 32, false, false},
      {PixelFormat::A16B16G16R16F, D3DFORMAT::D3DFMT_A16B16G16R16F, 64, false, false},
      {PixelFormat::A32B32G32R32F, D3DFORMAT::D3DFMT_A32B32G32R32F, 128, false, false},
      {PixelFormat::D24S8, D3DFORMAT::D3DFMT_D24S8, 32, true, false},
      {PixelFormat::DXT1, D3DFORMAT::D3DFMT_DXT1, 4, false, true},
      {PixelFormat::DXT3, D3DFORMAT::D3DFMT_DXT3, 8, false, true},
      {PixelFormat::DXT5, D3DFORMAT::D3DFMT_DXT5, 8, false, true},
      {PixelFormat::A8, D3DFORMAT::D3DFMT_A8, 8, false, false},
      {PixelFormat::D16, D3DFORMAT::D3DFMT_D16, 16, true, false},
      {PixelFormat::R5G6B5, D3DFORMAT::D3DFMT_R5G6B5, 16, false, false},
      {PixelFormat::A1R5G5B5, D3DFORMAT::D3DFMT_A1R5G5B5, 16, false, false},
      {PixelFormat::A4R4G4B4, D3DFORMAT::D3DFMT_A4R4G4B4, 16, false, false},
      {PixelFormat::D24FS8, D3DFORMAT::D3DFMT_D24FS8, 32, true, false},
      {PixelFormat::X8R8G8B8, D3DFORMAT::D3DFMT_X8R8G8B8, 32, false, false},
      {PixelFormat::G16R16, D3DFORMAT::D3DFMT_G16R16, 32, false, false},
      {PixelFormat::A2B10G10R10, D3DFORMAT::D3DFMT_A2B10G10R10, 32, false, false},
      {PixelFormat::A16B16G16R16, D3DFORMAT::D3DFMT_A16B16G16R16, 64, false, false},
      {PixelFormat::G32R32F, D3DFORMAT::D3DFMT_G32R32F, 64, false, false},
      {PixelFormat::G16R16F, D3DFORMAT::D3DFMT_G16R16F, 32, false, false},
      {PixelFormat::R16F, D3DFORMAT::D3DFMT_R16F, 16, false, false},
  };
  for (const Case& c : cases) {
    const int index = static_cast<int>(c.index);
    // The index is streamed into each expectation, since the loop would otherwise not show which
    // row failed.
    EXPECT_EQ(FormatToD3D(index), c.d3d) << index;
    EXPECT_EQ(FormatBits(index), c.bits) << index;
    EXPECT_EQ(IsDepthFormat(index), c.depth) << index;
    EXPECT_EQ(IsBlockFormat(index), c.block) << index;
  }
}

TEST(EnginePixelFormat, IndicesWithoutALayerFormatHaveNoSize) {
  // 19 is a depth class and 16 a block class with no format on this device; 110 is the last
  // index, 111 beyond the table.
  for (int index : {-1, 9, 16, 19, 110, kPixelFormatCount}) {
    EXPECT_EQ(FormatToD3D(index), D3DFORMAT::D3DFMT_UNKNOWN) << index;
    EXPECT_EQ(FormatBits(index), 0) << index;
    // A width of 64 texels still gives 0 bytes, because the row size follows from a format that
    // has no bits.
    EXPECT_EQ(FormatRowBytes(index, 64), 0u) << index;
  }
  // The class does not depend on the Direct3D format: 19 and 16 have no size above but keep their
  // depth and block class.
  EXPECT_TRUE(IsDepthFormat(19));
  EXPECT_TRUE(IsBlockFormat(16));
}

}  // namespace
}  // namespace obgl
