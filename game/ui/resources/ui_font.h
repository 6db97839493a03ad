// The application's bitmap font as the text elements draw with it: three glyph pages (the
// 28, 18 and 13 px font sets), each caching the glyphs of the characters in use into a
// texture of its own, and the framework's text measuring over the same sets. Text is code
// page 1252, one byte per character; a glyph is keyed by the byte's Unicode character.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/types/geometry.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9Texture;
class CFontset;
class CFontsetCacheMapper;
class CFontsetWriter;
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

  // The application's font from one font set whose fonts 0, 1 and 2 are the 28, 18 and
  // 13 px pages (data file 644): one glyph cache of `capacity` glyphs over three textures of
  // width x height, and a writer of `quads` quads for the framework's text. Null when the
  // set has fewer than three fonts or a texture, the cache or the writer cannot be made.
  static std::unique_ptr<ui_font> CreateShared(obgl::CDX9GraphicsDevice* device,
                                               obgl::CFontset* set, uint32_t capacity,
                                               int32_t width, int32_t height, uint32_t quads);

  // The glyph page of a font size: 0 above 18, 1 for 14..18, 2 below.
  static int32_t PageOfSize(int32_t size);

  // The characters a frame uses on a glyph page: one bit per byte of the code page.
  using GlyphSet = std::bitset<256>;
  using PageGlyphSets = std::array<GlyphSet, kUiFontPageCount>;

  // Marks each byte of the text as used on the page (the draw form: always); without a page,
  // on every page.
  void RegisterUsedChars(const char* text, int32_t page);
  void RegisterUsedChars(const char* text);
  // The layout form: marks only while a glyph pass collects.
  void RegisterLayoutChars(const char* text, int32_t page);
  void RegisterLayoutChars(const char* text);
  // Whether the byte is marked on any page.
  bool IsCharUsed(uint8_t byte) const;
  // Starts a glyph pass: the sets of the last frame go aside and new ones collect.
  void BeginGlyphPass();
  bool IsCollecting() const { return collecting_; }
  // Ends the pass. When it recorded a byte whose glyph is not cached on its page, the glyphs
  // of this frame's and the last frame's bytes are cached, each on the pages it was marked on
  // (the glyph textures are written again); when the cache cannot hold them all, this frame's
  // alone; when it cannot hold even those, it grows (twice the glyphs and the texture's
  // height) until it does, so a frame draws every letter it laid out. A pass that recorded
  // nothing new writes nothing. False when a page's texture cannot be written.
  bool RenderGlyphs();
  // A modal window keeps the outer frame's sets while it runs and gives them back.
  void SaveGlyphSet();
  void RestoreGlyphSet();
  // The bytes marked on any page this frame.
  GlyphSet UsedGlyphs() const;
  // Times the glyph textures were written, and the glyphs the last writing cached per page.
  uint32_t GlyphWrites() const { return glyphWrites_; }
  uint32_t LastCachedGlyphs() const { return lastCached_; }
  // Times the glyph cache grew, and the glyphs its first cache holds now.
  uint32_t CacheGrowths() const { return growths_; }
  uint32_t GlyphCapacity() const { return caches_.empty() ? 0 : caches_.front().capacity; }

  // The text batch: text drawn while it is open is kept and drawn in one pass at its end,
  // each glyph with the clip of its text.
  void BeginTextBatch();
  void EndTextBatch();
  bool IsTextBatchOpen() const { return batchOpen_; }
  // A glyph quad of a text (screen pixels, the glyph's texture rectangle, one colour or a
  // top-to-bottom gradient), clipped to clip: drawn now (the caller has set the page's
  // texture and the clip), or kept while the batch is open.
  void DrawGlyphQuad(int32_t page, const CRect& clip, const CRect& quad,
                     const obgl::S_FONTSET_CACHE_ENTRY& glyph, uint32_t colour, uint32_t bottom,
                     bool gradient);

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
  // The writer of a shared font; null for a font of page sets.
  obgl::CFontsetWriter* Writer() const { return writer_; }

 private:
  ui_font() = default;
  // A glyph cache over its three rotating textures; the pages it serves select their font.
  struct Cache {
    obgl::CFontsetCacheMapper* glyphs = nullptr;
    std::array<obgl::CDX9Texture*, 3> textures{};
    obgl::CFontset* set = nullptr;  // the mapper's reference
    uint32_t capacity = 0;
    int32_t width = 0, height = 0;
  };
  struct Page {
    obgl::CFontset* set = nullptr;
    uint32_t font = 0;
    uint32_t cache = 0;
  };
  // A cache with its three textures; false (nothing made) when one cannot be made.
  static bool MakeCache(obgl::CDX9GraphicsDevice* device, obgl::CFontset* set, uint32_t capacity,
                        int32_t width, int32_t height, Cache* cache);
  static void ReleaseCache(Cache& cache);
  bool AddCache(obgl::CDX9GraphicsDevice* device, obgl::CFontset* set, uint32_t capacity,
                int32_t width, int32_t height);
  // Caches the wanted glyphs of every page anew; false when a glyph found no room.
  bool WriteGlyphs(const PageGlyphSets& wanted, bool* written);
  // Every cache twice its glyphs and texture height; false when none could grow.
  bool GrowCaches();
  obgl::CFontsetCacheMapper* Glyphs(int32_t page) const;

  std::vector<Cache> caches_;
  std::array<Page, kUiFontPageCount> pages_{};
  obgl::CFontsetWriter* writer_ = nullptr;
  TextFontSets sets_;
  struct BatchQuad {
    int32_t page;
    CRect clip;
    CRect quad;
    float u0, v0, u1, v1;
    uint32_t colour, bottom;
    bool gradient;
  };
  void DrawQuadNow(const BatchQuad& q) const;

  obgl::CDX9GraphicsDevice* device_ = nullptr;
  PageGlyphSets used_{};
  PageGlyphSets aside_{};
  PageGlyphSets cached_{};
  std::vector<std::pair<PageGlyphSets, PageGlyphSets>> saved_;
  bool collecting_ = false;
  uint32_t glyphWrites_ = 0;
  uint32_t lastCached_ = 0;
  uint32_t growths_ = 0;
  std::vector<BatchQuad> batch_;
  bool batchOpen_ = false;
  bool drawing_ = false;
};

// The application's font, null until the application installs it (text then draws nothing).
void SetUiFont(ui_font* font);
ui_font* GetUiFont();
