// The pixel layer: decoding, encoding, tone step, converters and name tables.
#include "lib/owinsys/app/pixel_format.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "lib/owinsys/app/palette.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/gfx9/pixel_codec.h"

namespace {

// The table is built once, on the first call, and shared by every toned conversion. Values below
// 128 are darkened and the rest stay as they are: 64 gives 128 * 0.5^2.2 = 27.9, stored as 28, and
// 127 gives 126, so the curve meets the unchanged half without a step back.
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
// Alpha passes through untouched. The step is not idempotent: 64 becomes 28, and a second pass
// makes that 5, so a value must go through it once per conversion.
uint32_t Tone(uint32_t c) { return PackArgbToned(R(c), G(c), B(c), A(c)); }
// A colour value (red in bits 0-7) to a D3DCOLOR (blue in bits 0-7), and back.
constexpr uint32_t SwapRedAndBlue(uint32_t c) {
  // Green and alpha keep their places while the outer two channels trade: 0x11223344 becomes
  // 0x11443322. The swap is its own inverse, which is why decoding and encoding share it.
  return (c & 0xFF00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16;
}

// The surface format whose pixel layout a group stands for.
constexpr D3DFORMAT LayoutOfGroup(PixelGroup group) {
  using enum D3DFORMAT;
  // This is the reverse of GroupOf, except that a group always maps to its format with alpha. The
  // filler bits of an X8 or X1 surface are therefore decoded and encoded as if they were alpha.
  switch (group) {
    case PixelGroup::Rgb24:
      return D3DFMT_R8G8B8;
    case PixelGroup::Argb32:
      return D3DFMT_A8R8G8B8;
    case PixelGroup::Rgb565:
      return D3DFMT_R5G6B5;
    case PixelGroup::Argb1555:
      return D3DFMT_A1R5G5B5;
    case PixelGroup::Argb4444:
      return D3DFMT_A4R4G4B4;
    case PixelGroup::Abgr32:
      return D3DFMT_A8B8G8R8;
    case PixelGroup::None:
      break;
  }
  return D3DFMT_UNKNOWN;
}
uint32_t WholePixels(int32_t pitch, uint32_t bytes) {
  // The division rounds down, so a pitch of 10 bytes at 3 bytes a pixel holds 3 pixels and the odd
  // byte is left alone. A zero or negative pitch gives 0 pixels, which leaves the converters'
  // inner loops with nothing to do.
  return pitch > 0 && bytes ? uint32_t(pitch) / bytes : 0;
}

struct NameEntry {
  uint32_t code;
  const char* name;
};

// The two overloads bring the framework's enum and the signed HRESULT to one unsigned key. Failure
// codes are negative as HRESULT, and the explicit cast is what lets them stand in the braces of a
// uint32_t field.
constexpr uint32_t ResultCodeOf(D3DAppError error) { return static_cast<uint32_t>(error); }
constexpr uint32_t ResultCodeOf(HRESULT result) { return static_cast<uint32_t>(result); }

// ResultName searches this table from the top. A code that is not listed here still gets logged,
// but under the name "Unknown".
constexpr NameEntry kResultNames[] = {
    {ResultCodeOf(D3DAppError::NoDirect3D), "CD3D9System::D3DAPPERR_NODIRECT3D"},
    {ResultCodeOf(D3DAppError::NoWindow), "CD3D9System::D3DAPPERR_NOWINDOW"},
    {ResultCodeOf(D3DAppError::NoCompatibleDevices), "CD3D9System::D3DAPPERR_NOCOMPATIBLEDEVICES"},
    {ResultCodeOf(D3DAppError::NoWindowableDevices), "CD3D9System::D3DAPPERR_NOWINDOWABLEDEVICES"},
    {ResultCodeOf(D3DAppError::NoHardwareDevice), "CD3D9System::D3DAPPERR_NOHARDWAREDEVICE"},
    {ResultCodeOf(D3DAppError::HalNotCompatible), "CD3D9System::D3DAPPERR_HALNOTCOMPATIBLE"},
    {ResultCodeOf(D3DAppError::NoWindowedHal), "CD3D9System::D3DAPPERR_NOWINDOWEDHAL"},
    {ResultCodeOf(D3DAppError::NoDesktopHal), "CD3D9System::D3DAPPERR_NODESKTOPHAL"},
    {ResultCodeOf(D3DAppError::NoHalThisMode), "CD3D9System::D3DAPPERR_NOHALTHISMODE"},
    {ResultCodeOf(D3DAppError::NonZeroRefCount), "CD3D9System::D3DAPPERR_NONZEROREFCOUNT"},
    {ResultCodeOf(D3DAppError::MediaNotFound), "CD3D9System::D3DAPPERR_MEDIANOTFOUND"},
    {ResultCodeOf(D3DAppError::ResizeFailed), "CD3D9System::D3DAPPERR_RESIZEFAILED"},
    {ResultCodeOf(D3DAppError::NullRefDevice), "CD3D9System::D3DAPPERR_NULLREFDEVICE"},
    {ResultCodeOf(gfx9::E_FAIL), "E_FAIL"},
    {ResultCodeOf(gfx9::E_OUTOFMEMORY), "E_OUTOFMEMORY"},
    {ResultCodeOf(gfx9::E_INVALIDARG), "E_INVALIDARG"},
    {ResultCodeOf(gfx9::D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL"},
    {ResultCodeOf(gfx9::D3DERR_DEVICELOST), "D3DERR_DEVICELOST"},
    {ResultCodeOf(gfx9::D3DERR_DEVICENOTRESET), "D3DERR_DEVICENOTRESET"},
    {ResultCodeOf(gfx9::D3DERR_NOTAVAILABLE), "D3DERR_NOTAVAILABLE"},
    {ResultCodeOf(gfx9::D3DERR_OUTOFVIDEOMEMORY), "D3DERR_OUTOFVIDEOMEMORY"},
    {ResultCodeOf(gfx9::D3DERR_WRONGTEXTUREFORMAT), "D3DERR_WRONGTEXTUREFORMAT"},
    {ResultCodeOf(gfx9::D3DERR_DRIVERINTERNALERROR), "D3DERR_DRIVERINTERNALERROR"},
    {ResultCodeOf(gfx9::D3DERR_NOTFOUND), "D3DERR_NOTFOUND"},
};

}  // namespace

// Formats with and without alpha share a group, so the group alone no longer tells whether alpha
// means anything; OD3D_ReadPixel looks at the format again for that reason. A8 and P8 have no
// group and are handled apart by the single-pixel functions.
PixelGroup GroupOf(D3DFORMAT format) {
  using enum D3DFORMAT;
  switch (format) {
    case D3DFMT_R8G8B8:
      return PixelGroup::Rgb24;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      return PixelGroup::Argb32;
    case D3DFMT_R5G6B5:
      return PixelGroup::Rgb565;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
      return PixelGroup::Argb1555;
    case D3DFMT_A4R4G4B4:
      return PixelGroup::Argb4444;
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
      return PixelGroup::Abgr32;
    default:
      return PixelGroup::None;
  }
}

// The 0 for None doubles as the stop signal of the row converters: they return on it before
// touching a buffer. A new group needs its size here as well as its layout in LayoutOfGroup.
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

// The channels are named by position because only their place matters: the first lands in bits
// 0-7. For (64, 200, 127) with alpha 255 the result is 0xFF7EC81C, since 64 is toned to 0x1C, 127
// to 0x7E, and 200 stays 0xC8.
uint32_t PackArgbToned(uint8_t first, uint8_t second, uint8_t third, uint8_t alpha) {
  const auto& t = ToneTable();
  return (uint32_t(alpha) << 24) | (uint32_t(t[third]) << 16) | (uint32_t(t[second]) << 8) |
         t[first];
}

uint32_t OD3D_MakeColor(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  // The arguments are reordered here: this function takes alpha first, the packer takes it last.
  return PackArgbToned(red, green, blue, alpha);
}

// The group's layout decoded with each narrow channel shifted into its high bits (31 -> 248).
uint32_t DecodePixel(PixelGroup group, const uint8_t* p) {
  // Shifting leaves the low bits empty, so full white in 565 decodes to 248, 252, 248 and not to
  // 255. A group without a layout, or a failed decode, gives 0, which a caller cannot tell from
  // transparent black.
  uint32_t colour = 0;
  if (group == PixelGroup::None ||
      !gfx9::DecodeColor(LayoutOfGroup(group), p, gfx9::ChannelWidening::kShift, &colour))
    return 0;
  return SwapRedAndBlue(colour);
}

void EncodePixel(PixelGroup group, uint32_t c, uint8_t* p) {
  // Without a group no byte is written; OD3D_WritePixel relies on this for formats outside the six
  // groups.
  if (group == PixelGroup::None) return;
  // The framework sets the one-bit alpha of 1555 pixels for any alpha but 0 (the layer's own
  // encoder sets it from 128 up, as a device clear rounds).
  if (group == PixelGroup::Argb1555 && A(c) != 0) c |= 0xFF000000u;
  // The colour goes back to blue-first order before it is packed. The pointer must have room for
  // BytesPerPixel(group) bytes.
  gfx9::EncodeColor(LayoutOfGroup(group), SwapRedAndBlue(c), p);
}

// Each pixel is decoded, toned and encoded again, even when both groups are the same, so this is
// not a plain copy: dark channels change on the way.
void ConvertRows(PixelGroup sg, const uint8_t* source, int32_t sourcePitch, uint32_t sourceRows,
                 PixelGroup dg, uint8_t* dest, int32_t destPitch, uint32_t destRows) {
  uint32_t sb = BytesPerPixel(sg), db = BytesPerPixel(dg);
  if (!sb || !db || !source || !dest) return;
  uint32_t rows = std::min(sourceRows, destRows);
  // No width is passed in; it comes from the pitches. A 12-byte source row of 2-byte pixels holds
  // 6, a 16-byte destination row of 4-byte pixels holds 4, so 4 are converted. Row padding wide
  // enough for whole pixels is converted along with the image.
  uint32_t pixels = std::min(WholePixels(sourcePitch, sb), WholePixels(destPitch, db));
  for (uint32_t r = 0; r < rows; ++r) {
    const uint8_t* s = source + size_t(r) * size_t(sourcePitch);
    uint8_t* d = dest + size_t(r) * size_t(destPitch);
    for (uint32_t x = 0; x < pixels; ++x)
      EncodePixel(dg, Tone(DecodePixel(sg, s + x * sb)), d + x * db);
  }
}

// The palette comes without a count and indices are not checked, so it must have an entry for
// every index value in the image, up to 256 of them.
void OD3D_CopyPixel8(PixelGroup dg, const uint8_t* indices, const uint32_t* palette, uint32_t width,
                     uint32_t rows, uint8_t* dest, int32_t destPitch, uint32_t destRows) {
  uint32_t db = BytesPerPixel(dg);
  if (!db || !indices || !palette || !dest) return;
  rows = std::min(rows, destRows);
  uint32_t pixels = std::min(width, WholePixels(destPitch, db));
  for (uint32_t r = 0; r < rows; ++r) {
    // Index rows are packed without padding, so the source advances by the full width even when
    // the destination is narrower and cuts the row short.
    const uint8_t* s = indices + size_t(r) * width;
    uint8_t* d = dest + size_t(r) * size_t(destPitch);
    for (uint32_t x = 0; x < pixels; ++x) {
      uint32_t e = palette[s[x]];  // Direct3D colour: blue in bits 0-7
      // The shifts pick red from bits 16-23 and blue from bits 0-7, turning the palette's order
      // into the colour value's order in the same step as the toning.
      uint32_t toned =
          PackArgbToned(uint8_t(e >> 16), uint8_t(e >> 8), uint8_t(e), uint8_t(e >> 24));
      EncodePixel(dg, toned, d + x * db);
    }
  }
}

// Source and destination are the same pixel, which works because a pixel is read whole before it
// is written back at the same size. Calling this twice on a surface tones it twice.
void ConvertInPlace(PixelGroup group, uint8_t* bits, int32_t pitch, uint32_t rows,
                    PixelFunction function) {
  uint32_t b = BytesPerPixel(group);
  if (!b || !bits) return;
  uint32_t pixels = WholePixels(pitch, b);
  for (uint32_t r = 0; r < rows; ++r) {
    uint8_t* row = bits + size_t(r) * size_t(pitch);
    for (uint32_t x = 0; x < pixels; ++x) {
      uint32_t c = Tone(DecodePixel(group, row + x * b));
      // The callback sees the toned colour and may change it before it is packed; with a null
      // callback the pass only applies the tone step.
      if (function) function(&c);
      EncodePixel(group, c, row + x * b);
    }
  }
}

void OD3D_OpaquePixel(uint32_t* colour) {
  // Its signature matches PixelFunction, so it can be handed to ConvertInPlace to make a surface
  // fully opaque.
  if (colour) *colour |= 0xFF000000u;
}

uint32_t OD3D_ReadPixel(const uint8_t* pixel, D3DFORMAT format, const uint32_t* palette,
                        uint32_t paletteCount) {
  using enum D3DFORMAT;
  // An alpha-only pixel reads as black with that alpha; no tone step is involved.
  if (format == D3DFMT_A8) return uint32_t(pixel[0]) << 24;
  if (format == D3DFMT_P8) {
    // An index beyond the palette reads entry 0; without a palette there is no colour.
    if (!palette || paletteCount == 0) return 0;
    // The entry is in Direct3D order, so its channels are reordered and toned just as in
    // OD3D_CopyPixel8.
    uint32_t e = palette[pixel[0] < paletteCount ? pixel[0] : 0];
    return PackArgbToned(uint8_t(e >> 16), uint8_t(e >> 8), uint8_t(e), uint8_t(e >> 24));
  }
  PixelGroup group = GroupOf(format);
  // A format outside the groups yields a palette colour and not an error, so the caller gets no
  // sign that the pixel was not decoded.
  if (group == PixelGroup::None) return GetPaletteColor(34);
  uint32_t c = Tone(DecodePixel(group, pixel));
  // The decoder took the unused byte of these formats for alpha; whatever it held is replaced by
  // 255.
  if (format == D3DFMT_X8R8G8B8 || format == D3DFMT_X8B8G8R8) c |= 0xFF000000u;
  return c;
}

// The colour is stored without a tone step, while OD3D_ReadPixel applies one. Reading a pixel and
// writing it back therefore darkens channels below 128.
void OD3D_WritePixel(uint8_t* pixel, D3DFORMAT format, uint32_t colour, const uint32_t* palette,
                     uint32_t paletteCount) {
  using enum D3DFORMAT;
  if (format == D3DFMT_A8) {
    pixel[0] = A(colour);
  } else if (format == D3DFMT_P8) {
    pixel[0] = uint8_t(OD3D_NearestPaletteIndex(colour, palette, paletteCount));
  } else {
    EncodePixel(GroupOf(format), colour, pixel);
  }
}

// The distance is the sum of the four absolute channel differences, alpha included. For a colour
// of red 200 and alpha 255, opaque black is 200 away and opaque pure red 55, so red wins. Without
// a palette the answer is index 0.
uint32_t OD3D_NearestPaletteIndex(uint32_t colour, const uint32_t* palette, uint32_t count) {
  if (!palette || count < 1) return 0;
  uint32_t best = 0, bestSum = UINT32_MAX;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t e = palette[i];
    // The two sides hold red and blue in opposite places, hence the different shifts. The sum is
    // at most 4 * 255 = 1020, so the first entry always replaces the starting UINT32_MAX.
    uint32_t sum = uint32_t(std::abs(int(R(colour)) - int((e >> 16) & 0xFF)) +
                            std::abs(int(G(colour)) - int((e >> 8) & 0xFF)) +
                            std::abs(int(B(colour)) - int(e & 0xFF)) +
                            std::abs(int(A(colour)) - int(e >> 24)));
    // The strict comparison keeps the lowest index among equally near entries, and an exact match
    // ends the search.
    if (sum < bestSum) {
      best = i;
      bestSum = sum;
      if (sum == 0) break;
    }
  }
  return best;
}

// The raw number is taken so that any value can be looked up. An unlisted one gives an empty
// string, never null, and the names are literals that the caller must not free.
const char* OD3D_FormatName(uint32_t format) {
  using enum D3DFORMAT;
  struct FormatNameEntry {
    D3DFORMAT format;
    const char* name;
  };

  static constexpr FormatNameEntry kFormatNames[] = {
      {D3DFMT_R8G8B8, "R8G8B8"},
      {D3DFMT_A8R8G8B8, "A8R8G8B8"},
      {D3DFMT_X8R8G8B8, "X8R8G8B8"},
      {D3DFMT_R5G6B5, "R5G6B5"},
      {D3DFMT_X1R5G5B5, "X1R5G5B5"},
      {D3DFMT_A1R5G5B5, "A1R5G5B5"},
      {D3DFMT_A4R4G4B4, "A4R4G4B4"},
      {D3DFMT_R3G3B2, "R3G3B2"},
      {D3DFMT_A8, "A8"},
      {D3DFMT_A8R3G3B2, "A8R3G3B2"},
      {D3DFMT_X4R4G4B4, "X4R4G4B4"},
      {D3DFMT_A2B10G10R10, "A2B10G10R10"},
      {D3DFMT_G16R16, "G16R16"},
      {D3DFMT_A8P8, "A8P8"},
      {D3DFMT_P8, "P8"},
      {D3DFMT_L8, "L8"},
      {D3DFMT_A8L8, "A8L8"},
      {D3DFMT_A4L4, "A4L4"},
      {D3DFMT_V8U8, "V8U8"},
      {D3DFMT_L6V5U5, "L6V5U5"},
      {D3DFMT_X8L8V8U8, "X8L8V8U8"},
      {D3DFMT_Q8W8V8U8, "Q8W8V8U8"},
      {D3DFMT_V16U16, "V16U16"},
      {D3DFMT_A2W10V10U10, "A2W10V10U10"},
      {D3DFMT_D16_LOCKABLE, "D16_LOCKABLE"},
      {D3DFMT_D32, "D32"},
      {D3DFMT_D15S1, "D15S1"},
      {D3DFMT_D24S8, "D24S8"},
      {D3DFMT_D24X8, "D24X8"},
      {D3DFMT_D24X4S4, "D24X4S4"},
      {D3DFMT_D16, "D16"},
      {D3DFMT_VERTEXDATA, "VERTEXDATA"},
      {D3DFMT_INDEX16, "INDEX16"},
      {D3DFMT_INDEX32, "INDEX32"},
      {D3DFMT_DXT1, "DXT1"},
      {D3DFMT_DXT2, "DXT2"},
      {D3DFMT_DXT3, "DXT3"},
      {D3DFMT_DXT4, "DXT4"},
      {D3DFMT_DXT5, "DXT5"},
      {D3DFMT_YUY2, "YUY2"},
      {D3DFMT_UYVY, "UYVY"},
      {D3DFMT_FORCE_DWORD, "FORCE_DWORD"},
  };
  for (const FormatNameEntry& e : kFormatNames)
    if (static_cast<uint32_t>(e.format) == format) return e.name;
  return "";
}

const char* OD3D_MultiSampleName(uint32_t type) {
  static constexpr const char* kNames[] = {
      "D3DMULTISAMPLE_2_SAMPLES",  "D3DMULTISAMPLE_3_SAMPLES",  "D3DMULTISAMPLE_4_SAMPLES",
      "D3DMULTISAMPLE_5_SAMPLES",  "D3DMULTISAMPLE_6_SAMPLES",  "D3DMULTISAMPLE_7_SAMPLES",
      "D3DMULTISAMPLE_8_SAMPLES",  "D3DMULTISAMPLE_9_SAMPLES",  "D3DMULTISAMPLE_10_SAMPLES",
      "D3DMULTISAMPLE_11_SAMPLES", "D3DMULTISAMPLE_12_SAMPLES", "D3DMULTISAMPLE_13_SAMPLES",
      "D3DMULTISAMPLE_14_SAMPLES", "D3DMULTISAMPLE_15_SAMPLES", "D3DMULTISAMPLE_16_SAMPLES"};
  // The names start at two samples, so type 4 reads entry 2. Types 0, 1 and those above 16 all
  // share the last name.
  return type >= 2 && type <= 16 ? kNames[type - 2] : "D3DMULTISAMPLE_NONE";
}

const char* OD3D_PresentIntervalName(uint32_t interval) {
  switch (interval) {
    case gfx9::D3DPRESENT_INTERVAL_ONE:
      return "D3DPRESENT_INTERVAL_ONE";
    case gfx9::D3DPRESENT_INTERVAL_TWO:
      return "D3DPRESENT_INTERVAL_TWO";
    case gfx9::D3DPRESENT_INTERVAL_THREE:
      return "D3DPRESENT_INTERVAL_THREE";
    case gfx9::D3DPRESENT_INTERVAL_FOUR:
      return "D3DPRESENT_INTERVAL_FOUR";
    case gfx9::D3DPRESENT_INTERVAL_IMMEDIATE:
      return "D3DPRESENT_INTERVAL_IMMEDIATE";
    // Any value without its own case is reported under the default's name, so the text does not
    // prove that the interval was the default one.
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
  // The longest text here is "0x", eight digits and a space, 11 characters, well within the
  // buffer.
  std::snprintf(text, sizeof text, "0x%x ", static_cast<uint32_t>(code));
  uint32_t u = static_cast<uint32_t>(code);
  std::string line = std::string("D3D ERROR ") + text + ResultName(code);
  // The test needs the framework's codes to stay in one unbroken range with these two as its ends;
  // a code added past NullRefDevice would lose its line end.
  if (u >= ResultCodeOf(D3DAppError::NoDirect3D) && u <= ResultCodeOf(D3DAppError::NullRefDevice))
    line += "\n";
  return line;
}

void OD3D_LogD3DError(HRESULT code) {
  CProcessLog& log = CProcessLog::Instance();
  log.PrintString(DescribeD3DError(code));
  log.Flush();
}
