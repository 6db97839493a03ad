// The pixel layer: decoding, encoding, tone step, converters and name tables.
#include "lib/owinsys/app/pixel_format.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "lib/owinsys/app/palette.h"
#include "lib/owinsys/system/process_log.h"

namespace {

const std::array<uint8_t, 256>& ToneTable() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i)
      t[size_t(i)] = i >= 128 ? uint8_t(i) : uint8_t(std::lround(128.0 * std::pow(i / 128.0, 2.2)));
    return t;
  }();
  return table;
}

uint8_t R(uint32_t c) { return uint8_t(c); }
uint8_t G(uint32_t c) { return uint8_t(c >> 8); }
uint8_t B(uint32_t c) { return uint8_t(c >> 16); }
uint8_t A(uint32_t c) { return uint8_t(c >> 24); }
uint32_t Colour(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return (a << 24) | (b << 16) | (g << 8) | r;
}
uint32_t Tone(uint32_t c) { return PackArgbToned(R(c), G(c), B(c), A(c)); }
uint16_t Load16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void Store16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
uint32_t WholePixels(int32_t pitch, uint32_t bytes) {
  return pitch > 0 && bytes ? uint32_t(pitch) / bytes : 0;
}

struct NameEntry {
  uint32_t code;
  const char* name;
};

constexpr NameEntry kFormatNames[] = {
    {20, "R8G8B8"},
    {21, "A8R8G8B8"},
    {22, "X8R8G8B8"},
    {23, "R5G6B5"},
    {24, "X1R5G5B5"},
    {25, "A1R5G5B5"},
    {26, "A4R4G4B4"},
    {27, "R3G3B2"},
    {28, "A8"},
    {29, "A8R3G3B2"},
    {30, "X4R4G4B4"},
    {31, "A2B10G10R10"},
    {34, "G16R16"},
    {40, "A8P8"},
    {41, "P8"},
    {50, "L8"},
    {51, "A8L8"},
    {52, "A4L4"},
    {60, "V8U8"},
    {61, "L6V5U5"},
    {62, "X8L8V8U8"},
    {63, "Q8W8V8U8"},
    {64, "V16U16"},
    {67, "A2W10V10U10"},
    {70, "D16_LOCKABLE"},
    {71, "D32"},
    {73, "D15S1"},
    {75, "D24S8"},
    {77, "D24X8"},
    {79, "D24X4S4"},
    {80, "D16"},
    {100, "VERTEXDATA"},
    {101, "INDEX16"},
    {102, "INDEX32"},
    {gfx9::MakeFourCC('D', 'X', 'T', '1'), "DXT1"},
    {gfx9::MakeFourCC('D', 'X', 'T', '2'), "DXT2"},
    {gfx9::MakeFourCC('D', 'X', 'T', '3'), "DXT3"},
    {gfx9::MakeFourCC('D', 'X', 'T', '4'), "DXT4"},
    {gfx9::MakeFourCC('D', 'X', 'T', '5'), "DXT5"},
    {gfx9::MakeFourCC('Y', 'U', 'Y', '2'), "YUY2"},
    {gfx9::MakeFourCC('U', 'Y', 'V', 'Y'), "UYVY"},
    {0x7FFFFFFF, "FORCE_DWORD"},
};

constexpr NameEntry kResultNames[] = {
    {0x82000001, "CD3D9System::D3DAPPERR_NODIRECT3D"},
    {0x82000002, "CD3D9System::D3DAPPERR_NOWINDOW"},
    {0x82000003, "CD3D9System::D3DAPPERR_NOCOMPATIBLEDEVICES"},
    {0x82000004, "CD3D9System::D3DAPPERR_NOWINDOWABLEDEVICES"},
    {0x82000005, "CD3D9System::D3DAPPERR_NOHARDWAREDEVICE"},
    {0x82000006, "CD3D9System::D3DAPPERR_HALNOTCOMPATIBLE"},
    {0x82000007, "CD3D9System::D3DAPPERR_NOWINDOWEDHAL"},
    {0x82000008, "CD3D9System::D3DAPPERR_NODESKTOPHAL"},
    {0x82000009, "CD3D9System::D3DAPPERR_NOHALTHISMODE"},
    {0x8200000A, "CD3D9System::D3DAPPERR_NONZEROREFCOUNT"},
    {0x8200000B, "CD3D9System::D3DAPPERR_MEDIANOTFOUND"},
    {0x8200000C, "CD3D9System::D3DAPPERR_RESIZEFAILED"},
    {0x8200000D, "CD3D9System::D3DAPPERR_NULLREFDEVICE"},
    {0x80004005, "E_FAIL"},
    {0x8007000E, "E_OUTOFMEMORY"},
    {0x80070057, "E_INVALIDARG"},
    {0x8876086C, "D3DERR_INVALIDCALL"},
    {0x88760868, "D3DERR_DEVICELOST"},
    {0x88760869, "D3DERR_DEVICENOTRESET"},
    {0x8876086A, "D3DERR_NOTAVAILABLE"},
    {0x8876017C, "D3DERR_OUTOFVIDEOMEMORY"},
    {0x88760818, "D3DERR_WRONGTEXTUREFORMAT"},
    {0x88760827, "D3DERR_DRIVERINTERNALERROR"},
    {0x88760866, "D3DERR_NOTFOUND"},
};

}  // namespace

PixelGroup GroupOf(D3DFORMAT format) {
  switch (static_cast<uint32_t>(format)) {
    case 20:
      return PixelGroup::Rgb24;
    case 21:
    case 22:
      return PixelGroup::Argb32;
    case 23:
      return PixelGroup::Rgb565;
    case 24:
    case 25:
      return PixelGroup::Argb1555;
    case 26:
      return PixelGroup::Argb4444;
    case 32:
    case 33:
      return PixelGroup::Abgr32;
    default:
      return PixelGroup::None;
  }
}

uint32_t BytesPerPixel(PixelGroup group) {
  switch (group) {
    case PixelGroup::Rgb24:
      return 3;
    case PixelGroup::Argb32:
    case PixelGroup::Abgr32:
      return 4;
    case PixelGroup::Rgb565:
    case PixelGroup::Argb1555:
    case PixelGroup::Argb4444:
      return 2;
    case PixelGroup::None:
      break;
  }
  return 0;
}

uint8_t ToneOf(uint8_t value) { return ToneTable()[value]; }

uint32_t PackArgbToned(uint8_t first, uint8_t second, uint8_t third, uint8_t alpha) {
  const auto& t = ToneTable();
  return (uint32_t(alpha) << 24) | (uint32_t(t[third]) << 16) | (uint32_t(t[second]) << 8) |
         t[first];
}

uint32_t OD3D_MakeColor(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  return PackArgbToned(red, green, blue, alpha);
}

uint32_t DecodePixel(PixelGroup group, const uint8_t* p) {
  switch (group) {
    case PixelGroup::Rgb24:
      return Colour(p[2], p[1], p[0], 255);
    case PixelGroup::Argb32:
      return Colour(p[2], p[1], p[0], p[3]);
    case PixelGroup::Rgb565: {
      uint32_t v = Load16(p);
      return Colour(((v >> 11) & 31) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3, 255);
    }
    case PixelGroup::Argb1555: {
      uint32_t v = Load16(p);
      return Colour(((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3,
                    (v & 0x8000) ? 255 : 0);
    }
    case PixelGroup::Argb4444: {
      uint32_t v = Load16(p);
      return Colour(((v >> 8) & 15) << 4, ((v >> 4) & 15) << 4, (v & 15) << 4,
                    ((v >> 12) & 15) << 4);
    }
    case PixelGroup::Abgr32:
      return Colour(p[0], p[1], p[2], p[3]);
    case PixelGroup::None:
      break;
  }
  return 0;
}

void EncodePixel(PixelGroup group, uint32_t c, uint8_t* p) {
  switch (group) {
    case PixelGroup::Rgb24:
      p[0] = B(c);
      p[1] = G(c);
      p[2] = R(c);
      return;
    case PixelGroup::Argb32:
      p[0] = B(c);
      p[1] = G(c);
      p[2] = R(c);
      p[3] = A(c);
      return;
    case PixelGroup::Rgb565:
      Store16(p, (uint32_t(R(c) >> 3) << 11) | (uint32_t(G(c) >> 2) << 5) | (B(c) >> 3));
      return;
    case PixelGroup::Argb1555:
      Store16(p, (A(c) ? 0x8000u : 0u) | (uint32_t(R(c) >> 3) << 10) | (uint32_t(G(c) >> 3) << 5) |
                     (B(c) >> 3));
      return;
    case PixelGroup::Argb4444:
      Store16(p, (uint32_t(A(c) >> 4) << 12) | (uint32_t(R(c) >> 4) << 8) |
                     (uint32_t(G(c) >> 4) << 4) | (B(c) >> 4));
      return;
    case PixelGroup::Abgr32:
      p[0] = R(c);
      p[1] = G(c);
      p[2] = B(c);
      p[3] = A(c);
      return;
    case PixelGroup::None:
      return;
  }
}

void ConvertRows(PixelGroup sg, const uint8_t* source, int32_t sourcePitch, uint32_t sourceRows,
                 PixelGroup dg, uint8_t* dest, int32_t destPitch, uint32_t destRows) {
  uint32_t sb = BytesPerPixel(sg), db = BytesPerPixel(dg);
  if (!sb || !db || !source || !dest) return;
  uint32_t rows = std::min(sourceRows, destRows);
  uint32_t pixels = std::min(WholePixels(sourcePitch, sb), WholePixels(destPitch, db));
  for (uint32_t r = 0; r < rows; ++r) {
    const uint8_t* s = source + size_t(r) * size_t(sourcePitch);
    uint8_t* d = dest + size_t(r) * size_t(destPitch);
    for (uint32_t x = 0; x < pixels; ++x)
      EncodePixel(dg, Tone(DecodePixel(sg, s + x * sb)), d + x * db);
  }
}

void OD3D_CopyPixel8(PixelGroup dg, const uint8_t* indices, const uint32_t* palette, uint32_t width,
                     uint32_t rows, uint8_t* dest, int32_t destPitch, uint32_t destRows) {
  uint32_t db = BytesPerPixel(dg);
  if (!db || !indices || !palette || !dest) return;
  rows = std::min(rows, destRows);
  uint32_t pixels = std::min(width, WholePixels(destPitch, db));
  for (uint32_t r = 0; r < rows; ++r) {
    const uint8_t* s = indices + size_t(r) * width;
    uint8_t* d = dest + size_t(r) * size_t(destPitch);
    for (uint32_t x = 0; x < pixels; ++x) {
      uint32_t e = palette[s[x]];  // Direct3D colour: blue in bits 0-7
      uint32_t toned =
          PackArgbToned(uint8_t(e >> 16), uint8_t(e >> 8), uint8_t(e), uint8_t(e >> 24));
      EncodePixel(dg, toned, d + x * db);
    }
  }
}

void ConvertInPlace(PixelGroup group, uint8_t* bits, int32_t pitch, uint32_t rows,
                    PixelFunction function) {
  uint32_t b = BytesPerPixel(group);
  if (!b || !bits) return;
  uint32_t pixels = WholePixels(pitch, b);
  for (uint32_t r = 0; r < rows; ++r) {
    uint8_t* row = bits + size_t(r) * size_t(pitch);
    for (uint32_t x = 0; x < pixels; ++x) {
      uint32_t c = Tone(DecodePixel(group, row + x * b));
      if (function) function(&c);
      EncodePixel(group, c, row + x * b);
    }
  }
}

void OD3D_OpaquePixel(uint32_t* colour) {
  if (colour) *colour |= 0xFF000000u;
}

uint32_t OD3D_ReadPixel(const uint8_t* pixel, D3DFORMAT format, const uint32_t* palette,
                        uint32_t paletteCount) {
  uint32_t f = static_cast<uint32_t>(format);
  if (f == 28) return uint32_t(pixel[0]) << 24;
  if (f == 41) {
    // An index beyond the palette reads entry 0; without a palette there is no colour.
    if (!palette || paletteCount == 0) return 0;
    uint32_t e = palette[pixel[0] < paletteCount ? pixel[0] : 0];
    return PackArgbToned(uint8_t(e >> 16), uint8_t(e >> 8), uint8_t(e), uint8_t(e >> 24));
  }
  PixelGroup group = GroupOf(format);
  if (group == PixelGroup::None) return GetPaletteColor(34);
  uint32_t c = Tone(DecodePixel(group, pixel));
  if (f == 22 || f == 33) c |= 0xFF000000u;
  return c;
}

void OD3D_WritePixel(uint8_t* pixel, D3DFORMAT format, uint32_t colour, const uint32_t* palette,
                     uint32_t paletteCount) {
  uint32_t f = static_cast<uint32_t>(format);
  if (f == 28) {
    pixel[0] = A(colour);
  } else if (f == 41) {
    pixel[0] = uint8_t(OD3D_NearestPaletteIndex(colour, palette, paletteCount));
  } else {
    EncodePixel(GroupOf(format), colour, pixel);
  }
}

uint32_t OD3D_NearestPaletteIndex(uint32_t colour, const uint32_t* palette, uint32_t count) {
  if (!palette || count < 1) return 0;
  uint32_t best = 0, bestSum = UINT32_MAX;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t e = palette[i];
    uint32_t sum = uint32_t(std::abs(int(R(colour)) - int((e >> 16) & 0xFF)) +
                            std::abs(int(G(colour)) - int((e >> 8) & 0xFF)) +
                            std::abs(int(B(colour)) - int(e & 0xFF)) +
                            std::abs(int(A(colour)) - int(e >> 24)));
    if (sum < bestSum) {
      best = i;
      bestSum = sum;
      if (sum == 0) break;
    }
  }
  return best;
}

const char* OD3D_FormatName(uint32_t format) {
  for (const NameEntry& e : kFormatNames)
    if (e.code == format) return e.name;
  return "";
}

const char* OD3D_MultiSampleName(uint32_t type) {
  static constexpr const char* kNames[] = {
      "D3DMULTISAMPLE_2_SAMPLES",  "D3DMULTISAMPLE_3_SAMPLES",  "D3DMULTISAMPLE_4_SAMPLES",
      "D3DMULTISAMPLE_5_SAMPLES",  "D3DMULTISAMPLE_6_SAMPLES",  "D3DMULTISAMPLE_7_SAMPLES",
      "D3DMULTISAMPLE_8_SAMPLES",  "D3DMULTISAMPLE_9_SAMPLES",  "D3DMULTISAMPLE_10_SAMPLES",
      "D3DMULTISAMPLE_11_SAMPLES", "D3DMULTISAMPLE_12_SAMPLES", "D3DMULTISAMPLE_13_SAMPLES",
      "D3DMULTISAMPLE_14_SAMPLES", "D3DMULTISAMPLE_15_SAMPLES", "D3DMULTISAMPLE_16_SAMPLES"};
  return type >= 2 && type <= 16 ? kNames[type - 2] : "D3DMULTISAMPLE_NONE";
}

const char* OD3D_PresentIntervalName(uint32_t interval) {
  switch (interval) {
    case 1:
      return "D3DPRESENT_INTERVAL_ONE";
    case 2:
      return "D3DPRESENT_INTERVAL_TWO";
    case 4:
      return "D3DPRESENT_INTERVAL_THREE";
    case 8:
      return "D3DPRESENT_INTERVAL_FOUR";
    case 0x80000000u:
      return "D3DPRESENT_INTERVAL_IMMEDIATE";
    default:
      return "D3DPRESENT_INTERVAL_DEFAULT";
  }
}

const char* ResultName(HRESULT code) {
  for (const NameEntry& e : kResultNames)
    if (e.code == static_cast<uint32_t>(code)) return e.name;
  return "Unknown";
}

std::string DescribeD3DError(HRESULT code) {
  char text[64];
  std::snprintf(text, sizeof text, "0x%x ", static_cast<uint32_t>(code));
  uint32_t u = static_cast<uint32_t>(code);
  std::string line = std::string("D3D ERROR ") + text + ResultName(code);
  if (u >= 0x82000001u && u <= 0x8200000Du) line += "\n";
  return line;
}

void OD3D_LogD3DError(HRESULT code) {
  CProcessLog& log = CProcessLog::Instance();
  log.PrintString(DescribeD3DError(code));
  log.Flush();
}
