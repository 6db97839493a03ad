// Texture loads of translated pixel programs drawn by the OpenGL backend against the
// reference interpreter: the load variants, 2D, cube and volume samplers, texel formats,
// address modes on a high stage, and texkill.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx9/format.h"
#include "tests/platform/gfx9/shader/pixel_program_frame.h"

namespace gfx9::reference {
namespace {

using enum D3DFORMAT;
using Filter = D3DTEXTUREFILTERTYPE;

// Bytes that differ from texel to texel, channel to channel, level to level and face to face.
void SampleNumberedBytes(uint32_t salt, uint32_t row, uint8_t* out, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) {
    out[i] = static_cast<uint8_t>(37 * i + 91 * row + 53 * salt + 11);
  }
}

// DXT1 blocks with their own pair of colours each, both orders (four colours, and three with
// transparent black), every code.
void SampleDxt1Blocks(uint32_t, uint32_t row, uint8_t* out, uint32_t bytes) {
  for (uint32_t b = 0; b < bytes / 8; ++b) {
    const uint16_t c0 = static_cast<uint16_t>(0xF800 >> (3 * b)) | 0x0400;
    const uint16_t c1 = static_cast<uint16_t>(0x001F << (b + row));
    uint8_t* block = out + 8 * b;
    std::memcpy(block, (b + row) % 2 ? &c1 : &c0, 2);
    std::memcpy(block + 2, (b + row) % 2 ? &c0 : &c1, 2);
    for (int i = 4; i < 8; ++i) block[i] = static_cast<uint8_t>(0xE4 ^ (0x1B * i));
  }
}

using SampleFill = void (*)(uint32_t salt, uint32_t row, uint8_t* out, uint32_t bytes);

class GlPixelSamplingTest : public PixelProgramFrameTest {
 protected:
  // A managed 2D texture of `levels` levels filled by `fill`, and its reference copy.
  testing::Ref<IDirect3DTexture9> Make2D(D3DFORMAT format, UINT size, UINT levels, SampleFill fill,
                                         TextureImage* image) {
    testing::Ref<IDirect3DTexture9> texture;
    EXPECT_EQ(dev()->CreateTexture(size, size, levels, 0, format, D3DPOOL::D3DPOOL_MANAGED,
                                   texture.out(), nullptr),
              D3D_OK);
    if (!texture) return texture;
    for (UINT level = 0; level < levels; ++level) {
      D3DLOCKED_RECT locked;
      EXPECT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
      const UINT extent = MipExtent(size, level);
      for (UINT y = 0; y < RowCount(format, extent); ++y) {
        fill(level, y, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
             RowPitch(format, extent));
      }
      texture->UnlockRect(level);
    }
    EXPECT_TRUE(CopyTexture(*texture.get(), image));
    return texture;
  }

  testing::Ref<IDirect3DCubeTexture9> MakeCube(UINT size, TextureImage* image) {
    testing::Ref<IDirect3DCubeTexture9> texture;
    EXPECT_EQ(dev()->CreateCubeTexture(size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL::D3DPOOL_MANAGED,
                                       texture.out(), nullptr),
              D3D_OK);
    if (!texture) return texture;
    for (UINT face = 0; face < 6; ++face) {
      D3DLOCKED_RECT locked;
      EXPECT_EQ(texture->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0),
                D3D_OK);
      for (UINT y = 0; y < size; ++y) {
        SampleNumberedBytes(7 * face, y, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                            4 * size);
      }
      texture->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
    }
    EXPECT_TRUE(CopyTexture(*texture.get(), image));
    return texture;
  }

  testing::Ref<IDirect3DVolumeTexture9> MakeVolume(UINT size, TextureImage* image) {
    testing::Ref<IDirect3DVolumeTexture9> texture;
    EXPECT_EQ(dev()->CreateVolumeTexture(size, size, size, 1, 0, D3DFMT_A8R8G8B8,
                                         D3DPOOL::D3DPOOL_MANAGED, texture.out(), nullptr),
              D3D_OK);
    if (!texture) return texture;
    D3DLOCKED_BOX locked;
    EXPECT_EQ(texture->LockBox(0, &locked, nullptr, 0), D3D_OK);
    for (UINT z = 0; z < size; ++z) {
      for (UINT y = 0; y < size; ++y) {
        SampleNumberedBytes(
            5 * z, y,
            static_cast<uint8_t*>(locked.pBits) + z * locked.SlicePitch + y * locked.RowPitch,
            4 * size);
      }
    }
    texture->UnlockBox(0);
    EXPECT_TRUE(CopyTexture(*texture.get(), image));
    return texture;
  }

  static FrameCheck Bytes() {
    FrameCheck check;
    check.target = FrameTarget::kUnorm8;
    return check;
  }
};

// The coordinate of set 0 across the whole target: `scale` times 0..1 in u and v.
FrameScene SampleScene(float scale) {
  FrameScene scene;
  scene.texcoord[0] = {{0, 0, 0, 1}, {scale, 0, 0, 0}, {0, scale, 0, 0}};
  scene.texcoord[1] = {{0, 0, 0, 2}, {2 * scale, 0, 0, 0}, {0, 2 * scale, 0, 0}};
  scene.texcoord[2] = {{0, 0, 0, 1}, {scale, 0, 0, 0}, {0, scale, 0, 0}};
  scene.texcoord[3] = {{0, 0, 0, 2}, {scale, 0, 0, 0}, {0, scale, 0, 0}};
  return scene;
}

TEST_F(GlPixelSamplingTest, LoadVariantsOn2D) {
  // 32x32 with every level; 2.5 across 64 pixels is 1.25 texels a pixel (level 0.32), and
  // no pixel centre lies on a texel edge of any level.
  TextureImage image;
  auto texture = Make2D(D3DFMT_A8R8G8B8, 32, 6, SampleNumberedBytes, &image);
  ASSERT_TRUE(texture);
  BindTexture(0, texture.get(), &image);
  const struct {
    const char* name;
    const char* text;
  } programs[] = {
      {"texld_ps_2_0", "ps_2_0\ndcl t0\ndcl_2d s0\ntexld r0, t0, s0\nmov oC0, r0\n"},
      // w = 2 reads (u / 2, v / 2) of twice the coordinate.
      {"texldp_ps_2_0", "ps_2_0\ndcl t1\ndcl_2d s0\ntexldp r0, t1, s0\nmov oC0, r0\n"},
      // t2.w = 1: one level more.
      {"texldb_ps_2_0", "ps_2_0\ndcl t2\ndcl_2d s0\ntexldb r0, t2, s0\nmov oC0, r0\n"},
      {"texld_ps_3_0", "ps_3_0\ndcl_texcoord0 v0\ndcl_2d s0\ntexld r0, v0, s0\nmov oC0, r0\n"},
      {"texldp_ps_3_0", "ps_3_0\ndcl_texcoord1 v2\ndcl_2d s0\ntexldp r0, v2, s0\nmov oC0, r0\n"},
      {"texldb_ps_3_0", "ps_3_0\ndcl_texcoord2 v1\ndcl_2d s0\ntexldb r0, v1, s0\nmov oC0, r0\n"},
      // t3.w = 2: level 2 whatever the footprint.
      {"texldl_ps_3_0", "ps_3_0\ndcl_texcoord3 v0\ndcl_2d s0\ntexldl r0, v0, s0\nmov oC0, r0\n"},
      // Derivatives of 2.4 and 3.5 texels: level 1.81, level 2 by the nearest-level rule.
      {"texldd_ps_3_0",
       "ps_3_0\ndcl_texcoord0 v0\ndcl_2d s0\n"
       "def c0, 0.075, 0, 0, 0\ndef c1, 0, 0.109375, 0, 0\n"
       "texldd r0, v0, s0, c0, c1\nmov oC0, r0\n"},
      {"texldd_ps_2_x",
       "ps_2_x\ndcl t0\ndcl_2d s0\n"
       "def c0, 0.075, 0, 0, 0\ndef c1, 0, 0.109375, 0, 0\n"
       "texldd r0, t0, s0, c0, c1\nmov oC0, r0\n"},
  };
  for (const Filter filter : {Filter::D3DTEXF_POINT, Filter::D3DTEXF_LINEAR}) {
    SamplerStates states;
    states.mag = states.min = filter;
    states.mip = Filter::D3DTEXF_POINT;
    SetSamplerStates(0, states);
    for (const auto& p : programs) {
      SCOPED_TRACE(p.name);
      if (!LoadProgram(p.text)) continue;
      ExpectFrameMatches(
          SampleScene(2.5f),
          std::string(p.name) + (filter == Filter::D3DTEXF_POINT ? "_point" : "_linear"), Bytes());
    }
  }
}

TEST_F(GlPixelSamplingTest, CubeFacePlusXAndVolumeSliceTwo) {
  TextureImage cube_image, volume_image;
  auto cube = MakeCube(8, &cube_image);
  auto volume = MakeVolume(4, &volume_image);
  ASSERT_TRUE(cube && volume);
  BindTexture(1, cube.get(), &cube_image);
  BindTexture(2, volume.get(), &volume_image);
  FrameScene scene;
  // Directions (1, s, t) with s and t in -0.8..0.8: face +X, no centre on a texel edge.
  scene.texcoord[0] = {{1.0f, -0.8f, -0.8f, 1}, {0, 1.6f, 0, 0}, {0, 0, 1.6f, 0}};
  // u and v over the volume's width twice, w at the centre of slice 2.
  scene.texcoord[1] = {{0.01f, 0.02f, 0.625f, 1}, {2.0f, 0, 0, 0}, {0, 2.0f, 0, 0}};
  const struct {
    const char* name;
    const char* text;
  } programs[] = {
      {"cube_ps_2_0", "ps_2_0\ndcl t0\ndcl_cube s1\ntexld r0, t0, s1\nmov oC0, r0\n"},
      {"cube_ps_3_0", "ps_3_0\ndcl_texcoord0 v0\ndcl_cube s1\ntexld r0, v0, s1\nmov oC0, r0\n"},
      {"volume_ps_2_0", "ps_2_0\ndcl t1\ndcl_volume s2\ntexld r0, t1, s2\nmov oC0, r0\n"},
      {"volume_ps_3_0", "ps_3_0\ndcl_texcoord1 v3\ndcl_volume s2\ntexld r0, v3, s2\nmov oC0, r0\n"},
  };
  for (const Filter filter : {Filter::D3DTEXF_POINT, Filter::D3DTEXF_LINEAR}) {
    SamplerStates states;
    states.mag = states.min = filter;
    SetSamplerStates(1, states);
    SetSamplerStates(2, states);
    for (const auto& p : programs) {
      SCOPED_TRACE(p.name);
      if (!LoadProgram(p.text)) continue;
      ExpectFrameMatches(
          scene, std::string(p.name) + (filter == Filter::D3DTEXF_POINT ? "_point" : "_linear"),
          Bytes());
    }
  }
}

TEST_F(GlPixelSamplingTest, FormatsReadTheirChannels) {
  const struct {
    D3DFORMAT format;
    const char* name;
    SampleFill fill;
  } formats[] = {{D3DFMT_L8, "L8", SampleNumberedBytes},
                 {D3DFMT_A8, "A8", SampleNumberedBytes},
                 {D3DFMT_A8R8G8B8, "A8R8G8B8", SampleNumberedBytes},
                 {D3DFMT_DXT1, "DXT1", SampleDxt1Blocks}};
  if (!LoadProgram("ps_3_0\ndcl_texcoord0 v0\ndcl_2d s3\ntexld r0, v0, s3\nmov oC0, r0\n")) return;
  for (const auto& f : formats) {
    SCOPED_TRACE(f.name);
    TextureImage image;
    auto texture = Make2D(f.format, 8, 1, f.fill, &image);
    ASSERT_TRUE(texture);
    BindTexture(3, texture.get(), &image);
    for (const Filter filter : {Filter::D3DTEXF_POINT, Filter::D3DTEXF_LINEAR}) {
      SamplerStates states;
      states.mag = states.min = filter;
      SetSamplerStates(3, states);
      // 1.1 across: no pixel centre on a texel edge of the 8x8 texture.
      FrameCheck check = Bytes();
      // A block's interpolated colours are rounded once more by the renderer's decoder, and
      // its linear filter weighs in 8-bit steps: together one step more than a texel's own.
      if (f.format == D3DFMT_DXT1 && filter == Filter::D3DTEXF_LINEAR) check.byte_tolerance = 2;
      ExpectFrameMatches(
          SampleScene(1.1f),
          std::string(f.name) + (filter == Filter::D3DTEXF_POINT ? "_point" : "_linear"), check);
    }
    // What each format's missing channels read.
    const std::vector<PixelOutputs> out = Interpret(SampleScene(1.1f));
    const Float4& c = out[5 * 64 + 9].color[0];
    if (f.format == D3DFMT_L8) {
      EXPECT_EQ(c[0], c[1]);
      EXPECT_EQ(c[0], c[2]);
      EXPECT_EQ(c[3], 1.0f);
    } else if (f.format == D3DFMT_A8) {
      EXPECT_EQ(c[0], 0.0f);
      EXPECT_EQ(c[1], 0.0f);
      EXPECT_EQ(c[2], 0.0f);
    }
    BindTexture(3, nullptr, nullptr);
  }
}

TEST_F(GlPixelSamplingTest, StageFiveAddressModesAtUOneAndAQuarter) {
  TextureImage image;
  auto texture = Make2D(D3DFMT_A8R8G8B8, 4, 1, SampleNumberedBytes, &image);
  ASSERT_TRUE(texture);
  BindTexture(5, texture.get(), &image);
  if (!LoadProgram("ps_2_0\ndcl t5\ndcl_2d s5\ntexld r0, t5, s5\nmov oC0, r0\n")) return;
  // u from 0.5 to 2.0 across the target (1.25 in the middle), v from -0.25 to 0.75.
  FrameScene scene;
  scene.texcoord[5] = {{0.5f, -0.25f, 0, 1}, {1.5f, 0, 0, 0}, {0, 1.0f, 0, 0}};
  const struct {
    DWORD mode;
    const char* name;
  } modes[] = {{D3DTADDRESS_WRAP, "wrap"},
               {D3DTADDRESS_CLAMP, "clamp"},
               {D3DTADDRESS_BORDER, "border"},
               {D3DTADDRESS_MIRROR, "mirror"}};
  for (const auto& m : modes) {
    for (const Filter filter : {Filter::D3DTEXF_POINT, Filter::D3DTEXF_LINEAR}) {
      SamplerStates states;
      states.address_u = m.mode;
      states.border = 0xC0FF8000;
      states.mag = states.min = filter;
      SetSamplerStates(5, states);
      ExpectFrameMatches(
          scene, std::string(m.name) + (filter == Filter::D3DTEXF_POINT ? "_point" : "_linear"),
          Bytes());
    }
  }
}

TEST_F(GlPixelSamplingTest, TexkillKeepsTheClearedColourWhereTheInterpreterKills) {
  // Each component of t0 turns negative over its own part of the target.
  FrameScene scene;
  scene.texcoord[0] = {{-0.3f, 0.7f, 0.45f, -0.55f}, {1.0f, -1.0f, 0, 0.9f}, {0, 0, -0.6f, 0.9f}};
  scene.color[0] = {{40, 200, 90, 255}, {200, 0, 100, 0}, {0, -150, 60, 0}};
  const struct {
    const char* name;
    const char* text;
  } programs[] = {
      {"ps_2_0", "ps_2_0\ndcl t0\ndcl v0\ntexkill t0\nmov oC0, v0\n"},
      {"ps_3_0_temp",
       "ps_3_0\ndcl_texcoord0 v0\ndcl_color0 v1\nmov r1, v0\ntexkill r1\nmov oC0, v1\n"},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(p.name);
    if (!LoadProgram(p.text)) continue;
    ExpectFrameMatches(scene, p.name, Bytes());
    int killed = 0;
    for (const PixelOutputs& out : Interpret(scene)) killed += out.killed ? 1 : 0;
    EXPECT_GT(killed, 64 * 64 / 4);
    EXPECT_LT(killed, 64 * 64 - 64 * 64 / 8);
  }
}

}  // namespace
}  // namespace gfx9::reference
