// Font sets: the loaded "_N1G" file image, the glyph cache that rasterises used glyphs into
// rotating 32-bit textures, and the writer that lays text out into textured quads.
#pragma once

#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/font/fontset_format.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9Texture;

// A loaded font set; the file image lies behind the object in the same allocation.
class CFontset final : public CResource {
 public:
  // Reads and checks a whole font set; null on a bad header, short data (a total size the
  // stream does not hold is refused before it is allocated), a damaged file or an
  // allocation failure. Null allocator: the system's default.
  static CFontset* Create(IInputStream& stream, IMemoryAllocator* allocator);
  void Destroy() override;

  const uint8_t* Image() const { return m_image; }
  const uint8_t* GlyphData() const { return m_glyphData; }
  const CFontsetView& View() const { return m_view; }

 private:
  CFontset() = default;
  IMemoryAllocator* m_allocator = nullptr;
  const uint8_t* m_image = nullptr;
  const uint8_t* m_glyphData = nullptr;
  CFontsetView m_view;
};

// One cached glyph: its rectangle in the cache texture and its place in the search tree
// of its character.
struct S_FONTSET_CACHE_ENTRY {
  float uLeft = 0.0f, vTop = 0.0f, uRight = 0.0f, vBottom = 0.0f;
  uint16_t greater = 0;
  uint16_t smaller = 0;
  uint32_t key = 0;  // bits 0-15 character, 16-23 font, 24-31 palette
};
static_assert(sizeof(S_FONTSET_CACHE_ENTRY) == 24);

inline constexpr uint32_t kMaxGlyphCacheCapacity = 65535;

class CFontsetCacheMapper final : public CResource {
 public:
  static CFontsetCacheMapper* Create(CFontset* fontset, uint32_t capacity,
                                     IMemoryAllocator* allocator);
  void Destroy() override;

  // Takes a reference on each non-null texture, releasing the one it replaces.
  void SetTextures(CDX9Texture* write, CDX9Texture* back, CDX9Texture* front);
  // Forgets every cached glyph and locks the write texture; false while locked, without a
  // write texture or when the lock gives no texels.
  bool BeginWrite();
  void EndWrite();
  const S_FONTSET_CACHE_ENTRY* CacheGlyph(uint16_t character);
  const S_FONTSET_CACHE_ENTRY* FindGlyph(uint16_t character);
  // Selects the font and palette the next look-ups use.
  void SetFont(uint32_t index);
  void SetPalette(uint32_t index);

  const uint16_t* FontTable() const { return m_fontTable; }
  CDX9Texture* BackTexture() const { return m_backTexture; }
  CDX9Texture* WriteTexture() const { return m_writeTexture; }
  uint32_t Count() const { return m_count; }

 private:
  CFontsetCacheMapper() = default;
  // Index of the entry with the current key, or 0; `last` gets the last entry visited.
  uint16_t Lookup(uint16_t character, uint16_t& last);
  void SwapTexture(CDX9Texture*& slot, CDX9Texture* texture);

  CFontset* m_fontset = nullptr;
  CDX9Texture* m_frontTexture = nullptr;
  CDX9Texture* m_backTexture = nullptr;
  CDX9Texture* m_writeTexture = nullptr;
  IMemoryAllocator* m_allocator = nullptr;
  uint16_t* m_slotMap = nullptr;
  S_FONTSET_CACHE_ENTRY* m_entries = nullptr;
  const uint16_t* m_fontTable = nullptr;
  const uint32_t* m_palette = nullptr;
  uint32_t m_key = 0;
  uint32_t m_count = 0;
  uint32_t m_capacity = 0;
  int32_t m_pitch = 0;
  int32_t m_cursorX = 0, m_rowTop = 0, m_rowBottom = 0;
  int32_t m_textureWidth = 0, m_textureHeight = 0;
  float m_textureWidthF = 0.0f, m_textureHeightF = 0.0f;
  uint8_t* m_lockedBits = nullptr;
};

// A glyph quad of a finished or open batch.
struct S_FONTSET_QUAD {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  const S_FONTSET_CACHE_ENTRY* entry = nullptr;
  float depth = 0.0f;
  uint32_t colours[4] = {};
};

class CFontsetWriter final : public CResource {
 public:
  static CFontsetWriter* Create(uint32_t capacity, IMemoryAllocator* allocator);
  void Destroy() override;

  bool Begin(CFontsetCacheMapper* mapper, bool caching);
  CFontsetCacheMapper* End();
  void SetFont(uint32_t index);
  void SetPalette(uint32_t index) { m_paletteIndex = index; }

  void PrintW(const char16_t* text, int32_t count);
  // Text in code page 1252: one byte is one character; a zero byte ends it.
  void Print(const char* text, int32_t count);
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void PrintLineW(const char16_t* text);
  void PrintLine(const char* text);
  void NewLine();

  static int32_t MeasureW(const uint16_t* fontTable, bool vertical, float scale,
                          const char16_t* text, int32_t count);
  static int32_t Measure(const uint16_t* fontTable, bool vertical, float scale, const char* text,
                         int32_t count);

  // Draws quads first .. first + count - 1 of the last finished batch.
  void Draw(CDX9GraphicsDevice* device, uint32_t first, uint32_t count);

  // Layout settings.
  float depth = 0.0f;
  uint32_t colours[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  float scaleX = 1.0f, scaleY = 1.0f;
  int32_t clipLeft = 0, clipTop = 0, clipRight = 1280, clipBottom = 720;
  int32_t originX = 0, originY = 0;
  int32_t direction = 0;  // 0 horizontal, 1 vertical
  int32_t baseline = 24;
  int32_t lineWidth = 256;
  int32_t lineHeight = 32;

  uint32_t QuadCount() const { return m_quadCount; }
  const S_FONTSET_QUAD& Quad(uint32_t index) const { return m_quads[index]; }
  int32_t PenX() const { return m_penX; }
  int32_t PenY() const { return m_penY; }

 private:
  CFontsetWriter() = default;
  void Place(uint16_t character);

  uint32_t m_fontIndex = 0, m_paletteIndex = 0;
  uint32_t m_capacity = 0;
  uint32_t m_quadCount = 0;
  S_FONTSET_QUAD* m_quads = nullptr;
  IMemoryAllocator* m_allocator = nullptr;
  CFontsetCacheMapper* m_lastMapper = nullptr;
  CFontsetCacheMapper* m_currentMapper = nullptr;
  int32_t m_penX = 0, m_penY = 0;
  bool m_caching = false;
};

}  // namespace obgl
