// Font sets, the glyph cache and the text writer.
#include "engine/font/fontset.h"
#include "platform/little_endian.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "platform/text/code_page.h"

namespace obgl {

namespace {

// Loads font images, lays text out glyph by glyph and draws it as quads textured from a cache. A
// writer's Begin opens a batch on a mapper; the Print calls hand characters to Place, which moves
// the pen and, for glyphs inside the clip rectangle, gets a cache entry from the mapper and
// records a quad pointing at it. With caching on, new glyphs are rasterised into the mapper's
// locked write texture, so End must come before Draw: it unlocks that texture and rotates it into
// the back slot that Draw binds.
constexpr S_ALLOCATION_TAG kFontTag{14, 0};

// The result is null when no allocator is passed and no system exists, so each Create tests it
// before allocating.
IMemoryAllocator* OrDefault(IMemoryAllocator* allocator) {
  if (allocator) return allocator;
  CDX9System* system = CDX9System::Get();
  return system ? system->GetDefaultAllocator() : nullptr;
}

// The character of one code page 1252 byte.
uint16_t Cp1252Char(char byte) {
  // The cast to uint8_t comes first because char may be signed: byte 0x80 must reach the table as
  // 128, not -128, to give the euro sign 0x20AC.
  return static_cast<uint16_t>(plat::text::Cp1252ToUnicode(static_cast<uint8_t>(byte)));
}

}  // namespace

// ---- CFontset --------------------------------------------------------------------------

CFontset* CFontset::Create(IInputStream& stream, IMemoryAllocator* allocator) {
  uint8_t header[kFontsetHeaderSize];
  if (stream.Read(header, 0, kFontsetHeaderSize) != kFontsetHeaderSize) return nullptr;
  if (plat::LoadLe32(header) != kFontsetMagic || plat::LoadLe32(header + 4) != kFontsetVersion)
    return nullptr;
  // A total below the header size is refused first, since the subtraction after it is unsigned and
  // would wrap to a huge count.
  const uint32_t total = plat::LoadLe32(header + 8);
  // The rest of the image must be there before memory is taken for it.
  if (total < kFontsetHeaderSize || total - kFontsetHeaderSize > stream.BytesLeft()) return nullptr;
  IMemoryAllocator* alloc = OrDefault(allocator);
  if (!alloc) return nullptr;
  void* memory = alloc->Allocate(sizeof(CFontset) + total, kFontTag);
  if (!memory) return nullptr;
  auto* fontset = new (memory) CFontset();
  // Set before anything can fail, because Destroy frees the block through this pointer.
  fontset->m_allocator = alloc;
  auto* image = static_cast<uint8_t*>(memory) + sizeof(CFontset);
  std::memcpy(image, header, kFontsetHeaderSize);
  const uint32_t rest = total - kFontsetHeaderSize;
  if ((rest && stream.Read(image, kFontsetHeaderSize, rest) != rest) ||
      ValidateFontsetImage(image, total) != FontsetCheck::Ok) {
    // No reference has been handed out yet, so the object is destroyed directly instead of
    // released.
    fontset->Destroy();
    return nullptr;
  }
  fontset->m_image = image;
  // The offset has been checked against the total size by now, so the pointer stays within the
  // image or at its end.
  fontset->m_glyphData = image + plat::LoadLe32(image + 20);
  fontset->m_view = CFontsetView(image, total);
  fontset->SetRefCount(1);
  return fontset;
}

void CFontset::Destroy() {
  // The allocator is copied out because the member may not be read once the destructor has run.
  IMemoryAllocator* alloc = m_allocator;
  this->~CFontset();
  alloc->Free(this);
}

// ---- CFontsetCacheMapper ------------------------------------------------------------------

CFontsetCacheMapper* CFontsetCacheMapper::Create(CFontset* fontset, uint32_t capacity,
                                                 IMemoryAllocator* allocator) {
  // Entry numbers are stored in 16 bits, with 0 meaning none, which limits the capacity to 65535.
  if (!fontset || capacity > kMaxGlyphCacheCapacity) return nullptr;
  IMemoryAllocator* alloc = OrDefault(allocator);
  if (!alloc) return nullptr;
  // One block holds the object, the slot map with one number per character, and the entries. There
  // is one entry more than the capacity because entry 0 stands for "not found" and is not handed
  // out.
  const size_t bytes = sizeof(CFontsetCacheMapper) + kFontsetCharMapEntries * sizeof(uint16_t) +
                       (capacity + 1) * sizeof(S_FONTSET_CACHE_ENTRY);
  void* memory = alloc->Allocate(bytes, kFontTag);
  if (!memory) return nullptr;
  auto* mapper = new (memory) CFontsetCacheMapper();
  mapper->m_allocator = alloc;
  mapper->m_slotMap =
      reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(memory) + sizeof(CFontsetCacheMapper));
  mapper->m_entries =
      reinterpret_cast<S_FONTSET_CACHE_ENTRY*>(mapper->m_slotMap + kFontsetCharMapEntries);
  std::memset(mapper->m_slotMap, 0, kFontsetCharMapEntries * sizeof(uint16_t));
  mapper->m_entries[0] = S_FONTSET_CACHE_ENTRY{};
  mapper->m_capacity = capacity;
  // The font set must be in place before SetFont and SetPalette, which read its view.
  fontset->AddRef();
  mapper->m_fontset = fontset;
  mapper->SetFont(0);
  mapper->SetPalette(0);
  mapper->SetRefCount(1);
  return mapper;
}

void CFontsetCacheMapper::Destroy() {
  // An open lock is ended first, while the write slot still names the locked texture. The rotation
  // this causes does not matter, as all three slots are released next.
  if (m_lockedBits) EndWrite();
  SwapTexture(m_writeTexture, nullptr);
  SwapTexture(m_backTexture, nullptr);
  SwapTexture(m_frontTexture, nullptr);
  if (m_fontset) m_fontset->Release();
  IMemoryAllocator* alloc = m_allocator;
  this->~CFontsetCacheMapper();
  alloc->Free(this);
}

void CFontsetCacheMapper::SwapTexture(CDX9Texture*& slot, CDX9Texture* texture) {
  // The new reference is taken before the old one is dropped, so putting a texture into the slot
  // it already fills cannot destroy it in between.
  if (texture) texture->AddRef();
  CDX9Texture* old = slot;
  slot = texture;
  if (old) old->Release();
}

void CFontsetCacheMapper::SetTextures(CDX9Texture* write, CDX9Texture* back, CDX9Texture* front) {
  if (write) SwapTexture(m_writeTexture, write);
  if (back) SwapTexture(m_backTexture, back);
  if (front) SwapTexture(m_frontTexture, front);
}

void CFontsetCacheMapper::SetFont(uint32_t index) {
  // Replaces bits 16-23 of the key and leaves character and palette alone: font 2 with palette 1
  // gives 0x0102 in the upper half. An index past the last font makes the table null, and
  // CacheGlyph and Place then do nothing with a glyph.
  m_key = (m_key & 0xFF00FFFFu) | (index & 0xFF) << 16;
  m_fontTable = m_fontset->View().CharMap(index);
}

void CFontsetCacheMapper::SetPalette(uint32_t index) {
  m_key = (m_key & 0x00FFFFFFu) | (index & 0xFF) << 24;
  m_palette = m_fontset->View().Palette(index);
}

bool CFontsetCacheMapper::BeginWrite() {
  if (m_lockedBits || !m_writeTexture) return false;
  // Resetting the count is enough to forget all glyphs; the slot map keeps its old numbers and
  // Lookup rejects them. The cache is emptied even if the lock below fails.
  m_count = 0;
  m_cursorX = m_rowTop = m_rowBottom = 0;
  int32_t pitch = 0;
  void* bits = m_writeTexture->LockRect(0, 1, pitch);
  if (!bits) return false;
  m_lockedBits = static_cast<uint8_t*>(bits);
  m_pitch = pitch;
  m_textureWidth = m_writeTexture->Record().width;
  m_textureHeight = m_writeTexture->Record().height;
  m_textureWidthF = static_cast<float>(m_textureWidth);
  m_textureHeightF = static_cast<float>(m_textureHeight);
  return true;
}

void CFontsetCacheMapper::EndWrite() {
  if (!m_lockedBits) return;
  m_writeTexture->UnlockRect(0);
  // The three textures change roles: the one just written becomes back, the old back becomes front
  // and the old front is written next. The references move with the pointers, so no counts change.
  CDX9Texture* written = m_writeTexture;
  m_writeTexture = m_frontTexture;
  m_frontTexture = m_backTexture;
  m_backTexture = written;
  m_lockedBits = nullptr;
}

// Each character has its own binary tree, ordered by the font and palette bits of the key. With
// character 0x41, font 1 (0x10041) hangs on the greater side of font 0 (0x41). On a miss, `last`
// is the node to attach to, or 0 when the character has no tree in this batch.
uint16_t CFontsetCacheMapper::Lookup(uint16_t character, uint16_t& last) {
  m_key = (m_key & 0xFFFF0000u) | character;
  last = 0;
  uint32_t i = m_slotMap[character];
  // A slot left from an earlier batch is caught here. If it says 5, it fails while fewer than 5
  // glyphs are cached, and later because entry 5 then belongs to another character.
  while (i != 0 && i <= m_count && (m_entries[i].key & 0xFFFF) == character) {
    if (m_entries[i].key == m_key) return static_cast<uint16_t>(i);
    last = static_cast<uint16_t>(i);
    i = m_key > m_entries[i].key ? m_entries[i].greater : m_entries[i].smaller;
  }
  return 0;
}

const S_FONTSET_CACHE_ENTRY* CFontsetCacheMapper::FindGlyph(uint16_t character) {
  uint16_t last;
  const uint16_t i = Lookup(character, last);
  return i ? &m_entries[i] : nullptr;
}

// Returns the entry for the current font and palette, adding it if needed. A hit works without a
// lock; a new glyph needs the lock, a font table and a free entry. Glyphs are packed left to right
// in rows, each row starting below the tallest glyph of the one before.
const S_FONTSET_CACHE_ENTRY* CFontsetCacheMapper::CacheGlyph(uint16_t character) {
  uint16_t last;
  if (const uint16_t i = Lookup(character, last)) return &m_entries[i];
  if (m_count == m_capacity || !m_lockedBits || !m_fontTable) return nullptr;
  const S_FONTSET_GLYPH g = ReadFontsetGlyph(m_fontTable, character);
  int32_t x = m_cursorX;
  m_cursorX += g.width;
  // With a texture 256 wide and the cursor at 250, a glyph 10 wide would end at 260, so it starts
  // a new row at x 0 and leaves the cursor at 10.
  if (m_cursorX > m_textureWidth) {
    m_rowTop = m_rowBottom;
    x = 0;
    m_cursorX = g.width;
  }
  const int32_t bottom = m_rowTop + g.height;
  m_rowBottom = std::max(m_rowBottom, bottom);
  // A glyph wider than the texture cannot be placed either.
  if (bottom > m_textureHeight || m_cursorX > m_textureWidth) return nullptr;
  // The number is taken after the placement test, so a glyph that does not fit leaves no entry
  // behind.
  const auto index = static_cast<uint16_t>(++m_count);
  S_FONTSET_CACHE_ENTRY& e = m_entries[index];
  e.greater = e.smaller = 0;
  e.key = m_key;
  e.uLeft = static_cast<float>(x) / m_textureWidthF;
  e.vTop = static_cast<float>(m_rowTop) / m_textureHeightF;
  e.uRight = static_cast<float>(m_cursorX) / m_textureWidthF;
  e.vBottom = static_cast<float>(bottom) / m_textureHeightF;
  // Links the new entry under the node where Lookup stopped, or makes it the root of its
  // character, overwriting any stale slot.
  if (last) {
    if (m_key > m_entries[last].key) {
      m_entries[last].greater = index;
    } else {
      m_entries[last].smaller = index;
    }
  } else {
    m_slotMap[character] = index;
  }
  const CFontsetView& view = m_fontset->View();
  // The target address counts 4 bytes per texel across and the lock's pitch per row down.
  RasteriseGlyph(g, view.GlyphData(), view.GlyphDataSize(), m_palette,
                 m_lockedBits + static_cast<size_t>(m_rowTop) * static_cast<size_t>(m_pitch) +
                     4 * static_cast<size_t>(x),
                 static_cast<uint32_t>(m_pitch));
  return &e;
}

// ---- CFontsetWriter --------------------------------------------------------------------------

CFontsetWriter* CFontsetWriter::Create(uint32_t capacity, IMemoryAllocator* allocator) {
  IMemoryAllocator* alloc = OrDefault(allocator);
  if (!alloc || capacity > kMaxGlyphCacheCapacity) return nullptr;
  void* memory =
      alloc->Allocate(sizeof(CFontsetWriter) + capacity * sizeof(S_FONTSET_QUAD), kFontTag);
  if (!memory) return nullptr;
  auto* writer = new (memory) CFontsetWriter();
  writer->m_allocator = alloc;
  writer->m_capacity = capacity;
  writer->m_quads =
      reinterpret_cast<S_FONTSET_QUAD*>(static_cast<uint8_t*>(memory) + sizeof(CFontsetWriter));
  writer->SetRefCount(1);
  return writer;
}

void CFontsetWriter::Destroy() {
  // End closes an open batch and moves its reference to m_lastMapper, which is then released.
  if (m_currentMapper) End();
  if (m_lastMapper) m_lastMapper->Release();
  IMemoryAllocator* alloc = m_allocator;
  this->~CFontsetWriter();
  alloc->Free(this);
}

// Batches do not nest. A failed Begin leaves the writer as it was. Without caching, no texture is
// locked and only glyphs already in the mapper yield quads.
bool CFontsetWriter::Begin(CFontsetCacheMapper* mapper, bool caching) {
  if (m_currentMapper || !mapper) return false;
  if (caching && !mapper->BeginWrite()) return false;
  mapper->SetFont(m_fontIndex);
  mapper->SetPalette(m_paletteIndex);
  mapper->AddRef();
  m_currentMapper = mapper;
  m_caching = caching;
  m_penX = m_penY = 0;
  m_quadCount = 0;
  return true;
}

CFontsetCacheMapper* CFontsetWriter::End() {
  if (!m_currentMapper) return nullptr;
  if (m_caching) m_currentMapper->EndWrite();
  // Begin took a reference of its own, so this release is harmless even when both pointers name
  // the same mapper. The returned pointer carries no extra reference for the caller.
  if (m_lastMapper) m_lastMapper->Release();
  m_lastMapper = m_currentMapper;
  m_currentMapper = nullptr;
  return m_lastMapper;
}

void CFontsetWriter::SetFont(uint32_t index) {
  m_fontIndex = index;
  if (m_currentMapper) m_currentMapper->SetFont(index);
}

void CFontsetWriter::NewLine() {
  if (direction == 0) {
    m_penY += lineHeight;
    m_penX = 0;
  } else {
    // Vertical text runs down and its columns follow from right to left, so lineWidth is the
    // column spacing here.
    m_penX -= lineWidth;
    m_penY = 0;
  }
}

// Handles one character: wraps, computes the scaled rectangle, moves the pen, then records a quad
// if there is room, the glyph is visible and the mapper has an entry. Scaled values are truncated
// one by one.
void CFontsetWriter::Place(uint16_t character) {
  if (character == 10) {
    NewLine();
    return;
  }
  if (!m_currentMapper || !m_currentMapper->FontTable()) return;
  const S_FONTSET_GLYPH g = ReadFontsetGlyph(m_currentMapper->FontTable(), character);
  int32_t left, top;
  if (direction == 0) {
    const auto advance = static_cast<int32_t>(static_cast<float>(g.advance) * scaleX);
    // With lineWidth 256 and the pen at 240, an advance of 20 gives 260 and wraps; from 236 it
    // ends exactly at 256 and stays on the line.
    if (advance + m_penX > lineWidth) NewLine();
    left = static_cast<int32_t>(static_cast<float>(g.bearingX) * scaleX) + originX + m_penX;
    top =
        m_penY + baseline + originY - static_cast<int32_t>(static_cast<float>(g.bearingY) * scaleY);
  } else {
    const auto advance = static_cast<int32_t>(static_cast<float>(g.verticalAdvance) * scaleY);
    if (advance + m_penY > lineHeight) NewLine();
    left = static_cast<int32_t>(static_cast<float>(g.verticalBearingX) * scaleX) + m_penX +
           originX - baseline;
    top = static_cast<int32_t>(static_cast<float>(g.verticalBearingY) * scaleY) + originY + m_penY;
  }
  const int32_t right = left + static_cast<int32_t>(static_cast<float>(g.width) * scaleX);
  const int32_t bottom = top + static_cast<int32_t>(static_cast<float>(g.height) * scaleY);
  // The pen moves before the tests below, so glyphs that are clipped or not cached still take up
  // their space in the line.
  if (direction == 0) {
    m_penX += static_cast<int32_t>(static_cast<float>(g.advance) * scaleX);
  } else {
    m_penY += static_cast<int32_t>(static_cast<float>(g.verticalAdvance) * scaleY);
  }
  if (m_quadCount >= m_capacity) return;
  // Glyphs are dropped whole or kept whole, never trimmed. Testing before the cache look-up keeps
  // invisible glyphs from using texture space.
  if (!(top < clipBottom && left < clipRight && bottom >= clipTop && right >= clipLeft)) return;
  const S_FONTSET_CACHE_ENTRY* entry =
      m_caching ? m_currentMapper->CacheGlyph(character) : m_currentMapper->FindGlyph(character);
  if (!entry) return;
  S_FONTSET_QUAD& q = m_quads[m_quadCount++];
  q.left = left;
  q.top = top;
  q.right = right;
  q.bottom = bottom;
  q.entry = entry;
  q.depth = depth;
  std::copy(colours, colours + 4, q.colours);
}

void CFontsetWriter::PrintW(const char16_t* text, int32_t count) {
  // A negative count means up to the zero character. The count is tested before text[i] is read,
  // so counted text needs no terminator.
  for (int32_t i = 0; (count < 0 || i < count) && text[i] != 0; ++i)
    Place(static_cast<uint16_t>(text[i]));
}

void CFontsetWriter::Print(const char* text, int32_t count) {
  for (int32_t i = 0; (count < 0 || i < count) && text[i] != 0; ++i) Place(Cp1252Char(text[i]));
}

void CFontsetWriter::Printf(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  // Longer results are cut to 1023 characters plus the terminator.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  Print(buffer, -1);
}

void CFontsetWriter::PrintLineW(const char16_t* text) {
  PrintW(text, -1);
  NewLine();
}

void CFontsetWriter::PrintLine(const char* text) {
  Print(text, -1);
  NewLine();
}

int32_t CFontsetWriter::MeasureW(const uint16_t* fontTable, bool vertical, float scale,
                                 const char16_t* text, int32_t count) {
  if (!fontTable) return 0;
  int32_t total = 0;
  for (int32_t i = 0; (count < 0 || i < count) && text[i] != 0; ++i) {
    const S_FONTSET_GLYPH g = ReadFontsetGlyph(fontTable, static_cast<uint16_t>(text[i]));
    // Each advance is truncated by itself, as in Place, so the sum matches the pen: three advances
    // of 15 at scale 0.5 give 7 + 7 + 7 = 21, not 22.
    total +=
        static_cast<int32_t>(static_cast<float>(vertical ? g.verticalAdvance : g.advance) * scale);
  }
  return total;
}

int32_t CFontsetWriter::Measure(const uint16_t* fontTable, bool vertical, float scale,
                                const char* text, int32_t count) {
  if (!fontTable) return 0;
  int32_t total = 0;
  for (int32_t i = 0; (count < 0 || i < count) && text[i] != 0; ++i) {
    const S_FONTSET_GLYPH g = ReadFontsetGlyph(fontTable, Cp1252Char(text[i]));
    total +=
        static_cast<int32_t>(static_cast<float>(vertical ? g.verticalAdvance : g.advance) * scale);
  }
  return total;
}

// The quads point into the mapper's entries, which the reference in m_lastMapper keeps alive; draw
// them before that mapper starts caching another batch, which reuses the entries.
void CFontsetWriter::Draw(CDX9GraphicsDevice* device, uint32_t first, uint32_t count) {
  if (!m_lastMapper || !device) return;
  if (CDX9Texture* back = m_lastMapper->BackTexture()) device->SetTexture(0, &back->Record());
  // Subtracting instead of adding first and count avoids overflow: of 10 quads, first 8 and count
  // 5 draw 2.
  const uint32_t n = first >= m_quadCount ? 0 : std::min(count, m_quadCount - first);
  for (uint32_t i = first; i < first + n; ++i) {
    const S_FONTSET_QUAD& q = m_quads[i];
    const auto l = static_cast<float>(q.left), t = static_cast<float>(q.top);
    const auto r = static_cast<float>(q.right), b = static_cast<float>(q.bottom);
    // Corners and texture coordinates must keep the same order: top left, top right, bottom left,
    // bottom right.
    const S_DX9_GD_POINT2 corners[4] = {{l, t}, {r, t}, {l, b}, {r, b}};
    const S_FONTSET_CACHE_ENTRY& e = *q.entry;
    const S_DX9_GD_POINT2 uvs[4] = {
        {e.uLeft, e.vTop}, {e.uRight, e.vTop}, {e.uLeft, e.vBottom}, {e.uRight, e.vBottom}};
    device->DrawQuad2D(corners, uvs, q.colours, q.depth);
  }
}

}  // namespace obgl
