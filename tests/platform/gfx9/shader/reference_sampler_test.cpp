// The reference sampler (test code): texel decoding, addressing, filtering and level choice.
#include "tests/platform/gfx9/shader/reference_sampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/gfx9/device.h"
#include "platform/gfx9/resources.h"

namespace gfx9::reference {
namespace {

using enum D3DFORMAT;
using Filter = D3DTEXTUREFILTERTYPE;

// Decodes texels from a CPU copy of a texture and filters them one pixel at a time. CopyTexture or
// MakeTexture2D fills a TextureImage, and Sample then works from that image and a SamplerStates
// value alone, with no shared state between calls. Sample picks the cube face, mip levels and
// filter, RefSampleLevel turns coordinates into texel indices, RefTexelAt applies the address
// modes, and FetchTexel finds the bytes and decodes them. Conversion from sRGB happens in that
// last step, so the blends above it work on linear values.
struct RefFormat {
  D3DFORMAT format;
  uint32_t bytes;  // per texel, or per 4x4 block
  bool block;
};

// CopyTexture accepts a format if it has a row here. A new non-block row also needs a case in
// RefDecodeTexel, or its texels read as opaque black from the default case. A new block row needs
// handling in RefDecodeBlockTexel, which treats whatever it does not name as DXT4/5.
constexpr RefFormat kRefFormats[] = {
    {D3DFMT_A8R8G8B8, 4, false},    {D3DFMT_X8R8G8B8, 4, false}, {D3DFMT_A8B8G8R8, 4, false},
    {D3DFMT_X8B8G8R8, 4, false},    {D3DFMT_R8G8B8, 3, false},   {D3DFMT_R5G6B5, 2, false},
    {D3DFMT_X1R5G5B5, 2, false},    {D3DFMT_A1R5G5B5, 2, false}, {D3DFMT_A4R4G4B4, 2, false},
    {D3DFMT_A8, 1, false},          {D3DFMT_L8, 1, false},       {D3DFMT_A8L8, 2, false},
    {D3DFMT_A2B10G10R10, 4, false}, {D3DFMT_G16R16, 4, false},   {D3DFMT_A16B16G16R16, 8, false},
    {D3DFMT_R16F, 2, false},        {D3DFMT_G16R16F, 4, false},  {D3DFMT_A16B16G16R16F, 8, false},
    {D3DFMT_R32F, 4, false},        {D3DFMT_G32R32F, 8, false},  {D3DFMT_A32B32G32R32F, 16, false},
    {D3DFMT_DXT1, 8, true},         {D3DFMT_DXT2, 16, true},     {D3DFMT_DXT3, 16, true},
    {D3DFMT_DXT4, 16, true},        {D3DFMT_DXT5, 16, true},
};

// Returns null for a format without a row. FetchTexel and CopyTexture test for that, while
// RefDecodeTexel and MakeTexture2D dereference the result and so need a listed format.
const RefFormat* RefFindFormat(D3DFORMAT format) {
  for (const RefFormat& f : kRefFormats) {
    if (f.format == format) return &f;
  }
  return nullptr;
}

// Reads a little-endian integer whatever the alignment of p: bytes 34 12 (hex) give 0x1234. More
// than 4 bytes would push the first ones read out of the 32-bit result.
uint32_t RefLe(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Divides by the largest code, not by the power of two, so that all bits set gives exactly 1: 31
// in 5 bits is 31/31. The value must already be masked to its bits, and bits must stay below 32
// for the shift to be defined.
float RefUnorm(uint32_t value, int bits) {
  return static_cast<float>(value) / static_cast<float>((1u << bits) - 1);
}

// Half float with 1 sign, 5 exponent and 10 mantissa bits. For example 0x3C00 has exponent 15 and
// mantissa 0, which gives 1024 * 2^(15-25) = 1.
float RefHalf(uint16_t half) {
  const int exponent = (half >> 10) & 0x1F;
  const int mantissa = half & 0x3FF;
  float value;
  // Zero and subnormals have no implied leading bit, so the mantissa counts steps of 2^-24.
  if (exponent == 0) {
    value = std::ldexp(static_cast<float>(mantissa), -24);
  } else if (exponent == 31) {
    value = mantissa ? std::nanf("") : INFINITY;
  } else {
    // Adding 1024 restores the implied leading bit. The 25 is the exponent bias of 15 plus the 10
    // mantissa bits that are now part of the integer.
    value = std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
  }
  return (half & 0x8000) ? -value : value;
}

// Copies the bytes instead of casting the pointer, because p may be unaligned and a cast would
// break the aliasing rules. The host must be little-endian for the value to match the texture's
// byte order.
float RefFloat(const uint8_t* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}

// A 5:6:5 colour as floats.
std::array<float, 3> RefColor565(uint32_t c) {
  return {RefUnorm(c >> 11, 5), RefUnorm((c >> 5) & 0x3F, 6), RefUnorm(c & 0x1F, 5)};
}

// The colour of texel (x, y) of one block (DXT1 colours, or the colour half of DXT2-5).
Float4 RefBlockColor(const uint8_t* block, uint32_t x, uint32_t y, bool dxt1) {
  const uint32_t c0 = RefLe(block, 2), c1 = RefLe(block + 2, 2);
  // The 2-bit codes run row by row from the lowest bit. Texel (1, 2) has index 4*2+1 = 9, so its
  // code is in bits 18 and 19.
  const uint32_t code = (RefLe(block + 4, 4) >> (2 * (4 * y + x))) & 3;
  const std::array<float, 3> a = RefColor565(c0), b = RefColor565(c1);
  Float4 out{0.0f, 0.0f, 0.0f, 1.0f};
  // DXT1 with c0 <= c1 has three colours and transparent black; DXT2-5 always four colours.
  const bool four = !dxt1 || c0 > c1;
  for (int i = 0; i < 3; ++i) {
    switch (code) {
      case 0:
        out[i] = a[i];
        break;
      case 1:
        out[i] = b[i];
        break;
      case 2:
        // The blend is done on floats with no rounding to 8 bits, so compare it with a hardware
        // decoder's result using a tolerance.
        out[i] = four ? (2 * a[i] + b[i]) / 3 : (a[i] + b[i]) / 2;
        break;
      default:
        out[i] = four ? (a[i] + 2 * b[i]) / 3 : 0.0f;
        break;
    }
  }
  // Only the three-colour mode of DXT1 gets here, where code 3 means transparent. For the other
  // block formats the alpha set here is 1 and the caller replaces it.
  if (!four && code == 3) out[3] = 0.0f;
  return out;
}

// Interpolated alpha of DXT4/5: eight values when a0 > a1, else six with 0 and 1.
float RefBlockAlpha(const uint8_t* block, uint32_t x, uint32_t y) {
  const float a0 = block[0] / 255.0f, a1 = block[1] / 255.0f;
  uint64_t bits = 0;
  // Gathers bytes 2 to 7 into 48 bits, sixteen codes of 3 bits, lowest first. It takes a 64-bit
  // value, since the code of texel (3, 3) starts at bit 45.
  for (int i = 7; i >= 2; --i) bits = bits << 8 | block[i];
  const uint32_t code = (bits >> (3 * (4 * y + x))) & 7;
  if (code == 0) return a0;
  if (code == 1) return a1;
  // Codes 2 to 7 step from a0 towards a1. With a0 = 1 and a1 = 0, code 2 gives (6*1 + 1*0)/7 = 6/7
  // and code 7 gives 1/7. Codes 0 and 1 have returned by now, so the unsigned subtractions cannot
  // wrap.
  if (block[0] > block[1]) return ((8 - code) * a0 + (code - 1) * a1) / 7;
  if (code == 6) return 0.0f;
  if (code == 7) return 1.0f;
  // Here codes 2 to 5 are left, and they blend in fifths: code 2 is (4*a0 + a1)/5.
  return ((6 - code) * a0 + (code - 1) * a1) / 5;
}

// A DXT1 block is 8 bytes of colour. The 16-byte formats put 8 bytes of alpha first, hence block +
// 8 for the colour half. DXT2 and DXT4 colours are returned as stored, with no division by alpha.
Float4 RefDecodeBlockTexel(D3DFORMAT format, const uint8_t* block, uint32_t x, uint32_t y) {
  if (format == D3DFMT_DXT1) return RefBlockColor(block, x, y, true);
  Float4 out = RefBlockColor(block + 8, x, y, false);
  if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
    // Explicit 4-bit alpha, two texels a byte, the first in the low nibble.
    const uint32_t index = 4 * y + x;
    // Texel (1, 1) has index 5, so it is read from byte 2, high nibble.
    const uint8_t byte = block[index / 2];
    out[3] = RefUnorm(index % 2 ? byte >> 4 : byte & 0xF, 4);
  } else {
    out[3] = RefBlockAlpha(block, x, y);
  }
  return out;
}

// Format names list channels from the highest bits down, so in memory A8R8G8B8 starts with blue
// and A8B8G8R8 with red.
Float4 RefDecodeTexel(D3DFORMAT format, const uint8_t* p) {
  // v holds at most the first 4 bytes and serves the packed formats. Capping at the texel size
  // avoids reading past the last texel of a level; wider formats read their channels through p.
  const uint32_t v = RefLe(p, std::min<int>(4, static_cast<int>(RefFindFormat(format)->bytes)));
  switch (format) {
    case D3DFMT_A8R8G8B8:
      return {RefUnorm(p[2], 8), RefUnorm(p[1], 8), RefUnorm(p[0], 8), RefUnorm(p[3], 8)};
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
      return {RefUnorm(p[2], 8), RefUnorm(p[1], 8), RefUnorm(p[0], 8), 1.0f};
    case D3DFMT_A8B8G8R8:
      return {RefUnorm(p[0], 8), RefUnorm(p[1], 8), RefUnorm(p[2], 8), RefUnorm(p[3], 8)};
    case D3DFMT_X8B8G8R8:
      return {RefUnorm(p[0], 8), RefUnorm(p[1], 8), RefUnorm(p[2], 8), 1.0f};
    case D3DFMT_R5G6B5:
      return {RefUnorm(v >> 11, 5), RefUnorm((v >> 5) & 0x3F, 6), RefUnorm(v & 0x1F, 5), 1.0f};
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
      return {RefUnorm((v >> 10) & 0x1F, 5), RefUnorm((v >> 5) & 0x1F, 5), RefUnorm(v & 0x1F, 5),
              format == D3DFMT_X1R5G5B5 ? 1.0f : static_cast<float>(v >> 15)};
    case D3DFMT_A4R4G4B4:
      return {RefUnorm((v >> 8) & 0xF, 4), RefUnorm((v >> 4) & 0xF, 4), RefUnorm(v & 0xF, 4),
              RefUnorm(v >> 12, 4)};
    case D3DFMT_A8:
      return {0.0f, 0.0f, 0.0f, RefUnorm(p[0], 8)};
    case D3DFMT_L8:
      return {RefUnorm(p[0], 8), RefUnorm(p[0], 8), RefUnorm(p[0], 8), 1.0f};
    case D3DFMT_A8L8:
      return {RefUnorm(p[0], 8), RefUnorm(p[0], 8), RefUnorm(p[0], 8), RefUnorm(p[1], 8)};
    case D3DFMT_A2B10G10R10:
      return {RefUnorm(v & 0x3FF, 10), RefUnorm((v >> 10) & 0x3FF, 10),
              RefUnorm((v >> 20) & 0x3FF, 10), RefUnorm(v >> 30, 2)};
    case D3DFMT_G16R16:
      return {RefUnorm(RefLe(p, 2), 16), RefUnorm(RefLe(p + 2, 2), 16), 1.0f, 1.0f};
    case D3DFMT_A16B16G16R16:
      return {RefUnorm(RefLe(p, 2), 16), RefUnorm(RefLe(p + 2, 2), 16),
              RefUnorm(RefLe(p + 4, 2), 16), RefUnorm(RefLe(p + 6, 2), 16)};
    case D3DFMT_R16F:
      return {RefHalf(static_cast<uint16_t>(RefLe(p, 2))), 1.0f, 1.0f, 1.0f};
    case D3DFMT_G16R16F:
      return {RefHalf(static_cast<uint16_t>(RefLe(p, 2))),
              RefHalf(static_cast<uint16_t>(RefLe(p + 2, 2))), 1.0f, 1.0f};
    case D3DFMT_A16B16G16R16F:
      return {RefHalf(static_cast<uint16_t>(RefLe(p, 2))),
              RefHalf(static_cast<uint16_t>(RefLe(p + 2, 2))),
              RefHalf(static_cast<uint16_t>(RefLe(p + 4, 2))),
              RefHalf(static_cast<uint16_t>(RefLe(p + 6, 2)))};
    case D3DFMT_R32F:
      return {RefFloat(p), 1.0f, 1.0f, 1.0f};
    case D3DFMT_G32R32F:
      return {RefFloat(p), RefFloat(p + 4), 1.0f, 1.0f};
    case D3DFMT_A32B32G32R32F:
      return {RefFloat(p), RefFloat(p + 4), RefFloat(p + 8), RefFloat(p + 12)};
    default:
      return {0.0f, 0.0f, 0.0f, 1.0f};
  }
}

// A texel index under an address mode; -1 for a texel outside a border-addressed texture.
int RefAddress(int i, int size, DWORD mode) {
  switch (mode) {
    case D3DTADDRESS_MIRROR: {
      // C++ keeps the sign of the left operand in %, so adding the period and reducing again
      // brings negative indices into 0..2*size-1. With size 4, index -1 becomes 7 and then texel
      // 0, and index 4 becomes texel 3, so edge texels appear twice in a row.
      const int m = ((i % (2 * size)) + 2 * size) % (2 * size);
      return m < size ? m : 2 * size - 1 - m;
    }
    case D3DTADDRESS_CLAMP:
      return std::clamp(i, 0, size - 1);
    case D3DTADDRESS_BORDER:
      return i < 0 || i >= size ? -1 : i;
    case D3DTADDRESS_MIRRORONCE:
      // Reflects once about zero, then clamps: with size 4, -1 gives 0, -2 gives 1, and -6 gives
      // 5, clamped to 3.
      return std::clamp(i < 0 ? -1 - i : i, 0, size - 1);
    default:  // wrap
      // With size 4, index -1 becomes -1 + 4 = 3. This case also takes any mode value not named
      // above.
      return ((i % size) + size) % size;
  }
}

// D3DCOLOR packs alpha, red, green and blue from the high byte down. The result is reordered to
// red first, like the decoded texels.
Float4 RefBorder(D3DCOLOR color) {
  return {((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
          (color >> 24) / 255.0f};
}

struct RefAddressing {
  std::array<DWORD, 3> modes;
};

// The texel at integer coordinates (before addressing) of one level.
Float4 RefTexelAt(const TextureImage& image, const SamplerStates& states, const RefAddressing& a,
                  uint32_t face, uint32_t level, int x, int y, int z) {
  const TextureLevel& l = image.faces[face][level];
  const int ax = RefAddress(x, static_cast<int>(l.width), a.modes[0]);
  const int ay = RefAddress(y, static_cast<int>(l.height), a.modes[1]);
  // Levels of 2D and cube textures have depth 1 and are read at z = 0, which the address modes all
  // map to 0. The w mode therefore has no effect on them.
  const int az = RefAddress(z, static_cast<int>(l.depth), a.modes[2]);
  // One axis outside is enough for the border colour. -1 can only come from border mode, as the
  // other modes return an index inside the level. The border colour returns here without the sRGB
  // decoding that FetchTexel applies.
  if (ax < 0 || ay < 0 || az < 0) return RefBorder(states.border);
  return FetchTexel(image, face, level, static_cast<uint32_t>(ax), static_cast<uint32_t>(ay),
                    static_cast<uint32_t>(az), states.srgb);
}

Float4 RefLerp(const Float4& a, const Float4& b, float t) {
  Float4 out;
  for (int i = 0; i < 4; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
  return out;
}

// Samples one level at face coordinates s, t (and r for volumes) with one filter.
Float4 RefSampleLevel(const TextureImage& image, const SamplerStates& states,
                      const RefAddressing& a, uint32_t face, uint32_t level, float s, float t,
                      float r, bool linear) {
  const TextureLevel& l = image.faces[face][level];
  const float u = s * static_cast<float>(l.width);
  const float v = t * static_cast<float>(l.height);
  // 0.5 is the centre of the single slice of a 2D or cube level, so the floor below gives slice 0
  // whatever r holds.
  const float w = image.kind == TextureKind::kVolume ? r * static_cast<float>(l.depth) : 0.5f;
  if (!linear) {
    // floor is needed before the cast, which truncates towards zero: u = -0.25 must reach
    // addressing as texel -1, not 0.
    return RefTexelAt(image, states, a, face, level, static_cast<int>(std::floor(u)),
                      static_cast<int>(std::floor(v)), static_cast<int>(std::floor(w)));
  }
  // Moves from texel edges to texel centres. With width 4 and s = 0.5, u is 2 and fu is 1.5, so
  // texels 1 and 2 are mixed half and half. At s = 0, fu is -0.5 and the pair is -1 and 0; the
  // address mode decides what -1 reads.
  const float fu = u - 0.5f, fv = v - 0.5f, fw = w - 0.5f;
  const int x0 = static_cast<int>(std::floor(fu)), y0 = static_cast<int>(std::floor(fv));
  const int z0 = static_cast<int>(std::floor(fw));
  const float au = fu - static_cast<float>(x0), av = fv - static_cast<float>(y0);
  const float aw = fw - static_cast<float>(z0);
  // Bilinear blend of the four texels around the point in one slice. Addressing runs for each
  // texel separately, so a footprint across an edge can mix border or wrapped texels with inner
  // ones.
  auto plane = [&](int z) {
    const Float4 top = RefLerp(RefTexelAt(image, states, a, face, level, x0, y0, z),
                               RefTexelAt(image, states, a, face, level, x0 + 1, y0, z), au);
    const Float4 bottom = RefLerp(RefTexelAt(image, states, a, face, level, x0, y0 + 1, z),
                                  RefTexelAt(image, states, a, face, level, x0 + 1, y0 + 1, z), au);
    return RefLerp(top, bottom, av);
  };
  if (image.kind != TextureKind::kVolume) return plane(0);
  return RefLerp(plane(z0), plane(z0 + 1), aw);
}

// The face and face coordinates (0..1) of a cube direction.
struct RefCubePoint {
  uint32_t face;
  float s, t;
};

// Divides the two minor components by the major one and maps -1..1 to 0..1. Direction (1, 0.5, 0)
// is face 0 with sc = 0 and tc = -0.5, so s = 0.5 and t = 0.25. Face numbers must match the order
// of TextureImage::faces.
RefCubePoint RefCubeFace(float x, float y, float z) {
  const float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  float sc, tc, ma;
  uint32_t face;
  if (ax >= ay && ax >= az) {
    face = x >= 0 ? 0 : 1;
    sc = x >= 0 ? -z : z;
    tc = -y;
    ma = ax;
  } else if (ay >= az) {
    face = y >= 0 ? 2 : 3;
    sc = x;
    tc = y >= 0 ? z : -z;
    ma = ay;
  } else {
    face = z >= 0 ? 4 : 5;
    sc = z >= 0 ? x : -x;
    tc = -y;
    ma = az;
  }
  // A zero direction has no major axis and would divide 0 by 0, so it reads the centre of face 0.
  if (ma == 0.0f) return {0, 0.5f, 0.5f};
  return {face, 0.5f * (sc / ma + 1.0f), 0.5f * (tc / ma + 1.0f)};
}

bool RefLinear(Filter f) { return f == Filter::D3DTEXF_LINEAR || f == Filter::D3DTEXF_ANISOTROPIC; }

}  // namespace

bool FormatReadsSrgb(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_R8G8B8:
    case D3DFMT_L8:
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
      return true;
    default:
      return false;
  }
}

float SrgbToLinear(float value) {
  return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float LinearToSrgb(float value) {
  // Written as a negated comparison so that NaN, for which every ordered comparison is false, also
  // returns 0.
  if (!(value > 0.0f)) return 0.0f;
  if (value >= 1.0f) return 1.0f;
  return value <= 0.0031308f ? value * 12.92f : 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

int StoreUnorm8(float value) {
  if (!(value > 0.0f)) return 0;
  // lround takes halves away from zero: 0.5 * 255 = 127.5 is stored as 128. NaN and negative
  // values have already returned 0.
  return static_cast<int>(std::lround(std::min(value, 1.0f) * 255.0f));
}

// The format must be listed in kRefFormats, and level_bytes holds one tightly packed buffer per
// level, largest first. The number of buffers sets the number of levels.
TextureImage MakeTexture2D(D3DFORMAT format, uint32_t width, uint32_t height,
                           std::vector<std::vector<uint8_t>> level_bytes) {
  TextureImage image;
  image.format = format;
  const RefFormat* f = RefFindFormat(format);
  image.faces.emplace_back();
  for (uint32_t level = 0; level < level_bytes.size(); ++level) {
    TextureLevel l;
    l.width = std::max(1u, width >> level);
    l.height = std::max(1u, height >> level);
    // Block formats round up to whole blocks, so a 2x2 DXT1 level still has one block of 8 bytes.
    l.row_pitch = f->block ? (l.width + 3) / 4 * f->bytes : l.width * f->bytes;
    l.slice_pitch = l.row_pitch * (f->block ? (l.height + 3) / 4 : l.height);
    l.bytes = std::move(level_bytes[level]);
    // Makes the buffer match the level size: a short one is filled up with zeros and a long one is
    // cut, so FetchTexel's offsets stay inside it.
    l.bytes.resize(l.slice_pitch);
    image.faces[0].push_back(std::move(l));
  }
  return image;
}

bool CopyTexture(IDirect3DBaseTexture9& texture, TextureImage* image) {
  // An unlisted format is refused before image is touched. When a later lock fails, image keeps
  // the levels copied up to then, so use its contents only after a true result.
  if (!RefFindFormat(texture.Format())) return false;
  image->format = texture.Format();
  image->faces.clear();
  const uint32_t levels = texture.GetLevelCount();
  switch (texture.GetType()) {
    // Volumes are locked as boxes, which have a slice pitch as well as a row pitch, so they are
    // copied here and return early. Cube and 2D textures share the surface loop below.
    case D3DRESOURCETYPE::D3DRTYPE_VOLUMETEXTURE: {
      image->kind = TextureKind::kVolume;
      auto& volume = static_cast<IDirect3DVolumeTexture9&>(texture);
      image->faces.emplace_back();
      for (uint32_t level = 0; level < levels; ++level) {
        D3DVOLUME_DESC desc{};
        D3DLOCKED_BOX box{};
        if (FAILED(volume.GetLevelDesc(level, &desc)) ||
            FAILED(volume.LockBox(level, &box, nullptr, D3DLOCK_READONLY))) {
          return false;
        }
        TextureLevel l{desc.Width,
                       desc.Height,
                       desc.Depth,
                       static_cast<uint32_t>(box.RowPitch),
                       static_cast<uint32_t>(box.SlicePitch),
                       {}};
        const auto* bits = static_cast<const uint8_t*>(box.pBits);
        // Copies whole slices with any padding the pitches contain, which is why FetchTexel must
        // step by the stored pitches and not by width. The copy has to finish before the unlock,
        // after which pBits is no longer valid.
        l.bytes.assign(bits, bits + static_cast<size_t>(l.slice_pitch) * l.depth);
        volume.UnlockBox(level);
        image->faces[0].push_back(std::move(l));
      }
      return true;
    }
    case D3DRESOURCETYPE::D3DRTYPE_CUBETEXTURE:
      image->kind = TextureKind::kCube;
      break;
    default:
      image->kind = TextureKind::k2D;
      break;
  }
  const RefFormat* f = RefFindFormat(texture.Format());
  for (uint32_t face = 0; face < texture.FaceCount(); ++face) {
    image->faces.emplace_back();
    for (uint32_t level = 0; level < levels; ++level) {
      IDirect3DSurface9* surface = texture.LevelSurface(level, face);
      D3DLOCKED_RECT locked{};
      if (!surface || FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return false;
      const D3DSURFACE_DESC& desc = surface->Desc();
      // For block formats the locked pitch spans one row of blocks, so a level 10 texels high has
      // 3 rows to copy, not 10.
      const uint32_t rows = f->block ? (desc.Height + 3) / 4 : desc.Height;
      TextureLevel l{desc.Width,
                     desc.Height,
                     1,
                     static_cast<uint32_t>(locked.Pitch),
                     static_cast<uint32_t>(locked.Pitch) * rows,
                     {}};
      const auto* bits = static_cast<const uint8_t*>(locked.pBits);
      l.bytes.assign(bits, bits + l.slice_pitch);
      surface->UnlockRect();
      image->faces.back().push_back(std::move(l));
    }
  }
  return true;
}

SamplerStates SamplerStatesOf(IDirect3DDevice9& device, DWORD sampler) {
  using enum D3DSAMPLERSTATETYPE;
  auto get = [&](D3DSAMPLERSTATETYPE type) {
    DWORD value = 0;
    device.GetSamplerState(sampler, type, &value);
    return value;
  };
  SamplerStates s;
  s.address_u = get(D3DSAMP_ADDRESSU);
  s.address_v = get(D3DSAMP_ADDRESSV);
  s.address_w = get(D3DSAMP_ADDRESSW);
  s.border = get(D3DSAMP_BORDERCOLOR);
  s.mag = static_cast<Filter>(get(D3DSAMP_MAGFILTER));
  s.min = static_cast<Filter>(get(D3DSAMP_MINFILTER));
  s.mip = static_cast<Filter>(get(D3DSAMP_MIPFILTER));
  // The device passes this float as its raw bits in a DWORD. A numeric cast would turn a bias of
  // 1.0, bits 0x3F800000, into 1065353216.
  s.lod_bias = std::bit_cast<float>(get(D3DSAMP_MIPMAPLODBIAS));
  s.max_mip_level = get(D3DSAMP_MAXMIPLEVEL);
  s.max_anisotropy = get(D3DSAMP_MAXANISOTROPY);
  s.srgb = get(D3DSAMP_SRGBTEXTURE) != 0;
  return s;
}

Float4 FetchTexel(const TextureImage& image, uint32_t face, uint32_t level, uint32_t x, uint32_t y,
                  uint32_t z, bool srgb) {
  const RefFormat* f = RefFindFormat(image.format);
  // A missing format, face or level gives opaque black rather than an out-of-range read.
  if (!f || face >= image.faces.size() || level >= image.faces[face].size()) {
    return {0.0f, 0.0f, 0.0f, 1.0f};
  }
  const TextureLevel& l = image.faces[face][level];
  // Coordinates past the end read the last texel. The level must be at least 1 texel in each
  // dimension, or the unsigned subtraction wraps and the clamp does nothing.
  x = std::min(x, l.width - 1);
  y = std::min(y, l.height - 1);
  z = std::min(z, l.depth - 1);
  Float4 texel;
  const size_t slice = static_cast<size_t>(z) * l.slice_pitch;
  if (f->block) {
    // x / 4 and y / 4 choose the block and the remainders the texel in it. In DXT1, texel (5, 2)
    // is in the block at byte 8, at position (1, 2).
    const uint8_t* block = &l.bytes[slice + (y / 4) * l.row_pitch + (x / 4) * f->bytes];
    texel = RefDecodeBlockTexel(image.format, block, x % 4, y % 4);
  } else {
    texel = RefDecodeTexel(image.format, &l.bytes[slice + y * l.row_pitch + x * f->bytes]);
  }
  // Decoding follows the block interpolation, so DXT end colours are blended in their encoded
  // form, and it comes before the filtering in RefSampleLevel.
  if (srgb && FormatReadsSrgb(image.format)) {
    for (int i = 0; i < 3; ++i) texel[i] = SrgbToLinear(texel[i]);
  }
  return texel;
}

float LodFromDerivatives(const TextureImage& image, const Float4& coord, const Float4& ddx,
                         const Float4& ddy) {
  if (image.LevelCount() == 0) return 0.0f;
  const TextureLevel& top = image.faces[0][0];
  auto length = [&](const Float4& d) {
    if (image.kind == TextureKind::kCube) {
      // Differences of the face coordinates on the pixel's own face.
      const RefCubePoint here = RefCubeFace(coord[0], coord[1], coord[2]);
      const float ma = std::max({std::fabs(coord[0]), std::fabs(coord[1]), std::fabs(coord[2])});
      // For a zero direction the derivative is dropped, so both points are the same and the length
      // is 0.
      const float step = ma > 0.0f ? 1.0f : 0.0f;
      const RefCubePoint there =
          RefCubeFace(coord[0] + d[0] * step, coord[1] + d[1] * step, coord[2] + d[2] * step);
      const float ds = (there.s - here.s) * static_cast<float>(top.width);
      const float dt = (there.t - here.t) * static_cast<float>(top.height);
      return std::sqrt(ds * ds + dt * dt);
    }
    // Scales the derivative to texels of level 0. On a texture 256 wide, du/dx = 1/64 gives 4
    // texels, and the log2 below makes that level 2.
    const float du = d[0] * static_cast<float>(top.width);
    const float dv = d[1] * static_cast<float>(top.height);
    const float dw = image.kind == TextureKind::kVolume ? d[2] * static_cast<float>(top.depth) : 0;
    return std::sqrt(du * du + dv * dv + dw * dw);
  };
  const float rho = std::max(length(ddx), length(ddy));
  // log2(0) is minus infinity, so a footprint of zero size gets a finite, very low level instead.
  // In Sample it leads to the MAG filter at ordinary bias values, unless MAXMIPLEVEL raises it.
  return rho > 0.0f ? std::log2(rho) : -1000.0f;
}

Float4 Sample(const TextureImage& image, const SamplerStates& states, const Float4& coord,
              float lod) {
  const uint32_t levels = image.LevelCount();
  if (levels == 0) return {0.0f, 0.0f, 0.0f, 1.0f};
  uint32_t face = 0;
  float s = coord[0], t = coord[1];
  const float r = coord[2];
  RefAddressing addressing{{states.address_u, states.address_v, states.address_w}};
  if (image.kind == TextureKind::kCube) {
    const RefCubePoint p = RefCubeFace(coord[0], coord[1], coord[2]);
    face = p.face;
    s = p.s;
    t = p.t;
    // Replaces the sampler's modes, so a linear footprint at a face edge repeats the edge texel
    // and does not read the neighbouring face.
    addressing.modes = {D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP};
  }
  const uint32_t last = levels - 1;
  const uint32_t top = std::min<uint32_t>(states.max_mip_level, last);
  float lambda = lod + states.lod_bias;
  if (states.mip == Filter::D3DTEXF_NONE) {
    // One level only; its own size decides between magnification and minification.
    const bool linear =
        RefLinear(lambda - static_cast<float>(top) <= 0.0f ? states.mag : states.min);
    // The test above measures against the level read: with top = 2 and lambda = 1.5 that level is
    // magnified, so mag applies although lambda is above 0.
    return RefSampleLevel(image, states, addressing, face, top, s, t, r, linear);
  }
  // Must come before the test for magnification. After it, lambda can be 0 or less only when
  // max_mip_level is 0, which is why the MAG branch can read level 0 directly.
  lambda = std::max(lambda, static_cast<float>(states.max_mip_level));
  if (lambda <= 0.0f) {
    return RefSampleLevel(image, states, addressing, face, 0, s, t, r, RefLinear(states.mag));
  }
  const bool linear = RefLinear(states.min);
  if (states.mip == Filter::D3DTEXF_POINT) {
    // Nearest level with halves going to the larger image: 1.5 gives ceil(2.0) - 1 = 1 and 1.6
    // gives ceil(2.1) - 1 = 2. The min keeps a high lambda or max_mip_level on the last level.
    const uint32_t level =
        lambda <= 0.5f ? 0 : std::min(last, static_cast<uint32_t>(std::ceil(lambda + 0.5f)) - 1);
    return RefSampleLevel(image, states, addressing, face, level, s, t, r, linear);
  }
  const auto floor_level = static_cast<uint32_t>(std::floor(lambda));
  const uint32_t d1 = std::min(last, floor_level);
  const uint32_t d2 = std::min(last, floor_level + 1);
  // With four levels, lambda = 1.25 blends levels 1 and 2 with weight 0.25 on level 2. From the
  // last level on, d1 and d2 are the same level, so the weight is set to 0.
  const float f = d1 == last ? 0.0f : lambda - std::floor(lambda);
  return RefLerp(RefSampleLevel(image, states, addressing, face, d1, s, t, r, linear),
                 RefSampleLevel(image, states, addressing, face, d2, s, t, r, linear), f);
}

}  // namespace gfx9::reference
