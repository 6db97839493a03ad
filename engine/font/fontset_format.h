// The font set file "_N1G": header, fonts (character map plus glyph records), palettes
// and 4-bit glyph bitmaps. Validation of a whole file image and glyph rasterising.
#pragma once

#include <cstdint>

namespace obgl {

inline constexpr uint32_t kFontsetMagic = 0x4731'4E5Fu;    // "_N1G"
inline constexpr uint32_t kFontsetVersion = 0x3030'3030u;  // "0000"
inline constexpr uint32_t kFontsetHeaderSize = 32;
inline constexpr uint32_t kFontsetCharMapEntries = 65536;
inline constexpr uint32_t kFontsetCharMapBytes = kFontsetCharMapEntries * 2;
inline constexpr uint32_t kFontsetGlyphRecordSize = 12;
inline constexpr uint32_t kFontsetPaletteBytes = 64;
// The design size of the glyphs: a text of size s is laid out with scale s / 28.
inline constexpr int kFontsetDesignSize = 28;

enum class GlyphEncoding : uint32_t { Packed = 0, Runs = 1 };

// One glyph record as stored (12 bytes).
struct S_FONTSET_GLYPH {
  uint8_t width = 0;
  uint8_t height = 0;
  int8_t bearingX = 0;
  int8_t bearingY = 0;
  int8_t advance = 0;
  int8_t verticalBearingX = 0;
  int8_t verticalBearingY = 0;
  int8_t verticalAdvance = 0;
  uint32_t bitmap = 0;  // bits 0-27 offset into the glyph data, 28-31 encoding

  uint32_t BitmapOffset() const { return bitmap & 0x0FFF'FFFFu; }
  uint32_t Encoding() const { return bitmap >> 28; }
};
static_assert(sizeof(S_FONTSET_GLYPH) == kFontsetGlyphRecordSize);

enum class FontsetCheck {
  Ok,
  Truncated,  // shorter than the header or than its stated total size
  BadMagic,
  BadVersion,
  BadFontTable,    // font count or map offsets outside the file
  BadGlyphData,    // glyph data offset outside the file
  BadGlyphRecord,  // a mapped glyph record outside the file
  BadGlyphBitmap,  // a glyph bitmap outside the glyph data
};

// Header fields readable from the first 32 bytes.
struct S_FONTSET_HEADER {
  uint32_t magic = 0;
  uint32_t version = 0;
  uint32_t totalSize = 0;
  uint32_t glyphDataOffset = 0;
  uint32_t fontCount = 0;
};
S_FONTSET_HEADER ParseFontsetHeader(const uint8_t* bytes32);

// Checks a complete image of `size` bytes: every font map, every glyph record a map
// refers to, and every packed bitmap those glyphs name must lie inside the file; a run
// bitmap must start inside the glyph data (its decoding stops at the data's end).
FontsetCheck ValidateFontsetImage(const uint8_t* image, uint32_t size);

// Read-only view over a validated image.
class CFontsetView {
 public:
  CFontsetView() = default;
  CFontsetView(const uint8_t* image, uint32_t size);

  uint32_t FontCount() const { return fontCount_; }
  // Character map of font `index`, or null outside the font table.
  const uint16_t* CharMap(uint32_t index) const;
  // Glyph record of a character in a font's map.
  S_FONTSET_GLYPH Glyph(const uint16_t* charMap, uint16_t character) const;
  // Palette p (16 colours), or null when it does not lie inside the file.
  const uint32_t* Palette(uint32_t index) const;
  const uint8_t* GlyphData() const { return image_ + glyphDataOffset_; }
  uint32_t GlyphDataSize() const { return size_ - glyphDataOffset_; }

 private:
  const uint8_t* image_ = nullptr;
  uint32_t size_ = 0;
  uint32_t fontCount_ = 0;
  uint32_t glyphDataOffset_ = 0;
};

// Glyph record of a character through a font's character map (the records follow the map).
S_FONTSET_GLYPH ReadFontsetGlyph(const uint16_t* charMap, uint16_t character);

// Writes exactly width x height 32-bit palette colours of a glyph's bitmap into `dst`
// (rows `pitch` bytes apart). Packed rows start on a byte, high nibble first; runs continue
// across rows and a run passing the last pixel writes no further. Other encodings, and
// bitmaps outside `dataSize`, write nothing past the data available.
void RasteriseGlyph(const S_FONTSET_GLYPH& glyph, const uint8_t* glyphData, uint32_t dataSize,
                    const uint32_t* palette, uint8_t* dst, uint32_t pitch);

}  // namespace obgl
