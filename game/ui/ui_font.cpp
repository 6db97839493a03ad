// The application's bitmap font for the text elements.
#include "game/ui/ui_font.h"

#include "engine/font/fontset.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "platform/text/code_page.h"

namespace {

// Room for every glyph of the code page on each page.
constexpr uint32_t kUiFontCacheCapacity = 256;
constexpr int32_t kUiFontTextureFormat = 1;  // 32-bit ARGB

ui_font* g_uiFont = nullptr;

// RenderGlyphs caches under this key and FindGlyph looks up by it, so both must keep going through
// this one mapping or cached glyphs would not be found.
uint16_t UiFontCharacter(uint8_t byte) {
  return static_cast<uint16_t>(plat::text::Cp1252ToUnicode(byte));
}

}  // namespace

std::unique_ptr<ui_font> ui_font::Create(obgl::CDX9GraphicsDevice* device,
                                         const std::array<obgl::CFontset*, 3>& pages,
                                         int32_t textureSize) {
  if (!device) return nullptr;
  // Owned from the start, so an early return below destroys a half-built font: the destructor
  // skips the pointers that are still null and releases the rest.
  std::unique_ptr<ui_font> font(new ui_font());
  for (int32_t p = 0; p < kUiFontPageCount; ++p) {
    obgl::CFontset* set = pages[size_t(p)];
    if (!set) return nullptr;
    Page& page = font->pages_[size_t(p)];
    set->AddRef();
    page.set = set;
    page.glyphs = obgl::CFontsetCacheMapper::Create(set, kUiFontCacheCapacity, nullptr);
    if (!page.glyphs) return nullptr;
    for (obgl::CDX9Texture*& t : page.textures) {
      t = device->CreateTexture2D(textureSize, textureSize, 1, kUiFontTextureFormat, 0);
      if (!t) return nullptr;
    }
    page.glyphs->SetTextures(page.textures[0], page.textures[1], page.textures[2]);
  }
  // The pages run from large to small and the framework's sets from small to large, hence the
  // reversed order.
  font->sets_ = TextFontSets{pages[2], pages[1], pages[0]};
  return font;
}

// Clears the global pointer first, so that GetUiFont cannot hand out a destroyed font.
ui_font::~ui_font() {
  if (g_uiFont == this) g_uiFont = nullptr;
  for (Page& page : pages_) {
    if (page.glyphs) page.glyphs->Release();
    for (obgl::CDX9Texture* t : page.textures)
      if (t) t->Release();
    if (page.set) page.set->Release();
  }
}

// For example, 19 gives page 0, 18 and 14 give page 1, and 13 gives page 2.
int32_t ui_font::PageOfSize(int32_t size) {
  if (size > 18) return 0;
  return size >= 14 ? 1 : 2;
}

void ui_font::RegisterUsedChars(const char* text) {
  if (!text) return;
  // Marks add up over calls and are not cleared here. The cast matters: where char is signed, a
  // byte from 0x80 up would otherwise become a huge index and make set throw.
  for (const char* p = text; *p; ++p) used_.set(static_cast<uint8_t>(*p));
}

// A page that cannot be written is skipped while the others are still filled, so false can mean a
// partly refreshed font. Bytes below 0x20 are not cached even when marked.
bool ui_font::RenderGlyphs() {
  bool written = true;
  for (Page& page : pages_) {
    if (!page.glyphs->BeginWrite()) {
      written = false;
      continue;
    }
    const uint16_t* map = page.set->View().CharMap(0);
    for (int b = 0x20; b < 256; ++b) {
      const uint16_t character = UiFontCharacter(static_cast<uint8_t>(b));
      // A character the page has no glyph for stays uncached, so it draws nothing.
      if (used_[size_t(b)] && map && map[character] != 0) page.glyphs->CacheGlyph(character);
    }
    page.glyphs->EndWrite();
  }
  return written;
}

// Texts do not nest: after a true result, EndText must be called before the next BeginText can
// succeed.
bool ui_font::BeginText() {
  if (drawing_) return false;
  drawing_ = true;
  return true;
}

void ui_font::EndText() { drawing_ = false; }

const obgl::S_FONTSET_CACHE_ENTRY* ui_font::FindGlyph(int32_t page, uint8_t byte) const {
  if (page < 0 || page >= kUiFontPageCount) return nullptr;
  return pages_[size_t(page)].glyphs->FindGlyph(UiFontCharacter(byte));
}

obgl::CDX9Texture* ui_font::PageTexture(int32_t page) const {
  if (page < 0 || page >= kUiFontPageCount) return nullptr;
  return pages_[size_t(page)].glyphs->BackTexture();
}

int32_t ui_font::Advance(uint8_t byte, int32_t size) const {
  return CharAdvance(sets_.set13, sets_.set18, sets_.set28, byte, size);
}

TextSize ui_font::Measure(const char* text, uint32_t flags) const {
  TextSize size;
  MeasureTextWith(sets_, text, &size, flags);
  return size;
}

void SetUiFont(ui_font* font) { g_uiFont = font; }
ui_font* GetUiFont() { return g_uiFont; }
