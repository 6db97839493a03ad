// The font set file "_N1G".
#include "engine/font/fontset_format.h"
#include "platform/little_endian.h"

#include <cstring>

namespace obgl {
namespace {

// Checks a font image once as a whole, then reads character maps, glyph records and palettes
// straight out of it and expands glyph bitmaps to 32-bit texels. ValidateFontsetImage must pass
// first, because the character map and glyph readers do no bounds checks of their own. A character
// indexes its font's map, which gives the number of a record stored right behind that map; the
// record gives the bitmap's offset in the glyph data.
S_FONTSET_GLYPH LoadGlyph(const uint8_t* p) {
  S_FONTSET_GLYPH g;
  std::memcpy(&g, p, sizeof g);
  g.bitmap = plat::LoadLe32(p + 8);
  return g;
}

// Two pixels share a byte and each row starts on a new one: 5 x 7 pixels take 3 x 7 = 21 bytes.
// The 64-bit result lets the caller add an offset without wrapping.
uint64_t PackedBytes(const S_FONTSET_GLYPH& g) {
  return static_cast<uint64_t>((g.width + 1u) / 2) * g.height;
}

}  // namespace

S_FONTSET_HEADER ParseFontsetHeader(const uint8_t* bytes32) {
  S_FONTSET_HEADER h;
  h.magic = plat::LoadLe32(bytes32);
  h.version = plat::LoadLe32(bytes32 + 4);
  h.totalSize = plat::LoadLe32(bytes32 + 8);
  h.glyphDataOffset = plat::LoadLe32(bytes32 + 20);
  h.fontCount = plat::LoadLe32(bytes32 + 28);
  return h;
}

FontsetCheck ValidateFontsetImage(const uint8_t* image, uint32_t size) {
  if (size < kFontsetHeaderSize) return FontsetCheck::Truncated;
  const S_FONTSET_HEADER h = ParseFontsetHeader(image);
  if (h.magic != kFontsetMagic) return FontsetCheck::BadMagic;
  if (h.version != kFontsetVersion) return FontsetCheck::BadVersion;
  // The image may be larger than its stated total; all later limits use the total.
  if (h.totalSize < kFontsetHeaderSize || h.totalSize > size) return FontsetCheck::Truncated;
  const uint64_t total = h.totalSize;
  if (h.glyphDataOffset > total) return FontsetCheck::BadGlyphData;
  // Summed in 64 bits, since 0x40000000 fonts times 4 would wrap to 0 in 32 bits and pass.
  if (kFontsetHeaderSize + 4ull * h.fontCount > total) return FontsetCheck::BadFontTable;
  const uint64_t dataSize = total - h.glyphDataOffset;
  for (uint32_t f = 0; f < h.fontCount; ++f) {
    const uint64_t map = plat::LoadLe32(image + kFontsetHeaderSize + 4 * f);
    // Odd offsets are refused because the map is later read through a uint16_t pointer.
    if (map % 2 != 0 || map + kFontsetCharMapBytes > total) return FontsetCheck::BadFontTable;
    const uint8_t* charMap = image + map;
    // The number of records is not read from the file but follows from the map: if the largest
    // glyph number is 9, ten records must fit.
    uint32_t maxGlyph = 0;
    for (uint32_t c = 0; c < kFontsetCharMapEntries; ++c) {
      const uint32_t g = static_cast<uint32_t>(charMap[2 * c] | charMap[2 * c + 1] << 8);
      if (g > maxGlyph) maxGlyph = g;
    }
    const uint64_t records = map + kFontsetCharMapBytes;
    if (records + (maxGlyph + 1ull) * kFontsetGlyphRecordSize > total)
      return FontsetCheck::BadGlyphRecord;
    for (uint32_t g = 0; g <= maxGlyph; ++g) {
      const S_FONTSET_GLYPH glyph = LoadGlyph(image + records + g * kFontsetGlyphRecordSize);
      if (glyph.width == 0 || glyph.height == 0) continue;
      const uint64_t offset = glyph.BitmapOffset();
      switch (static_cast<GlyphEncoding>(glyph.Encoding())) {
        case GlyphEncoding::Packed:
          if (offset + PackedBytes(glyph) > dataSize) return FontsetCheck::BadGlyphBitmap;
          break;
        case GlyphEncoding::Runs:
          // The length of run data is unknown until it is decoded, so only its start is checked
          // here; RasteriseGlyph stops at the end of the data.
          if (offset >= dataSize) return FontsetCheck::BadGlyphBitmap;
          break;
        default:
          break;  // draws nothing
      }
    }
  }
  return FontsetCheck::Ok;
}

CFontsetView::CFontsetView(const uint8_t* image, uint32_t size) : image_(image), size_(size) {
  const S_FONTSET_HEADER h = ParseFontsetHeader(image);
  fontCount_ = h.fontCount;
  glyphDataOffset_ = h.glyphDataOffset;
  // Palette tests against this, so bytes behind the stated total do not count as palettes.
  size_ = h.totalSize;
}

const uint16_t* CFontsetView::CharMap(uint32_t index) const {
  if (index >= fontCount_) return nullptr;
  return reinterpret_cast<const uint16_t*>(image_ +
                                           plat::LoadLe32(image_ + kFontsetHeaderSize + 4 * index));
}

S_FONTSET_GLYPH CFontsetView::Glyph(const uint16_t* charMap, uint16_t character) const {
  return ReadFontsetGlyph(charMap, character);
}

S_FONTSET_GLYPH ReadFontsetGlyph(const uint16_t* charMap, uint16_t character) {
  const uint8_t* records = reinterpret_cast<const uint8_t*>(charMap) + kFontsetCharMapBytes;
  return LoadGlyph(records + static_cast<uint32_t>(charMap[character]) * kFontsetGlyphRecordSize);
}

// Palettes follow the font offset table directly. No palette count is consulted; null means only
// that the index reaches past the image.
const uint32_t* CFontsetView::Palette(uint32_t index) const {
  const uint64_t at =
      kFontsetHeaderSize + 4ull * fontCount_ + static_cast<uint64_t>(kFontsetPaletteBytes) * index;
  if (at + kFontsetPaletteBytes > size_) return nullptr;
  return reinterpret_cast<const uint32_t*>(image_ + at);
}

// Writes up to width x height texels from dst; the caller must make sure they fit, as CacheGlyph
// does before calling.
void RasteriseGlyph(const S_FONTSET_GLYPH& glyph, const uint8_t* glyphData, uint32_t dataSize,
                    const uint32_t* palette, uint8_t* dst, uint32_t pitch) {
  const uint32_t w = glyph.width;
  const uint32_t h = glyph.height;
  const uint32_t offset = glyph.BitmapOffset();
  if (w == 0 || h == 0 || offset >= dataSize || !palette) return;
  const uint8_t* src = glyphData + offset;
  const uint8_t* end = glyphData + dataSize;
  auto put = [&](uint32_t x, uint32_t y, uint32_t index) {
    std::memcpy(dst + static_cast<size_t>(y) * pitch + 4 * x, &palette[index & 15], 4);
  };
  switch (static_cast<GlyphEncoding>(glyph.Encoding())) {
    case GlyphEncoding::Packed: {
      const uint32_t rowBytes = (w + 1) / 2;
      for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = src + static_cast<size_t>(y) * rowBytes;
        for (uint32_t x = 0; x < w; ++x) {
          const uint8_t* byte = row + x / 2;
          // Stops at the end of the glyph data, leaving the remaining texels untouched.
          if (byte >= end) return;
          // The high half is the left pixel: 0xA3 gives colour 10, then colour 3.
          put(x, y, x % 2 == 0 ? *byte >> 4 : *byte & 15);
        }
      }
      break;
    }
    case GlyphEncoding::Runs: {
      const uint32_t pixels = w * h;
      uint32_t p = 0;
      for (const uint8_t* run = src; p < pixels && run < end; ++run) {
        // The high half holds the run length less one, the low half the colour: 0x35 is 4 pixels
        // of colour 5.
        const uint32_t length = (*run >> 4) + 1u;
        // Runs carry on across row ends: in a glyph 3 wide, 4 pixels from p = 2 fill the end of
        // row 0 and all of row 1. The test on p cuts off a run that is too long.
        for (uint32_t i = 0; i < length && p < pixels; ++i, ++p) put(p % w, p / w, *run & 15);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace obgl
