// The application's bitmap font as the text elements draw with it: three glyph pages (the
// 28, 18 and 13 px font sets), each caching the glyphs of the characters in use into a
// texture of its own, and the framework's text measuring over the same sets. Text is code
// page 1252, one byte per character; a glyph is keyed by the byte's Unicode character.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>

#include "lib/owinsys/app/d3dapp.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9Texture;
class CFontset;
class CFontsetCacheMapper;
struct S_FONTSET_CACHE_ENTRY;
}  // namespace obgl

inline constexpr int32_t kUiFontPageCount = 3;

class ui_font {
 public:
  // The font over the page sets (28, 18 and 13 px; each takes a reference), with a glyph
  // texture of the given size per page; null when a set is missing or a texture or cache
  // cannot be made.
  static std::unique_ptr<ui_font> Create(obgl::CDX9GraphicsDevice* device,
                                         const std::array<obgl::CFontset*, 3>& pages,
                                         int32_t textureSize = 512);
  ~ui_font();
  ui_font(const ui_font&) = delete;
  ui_font& operator=(const ui_font&) = delete;

  // The glyph page of a font size: 0 above 18, 1 for 14..18, 2 below.
  static int32_t PageOfSize(int32_t size);

  // Marks each byte of the text as used, so that RenderGlyphs caches its glyph.
  void RegisterUsedChars(const char* text);
  bool IsCharUsed(uint8_t byte) const { return used_[byte]; }
  // Caches the glyphs of every used byte on every page (the glyph textures are written
  // again); false when a page's texture cannot be written.
  bool RenderGlyphs();

  // Begins drawing; false while a text is already drawing.
  bool BeginText();
  void EndText();
  // The cached glyph of a byte on a page, null when it has none or it is not cached.
  const obgl::S_FONTSET_CACHE_ENTRY* FindGlyph(int32_t page, uint8_t byte) const;
  // The texture the glyphs of a page are drawn from.
  obgl::CDX9Texture* PageTexture(int32_t page) const;

  // Advance width of a byte at a font size (the framework's CharAdvance over the pages).
  int32_t Advance(uint8_t byte, int32_t size) const;
  // The framework's text extent for the flags (width of the widest line, height of the lines).
  TextSize Measure(const char* text, uint32_t flags) const;
  const TextFontSets& FontSets() const { return sets_; }

 private:
  ui_font() = default;
  struct Page {
    obgl::CFontset* set = nullptr;
    obgl::CFontsetCacheMapper* glyphs = nullptr;
    std::array<obgl::CDX9Texture*, 3> textures{};
  };
  std::array<Page, kUiFontPageCount> pages_{};
  TextFontSets sets_;
  std::bitset<256> used_;
  bool drawing_ = false;
};

// The application's font, null until the application installs it (text then draws nothing).
void SetUiFont(ui_font* font);
ui_font* GetUiFont();
