// Hand-worked values that pin the reference sampler itself.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx9/direct3d.h"
#include "tests/platform/gfx9/shader/reference_sampler.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9::reference {
namespace {

using enum D3DFORMAT;
using Filter = D3DTEXTUREFILTERTYPE;

// Compares channel by channel in red, green, blue, alpha order. A tolerance of 0 asks for equal
// values, because EXPECT_NEAR passes when the difference is not above the tolerance. It uses
// EXPECT rather than ASSERT, so a table-driven test goes on to its remaining cases, and the text
// in at tells which case missed.
void ExpectTexel(const Float4& got, const Float4& want, float tolerance, const std::string& at) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << at << " channel " << i;
}

// Turns an 8-bit code into the 0 to 1 value it stands for, so 0x80 gives 128 / 255, about 0.502,
// and not exactly 0.5. Checks with tolerance 0 rely on the sampler reaching the very same float.
float U8(int value) { return static_cast<float>(value) / 255.0f; }

// One row of L8 texels, each its own level.
TextureImage L8Row(std::vector<uint8_t> texels) {
  // The width is read in its own statement before the move. Inside the call, the order in which
  // arguments are evaluated is not fixed, and a moved-from vector could already report size 0.
  const auto width = static_cast<uint32_t>(texels.size());
  return MakeTexture2D(D3DFMT_L8, width, 1, {std::move(texels)});
}

// At a texel centre the linear filter gives its whole weight to that one texel, so both filters
// must return the stored value. The coordinates are multiples of 1/8 and exact in binary, which is
// why plain float equality can be used.
TEST(ReferenceSampler, PointSamplesAtTexelCentresOfA4x4TextureAreExact) {
  std::vector<uint8_t> bytes;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Green and alpha depend on x, blue and red on y, so a swapped axis, a shifted texel or a
      // swapped channel changes the result. Texel (2, 1) is stored as 190, 80, 60, 253 and must
      // read back as red 60, green 80, blue 190, alpha 253.
      bytes.insert(bytes.end(), {static_cast<uint8_t>(200 - 10 * y), static_cast<uint8_t>(x * 40),
                                 static_cast<uint8_t>(y * 60), static_cast<uint8_t>(255 - x)});
    }
  }
  const TextureImage image = MakeTexture2D(D3DFMT_A8R8G8B8, 4, 4, {bytes});
  for (const Filter filter : {Filter::D3DTEXF_POINT, Filter::D3DTEXF_LINEAR}) {
    SamplerStates states;
    states.mag = states.min = filter;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        const Float4 got = Sample(image, states, {(x + 0.5f) / 4, (y + 0.5f) / 4, 0, 0}, 0.0f);
        // Bytes are blue, green, red, alpha.
        EXPECT_EQ(got, (Float4{U8(y * 60), U8(x * 40), U8(200 - 10 * y), U8(255 - x)}))
            << x << "," << y << " filter " << static_cast<int>(filter);
      }
    }
  }
}

TEST(ReferenceSampler, SrgbReadDecodesColourButNeverAlpha) {
  SamplerStates states;
  states.srgb = true;
  const Float4 centre{0.5f, 0.5f, 0, 0};
  const TextureImage argb = MakeTexture2D(D3DFMT_A8R8G8B8, 1, 1, {{0x80, 0x80, 0x80, 0x80}});
  ExpectTexel(Sample(argb, states, centre, 0), {0.2159f, 0.2159f, 0.2159f, U8(0x80)}, 0.002f,
              "A8R8G8B8 0x80");
  ExpectTexel(Sample(L8Row({0x80}), states, centre, 0), {0.2159f, 0.2159f, 0.2159f, 1}, 0.002f,
              "L8 0x80");
  // The tolerance is 0 here because no curve may touch the value: alpha comes back as 128 / 255
  // even with srgb on.
  const TextureImage alpha = MakeTexture2D(D3DFMT_A8, 1, 1, {{0x80}});
  ExpectTexel(Sample(alpha, states, centre, 0), {0, 0, 0, U8(0x80)}, 0, "A8 0x80");
  // The end points and the linear segment of the curve.
  EXPECT_FLOAT_EQ(SrgbToLinear(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(SrgbToLinear(1.0f), 1.0f);
  // 0.04 lies just below the point where the sRGB curve changes from a straight line to a power,
  // so plain division by 12.92 applies.
  EXPECT_FLOAT_EQ(SrgbToLinear(0.04f), 0.04f / 12.92f);
  states.srgb = false;
  ExpectTexel(Sample(argb, states, centre, 0), {U8(0x80), U8(0x80), U8(0x80), U8(0x80)}, 0,
              "sRGB off");
  // The write side: 0.5 is stored as 188.
  EXPECT_EQ(StoreUnorm8(LinearToSrgb(0.5f)), 188);
  // Values outside 0 to 1 are clamped before they become a byte; without that, -0.5 and 2.0 would
  // not fit in one.
  EXPECT_EQ(StoreUnorm8(-0.5f), 0);
  EXPECT_EQ(StoreUnorm8(2.0f), 255);
  // 0.5 * 255 is 127.5, which must round to 128; cutting off the fraction would give 127.
  EXPECT_EQ(StoreUnorm8(0.5f), 128);
}

std::vector<uint8_t> SamplerBytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// Copies the values' memory as it stands, so T must be trivially copyable and the bytes follow the
// machine's order. On a little-endian machine 0x7C00 becomes 0x00, 0x7C, the layout the 16-bit
// formats are stored in.
template <class T>
std::vector<uint8_t> SamplerBytesOf(std::initializer_list<T> values) {
  std::vector<uint8_t> out(values.size() * sizeof(T));
  std::memcpy(out.data(), values.begin(), out.size());
  return out;
}

// The 2-bit colour codes are packed lowest bits first: 0xE4 is 11 10 01 00 in binary, which gives
// texels 0 to 3 the codes 0, 1, 2, 3. The 3-bit alpha codes of DXT5 work alike: 0x88, 0x0E form
// 0x0E88, whose lowest four groups of three bits are 0, 1, 2 and 7.
TEST(ReferenceSampler, EachFormatReadsItsChannels) {
  // DXT1 block: colour 0 red (0xF800), colour 1 blue (0x001F), texels 0-3 of row 0 use codes
  // 0, 1, 2, 3; with colour 0 above colour 1 all four are colours.
  const std::vector<uint8_t> dxt1 = SamplerBytes({0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0});
  // The same colours swapped (colour 0 below colour 1): code 2 is the mean, code 3 transparent.
  const std::vector<uint8_t> dxt1_three = SamplerBytes({0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0});
  // DXT5 alpha 0 = 1.0, alpha 1 = 0.0 (eight values), texels 0-3 with codes 0, 1, 2, 7.
  std::vector<uint8_t> dxt5 = SamplerBytes({0xFF, 0x00, 0x88, 0x0E, 0, 0, 0, 0});
  // A DXT5 block is 16 bytes, with the 8 alpha bytes before the 8 colour bytes, so the colour
  // block has to be appended. The same holds for DXT3 below.
  dxt5.insert(dxt5.end(), dxt1.begin(), dxt1.end());
  // DXT3 explicit alpha of texels 0-3: 0x1, 0xF, 0x0, 0x8.
  std::vector<uint8_t> dxt3 = SamplerBytes({0xF1, 0x80, 0, 0, 0, 0, 0, 0});
  dxt3.insert(dxt3.end(), dxt1.begin(), dxt1.end());
  // The expected values also pin what a format without some channel returns. L8 repeats its value
  // in all three colours with alpha 1, A8 has black colour, and G16R16 and the one- and
  // two-channel float formats fill the rest with 1. For packed formats the fields are split by
  // hand: 0x5A0F in A4R4G4B4 is alpha 5, red 10, green 0, blue 15, each over 15.
  const struct {
    D3DFORMAT format;
    std::vector<uint8_t> bytes;  // one texel, or one 4x4 block
    uint32_t x;                  // texel of row 0 read
    Float4 want;
  } cases[] = {
      {D3DFMT_L8, SamplerBytes({0x40}), 0, {U8(0x40), U8(0x40), U8(0x40), 1}},
      {D3DFMT_A8, SamplerBytes({0x40}), 0, {0, 0, 0, U8(0x40)}},
      {D3DFMT_A8L8, SamplerBytes({0x40, 0xC0}), 0, {U8(0x40), U8(0x40), U8(0x40), U8(0xC0)}},
      {D3DFMT_A8R8G8B8,
       SamplerBytes({0x10, 0x20, 0x30, 0x40}),
       0,
       {U8(0x30), U8(0x20), U8(0x10), U8(0x40)}},
      {D3DFMT_X8R8G8B8,
       SamplerBytes({0x10, 0x20, 0x30, 0x40}),
       0,
       {U8(0x30), U8(0x20), U8(0x10), 1}},
      {D3DFMT_A8B8G8R8,
       SamplerBytes({0x10, 0x20, 0x30, 0x40}),
       0,
       {U8(0x10), U8(0x20), U8(0x30), U8(0x40)}},
      {D3DFMT_R5G6B5, SamplerBytesOf<uint16_t>({0x07E0 | 0x10}), 0, {0, 1, 16 / 31.0f, 1}},
      {D3DFMT_A1R5G5B5, SamplerBytesOf<uint16_t>({0x7C00}), 0, {1, 0, 0, 0}},
      {D3DFMT_A4R4G4B4, SamplerBytesOf<uint16_t>({0x5A0F}), 0, {10 / 15.0f, 0, 1, 5 / 15.0f}},
      {D3DFMT_A2B10G10R10,
       SamplerBytesOf<uint32_t>({1023u | 512u << 20 | 2u << 30}),
       0,
       {1, 0, 512 / 1023.0f, 2 / 3.0f}},
      {D3DFMT_G16R16, SamplerBytesOf<uint16_t>({0xFFFF, 0x0000}), 0, {1, 0, 1, 1}},
      {D3DFMT_R16F, SamplerBytesOf<uint16_t>({0xC100}), 0, {-2.5f, 1, 1, 1}},
      {D3DFMT_A16B16G16R16F,
       SamplerBytesOf<uint16_t>({0x3400, 0x3800, 0x3C00, 0x4000}),
       0,
       {0.25f, 0.5f, 1, 2}},
      {D3DFMT_R32F, SamplerBytesOf<float>({-7.5f}), 0, {-7.5f, 1, 1, 1}},
      {D3DFMT_G32R32F, SamplerBytesOf<float>({0.25f, 3.0f}), 0, {0.25f, 3, 1, 1}},
      {D3DFMT_A32B32G32R32F,
       SamplerBytesOf<float>({1.5f, -0.25f, 0.5f, 4.0f}),
       0,
       {1.5f, -0.25f, 0.5f, 4}},
      {D3DFMT_DXT1, dxt1, 0, {1, 0, 0, 1}},
      {D3DFMT_DXT1, dxt1, 1, {0, 0, 1, 1}},
      {D3DFMT_DXT1, dxt1, 2, {2 / 3.0f, 0, 1 / 3.0f, 1}},
      {D3DFMT_DXT1, dxt1, 3, {1 / 3.0f, 0, 2 / 3.0f, 1}},
      {D3DFMT_DXT1, dxt1_three, 2, {0.5f, 0, 0.5f, 1}},
      {D3DFMT_DXT1, dxt1_three, 3, {0, 0, 0, 0}},
      {D3DFMT_DXT3, dxt3, 0, {1, 0, 0, 1 / 15.0f}},
      {D3DFMT_DXT3, dxt3, 1, {0, 0, 1, 1}},
      {D3DFMT_DXT3, dxt3, 3, {1 / 3.0f, 0, 2 / 3.0f, 8 / 15.0f}},
      {D3DFMT_DXT5, dxt5, 0, {1, 0, 0, 1}},
      {D3DFMT_DXT5, dxt5, 1, {0, 0, 1, 0}},
      {D3DFMT_DXT5, dxt5, 2, {2 / 3.0f, 0, 1 / 3.0f, 6 / 7.0f}},
      {D3DFMT_DXT5, dxt5, 3, {1 / 3.0f, 0, 2 / 3.0f, 1 / 7.0f}},
  };
  for (const auto& c : cases) {
    // Size alone can't tell a block from a texel, since one A16B16G16R16F texel also takes 8
    // bytes. The DXT formats are four-character codes, whose numbers lie far above those of the
    // plain formats in this table.
    const bool block = c.bytes.size() >= 8 && c.format >= D3DFMT_DXT1;
    const uint32_t size = block ? 4 : 1;
    const TextureImage image = MakeTexture2D(c.format, size, size, {c.bytes});
    // Fetches by texel index, so neither filtering nor addressing affects the result. The small
    // tolerance allows for rounding in fractions such as 2 / 3 or 6 / 7, which the decoder may
    // compute in another order.
    ExpectTexel(FetchTexel(image, 0, 0, c.x, 0, 0, false), c.want, 1e-6f,
                "format " + std::to_string(static_cast<uint32_t>(c.format)) + " texel " +
                    std::to_string(c.x));
  }
}

// The texel index is the floor of u * 4. For u = -0.3 that is floor(-1.2) = -2; rounding toward
// zero would give -1, and wrap would then pick texel 3 instead of 2. Mirror repeats every 8
// texels: 5 reflects to 2, and 10 is 2 in the next period. Mirror-once reflects about zero only,
// so -2 becomes 1 while 5 and 10 stay at the last texel.
TEST(ReferenceSampler, AddressModesPickTheTexelOutsideTheTexture) {
  // Texels 0..3 of one row read 0, 1/3, 2/3 and 1; the border is opaque red.
  const TextureImage row = L8Row({0, 85, 170, 255});
  const Float4 border{1, 0, 0, 1};
  const struct {
    DWORD mode;
    float u;
    int texel;  // -1: the border colour
  } cases[] = {
      // u = 1.25 is texel 5.
      {D3DTADDRESS_WRAP, 1.25f, 1},
      {D3DTADDRESS_MIRROR, 1.25f, 2},
      {D3DTADDRESS_CLAMP, 1.25f, 3},
      {D3DTADDRESS_BORDER, 1.25f, -1},
      {D3DTADDRESS_MIRRORONCE, 1.25f, 3},
      // u = -0.3 is texel -2.
      {D3DTADDRESS_WRAP, -0.3f, 2},
      {D3DTADDRESS_MIRROR, -0.3f, 1},
      {D3DTADDRESS_CLAMP, -0.3f, 0},
      {D3DTADDRESS_BORDER, -0.3f, -1},
      {D3DTADDRESS_MIRRORONCE, -0.3f, 1},
      // u = 2.6 is texel 10: two periods on, or the mirror's second copy.
      {D3DTADDRESS_WRAP, 2.6f, 2},
      {D3DTADDRESS_MIRROR, 2.6f, 2},
      {D3DTADDRESS_MIRRORONCE, 2.6f, 3},
      // Inside the texture every mode reads the texel itself.
      {D3DTADDRESS_BORDER, 0.6f, 2},
  };
  for (const auto& c : cases) {
    SamplerStates states;
    states.address_u = c.mode;
    // The colour is packed as alpha, red, green, blue from the top byte down, so this is the
    // opaque red held in border.
    states.border = 0xFFFF0000;
    const Float4 want =
        c.texel < 0 ? border : Float4{U8(85 * c.texel), U8(85 * c.texel), U8(85 * c.texel), 1};
    // The texture is one row high and v = 0.5 falls inside it, so only the mode for u matters.
    ExpectTexel(Sample(row, states, {c.u, 0.5f, 0, 0}, 0), want, 0,
                "mode " + std::to_string(c.mode) + " u " + std::to_string(c.u));
  }
}

// A sample lies at u * width - 0.5 in units of texel centres; the floor names the left texel and
// the fraction is the weight of the right one. For width 2, u = 0.375 gives 0.25, so the result is
// 0.75 * 0 + 0.25 * 1.
TEST(ReferenceSampler, LinearFilteringWeighsTheFourNearestTexels) {
  // Two texels 0 and 1: at u = 0.375 the point lies a quarter of the way from texel 0's
  // centre to texel 1's.
  const TextureImage pair = L8Row({0, 255});
  SamplerStates states;
  states.mag = states.min = Filter::D3DTEXF_LINEAR;
  EXPECT_FLOAT_EQ(Sample(pair, states, {0.375f, 0.5f, 0, 0}, 0)[0], 0.25f);
  EXPECT_FLOAT_EQ(Sample(pair, states, {0.5f, 0.5f, 0, 0}, 0)[0], 0.5f);
  // Left of texel 0's centre the neighbour is texel -1: texel 1 under wrap, texel 0 clamped.
  EXPECT_FLOAT_EQ(Sample(pair, states, {0.125f, 0.5f, 0, 0}, 0)[0], 0.25f);
  states.address_u = D3DTADDRESS_CLAMP;
  // u = 0.125 lies at -0.25, so texel -1 weighs 0.25 and texel 0 weighs 0.75. Clamping turns both
  // into texel 0, which is black.
  EXPECT_FLOAT_EQ(Sample(pair, states, {0.125f, 0.5f, 0, 0}, 0)[0], 0.0f);
  // Between four texels: 0, 1 above, 1, 1 below, at a quarter across and half down.
  const TextureImage square = MakeTexture2D(D3DFMT_L8, 2, 2, {{0, 255, 255, 255}});
  states.address_u = states.address_v = D3DTADDRESS_CLAMP;
  // The upper row blends to 0.25 and the lower row to 1, and v = 0.5 weighs the rows equally,
  // giving 0.625.
  EXPECT_FLOAT_EQ(Sample(square, states, {0.375f, 0.5f, 0, 0}, 0)[0], 0.5f * 0.25f + 0.5f * 1.0f);
  // Border texels take part in the filter.
  states.address_u = D3DTADDRESS_BORDER;
  states.border = 0x00000000;
  // The two edges together tell border from the other modes. At u = 0 wrap would give 0.5, and at
  // u = 1 clamp would give 1, whereas black border texels give 0 and 0.5.
  EXPECT_FLOAT_EQ(Sample(pair, states, {0.0f, 0.5f, 0, 0}, 0)[0], 0.0f);
  EXPECT_FLOAT_EQ(Sample(pair, states, {1.0f, 0.5f, 0, 0}, 0)[0], 0.5f);
}

// An 8 x 8 L8 texture of four levels, each level one value: 10, 20, 30, 40.
TextureImage FourLevels() {
  std::vector<std::vector<uint8_t>> levels;
  for (uint32_t level = 0; level < 4; ++level) {
    // The sides are 8, 4, 2 and 1, a full chain down to a single texel.
    const uint32_t size = 8u >> level;
    levels.emplace_back(size * size, static_cast<uint8_t>(10 * (level + 1)));
  }
  return MakeTexture2D(D3DFMT_L8, 8, 8, std::move(levels));
}

// The level comes from lod plus bias, kept between max_mip_level and the last level. Point
// mipmapping rounds to the nearest level, so 1.6 picks level 2, not 1. Linear mipmapping blends
// two levels: 1.25 gives 0.75 * 20 + 0.25 * 30 = 22.5. At 3.5 there is no level 4, so level 3 is
// used alone.
TEST(ReferenceSampler, MipLevelFollowsLodBiasAndMaxMipLevel) {
  const TextureImage image = FourLevels();
  const struct {
    Filter mip;
    float lod, bias;
    DWORD max_mip_level;
    float want;  // in 1/255
  } cases[] = {
      {Filter::D3DTEXF_NONE, 2.0f, 0, 0, 10},      // no mipmapping: level 0
      {Filter::D3DTEXF_NONE, 0.0f, 0, 1, 20},      // ... or the largest level allowed
      {Filter::D3DTEXF_POINT, -1.0f, 0, 0, 10},    // magnified
      {Filter::D3DTEXF_POINT, 0.4f, 0, 0, 10},     // nearest level 0
      {Filter::D3DTEXF_POINT, 1.4f, 0, 0, 20},     // nearest level 1
      {Filter::D3DTEXF_POINT, 1.6f, 0, 0, 30},     // nearest level 2
      {Filter::D3DTEXF_POINT, 9.0f, 0, 0, 40},     // beyond the last level
      {Filter::D3DTEXF_POINT, 0.0f, 2.0f, 0, 30},  // the sampler's bias
      {Filter::D3DTEXF_POINT, 1.0f, -1.0f, 0, 10},
      {Filter::D3DTEXF_POINT, 0.0f, 0, 2, 30},  // clamped from below by MAXMIPLEVEL
      {Filter::D3DTEXF_POINT, 3.0f, 0, 2, 40},
      {Filter::D3DTEXF_LINEAR, 1.25f, 0, 0, 22.5f},
      {Filter::D3DTEXF_LINEAR, 0.5f, 0, 0, 15},
      {Filter::D3DTEXF_LINEAR, 3.5f, 0, 0, 40},
  };
  for (const auto& c : cases) {
    SamplerStates states;
    states.mip = c.mip;
    states.lod_bias = c.bias;
    states.max_mip_level = c.max_mip_level;
    // Each level holds one value throughout, so the coordinates can't influence the result, only
    // the choice of level can.
    EXPECT_NEAR(Sample(image, states, {0.3f, 0.6f, 0, 0}, c.lod)[0], c.want / 255.0f, 1e-6f)
        << "mip " << static_cast<int>(c.mip) << " lod " << c.lod << " bias " << c.bias
        << " max level " << c.max_mip_level;
  }
}

// The same point gives 0.25 with the linear filter and 0 with the point filter, since 0.375 * 2
// falls in texel 0. The result thus shows which filter ran. An lod of exactly 0 still counts as
// magnification.
TEST(ReferenceSampler, MagnificationAndMinificationFiltersSwitchAtLodZero) {
  const TextureImage pair = L8Row({0, 255});
  SamplerStates states;
  states.mag = Filter::D3DTEXF_LINEAR;
  states.min = Filter::D3DTEXF_POINT;
  EXPECT_FLOAT_EQ(Sample(pair, states, {0.375f, 0.5f, 0, 0}, 0.0f)[0], 0.25f);
  EXPECT_FLOAT_EQ(Sample(pair, states, {0.375f, 0.5f, 0, 0}, 0.5f)[0], 0.0f);
}

TEST(ReferenceSampler, LodIsLog2OfTheLongerFootprint) {
  // Only the size matters here, so the texels stay zero. Width and height differ so that scaling a
  // derivative by the wrong one shows.
  const TextureImage image = MakeTexture2D(D3DFMT_L8, 64, 32, {std::vector<uint8_t>(64 * 32)});
  // 2 texels a pixel across, 1/2 down: the longer one decides.
  EXPECT_FLOAT_EQ(
      LodFromDerivatives(image, {0.5f, 0.5f, 0, 0}, {2 / 64.0f, 0, 0, 0}, {0, 0.5f / 32, 0, 0}),
      1.0f);
  // Footprints of 3 and 4 texels give log2(4) = 2; combining them into one length of 5 would give
  // about 2.32.
  EXPECT_FLOAT_EQ(
      LodFromDerivatives(image, {0.5f, 0.5f, 0, 0}, {3 / 64.0f, 0, 0, 0}, {0, 4 / 32.0f, 0, 0}),
      2.0f);
  // A quarter of a texel per pixel gives -2: the lod stays negative under magnification and is not
  // cut off at 0.
  EXPECT_FLOAT_EQ(
      LodFromDerivatives(image, {0.5f, 0.5f, 0, 0}, {0.25f / 64, 0, 0, 0}, {0, 0.25f / 32, 0, 0}),
      -2.0f);
}

// A cube of 4 x 4 L8 faces; texel (x, y) of face f reads 40 f + 4 y + x.
TextureImage NumberedCube() {
  TextureImage cube;
  cube.kind = TextureKind::kCube;
  cube.format = D3DFMT_L8;
  for (int face = 0; face < 6; ++face) {
    std::vector<uint8_t> bytes;
    // Here i stands for 4 y + x. Faces are 40 apart and hold 16 values each, so no value occurs on
    // two faces, and the largest, 40 * 5 + 15 = 215, still fits in a byte.
    for (int i = 0; i < 16; ++i) bytes.push_back(static_cast<uint8_t>(40 * face + i));
    cube.faces.push_back(MakeTexture2D(D3DFMT_L8, 4, 4, {bytes}).faces[0]);
  }
  return cube;
}

// Faces are numbered +X, -X, +Y, -Y, +Z, -Z. The other two components are divided by the size of
// the major one, so directions need not have unit length. In the first case s = 0.7 and t = 0.4 on
// a face of 4 texels pick x = 2 and y = 1, which reads 4 * 1 + 2 = 6.
TEST(ReferenceSampler, CubeDirectionPicksTheMajorAxisFaceAndItsTexel) {
  const TextureImage cube = NumberedCube();
  const struct {
    Float4 direction;
    int face, x, y;
  } cases[] = {
      // +X: s = (-z / x + 1) / 2 = 0.7, t = (-y / x + 1) / 2 = 0.4.
      {{1.0f, 0.2f, -0.4f, 0}, 0, 2, 1},
      // -X: s = (z / |x| + 1) / 2 = 0.3, t = 0.4.
      {{-2.0f, 0.4f, -0.8f, 0}, 1, 1, 1},
      // +Y: s = (x / y + 1) / 2 = 0.9, t = (z / y + 1) / 2 = 0.2.
      {{0.8f, 1.0f, -0.6f, 0}, 2, 3, 0},
      // -Y: s = 0.55, t = (-z / |y| + 1) / 2 = 0.35.
      {{0.1f, -1.0f, 0.3f, 0}, 3, 2, 1},
      // +Z: s = (x / z + 1) / 2 = 0.25, t = (-y / z + 1) / 2 = 0.375.
      {{-0.5f, 0.25f, 1.0f, 0}, 4, 1, 1},
      // -Z: s = (-x / |z| + 1) / 2 = 0.25, t = (-y / |z| + 1) / 2 = 0.875.
      {{0.5f, -0.75f, -1.0f, 0}, 5, 1, 3},
  };
  for (const auto& c : cases) {
    const Float4 got = Sample(cube, SamplerStates{}, c.direction, 0);
    EXPECT_FLOAT_EQ(got[0], U8(40 * c.face + 4 * c.y + c.x)) << "face " << c.face;
  }
  // Linear filtering on a face stops at its edge instead of wrapping round to the far side.
  SamplerStates linear;
  linear.mag = Filter::D3DTEXF_LINEAR;
  // s and t are both 0.005, which lies at -0.48 between texel centres, so the filter reaches for
  // texel -1 on both axes. Wrapping would mix in the 3, 12 and 15 of the far edges; the expected 0
  // needs texel 0 alone.
  EXPECT_FLOAT_EQ(Sample(cube, linear, {1.0f, 0.99f, 0.99f, 0}, 0)[0], U8(0));
}

TEST(ReferenceSampler, VolumeCoordinateWPicksTheSlice) {
  TextureImage volume;
  volume.kind = TextureKind::kVolume;
  volume.format = D3DFMT_L8;
  // The volume has 2 x 2 x 4 one-byte texels, so a row takes 2 bytes and a slice 4. The loop below
  // appends one slice at a time, and slice z reads 60 z.
  TextureLevel level{2, 2, 4, 2, 4, {}};
  for (int z = 0; z < 4; ++z)
    level.bytes.insert(level.bytes.end(), 4, static_cast<uint8_t>(60 * z));
  // Stored as a single face with a single level, and only after the bytes are filled in, because
  // the list takes a copy of level.
  volume.faces = {{level}};
  SamplerStates states;
  EXPECT_FLOAT_EQ(Sample(volume, states, {0.25f, 0.75f, 2.5f / 4, 0}, 0)[0], U8(120));
  EXPECT_FLOAT_EQ(Sample(volume, states, {0.25f, 0.75f, 1.25f, 0}, 0)[0], U8(60));  // wrapped
  states.mag = Filter::D3DTEXF_LINEAR;
  // u and v lie on texel centres, so only w blends: 0.5 * 4 - 0.5 = 1.5 is halfway between slices
  // 1 and 2, the mean of 60 and 120.
  EXPECT_FLOAT_EQ(Sample(volume, states, {0.25f, 0.75f, 0.5f, 0}, 0)[0], U8(90));
  states.address_w = D3DTADDRESS_BORDER;
  states.border = 0xFFFFFFFF;
  // w = 1 lies at 3.5, halfway between the last slice and the white border beyond it.
  EXPECT_FLOAT_EQ(Sample(volume, states, {0.25f, 0.25f, 1.0f, 0}, 0)[0], (U8(180) + 1.0f) / 2);
}

TEST(ReferenceSampler, CopiesTexturesAndStatesFromADevice) {
  testing::DeviceHolder device(CreateRecordingDirect3D(), 16, 16);
  ASSERT_EQ(device.result(), D3D_OK);
  testing::Ref<IDirect3DTexture9> texture;
  ASSERT_EQ(device->CreateTexture(4, 2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL::D3DPOOL_MANAGED,
                                  texture.out(), nullptr),
            D3D_OK);
  for (UINT level = 0; level < 2; ++level) {
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
    const uint32_t width = 4 >> level, height = 2 >> level;
    for (uint32_t y = 0; y < height; ++y) {
      // Pitch counts bytes and may exceed the width of a row, so the row offset is added to a byte
      // pointer before the cast to 32-bit texels.
      auto* row =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
      // Each texel names its own place: level in red, y in green, x in blue. Texel (3, 1) of level
      // 0 is 0xFF000103, which the checks below expect as red 0, green 1, blue 3.
      for (uint32_t x = 0; x < width; ++x) row[x] = 0xFF000000u | level << 16 | y << 8 | x;
    }
    texture->UnlockRect(level);
  }
  testing::Ref<IDirect3DCubeTexture9> cube;
  ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, D3DFMT_DXT1, D3DPOOL::D3DPOOL_MANAGED, cube.out(),
                                      nullptr),
            D3D_OK);
  testing::Ref<IDirect3DVolumeTexture9> volume;
  ASSERT_EQ(device->CreateVolumeTexture(2, 2, 3, 1, 0, D3DFMT_A8, D3DPOOL::D3DPOOL_MANAGED,
                                        volume.out(), nullptr),
            D3D_OK);
  D3DLOCKED_BOX box;
  ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), D3D_OK);
  // Marks texel (1, 1) of slice 2. A8 takes one byte per texel, so x is added as it is.
  static_cast<uint8_t*>(box.pBits)[2 * box.SlicePitch + box.RowPitch + 1] = 0x77;
  volume->UnlockBox(0);

  // One image takes all three copies in turn, so each copy must replace what the last one left. A
  // face kept from the 2D texture would make the cube count 7 instead of 6.
  TextureImage image;
  ASSERT_TRUE(CopyTexture(*texture.get(), &image));
  EXPECT_EQ(image.kind, TextureKind::k2D);
  ASSERT_EQ(image.LevelCount(), 2u);
  ExpectTexel(FetchTexel(image, 0, 0, 3, 1, 0, false), {0, U8(1), U8(3), 1}, 0, "level 0");
  ExpectTexel(FetchTexel(image, 0, 1, 1, 0, 0, false), {U8(1), 0, U8(1), 1}, 0, "level 1");
  ASSERT_TRUE(CopyTexture(*cube.get(), &image));
  EXPECT_EQ(image.kind, TextureKind::kCube);
  EXPECT_EQ(image.faces.size(), 6u);
  ASSERT_TRUE(CopyTexture(*volume.get(), &image));
  EXPECT_EQ(image.kind, TextureKind::kVolume);
  ExpectTexel(FetchTexel(image, 0, 0, 1, 1, 2, false), {0, 0, 0, U8(0x77)}, 0, "volume");

  using enum D3DSAMPLERSTATETYPE;
  // A sampler other than 0 shows that the index is honoured. ADDRESSV and MAGFILTER are left unset
  // on purpose of the checks below, which expect the device defaults, wrap and point, for them.
  device->SetSamplerState(5, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
  device->SetSamplerState(5, D3DSAMP_ADDRESSW, D3DTADDRESS_MIRROR);
  device->SetSamplerState(5, D3DSAMP_BORDERCOLOR, 0x12345678);
  device->SetSamplerState(5, D3DSAMP_MINFILTER, 2);
  device->SetSamplerState(5, D3DSAMP_MIPFILTER, 1);
  // The device takes this float state as the raw bits of a DWORD. Converting the number itself
  // would lose the fraction and the sign.
  device->SetSamplerState(5, D3DSAMP_MIPMAPLODBIAS, std::bit_cast<DWORD>(-0.5f));
  device->SetSamplerState(5, D3DSAMP_MAXMIPLEVEL, 3);
  device->SetSamplerState(5, D3DSAMP_SRGBTEXTURE, 1);
  const SamplerStates states = SamplerStatesOf(*device.get(), 5);
  EXPECT_EQ(states.address_u, D3DTADDRESS_BORDER);
  EXPECT_EQ(states.address_v, D3DTADDRESS_WRAP);
  EXPECT_EQ(states.address_w, D3DTADDRESS_MIRROR);
  EXPECT_EQ(states.border, 0x12345678u);
  EXPECT_EQ(states.mag, Filter::D3DTEXF_POINT);
  EXPECT_EQ(states.min, Filter::D3DTEXF_LINEAR);
  EXPECT_EQ(states.mip, Filter::D3DTEXF_POINT);
  EXPECT_FLOAT_EQ(states.lod_bias, -0.5f);
  EXPECT_EQ(states.max_mip_level, 3u);
  EXPECT_TRUE(states.srgb);
}

}  // namespace
}  // namespace gfx9::reference
