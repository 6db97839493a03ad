// Font set file "_N1G": validation of a whole image and glyph rasterising.
#include "engine/font/fontset_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "fixtures/gfx/fontset_builder.h"

namespace obgl {
namespace {

// Both fonts hold 'A' but with different widths, 5 and 7, so a lookup that mixed up the fonts
// would show. Glyph arguments run character, width, height, advance, encoding, and both encodings
// 0 and 1 occur. Entry i of a ramp palette is its base plus i.
fixtures::FontsetContent TwoFonts() {
  fixtures::FontsetContent content;
  content.palettes = {fixtures::RampPalette(0xFF000000u), fixtures::RampPalette(0x80000000u)};
  fixtures::FontContent f0;
  f0.glyphs = {fixtures::PatternGlyph('A', 5, 3, 6, 0), fixtures::PatternGlyph('B', 4, 4, 5, 1)};
  fixtures::FontContent f1;
  f1.glyphs = {fixtures::PatternGlyph('A', 7, 2, 8, 1, 3)};
  content.fonts = {f0, f1};
  return content;
}

// Writes in host byte order and checks no bounds, so the caller keeps at + 4 within the file. The
// copy lets at be unaligned.
void PutU32(std::vector<uint8_t>& file, size_t at, uint32_t v) {
  std::memcpy(file.data() + at, &v, 4);
}

TEST(FontsetFormat, BuiltFileValidatesAndReads) {
  const fixtures::FontsetContent content = TwoFonts();
  const std::vector<uint8_t> file = fixtures::BuildFontset(content);
  ASSERT_EQ(ValidateFontsetImage(file.data(), static_cast<uint32_t>(file.size())),
            FontsetCheck::Ok);
  CFontsetView view(file.data(), static_cast<uint32_t>(file.size()));
  EXPECT_EQ(view.FontCount(), 2u);
  const S_FONTSET_GLYPH a0 = view.Glyph(view.CharMap(0), 'A');
  const S_FONTSET_GLYPH a1 = view.Glyph(view.CharMap(1), 'A');
  EXPECT_EQ(a0.width, 5);
  EXPECT_EQ(a0.advance, 6);
  EXPECT_EQ(a1.width, 7);
  EXPECT_EQ(a1.Encoding(), 1u);
  // A character the font lacks gives a glyph of width 0, not an error.
  EXPECT_EQ(view.Glyph(view.CharMap(0), 'Z').width, 0);
  EXPECT_EQ(view.CharMap(2), nullptr);
  ASSERT_NE(view.Palette(1), nullptr);
  EXPECT_EQ(view.Palette(1)[3], 0x80000003u);
  // Just indices 0 and 1 exist, so a huge index must give null and not an address computed from
  // it.
  EXPECT_EQ(view.Palette(1u << 26), nullptr);
}

TEST(FontsetFormat, HeaderOnlyFileIsValid) {
  fixtures::FontsetContent empty;
  const std::vector<uint8_t> file = fixtures::BuildFontset(empty);
  // With no fonts, palettes or glyphs the file is the bare 32-byte header.
  ASSERT_EQ(file.size(), 32u);
  EXPECT_EQ(ValidateFontsetImage(file.data(), 32), FontsetCheck::Ok);
}

// Every case damages one field of a fresh copy, so the result tells which check caught it.
TEST(FontsetFormat, DamagedFilesAreRefused) {
  const fixtures::FontsetContent content = TwoFonts();
  const fixtures::FontsetLayout layout = fixtures::FontsetLayoutOf(content);
  const std::vector<uint8_t> good = fixtures::BuildFontset(content);
  const uint32_t size = static_cast<uint32_t>(good.size());
  // The 12 steps over the first glyph record to reach that of 'A' in font 0. The cases address its
  // bitmap offset at +8 and a size byte at +1.
  const uint32_t glyphA0 = layout.fontOffsets[0] + kFontsetCharMapBytes + 12;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;  // written as a 32-bit word unless byteOnly
    bool byteOnly;
    FontsetCheck result;
  };
  // The two total sizes sit just outside the limits: one byte more than the file and one less than
  // the 32-byte header. The map offset of size - 100 is inside the file but leaves too little
  // room, since the entry for 'A' alone lies at byte 130 of a map.
  const Case cases[] = {
      {"magic", 0, 0x4731'4E5E, false, FontsetCheck::BadMagic},
      {"version", 4, 0x3130'3030, false, FontsetCheck::BadVersion},
      {"total above file", 8, size + 1, false, FontsetCheck::Truncated},
      {"total below header", 8, 31, false, FontsetCheck::Truncated},
      {"glyph data past end", 20, size + 4, false, FontsetCheck::BadGlyphData},
      {"font count", 28, 0x4000'0000, false, FontsetCheck::BadFontTable},
      {"map offset", 32, size - 100, false, FontsetCheck::BadFontTable},
      {"glyph index", layout.fontOffsets[1] + 2 * 'A', 0xFFFF, false, FontsetCheck::BadGlyphRecord},
      {"bitmap offset", glyphA0 + 8, 0x0000'F000, false, FontsetCheck::BadGlyphBitmap},
      {"glyph size", glyphA0 + 1, 200, true, FontsetCheck::BadGlyphBitmap},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    if (c.byteOnly) {
      // A 32-bit write here would also change the three bytes that follow.
      file[c.at] = static_cast<uint8_t>(c.value);
    } else if (c.what == std::string("glyph index")) {
      // Map entries are 16 bits wide, so two bytes are set and the entry of the next character
      // stays intact.
      file[c.at] = 0xFF;
      file[c.at + 1] = 0xFF;
    } else {
      PutU32(file, c.at, c.value);
    }
    EXPECT_EQ(ValidateFontsetImage(file.data(), size), c.result) << c.what;
  }
  // The bytes are undamaged; the length passed is too short to hold the header.
  EXPECT_EQ(ValidateFontsetImage(good.data(), 20), FontsetCheck::Truncated);
}

// Draws one glyph into a buffer filled with a marker value, so texels the rasteriser leaves alone
// can be recognised. The pitch must be at least the glyph width.
std::vector<uint32_t> Rasterise(const std::vector<uint8_t>& file, uint32_t font, uint16_t character,
                                uint32_t palette, uint32_t pitchTexels) {
  CFontsetView view(file.data(), static_cast<uint32_t>(file.size()));
  const S_FONTSET_GLYPH g = view.Glyph(view.CharMap(font), character);
  // One row more than the glyph needs, to catch writes below it.
  std::vector<uint32_t> texels(pitchTexels * (g.height + 1), 0xDEADBEEF);
  RasteriseGlyph(g, view.GlyphData(), view.GlyphDataSize(), view.Palette(palette),
                 reinterpret_cast<uint8_t*>(texels.data()), pitchTexels * 4);
  return texels;
}

TEST(FontsetFormat, PackedAndRunGlyphsGivePaletteColours) {
  const fixtures::FontsetContent content = TwoFonts();
  const std::vector<uint8_t> file = fixtures::BuildFontset(content);
  struct Case {
    uint32_t font;
    uint16_t character;
    const fixtures::GlyphContent* glyph;
  };
  const Case cases[] = {{0, 'A', &content.fonts[0].glyphs[0]},
                        {0, 'B', &content.fonts[0].glyphs[1]},
                        {1, 'A', &content.fonts[1].glyphs[0]}};
  for (const Case& c : cases) {
    const uint32_t pitch = 10;
    const std::vector<uint32_t> texels = Rasterise(file, c.font, c.character, 1, pitch);
    for (uint32_t y = 0; y < c.glyph->height; ++y) {
      // Runs over the whole pitch: for a width of 5, columns 5 to 9 must still hold the marker.
      for (uint32_t x = 0; x < pitch; ++x) {
        const uint32_t expected =
            x < c.glyph->width ? 0x80000000u + c.glyph->pixels[y * c.glyph->width + x] : 0xDEADBEEF;
        ASSERT_EQ(texels[y * pitch + x], expected)
            << c.font << " " << char(c.character) << " " << x << "," << y;
      }
    }
    EXPECT_EQ(texels[c.glyph->height * pitch], 0xDEADBEEFu);  // nothing below the glyph
  }
}

TEST(FontsetFormat, LongRunsStopAtTheLastPixel) {
  fixtures::FontsetContent content;
  content.palettes = {fixtures::RampPalette(0x100)};
  fixtures::GlyphContent g = fixtures::PatternGlyph('R', 3, 3, 3, 1);
  g.pixels.assign(9, 4);  // one run of 9 pixels continuing across row ends
  content.fonts = {fixtures::FontContent{{g}}};
  std::vector<uint8_t> file = fixtures::BuildFontset(content);
  // The single glyph's bitmap ends the file and is one run, so the last byte holds it: length
  // minus one in the high four bits, colour index in the low four.
  const size_t runByte = file.size() - 1;
  file[runByte] = 0xF4;  // stretch the run to 16 pixels: it must stop after 9
  // The pitch equals the width, so the nine pixels are contiguous and a tenth would land in
  // texels[9]. Colour 4 of the ramp from 0x100 is 0x104.
  const std::vector<uint32_t> texels = Rasterise(file, 0, 'R', 0, 3);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(texels[i], 0x104u);
  EXPECT_EQ(texels[9], 0xDEADBEEFu);
}

}  // namespace
}  // namespace obgl
