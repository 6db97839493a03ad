// The application's bitmap font for the text elements.
#include "game/ui/resources/ui_font.h"

#include <algorithm>

#include "engine/font/fontset.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "platform/text/code_page.h"

namespace {

// Room for every glyph of the code page on each page.
constexpr uint32_t kUiFontCacheCapacity = 256;
constexpr int32_t kUiFontTextureFormat = 1;  // 32-bit ARGB

// A plain pointer that owns nothing; the font's destructor clears it when it still points there.
ui_font* g_uiFont = nullptr;

// The character maps are indexed by Unicode value, not by code page byte: the euro sign is byte
// 0x80 in code page 1252 but character 0x20AC.
uint16_t UiFontCharacter(uint8_t byte) {
  return static_cast<uint16_t>(plat::text::Cp1252ToUnicode(byte));
}

}  // namespace

// Everything is built in a local cache and copied out only when complete, so *cache is untouched
// on failure. The set is stored without a reference of its own; the font's pages keep it alive.
bool ui_font::MakeCache(obgl::CDX9GraphicsDevice* device, obgl::CFontset* set, uint32_t capacity,
                        int32_t width, int32_t height, Cache* cache) {
  Cache made{nullptr, {}, set, capacity, width, height};
  made.glyphs = obgl::CFontsetCacheMapper::Create(set, capacity, nullptr);
  if (!made.glyphs) return false;
  for (obgl::CDX9Texture*& t : made.textures) {
    t = device->CreateTexture2D(width, height, 1, kUiFontTextureFormat, 0);
    if (!t) {
      // The texture pointers start out null, so this frees the mapper and just the textures made
      // so far.
      ReleaseCache(made);
      return false;
    }
  }
  made.glyphs->SetTextures(made.textures[0], made.textures[1], made.textures[2]);
  *cache = made;
  return true;
}

// The pointers are nulled, so a second call on the same cache does nothing.
void ui_font::ReleaseCache(Cache& cache) {
  if (cache.glyphs) cache.glyphs->Release();
  for (obgl::CDX9Texture*& t : cache.textures) {
    if (t) t->Release();
    t = nullptr;
  }
  cache.glyphs = nullptr;
}

bool ui_font::AddCache(obgl::CDX9GraphicsDevice* device, obgl::CFontset* set, uint32_t capacity,
                       int32_t width, int32_t height) {
  Cache cache;
  if (!MakeCache(device, set, capacity, width, height, &cache)) return false;
  caches_.push_back(cache);
  return true;
}

// Gives each page its own set and its own cache, so page p uses font 0 of cache p. On an early
// return the destructor drops whatever was already taken, which is why a page is recorded as soon
// as its reference is added.
std::unique_ptr<ui_font> ui_font::Create(obgl::CDX9GraphicsDevice* device,
                                         const std::array<obgl::CFontset*, 3>& pages,
                                         int32_t textureSize) {
  if (!device) return nullptr;
  std::unique_ptr<ui_font> font(new ui_font());
  font->device_ = device;
  for (int32_t p = 0; p < kUiFontPageCount; ++p) {
    obgl::CFontset* set = pages[size_t(p)];
    if (!set) return nullptr;
    set->AddRef();
    font->pages_[size_t(p)] = Page{set, 0, uint32_t(p)};
    if (!font->AddCache(device, set, kUiFontCacheCapacity, textureSize, textureSize))
      return nullptr;
  }
  // The measuring sets run in reverse page order, here and in CreateShared; the two must agree
  // with PageOfSize, where page 0 is for the largest sizes.
  font->sets_ = TextFontSets{pages[2], pages[1], pages[0]};
  return font;
}

// One set serves all pages: page p uses font p of the set, which is why it needs at least as many
// fonts as there are pages, and all of them share cache 0. Each page takes its own reference,
// because the destructor releases one per page.
std::unique_ptr<ui_font> ui_font::CreateShared(obgl::CDX9GraphicsDevice* device,
                                               obgl::CFontset* set, uint32_t capacity,
                                               int32_t width, int32_t height, uint32_t quads) {
  if (!device || !set || set->View().FontCount() < uint32_t(kUiFontPageCount)) return nullptr;
  std::unique_ptr<ui_font> font(new ui_font());
  font->device_ = device;
  for (int32_t p = 0; p < kUiFontPageCount; ++p) {
    set->AddRef();
    font->pages_[size_t(p)] = Page{set, uint32_t(p), 0};
  }
  if (!font->AddCache(device, set, capacity, width, height)) return nullptr;
  font->writer_ = obgl::CFontsetWriter::Create(quads, nullptr);
  if (!font->writer_) return nullptr;
  font->sets_ = TextFontSets{set, set, set, 2, 1, 0};
  return font;
}

ui_font::~ui_font() {
  if (g_uiFont == this) g_uiFont = nullptr;
  if (writer_) writer_->Release();
  // Caches go before the pages, whose references keep the sets alive that the caches were made
  // from.
  for (Cache& cache : caches_) ReleaseCache(cache);
  for (Page& page : pages_)
    if (page.set) page.set->Release();
}

// The font is selected on every call because pages may share a mapper, which would otherwise still
// have the font of the page asked for last. The page is not range-checked here, so callers must do
// it.
obgl::CFontsetCacheMapper* ui_font::Glyphs(int32_t page) const {
  obgl::CFontsetCacheMapper* glyphs = caches_[pages_[size_t(page)].cache].glyphs;
  glyphs->SetFont(pages_[size_t(page)].font);
  return glyphs;
}

// Sizes from 19 up give page 0, 14 to 18 page 1, and 13 or less page 2.
int32_t ui_font::PageOfSize(int32_t size) {
  if (size > 18) return 0;
  return size >= 14 ? 1 : 2;
}

void ui_font::RegisterUsedChars(const char* text, int32_t page) {
  if (!text || page < 0 || page >= kUiFontPageCount) return;
  // The cast keeps bytes from 0x80 up positive where char is signed.
  for (const char* p = text; *p; ++p)
    used_[size_t(page)].set(DrawnGlyphByte(static_cast<uint8_t>(*p)));
}

void ui_font::RegisterUsedChars(const char* text) {
  for (int32_t page = 0; page < kUiFontPageCount; ++page) RegisterUsedChars(text, page);
}

void ui_font::RegisterLayoutChars(const char* text, int32_t page) {
  // Layout marks count only between BeginGlyphPass and RenderGlyphs; RegisterUsedChars itself
  // marks at any time.
  if (collecting_) RegisterUsedChars(text, page);
}

void ui_font::RegisterLayoutChars(const char* text) {
  if (collecting_) RegisterUsedChars(text);
}

bool ui_font::IsCharUsed(uint8_t byte) const {
  return std::any_of(used_.begin(), used_.end(), [byte](const GlyphSet& s) { return s[byte]; });
}

ui_font::GlyphSet ui_font::UsedGlyphs() const {
  GlyphSet all;
  for (const GlyphSet& s : used_) all |= s;
  return all;
}

// The finished frame's marks move to aside_, from where RenderGlyphs can still keep their letters,
// and the new frame starts empty. What the textures hold is not touched.
void ui_font::BeginGlyphPass() {
  aside_ = used_;
  for (GlyphSet& s : used_) s.reset();
  collecting_ = true;
}

// Returns whether every wanted glyph found room. A cache that cannot be written is reported
// through *written instead, which is only ever set to false, so the caller must start it at true.
bool ui_font::WriteGlyphs(const PageGlyphSets& wanted, bool* written) {
  bool complete = true;
  uint32_t cachedOnPage = 0;
  for (uint32_t c = 0; c < caches_.size(); ++c) {
    obgl::CFontsetCacheMapper* glyphs = caches_[c].glyphs;
    if (!glyphs->BeginWrite()) {
      *written = false;
      continue;
    }
    for (uint32_t p = 0; p < pages_.size(); ++p) {
      const Page& page = pages_[p];
      if (page.cache != c) continue;
      glyphs->SetFont(page.font);
      const uint16_t* map = page.set->View().CharMap(page.font);
      cachedOnPage = 0;
      // Control bytes are skipped, which leaves at most 224 glyphs a page. Pages with their own
      // cache of 256 stay within its capacity, but three pages sharing one can ask for 672.
      for (int b = 0x20; b < 256; ++b) {
        const uint16_t character = UiFontCharacter(static_cast<uint8_t>(b));
        // A character the page has no glyph for stays uncached, so it draws nothing.
        if (!wanted[p][size_t(b)] || !map || map[character] == 0) continue;
        // A glyph that finds no room does not end the loop, so the others are still tried.
        if (glyphs->CacheGlyph(character))
          ++cachedOnPage;
        else
          complete = false;
      }
    }
    glyphs->EndWrite();
  }
  ++glyphWrites_;
  lastCached_ = cachedOnPage;
  return complete;
}

// Doubles capacity and height up to their limits and leaves the width alone: a height of 1024 goes
// to 2048, then 4096, and stays there. The new textures hold no glyphs yet, so the caller has to
// write them again after a true result.
bool ui_font::GrowCaches() {
  constexpr int32_t kMaxGlyphTextureHeight = 4096;
  if (device_ == nullptr) return false;
  bool grown = false;
  for (Cache& cache : caches_) {
    const uint32_t capacity = std::min(cache.capacity * 2, obgl::kMaxGlyphCacheCapacity);
    const int32_t height = std::min(cache.height * 2, kMaxGlyphTextureHeight);
    if (capacity == cache.capacity && height == cache.height) continue;
    Cache bigger;
    // The larger cache is made before the old one is released, so when it cannot be had the font
    // goes on with the old one.
    if (!MakeCache(device_, cache.set, capacity, cache.width, height, &bigger)) continue;
    ReleaseCache(cache);
    cache = bigger;
    grown = true;
  }
  if (grown) ++growths_;
  return grown;
}

bool ui_font::RenderGlyphs() {
  collecting_ = false;
  // The least the textures hold: this frame's glyphs and those of the screens under the open
  // modal windows, which go on drawing under them without laying their texts out again.
  PageGlyphSets least = used_;
  for (const auto& [outerUsed, outerAside] : saved_)
    for (size_t p = 0; p < least.size(); ++p) least[p] |= outerUsed[p] | outerAside[p];
  // Nothing new: the textures already hold every glyph the frame asks for.
  bool fresh = false;
  // With A and B cached, a frame needing only A writes nothing, while one needing A and C is fresh
  // because of C.
  for (size_t p = 0; p < least.size(); ++p) fresh = fresh || (least[p] & ~cached_[p]).any();
  if (!fresh) return true;
  // Those and the last frame's (a text marked only as it drew last frame keeps its letters);
  // when they do not all fit, the least alone; when even those do not fit, the cache grows.
  PageGlyphSets wanted = least;
  for (size_t p = 0; p < wanted.size(); ++p) wanted[p] |= aside_[p];
  bool written = true;
  // This ends because each round either cuts wanted down to the least, which happens once, or
  // grows a cache, which the limits stop. A failed write leaves the loop at once, since more room
  // would not help.
  while (!WriteGlyphs(wanted, &written) && written) {
    if (wanted != least)
      wanted = least;
    else if (!GrowCaches())
      break;
  }
  // Records what was asked for, including characters the font has no glyph for; those would
  // otherwise look new on every frame.
  cached_ = wanted;
  return written;
}

// Saved sets form a stack, so nested windows must restore in the reverse order of saving. Until
// then RenderGlyphs counts each saved pair among the glyphs it has to keep.
void ui_font::SaveGlyphSet() { saved_.emplace_back(used_, aside_); }

void ui_font::RestoreGlyphSet() {
  if (saved_.empty()) return;
  used_ = saved_.back().first;
  aside_ = saved_.back().second;
  saved_.pop_back();
}

void ui_font::BeginTextBatch() {
  batch_.clear();
  batchOpen_ = true;
}

// Quads are drawn in the order they were added, so overlapping text keeps its layering. Quads on
// pages 0, 0, 1 set the texture twice; sorting by page would save more but change what lies on
// top.
void ui_font::EndTextBatch() {
  batchOpen_ = false;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr || batch_.empty()) {
    batch_.clear();
    return;
  }
  // One pass over the kept glyphs: the texture and the clip change only where they differ.
  const obgl::S_DX9_GD_RECT saved = device->GetScissorRect();
  device->SetScissorTestEnable(true);
  int32_t page = -1;
  CRect clip;
  for (const BatchQuad& q : batch_) {
    if (q.page != page) {
      page = q.page;
      obgl::CDX9Texture* texture = PageTexture(page);
      device->SetTexture(0, texture ? &texture->Record() : nullptr);
    }
    if (q.clip != clip) {
      clip = q.clip;
      device->SetScissorRect(clip.left, clip.top, clip.Width(), clip.Height());
    }
    DrawQuadNow(q);
  }
  device->SetScissorRect(saved.x, saved.y, saved.width, saved.height);
  device->SetScissorTestEnable(false);
  batch_.clear();
}

// The texture coordinates are copied, so a kept quad does not depend on the glyph entry staying
// where it is. Outside a batch the clip is not applied and no texture is set here; the caller must
// have set both on the device.
void ui_font::DrawGlyphQuad(int32_t page, const CRect& clip, const CRect& quad,
                            const obgl::S_FONTSET_CACHE_ENTRY& glyph, uint32_t colour,
                            uint32_t bottom, bool gradient) {
  const BatchQuad q{page,         clip,          quad,   glyph.uLeft, glyph.vTop,
                    glyph.uRight, glyph.vBottom, colour, bottom,      gradient};
  if (batchOpen_) {
    batch_.push_back(q);
    return;
  }
  DrawQuadNow(q);
}

void ui_font::DrawQuadNow(const BatchQuad& q) const {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr) return;
  if (q.gradient)
    device->DrawRect2DColours(q.quad.left, q.quad.top, q.quad.right, q.quad.bottom, q.u0, q.v0,
                              q.u1, q.v1, q.colour, q.bottom, 0.f);
  else
    device->DrawRect2D(q.quad.left, q.quad.top, q.quad.right, q.quad.bottom, q.u0, q.v0, q.u1, q.v1,
                       q.colour, 0.f);
}

// False means text is already being drawn. A caller that gets false must not call EndText, which
// would end the outer drawing.
bool ui_font::BeginText() {
  if (drawing_) return false;
  drawing_ = true;
  return true;
}

void ui_font::EndText() { drawing_ = false; }

// Looks the byte up as given, whereas RegisterUsedChars marks its DrawnGlyphByte, so callers
// should pass the mapped byte to find the glyph that was marked.
const obgl::S_FONTSET_CACHE_ENTRY* ui_font::FindGlyph(int32_t page, uint8_t byte) const {
  if (page < 0 || page >= kUiFontPageCount) return nullptr;
  return Glyphs(page)->FindGlyph(UiFontCharacter(byte));
}

obgl::CDX9Texture* ui_font::PageTexture(int32_t page) const {
  if (page < 0 || page >= kUiFontPageCount) return nullptr;
  return caches_[pages_[size_t(page)].cache].glyphs->BackTexture();
}

// Measuring, here and in Measure, works from the font sets and not from the glyph caches, so text
// can be laid out before its glyphs are written.
int32_t ui_font::Advance(uint8_t byte, int32_t size) const {
  return CharAdvance(sets_, byte, size);
}

TextSize ui_font::Measure(const char* text, uint32_t flags) const {
  TextSize size;
  MeasureTextWith(sets_, text, &size, flags);
  return size;
}

// Takes no ownership: the font set before is not destroyed, and the caller keeps the new one
// alive.
void SetUiFont(ui_font* font) { g_uiFont = font; }
ui_font* GetUiFont() { return g_uiFont; }
