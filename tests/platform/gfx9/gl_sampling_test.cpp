// Texture stages and sampler states of the OpenGL backend's fixed-function path on Mesa's
// software renderer: every covered pixel is checked against the reference sampler, which
// reads the same texel bytes with the same states.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/format.h"
#include "tests/platform/gfx9/backends.h"
#include "tests/platform/gfx9/shader/reference_sampler.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9 {
namespace {

using reference::Float4;
using reference::SamplerStates;
using reference::TextureImage;
using testing::DeviceHolder;
using testing::Ref;
using enum D3DFORMAT;
using enum D3DRENDERSTATETYPE;
using enum D3DTEXTURESTAGESTATETYPE;
using enum D3DSAMPLERSTATETYPE;

// Screen position, diffuse colour, a coordinate set 0 the stages leave unused and set 5.
struct SamplingVertex {
  // The declaration built in SetUp spells out these byte offsets: position at 0, colour at 16, t0
  // at 20, t5 at 28, 40 bytes in total. Moving or resizing a field means changing that table too.
  float x, y, z, w;
  D3DCOLOR color;
  float t0[2];
  float t5[3];
};

// A quad over pixels [left, left + size) x [top, top + size) whose set-5 coordinate is
// `origin` at the quad's top-left corner and grows by `across` over its width and by `down`
// over its height, so each pixel centre's coordinate is known exactly.
struct SamplingQuad {
  // The default quad fills the top-left quarter of the 32 x 32 target, which leaves cleared pixels
  // to check on its right and below it.
  int left = 0, top = 0, size = 16;
  Float4 origin{}, across{}, down{};

  // Gives the coordinate at a pixel's centre, hence the added half. With origin 0.5, across 1.5
  // and size 16, pixel 0 reads 0.5 + 0.03125 * 1.5 = 0.546875 and pixel 15 reads 1.953125.
  // DrawQuad has to place its corners so that the rasteriser interpolates the same values.
  Float4 At(int x, int y) const {
    const float fx = (static_cast<float>(x - left) + 0.5f) / static_cast<float>(size);
    const float fy = (static_cast<float>(y - top) + 0.5f) / static_cast<float>(size);
    Float4 c;
    for (int i = 0; i < 4; ++i) c[i] = origin[i] + fx * across[i] + fy * down[i];
    return c;
  }
  // Turns the growth over a whole edge into the growth per pixel, the screen-space derivative from
  // which the level of detail is worked out. It is one value for the whole quad because the
  // coordinates are linear on screen.
  Float4 PerPixel(const Float4& edge) const {
    Float4 d;
    for (int i = 0; i < 4; ++i) d[i] = edge[i] / static_cast<float>(size);
    return d;
  }
};

// Holds the device, vertex buffer and declaration that the drawing tests share. A test sets
// stages, texture and sampler first, then draws and compares. Device state persists between the
// draws of one test, so a later case has to overwrite what an earlier one set.
class GlSamplingTest : public ::testing::Test {
 protected:
  static constexpr UINT kSize = 32;
  // ARGB order: red 0x20, green 0x40, blue 0x80, alpha 0xFF. The four values differ, so swapped
  // channels show up in the background as well. The comparison loop and the write-mask test repeat
  // these bytes by hand and must change with it.
  static constexpr D3DCOLOR kClear = 0xFF204080;

  void SetUp() override {
    std::string why;
    IDirect3D9* d3d = testing::MakeDirect3D(plat::DriverKind::kReal, &why);
    // Skipping in SetUp also keeps the test body from running, so the bodies can use the device
    // without testing for null.
    if (!d3d) GTEST_SKIP() << why;
    device_ = std::make_unique<DeviceHolder>(d3d, kSize, kSize);
    ASSERT_EQ(device_->result(), D3D_OK);
    ASSERT_EQ(
        dev()->CreateVertexBuffer(sizeof(SamplingVertex) * 4, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                  0, D3DPOOL::D3DPOOL_DEFAULT, buffer_.out(), nullptr),
        D3D_OK);
    // POSITIONT marks the positions as already in screen space, so no transform touches them. The
    // three-component set carries usage index 5, the set that stage 5 reads by default; three
    // components are needed for cube directions and volume coordinates.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                          {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          {0, 28, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TEXCOORD, 5},
                                          D3DDECL_END};
    ASSERT_EQ(dev()->CreateVertexDeclaration(elements, declaration_.out()), D3D_OK);
    dev()->SetVertexDeclaration(declaration_.get());
    dev()->SetStreamSource(0, buffer_.get(), 0, sizeof(SamplingVertex));
    // With culling off, the result does not depend on the winding of the strip's triangles.
    dev()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev()->SetRenderState(D3DRS_LIGHTING, 0);
  }

  IDirect3DDevice9* dev() const { return device_->get(); }

  // Stages 0-4 pass the diffuse colour on; stage 5 selects its texture; stage 6 ends.
  void UseStageFive() {
    // A disabled stage ends the chain, and stages above 0 are disabled by default, so stages 0-4
    // must be switched on for stage 5 to run at all. At stage 0, CURRENT means the diffuse colour.
    for (DWORD stage = 0; stage < 5; ++stage) {
      dev()->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
      dev()->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_CURRENT);
      dev()->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      dev()->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    }
    // Selecting the texture alone discards what the earlier stages passed on, so the pixel is
    // exactly the sampled texel and can be compared with the reference directly.
    dev()->SetTextureStageState(5, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev()->SetTextureStageState(5, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev()->SetTextureStageState(5, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    dev()->SetTextureStageState(5, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  }

  // Writes all eleven states on every call, so a case that leaves a field at its default also
  // undoes what the previous case set. The same struct goes to the reference sampler, which keeps
  // both sides on equal states.
  void SetSampler(DWORD stage, const SamplerStates& s) {
    dev()->SetSamplerState(stage, D3DSAMP_ADDRESSU, s.address_u);
    dev()->SetSamplerState(stage, D3DSAMP_ADDRESSV, s.address_v);
    dev()->SetSamplerState(stage, D3DSAMP_ADDRESSW, s.address_w);
    dev()->SetSamplerState(stage, D3DSAMP_BORDERCOLOR, s.border);
    dev()->SetSamplerState(stage, D3DSAMP_MAGFILTER, static_cast<DWORD>(s.mag));
    dev()->SetSamplerState(stage, D3DSAMP_MINFILTER, static_cast<DWORD>(s.min));
    dev()->SetSamplerState(stage, D3DSAMP_MIPFILTER, static_cast<DWORD>(s.mip));
    // The API takes the bias as the bits of a float in a DWORD. A bias of 1.0 must arrive as
    // 0x3F800000; a numeric conversion would pass the integer 1, which reads back as a float very
    // close to zero.
    dev()->SetSamplerState(stage, D3DSAMP_MIPMAPLODBIAS, std::bit_cast<DWORD>(s.lod_bias));
    dev()->SetSamplerState(stage, D3DSAMP_MAXMIPLEVEL, s.max_mip_level);
    dev()->SetSamplerState(stage, D3DSAMP_MAXANISOTROPY, s.max_anisotropy);
    dev()->SetSamplerState(stage, D3DSAMP_SRGBTEXTURE, s.srgb ? 1 : 0);
  }

  // Writes four corners as a triangle strip. Bit 0 of the index picks left or right and bit 1
  // picks top or bottom, giving top-left, top-right, bottom-left, bottom-right.
  void DrawQuad(const SamplingQuad& q, D3DCOLOR color = 0xFFFFFFFF) {
    SamplingVertex corners[4];
    for (int i = 0; i < 4; ++i) {
      const float fx = static_cast<float>(i & 1), fy = static_cast<float>(i >> 1);
      SamplingVertex& v = corners[i];
      // Direct3D 9 puts pixel centres at whole coordinates, so the edges move back by half a
      // pixel. For left 0 and size 16 they lie at -0.5 and 15.5, and pixel 0 is 0.5 / 16 of the
      // way across, the fraction that SamplingQuad::At uses. Without the shift, samples would be
      // off by half a pixel.
      v.x = static_cast<float>(q.left) + fx * static_cast<float>(q.size) - 0.5f;
      v.y = static_cast<float>(q.top) + fy * static_cast<float>(q.size) - 0.5f;
      v.z = 0.0f;
      // A w of 1 at every corner makes interpolation linear in screen space, as At and PerPixel
      // assume.
      v.w = 1.0f;
      v.color = color;
      v.t0[0] = v.t0[1] = 9.0f;  // set 0 is never read
      for (int c = 0; c < 3; ++c) v.t5[c] = q.origin[c] + fx * q.across[c] + fy * q.down[c];
    }
    void* data = nullptr;
    // Every draw replaces the whole buffer. Discarding the old contents lets the driver hand out
    // fresh memory instead of waiting for an earlier draw that may still read them.
    ASSERT_EQ(buffer_->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    std::memcpy(data, corners, sizeof corners);
    buffer_->Unlock();
    ASSERT_EQ(dev()->DrawPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  }

  // The back buffer as 8-bit RGBA, top row first; also written as a PNG frame.
  fixtures::FrameImage ReadBack(const std::string& frame) {
    // Reads the back buffer without presenting it, so its contents stay in place and a second call
    // before the next draw returns the same picture.
    Ref<IDirect3DSurface9> back;
    dev()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back.out());
    fixtures::FrameImage image;
    EXPECT_TRUE(fixtures::ReadFrame(back.get(), &image));
    fixtures::WriteFramePng(frame, image);
    return image;
  }

  // Draws the quad with stage 5 over the cleared back buffer and compares every covered
  // pixel with the reference sampler (±1 of the 8-bit value the target stores). Pixels
  // outside the quad keep the cleared colour. `srgb_write` encodes the reference as the
  // target does under SRGBWRITEENABLE.
  void ExpectQuadMatchesReference(const TextureImage& image, const SamplerStates& states,
                                  const SamplingQuad& quad, const std::string& name,
                                  bool srgb_write = false) {
    // Clearing on every call removes the previous case's quad, so a draw that produced nothing
    // would leave the clear colour inside the quad and be noticed.
    dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
    DrawQuad(quad);
    // The running test's name leads the frame name, so cases called "on" or "point" in different
    // tests do not overwrite each other's pictures.
    const std::string frame =
        ::testing::UnitTest::GetInstance()->current_test_info()->name() + std::string("_") + name;
    const fixtures::FrameImage got = ReadBack(frame);
    ASSERT_EQ(got.width, kSize);
    fixtures::FrameImage want{kSize, kSize, std::vector<uint8_t>(kSize * kSize * 4)};
    // Both derivatives are the same at every pixel of the quad, so they are computed once, outside
    // the loops.
    const Float4 ddx = quad.PerPixel(quad.across), ddy = quad.PerPixel(quad.down);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < static_cast<int>(kSize); ++y) {
      for (int x = 0; x < static_cast<int>(kSize); ++x) {
        // Four bytes a pixel in rows of kSize: pixel (4, 4) starts at byte (4 * 32 + 4) * 4 = 528.
        // The tests that look at single pixels use the same formula.
        uint8_t* w = &want.rgba[(y * kSize + x) * 4];
        const bool inside = x >= quad.left && x < quad.left + quad.size && y >= quad.top &&
                            y < quad.top + quad.size;
        if (inside) {
          const Float4 coord = quad.At(x, y);
          const Float4 texel = reference::Sample(
              image, states, coord, reference::LodFromDerivatives(image, coord, ddx, ddy));
          for (int c = 0; c < 4; ++c) {
            // Only red, green and blue go through the sRGB curve; alpha is stored linearly.
            const float value = srgb_write && c < 3 ? reference::LinearToSrgb(texel[c]) : texel[c];
            w[c] = static_cast<uint8_t>(reference::StoreUnorm8(value));
          }
        } else {
          // Nothing is drawn outside the quad: the cleared colour, exactly.
          w[0] = 0x20;
          // These bytes are kClear taken apart into red, green, blue and alpha order.
          w[1] = 0x40;
          w[2] = 0x80;
          w[3] = 0xFF;
        }
        const uint8_t* g = &got.rgba[(y * kSize + x) * 4];
        for (int c = 0; c < 4; ++c) {
          // The bytes are promoted to int before the subtraction, so a negative difference does
          // not wrap. Inside the quad a difference of 1 is allowed for rounding; outside it none
          // is, which catches a quad that covers one row or column too many.
          if (std::abs(g[c] - w[c]) > (inside ? 1 : 0)) {
            // Counts wrong channels rather than pixels, and describes only the first, so a badly
            // wrong picture still gives one short message.
            if (wrong++ == 0) {
              first = "(" + std::to_string(x) + "," + std::to_string(y) + ") channel " +
                      std::to_string(c) + ": " + std::to_string(g[c]) + " against " +
                      std::to_string(w[c]);
            }
          }
        }
      }
    }
    // Written before the check and whatever its outcome, so the drawn frame and the expected one
    // can always be viewed side by side.
    fixtures::WriteFramePng(frame + "_reference", want);
    EXPECT_EQ(wrong, 0) << name << ", first at " << first;
  }

  // A managed texture of `levels` levels whose level i is filled with `fill(i, x, y)` (the
  // texel's bytes); its reference copy in *image.
  template <class Fill>
  Ref<IDirect3DTexture9> MakeTexture(D3DFORMAT format, UINT size, UINT levels, Fill fill,
                                     TextureImage* image) {
    // The callback receives the level, the row, a pointer to the row's first byte and the number
    // of bytes to fill. Failures here are EXPECTs because ASSERT cannot be used in a function that
    // returns a value; a null result goes back to the caller, who asserts on it.
    Ref<IDirect3DTexture9> texture;
    EXPECT_EQ(dev()->CreateTexture(size, size, levels, 0, format, D3DPOOL::D3DPOOL_MANAGED,
                                   texture.out(), nullptr),
              D3D_OK);
    if (!texture) return texture;
    for (UINT level = 0; level < levels; ++level) {
      D3DLOCKED_RECT locked;
      EXPECT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
      const UINT extent = MipExtent(size, level);
      // For block-compressed formats a row is a row of 4 x 4 blocks: an 8 x 8 DXT1 level has two
      // rows of 16 bytes, not eight rows of texels.
      const UINT rows = RowCount(format, extent);
      const UINT row_bytes = RowPitch(format, extent);
      for (UINT y = 0; y < rows; ++y) {
        // Rows are Pitch bytes apart, which can be more than row_bytes. Only row_bytes are filled,
        // so padding is left alone.
        fill(level, y, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, row_bytes);
      }
      texture->UnlockRect(level);
    }
    // The copy has to come after the levels are filled and unlocked, since it is what the
    // reference sampler reads in place of the texture.
    EXPECT_TRUE(reference::CopyTexture(*texture.get(), image));
    return texture;
  }

  // Members are destroyed in reverse order, so the declaration and the buffer are released before
  // the device that made them. Keep the device first.
  std::unique_ptr<DeviceHolder> device_;
  Ref<IDirect3DVertexBuffer9> buffer_;
  Ref<IDirect3DVertexDeclaration9> declaration_;
};

// Bytes that differ from texel to texel and channel to channel.
void NumberedBytes(UINT level, UINT row, uint8_t* out, UINT bytes) {
  // The sum wraps at 256. Row 0 of level 0 starts 11, 48, 85, 122; row 1 starts at 102. As 37 is
  // odd, no value repeats within 256 bytes of a row. The cube and volume test passes a face or
  // slice number as the level to tell those apart.
  for (UINT i = 0; i < bytes; ++i)
    out[i] = static_cast<uint8_t>(37 * i + 91 * row + 53 * level + 11);
}

// Runs u past the right edge of a 4 x 4 texture and v past its top edge under the five address
// modes, with point and linear filtering.
TEST_F(GlSamplingTest, StageFiveAddressModesAroundUOneAndAQuarter) {
  TextureImage image;
  auto texture = MakeTexture(D3DFMT_A8R8G8B8, 4, 1, NumberedBytes, &image);
  ASSERT_TRUE(texture);
  UseStageFive();
  dev()->SetTexture(5, texture.get());
  // u from 0.5 to 2.0 across 16 pixels (1.25 in the middle), v from -0.25 to 0.75.
  SamplingQuad quad;
  quad.origin = {0.5f, -0.25f, 0, 0};
  quad.across = {1.5f, 0, 0, 0};
  quad.down = {0, 1.0f, 0, 0};
  // At u = 1.25, wrap reads 0.25, mirror reads 0.75, clamp reads the last texel and border gives
  // the border colour. Mirroronce takes the absolute value and then clamps, so for the positive u
  // used here it looks like clamp.
  const struct {
    DWORD mode;
    const char* name;
  } modes[] = {{D3DTADDRESS_WRAP, "wrap"},
               {D3DTADDRESS_MIRROR, "mirror"},
               {D3DTADDRESS_CLAMP, "clamp"},
               {D3DTADDRESS_BORDER, "border"},
               {D3DTADDRESS_MIRRORONCE, "mirroronce"}};
  for (const auto& m : modes) {
    for (const auto filter :
         {D3DTEXTUREFILTERTYPE::D3DTEXF_POINT, D3DTEXTUREFILTERTYPE::D3DTEXF_LINEAR}) {
      SamplerStates states;
      states.address_u = m.mode;
      states.address_v = D3DTADDRESS_WRAP;
      // Alpha 0xC0, red 0xFF, green 0x80, blue 0: four different values, so a border colour passed
      // in the wrong channel order fails.
      states.border = 0xC0FF8000;
      // The six texels of u spread over 16 pixels are a magnification. Setting both filters alike
      // keeps the case independent of which one is chosen.
      states.mag = states.min = filter;
      SetSampler(5, states);
      ExpectQuadMatchesReference(
          image, states, quad,
          std::string(m.name) +
              (filter == D3DTEXTUREFILTERTYPE::D3DTEXF_POINT ? "_point" : "_linear"));
    }
  }
  // V has its own mode.
  SamplerStates states;
  // U clamps while V shows the border, so exchanged modes would be seen. The top four rows lie
  // above the texture: row 3 has v = -0.03125 and row 4 has v = 0.03125.
  states.address_u = D3DTADDRESS_CLAMP;
  states.address_v = D3DTADDRESS_BORDER;
  states.border = 0x80112233;
  SetSampler(5, states);
  ExpectQuadMatchesReference(image, states, quad, "v_border");
  dev()->SetTexture(5, nullptr);
}

// Includes formats that lack channels. Direct3D 9 reads L8 as grey with alpha 1, A8 as black with
// its alpha, and X8R8G8B8 with alpha 1 whatever the unused byte holds.
TEST_F(GlSamplingTest, FormatsReadTheirChannels) {
  const struct {
    D3DFORMAT format;
    const char* name;
  } formats[] = {{D3DFMT_L8, "L8"},
                 {D3DFMT_A8, "A8"},
                 {D3DFMT_A8L8, "A8L8"},
                 {D3DFMT_A8R8G8B8, "A8R8G8B8"},
                 {D3DFMT_X8R8G8B8, "X8R8G8B8"},
                 {D3DFMT_DXT1, "DXT1"},
                 {D3DFMT_A32B32G32R32F, "A32B32G32R32F"}};
  UseStageFive();
  SamplingQuad quad;
  // Eight texels over 16 pixels put two pixels on each texel, at a quarter and three quarters of
  // its width. No sample falls on a texel edge, where point filtering could go either way.
  quad.across = {1.0f, 0, 0, 0};
  quad.down = {0, 1.0f, 0, 0};
  for (const auto& f : formats) {
    TextureImage image;
    auto fill = [&](UINT, UINT row, uint8_t* out, UINT bytes) {
      if (f.format == D3DFMT_A32B32G32R32F) {
        for (UINT i = 0; i < bytes / 4; ++i) {
          // Gives tenths from 0.0 to 1.0, a range the 8-bit target can store without clamping.
          // Float 3 of row 2 is (21 + 10) % 11 = 9, so 0.9.
          const float value = static_cast<float>((7 * i + 5 * row) % 11) / 10.0f;
          std::memcpy(out + 4 * i, &value, 4);
        }
      } else if (f.format == D3DFMT_DXT1) {
        // Each block its own pair of colours, both orders (four colours, and three with
        // transparent black), every code.
        for (UINT b = 0; b < bytes / 8; ++b) {
          // c0 is 0xFC00 for block 0 and 0x1F00 for block 1, while c1 is at most 0x7C, so c0 is
          // always the larger. DXT1 picks its mode by comparing the two stored colours, which
          // makes their order matter below.
          const uint16_t c0 = static_cast<uint16_t>(0xF800 >> (3 * b)) | 0x0400;
          const uint16_t c1 = static_cast<uint16_t>(0x001F << (b + row));
          uint8_t* block = out + 8 * b;
          // An even b + row stores the larger colour first, which selects four colours; an odd one
          // stores the smaller first, which selects three colours and transparent black.
          std::memcpy(block, (b + row) % 2 ? &c1 : &c0, 2);
          std::memcpy(block + 2, (b + row) % 2 ? &c0 : &c1, 2);
          // Each byte holds four 2-bit codes, one row of the block, lowest bits first. For i = 5
          // the byte is 0xE4 ^ 0x87 = 0x63, codes 3, 0, 2, 1, so code 3, the transparent one in
          // three-colour blocks, does occur.
          for (int i = 4; i < 8; ++i) block[i] = static_cast<uint8_t>(0xE4 ^ (0x1B * i));
        }
      } else {
        NumberedBytes(0, row, out, bytes);
      }
    };
    auto texture = MakeTexture(f.format, 8, 1, fill, &image);
    ASSERT_TRUE(texture) << f.name;
    dev()->SetTexture(5, texture.get());
    for (const auto filter :
         {D3DTEXTUREFILTERTYPE::D3DTEXF_POINT, D3DTEXTUREFILTERTYPE::D3DTEXF_LINEAR}) {
      SamplerStates states;
      states.mag = states.min = filter;
      SetSampler(5, states);
      ExpectQuadMatchesReference(
          image, states, quad,
          std::string(f.name) +
              (filter == D3DTEXTUREFILTERTYPE::D3DTEXF_POINT ? "_point" : "_linear"));
    }
  }
  dev()->SetTexture(5, nullptr);
}

TEST_F(GlSamplingTest, SrgbTextureReadsDecodedValues) {
  UseStageFive();
  SamplingQuad quad;
  quad.across = {1.0f, 0, 0, 0};
  quad.down = {0, 1.0f, 0, 0};
  TextureImage image;
  // Alpha is 0x80 just like the colour bytes, so a decoder that wrongly included alpha would
  // change it visibly.
  auto grey = MakeTexture(
      D3DFMT_A8R8G8B8, 4, 1,
      [](UINT, UINT, uint8_t* out, UINT bytes) { std::memset(out, 0x80, bytes); }, &image);
  ASSERT_TRUE(grey);
  dev()->SetTexture(5, grey.get());
  SamplerStates states;
  states.srgb = true;
  SetSampler(5, states);
  ExpectQuadMatchesReference(image, states, quad, "grey");
  // 0x80 reads 0.2159, stored as 55; alpha stays 0x80.
  const fixtures::FrameImage frame = ReadBack("SrgbTextureReadsDecodedValues_grey_again");
  // A fixed number, checked apart from the reference sampler, so a mistake shared by both sides
  // would still fail. Nothing is drawn since the comparison, so this reads the same picture.
  EXPECT_NEAR(frame.rgba[(4 * kSize + 4) * 4], 55, 1);
  EXPECT_EQ(frame.rgba[(4 * kSize + 4) * 4 + 3], 0x80);
  // The same texture without decoding on the next draw.
  states.srgb = false;
  // The texture stays bound and only the sampler state changes, so decoding has to follow the
  // state at each draw and not stick to the texture.
  SetSampler(5, states);
  ExpectQuadMatchesReference(image, states, quad, "grey_linear");
  for (const D3DFORMAT format : {D3DFMT_L8, D3DFMT_DXT1, D3DFMT_X8R8G8B8}) {
    // MakeTexture refills the shared image on each pass, so the reference always belongs to the
    // texture now bound.
    auto texture = MakeTexture(format, 8, 1, NumberedBytes, &image);
    ASSERT_TRUE(texture);
    dev()->SetTexture(5, texture.get());
    states.srgb = true;
    states.mag = states.min = D3DTEXTUREFILTERTYPE::D3DTEXF_LINEAR;
    SetSampler(5, states);
    ExpectQuadMatchesReference(image, states, quad,
                               "format_" + std::to_string(static_cast<uint32_t>(format)));
  }
  dev()->SetTexture(5, nullptr);
}

TEST_F(GlSamplingTest, SrgbWriteEncodesHalfAs188) {
  UseStageFive();
  TextureImage image;
  // A float texture holds exactly 0.5, which 8 bits cannot: it would lie between 127 and 128.
  auto half = MakeTexture(
      D3DFMT_A32B32G32R32F, 4, 1,
      [](UINT, UINT, uint8_t* out, UINT bytes) {
        for (UINT i = 0; i < bytes / 4; ++i) {
          const float value = 0.5f;
          std::memcpy(out + 4 * i, &value, 4);
        }
      },
      &image);
  ASSERT_TRUE(half);
  dev()->SetTexture(5, half.get());
  SamplingQuad quad;
  quad.across = {1.0f, 0, 0, 0};
  quad.down = {0, 1.0f, 0, 0};
  SetSampler(5, SamplerStates{});
  dev()->SetRenderState(D3DRS_SRGBWRITEENABLE, 1);
  ExpectQuadMatchesReference(image, SamplerStates{}, quad, "on", true);
  const fixtures::FrameImage on = ReadBack("SrgbWriteEncodesHalfAs188_on_again");
  // The sRGB curve takes 0.5 to about 0.7354, and 0.7354 * 255 = 187.5, stored as 188. Without
  // encoding it would be 128, as alpha is.
  EXPECT_NEAR(on.rgba[(3 * kSize + 3) * 4], 188, 1);
  EXPECT_EQ(on.rgba[(3 * kSize + 3) * 4 + 3], 128);  // alpha is never encoded
  // Clears are not encoded: the cleared colour outside the quad was checked exactly above.
  dev()->SetRenderState(D3DRS_SRGBWRITEENABLE, 0);
  // The same scene with the state off again, to show that encoding ends with the state and does
  // not carry over to later draws.
  ExpectQuadMatchesReference(image, SamplerStates{}, quad, "off");
  dev()->SetTexture(5, nullptr);
}

TEST_F(GlSamplingTest, CubeFacePlusXAndVolumeSliceTwo) {
  UseStageFive();
  // A cube of 4 x 4 faces, each texel its own colour.
  Ref<IDirect3DCubeTexture9> cube;
  ASSERT_EQ(dev()->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL::D3DPOOL_MANAGED, cube.out(),
                                     nullptr),
            D3D_OK);
  // Faces run +X, -X, +Y, -Y, +Z, -Z. The face number shifts the byte pattern by 53, so sampling
  // the wrong face gives different colours.
  for (UINT face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked;
    const auto f = static_cast<D3DCUBEMAP_FACES>(face);
    ASSERT_EQ(cube->LockRect(f, 0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < 4; ++y) {
      NumberedBytes(face, y, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, 16);
    }
    cube->UnlockRect(f, 0);
  }
  TextureImage image;
  ASSERT_TRUE(reference::CopyTexture(*cube.get(), &image));
  dev()->SetTexture(5, cube.get());
  // Directions (1, y, z) with y and z from 0.8 to -0.8: the whole +X face.
  SamplingQuad quad;
  // X is the largest component at every pixel, as y and z stay within 0.8, so +X is always chosen.
  // On that face u is (1 - z) / 2, which runs from 0.1 to 0.9 and touches all four columns.
  quad.origin = {1.0f, 0.8f, 0.8f, 0};
  quad.across = {0, 0, -1.6f, 0};
  quad.down = {0, -1.6f, 0, 0};
  SamplerStates states;
  SetSampler(5, states);
  ExpectQuadMatchesReference(image, states, quad, "cube_plus_x");
  // And -Z: directions (x, y, -1).
  quad.origin = {0.8f, 0.8f, -1.0f, 0};
  // On -Z, u is (1 - x) / 2, so x has to fall from left to right for u to rise. The downward step
  // in y is kept from the +X case.
  quad.across = {-1.6f, 0, 0, 0};
  ExpectQuadMatchesReference(image, states, quad, "cube_minus_z");

  Ref<IDirect3DVolumeTexture9> volume;
  ASSERT_EQ(dev()->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL::D3DPOOL_MANAGED,
                                       volume.out(), nullptr),
            D3D_OK);
  D3DLOCKED_BOX box;
  ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), D3D_OK);
  for (UINT z = 0; z < 4; ++z) {
    for (UINT y = 0; y < 4; ++y) {
      // Rows are RowPitch apart and slices SlicePitch apart; both may exceed the 16 bytes that
      // four texels take.
      NumberedBytes(z, y, static_cast<uint8_t*>(box.pBits) + z * box.SlicePitch + y * box.RowPitch,
                    16);
    }
  }
  volume->UnlockBox(0);
  ASSERT_TRUE(reference::CopyTexture(*volume.get(), &image));
  dev()->SetTexture(5, volume.get());
  // Slice 2 spans w from 0.5 to 0.75, and 2.5 / 4 = 0.625 is its centre, so this case reads that
  // slice alone.
  quad.origin = {0, 0, 2.5f / 4, 0};
  quad.across = {1.0f, 0, 0, 0};
  quad.down = {0, 1.0f, 0, 0};
  ExpectQuadMatchesReference(image, states, quad, "volume_slice_2");
  // Between slices 1 and 2, linearly; W beyond the last slice clamps.
  states.mag = states.min = D3DTEXTUREFILTERTYPE::D3DTEXF_LINEAR;
  states.address_w = D3DTADDRESS_CLAMP;
  SetSampler(5, states);
  // 0.5 * 4 - 0.5 = 1.5, halfway between the centres of slices 1 and 2, so both weigh the same.
  quad.origin = {0, 0, 0.5f, 0};
  ExpectQuadMatchesReference(image, states, quad, "volume_between_1_and_2");
  // 1.4 lies past the volume, so clamping holds it at slice 3. Wrapping would read it as 0.4,
  // mostly slice 1, and fail.
  quad.origin = {0, 0, 1.4f, 0};
  ExpectQuadMatchesReference(image, states, quad, "volume_clamped");
  dev()->SetTexture(5, nullptr);
}

TEST_F(GlSamplingTest, MipLevelFollowsBiasAndMaxMipLevel) {
  UseStageFive();
  // 16 x 16 with five levels, each level its own solid colour.
  TextureImage image;
  auto texture = MakeTexture(
      D3DFMT_A8R8G8B8, 16, 5,
      [](UINT level, UINT, uint8_t* out, UINT bytes) {
        // Bytes are in blue, green, red, alpha order: level 2 is blue 80, green 140, red 110. As a
        // level is one solid colour, the pixel tells which level was read and the filter within a
        // level has no effect.
        for (UINT i = 0; i < bytes; i += 4) {
          out[i] = static_cast<uint8_t>(40 * level);
          out[i + 1] = static_cast<uint8_t>(200 - 30 * level);
          out[i + 2] = static_cast<uint8_t>(60 + 25 * level);
          out[i + 3] = 0xFF;
        }
      },
      &image);
  ASSERT_TRUE(texture);
  dev()->SetTexture(5, texture.get());
  // The whole texture over 4 x 4 pixels: 4 texels a pixel, level of detail 2.
  SamplingQuad quad;
  quad.size = 4;
  quad.across = {1.0f, 0, 0, 0};
  quad.down = {0, 1.0f, 0, 0};
  // From a level of detail of 2, point reads level 2, a bias of 1 level 3, and a bias of -2 level
  // 0. A maximum mip level of 3 names the finest level allowed, so level 3 is read. Linear with
  // 0.5 gives 2.5, the mean of levels 2 and 3 (blue 100). A bias of 5 gives 7, held at the last
  // level, 4.
  const struct {
    D3DTEXTUREFILTERTYPE mip;
    float bias;
    DWORD max_mip_level;
    const char* name;
  } cases[] = {
      {D3DTEXTUREFILTERTYPE::D3DTEXF_NONE, 0, 0, "none"},
      {D3DTEXTUREFILTERTYPE::D3DTEXF_NONE, 0, 1, "none_max_1"},
      {D3DTEXTUREFILTERTYPE::D3DTEXF_POINT, 0, 0, "point"},
      {D3DTEXTUREFILTERTYPE::D3DTEXF_POINT, 1.0f, 0, "point_bias_1"},
      {D3DTEXTUREFILTERTYPE::D3DTEXF_POINT, -2.0f, 0, "point_bias_minus_2"},
      {D3DTEXTUREFILTERTYPE::D3DTEXF_POINT, 0, 3, "point_max_3"},
      {D3DTEXTUREFILTERTYPE::D3DTEXF_LINEAR, 0.5f, 0, "linear_bias_half"},
      {D3DTEXTUREFILTERTYPE::D3DTEXF_LINEAR, 5.0f, 0, "linear_past_the_last"},
  };
  for (const auto& c : cases) {
    SamplerStates states;
    states.mip = c.mip;
    states.lod_bias = c.bias;
    states.max_mip_level = c.max_mip_level;
    SetSampler(5, states);
    ExpectQuadMatchesReference(image, states, quad, c.name);
  }
  dev()->SetTexture(5, nullptr);
}

// Runs small chains of texture stages and compares one pixel of each with the same arithmetic done
// in floats. The cases share the device, and stages set by one stay set for the next.
TEST_F(GlSamplingTest, StagesChainThroughCurrentAndTemp) {
  // Solid textures on stages 0-3, as floats for the expected values.
  const D3DCOLOR texels[4] = {0xFF808080, 0x80402010, 0xFF00FF00, 0xFFFF0000};
  std::vector<Ref<IDirect3DTexture9>> textures;
  for (int i = 0; i < 4; ++i) {
    TextureImage unused;
    textures.push_back(MakeTexture(
        D3DFMT_A8R8G8B8, 2, 1,
        [&](UINT, UINT, uint8_t* out, UINT bytes) {
          // Copying the D3DCOLOR as it lies in memory matches the A8R8G8B8 texel layout. The
          // textures are solid, so the coordinates a stage samples at do not matter.
          for (UINT b = 0; b < bytes; b += 4) std::memcpy(out + b, &texels[i], 4);
        },
        &unused));
    dev()->SetTexture(i, textures[i].get());
  }
  // Unpacks ARGB into red, green, blue, alpha, the channel order ReadBack returns, so an index
  // means the same on both sides.
  auto rgba = [](D3DCOLOR c) {
    return Float4{((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                  (c >> 24) / 255.0f};
  };
  const Float4 t0 = rgba(texels[0]), t1 = rgba(texels[1]), t2 = rgba(texels[2]),
               t3 = rgba(texels[3]);
  constexpr D3DCOLOR kDiffuse = 0xFF4080C0, kFactor = 0x40202020, kConstant = 0x80FF4000;
  const Float4 d = rgba(kDiffuse), f = rgba(kFactor);
  dev()->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
  // The constant belongs to a single stage, so only stage 2 can read it through D3DTA_CONSTANT.
  dev()->SetTextureStageState(2, D3DTSS_CONSTANT, kConstant);
  // Sets colour and alpha to the same operation and arguments, so one formula covers four
  // channels. The result argument is written on every call, which puts a stage back to CURRENT
  // after the case that sends it to TEMP.
  auto stage = [&](DWORD s, DWORD op, DWORD arg1, DWORD arg2, DWORD arg0 = D3DTA_CURRENT,
                   DWORD result = D3DTA_CURRENT) {
    dev()->SetTextureStageState(s, D3DTSS_COLOROP, op);
    dev()->SetTextureStageState(s, D3DTSS_COLORARG0, arg0);
    dev()->SetTextureStageState(s, D3DTSS_COLORARG1, arg1);
    dev()->SetTextureStageState(s, D3DTSS_COLORARG2, arg2);
    dev()->SetTextureStageState(s, D3DTSS_ALPHAOP, op);
    dev()->SetTextureStageState(s, D3DTSS_ALPHAARG0, arg0);
    dev()->SetTextureStageState(s, D3DTSS_ALPHAARG1, arg1);
    dev()->SetTextureStageState(s, D3DTSS_ALPHAARG2, arg2);
    dev()->SetTextureStageState(s, D3DTSS_RESULTARG, result);
  };
  // Evaluates a formula per channel and clamps only its final value. A formula whose intermediate
  // results leave 0..1 has to clamp them itself.
  auto each = [](auto fn) {
    Float4 out;
    for (int c = 0; c < 4; ++c) out[c] = std::clamp(fn(c), 0.0f, 1.0f);
    return out;
  };
  const struct {
    const char* name;
    std::function<void()> set;
    Float4 want;
  } cases[] = {
      {"modulate_then_add",
       [&] {
         // Red works out as 0x80 * 0x40 / 255 + 0x40 = 96.
         stage(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
         stage(1, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT);
         stage(2, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT);
       },
       each([&](int c) { return t0[c] * d[c] + t1[c]; })},
      // A disabled stage ends the chain even when later stages are set.
      {"disabled_stage_ends",
       [&] {
         stage(0, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
         stage(1, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT);
         // Texture 2 is pure green, so the pixel would turn green if the chain ran past the
         // disabled stage.
         stage(2, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT);
       },
       d},
      // Stage 0 writes temp and leaves current the diffuse colour; stage 2 adds temp back.
      {"temp_register",
       [&] {
         stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTA_TEMP);
         // CURRENT is still the diffuse colour here. If stage 0 had written CURRENT, this would
         // multiply by texture 0 instead.
         stage(1, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
         stage(2, D3DTOP_ADD, D3DTA_TEMP, D3DTA_CURRENT);
       },
       each([&](int c) { return t0[c] + t1[c] * d[c]; })},
      // Blend by the factor's alpha, then twice the factor's complement.
      {"blend_factor_alpha_then_modulate2x_complement",
       [&] {
         // Arg1 is weighted by the factor's alpha, 0x40 / 255 = 0.251, and arg2 by the rest. Red
         // blends to 80 of 255, and stage 1 then gives 80 * 0.8745 * 2 = 140.
         stage(0, D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE);
         stage(1, D3DTOP_MODULATE2X, D3DTA_CURRENT, D3DTA_TFACTOR | D3DTA_COMPLEMENT);
         stage(2, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT);
       },
       each([&](int c) { return (t0[c] * f[3] + d[c] * (1 - f[3])) * (1 - f[c]) * 2; })},
      // Lerp by texture 1's alpha replicated, multiply-add, then the stage's constant.
      {"lerp_multiplyadd_constant",
       [&] {
         // The last argument is arg0, the weight of the lerp. It is the alpha of the texture on
         // stage 0, which is 1, so the result is the factor itself. MULTIPLYADD also uses arg0, as
         // the term added to the product.
         stage(0, D3DTOP_LERP, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
         stage(1, D3DTOP_MULTIPLYADD, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTA_CURRENT);
         stage(2, D3DTOP_MODULATE, D3DTA_CONSTANT, D3DTA_CURRENT);
       },
       each([&](int c) {
         const float lerp = t0[3] * f[c] + (1 - t0[3]) * d[c];
         return (lerp + t1[c] * f[c]) * rgba(kConstant)[c];
       })},
      // Every stage's result is clamped to 0..1 before the next one reads it.
      {"addsigned_modulate4x_addsmooth",
       [&] {
         stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
         stage(1, D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_CURRENT);
         stage(2, D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_CURRENT);
         // Green goes 0x20 + 0x80 - 127.5 = 32.5, then times 4 to 130, and texture 3 adds nothing.
         // This is the first case to enable stage 3, and it stays enabled; a case placed later has
         // to disable a stage at or before it, as the next one does at stage 1.
         stage(3, D3DTOP_ADDSMOOTH, D3DTA_TEXTURE, D3DTA_CURRENT);
       },
       each([&](int c) {
         auto clamped = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
         const float s1 = clamped(t1[c] + t0[c] - 0.5f);
         const float s2 = clamped(t2[c] * s1 * 4);
         return t3[c] + s2 * (1 - t3[c]);
       })},
      // The dot product of the factor's complement and the diffuse colour goes to every
      // channel, alpha included.
      {"dotproduct3",
       [&] {
         stage(0, D3DTOP_DOTPRODUCT3, D3DTA_TFACTOR | D3DTA_COMPLEMENT, D3DTA_DIFFUSE);
         stage(1, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT);
       },
       each([&](int) {
         float dot = 0;
         // Arguments are shifted by -0.5 to be signed, and the sum is multiplied by 4. The diffuse
         // terms nearly cancel, leaving about 0.0088, so every channel should hold 2.
         for (int c = 0; c < 3; ++c) dot += (1 - f[c] - 0.5f) * (d[c] - 0.5f);
         return 4 * dot;
       })},
  };
  SamplingQuad quad;
  for (const auto& c : cases) {
    // Stage states are applied only now, in table order; the expected values were computed while
    // the table was built.
    c.set();
    dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
    DrawQuad(quad, kDiffuse);
    const fixtures::FrameImage frame = ReadBack(std::string("StagesChain_") + c.name);
    for (int ch = 0; ch < 4; ++ch) {
      // The quad is one flat colour, so a single pixel inside it, x = 7 and y = 5, stands for the
      // whole.
      EXPECT_NEAR(frame.rgba[(5 * kSize + 7) * 4 + ch], reference::StoreUnorm8(c.want[ch]), 1)
          << c.name << " channel " << ch;
    }
  }
  for (int i = 0; i < 4; ++i) dev()->SetTexture(i, nullptr);
}

TEST_F(GlSamplingTest, ColorWriteMasksKeepTheMaskedChannels) {
  // Arg2 of stage 0 defaults to CURRENT, the diffuse colour there, so the quad shows its vertex
  // colour with no texture bound.
  dev()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  dev()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  // Each channel differs from the cleared one, so every channel tells whether it was written or
  // kept.
  constexpr D3DCOLOR kDrawn = 0x80C0E0F0;
  const uint8_t cleared[4] = {0x20, 0x40, 0x80, 0xFF};
  const uint8_t drawn[4] = {0xC0, 0xE0, 0xF0, 0x80};
  // The masks of targets 1-3 leave target 0 alone.
  dev()->SetRenderState(D3DRS_COLORWRITEENABLE1, 0);
  dev()->SetRenderState(D3DRS_COLORWRITEENABLE2, 0);
  dev()->SetRenderState(D3DRS_COLORWRITEENABLE3, 0);
  SamplingQuad quad;
  for (DWORD mask = 0; mask < 16; ++mask) {
    // Set before the clear on purpose. An OpenGL clear obeys the colour mask while a Direct3D one
    // does not, so the backend has to lift the mask for the clear; otherwise masked channels would
    // keep the previous pass's values.
    dev()->SetRenderState(D3DRS_COLORWRITEENABLE, mask);
    dev()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);  // clears ignore the mask
    DrawQuad(quad, kDrawn);
    const fixtures::FrameImage frame =
        ReadBack("ColorWriteMasksKeepTheMaskedChannels_" + std::to_string(mask));
    // Bits 0-3 are red, green, blue, alpha.
    for (int c = 0; c < 4; ++c) {
      // For mask 5, red and blue are drawn and the others kept: 0xC0, 0x40, 0xF0, 0xFF.
      EXPECT_EQ(frame.rgba[(8 * kSize + 8) * 4 + c], (mask >> c) & 1 ? drawn[c] : cleared[c])
          << "mask " << mask << " channel " << c;
      EXPECT_EQ(frame.rgba[(20 * kSize + 20) * 4 + c], cleared[c]) << "outside, mask " << mask;
    }
  }
}

// Asks the caps query and the reference sampler about the same formats and requires the same
// answer, so a format that is wrongly offered fails just as one wrongly refused.
TEST_F(GlSamplingTest, SrgbReadCapsAreTheFormatsSamplersDecode) {
  std::string why;
  // This test queries an interface of its own and releases it at the end; it draws nothing with
  // the fixture's device.
  IDirect3D9* d3d = testing::MakeDirect3D(plat::DriverKind::kReal, &why);
  ASSERT_TRUE(d3d) << why;
  for (const D3DFORMAT format :
       {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8B8G8R8, D3DFMT_R8G8B8, D3DFMT_L8, D3DFMT_A8,
        D3DFMT_A8L8, D3DFMT_R5G6B5, D3DFMT_A4R4G4B4, D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5,
        D3DFMT_A16B16G16R16F, D3DFMT_R32F}) {
    const HRESULT result =
        d3d->CheckDeviceFormat(0, D3DDEVTYPE::D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                               D3DUSAGE_QUERY_SRGBREAD, D3DRESOURCETYPE::D3DRTYPE_TEXTURE, format);
    EXPECT_EQ(result == D3D_OK, reference::FormatReadsSrgb(format))
        << static_cast<uint32_t>(format);
  }
  d3d->Release();
}

}  // namespace
}  // namespace gfx9
