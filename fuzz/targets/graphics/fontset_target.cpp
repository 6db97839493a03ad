// Fuzz target: "_N1G" font sets. The input is loaded as a font set; when it is accepted,
// the glyphs its first fonts map are cached into textures of the shared device under each
// palette, and a text is measured with each font.
#include <array>
#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/font/fontset.h"
#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/fontset_builder.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"

namespace hzfuzz {
namespace {

constexpr uint32_t kFontsetFontsRead = 3;
constexpr uint32_t kFontsetGlyphsCached = 40;

// Write, back and front textures of the glyph cache, made once.
const std::array<obgl::CDX9Texture*, 3>& FontsetCacheTextures() {
  // The lambda runs on the first call and its textures are kept for the rest of the process, so
  // every input writes into the same three. Without a device the entries stay null, which
  // RunFontsetInput rules out by returning first.
  static const std::array<obgl::CDX9Texture*, 3> textures = [] {
    std::array<obgl::CDX9Texture*, 3> made{};
    if (obgl::CDX9GraphicsDevice* device = FuzzDevice()) {
      for (obgl::CDX9Texture*& t : made) t = device->CreateManagedTexture(512, 128, 1, 1, 0);
    }
    return made;
  }();
  return textures;
}

void CacheFontsetGlyphs(obgl::CFontset& fontset) {
  const std::array<obgl::CDX9Texture*, 3>& textures = FontsetCacheTextures();
  // One mapper serves all the fonts read: three fonts of 40 glyphs make up to 120 CacheGlyph calls
  // on a mapper created with 80.
  obgl::CFontsetCacheMapper* mapper =
      obgl::CFontsetCacheMapper::Create(&fontset, 2 * kFontsetGlyphsCached, &FuzzHeap());
  if (!mapper) return;
  mapper->SetTextures(textures[0], textures[1], textures[2]);
  const obgl::CFontsetView& view = fontset.View();
  for (uint32_t font = 0; font < view.FontCount() && font < kFontsetFontsRead; ++font) {
    const uint16_t* map = view.CharMap(font);
    // The map is tested first, so a font without one never opens a write, and each successful
    // BeginWrite reaches the EndWrite below.
    if (!map || !mapper->BeginWrite()) continue;
    mapper->SetFont(font);
    // The font's number doubles as the palette's: font 1 is cached under palette 1, not under
    // every palette.
    mapper->SetPalette(font);
    uint32_t cached = 0;
    for (uint32_t c = 0; c < obgl::kFontsetCharMapEntries && cached < kFontsetGlyphsCached; ++c) {
      // Unmapped characters do not count towards the 40, so a sparse map is searched to its end.
      if (map[c] == 0) continue;
      mapper->CacheGlyph(static_cast<uint16_t>(c));
      ++cached;
    }
    mapper->EndWrite();
    static constexpr char16_t kText[] = u"Azuchi \u00e9\u2026!";
    // Font 1 is measured with the flag true, fonts 0 and 2 with it false.
    obgl::CFontsetWriter::MeasureW(map, font % 2 == 1, 0.75f, kText, -1);
  }
  // The mapper was created on the fontset, so it goes before the caller releases that.
  mapper->Release();
}

fixtures::FontsetContent FuzzFontsetContent(uint32_t fonts) {
  fixtures::FontsetContent content;
  std::array<uint32_t, 16> palette{};
  // Entry 1 is 0xFF111111 and entry 15 is 0xFFFFFFFF; the sum never carries into the top byte.
  for (uint32_t i = 0; i < 16; ++i) palette[i] = 0xFF000000u + i * 0x111111u;
  content.palettes = {palette, palette};
  for (uint32_t f = 0; f < fonts; ++f) {
    fixtures::FontContent font;
    font.glyphs = {fixtures::PatternGlyph('A', 5, 3, 6, 0), fixtures::PatternGlyph('z', 4, 7, 5, 1),
                   fixtures::PatternGlyph(0x00E9, 6, 6, 7, f % 2),
                   fixtures::PatternGlyph(0x2026, 9, 2, 10, 1, 4)};
    content.fonts.push_back(font);
  }
  return content;
}

}  // namespace

bool RunFontsetInput(std::span<const uint8_t> input) {
  if (FuzzDevice() == nullptr) return false;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(input.data(), 0, static_cast<uint32_t>(input.size()))) return false;
  obgl::CFontset* fontset = obgl::CFontset::Create(stream, &FuzzHeap());
  if (!fontset) return false;
  CacheFontsetGlyphs(*fontset);
  fontset->Release();
  return true;
}

std::vector<FuzzBytes> FontsetSeeds() {
  return {fixtures::BuildFontset(FuzzFontsetContent(1)),
          fixtures::BuildFontset(FuzzFontsetContent(2)),
          fixtures::BuildFontset(fixtures::FontsetContent{})};
}

}  // namespace hzfuzz
