// Font sets through the graphics device: loading, the glyph cache and text layout.
#include "engine/font/fontset.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/fontset_builder.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

using testing::DeviceTest;

// Load builds the chain the tests use: file bytes, font set, cache mapper with its three textures,
// then writer. Tests that check loading itself skip Load and call CFontset::Create directly.
class FontsetTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
  }
  // Pointers stay null when a test never calls Load or Load stops early, hence the checks. Users
  // go before what they use, and the base fixture goes last because the textures came from its
  // device.
  void TearDown() override {
    if (writer_) writer_->Release();
    if (mapper_) mapper_->Release();
    if (fontset_) fontset_->Release();
    for (CDX9Texture* t : textures_) t->Release();
    DeviceTest::TearDown();
  }
  // A failed ASSERT here leaves Load but not the calling test. The default texture size is chosen
  // by FourthShelfRowDoesNotFit, which depends on it; other tests may pass their own.
  void Load(const fixtures::FontsetContent& content, int32_t width = 2800, int32_t height = 88) {
    file_ = fixtures::BuildFontset(content);
    CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(file_.data(), 0, static_cast<uint32_t>(file_.size())));
    fontset_ = CFontset::Create(stream, &heap_);
    ASSERT_NE(fontset_, nullptr);
    mapper_ = CFontsetCacheMapper::Create(fontset_, 320, &heap_);
    ASSERT_NE(mapper_, nullptr);
    for (int i = 0; i < 3; ++i) {
      textures_.push_back(device_->CreateManagedTexture(width, height, 1, 1, 0));
      ASSERT_NE(textures_.back(), nullptr);
    }
    mapper_->SetTextures(textures_[0], textures_[1], textures_[2]);
    writer_ = CFontsetWriter::Create(320, &heap_);
    ASSERT_NE(writer_, nullptr);
  }
  // 'A' and 'B' advance by 100, far more than their width, so three of them overflow a line.
  // 0x00E9 and 0x2026 are the Unicode values of the CP1252 bytes E9 and 85.
  static fixtures::FontsetContent Basic() {
    fixtures::FontsetContent content;
    content.palettes = {fixtures::RampPalette(0xFF000000u), fixtures::RampPalette(0x80000000u)};
    fixtures::FontContent f0;
    f0.glyphs = {
        fixtures::PatternGlyph('A', 5, 3, 100, 0), fixtures::PatternGlyph('B', 4, 4, 100, 1),
        fixtures::PatternGlyph(0x00E9, 6, 6, 11, 0), fixtures::PatternGlyph('!', 2, 6, 3, 0),
        fixtures::PatternGlyph(0x2026, 6, 2, 12, 1)};
    fixtures::FontContent f1;
    f1.glyphs = {fixtures::PatternGlyph('A', 7, 2, 8, 1, 3)};
    content.fonts = {f0, f1};
    return content;
  }

  std::vector<uint8_t> file_;
  CFontset* fontset_ = nullptr;
  CFontsetCacheMapper* mapper_ = nullptr;
  CFontsetWriter* writer_ = nullptr;
  std::vector<CDX9Texture*> textures_;
};

// A cache entry is identified by font and character together.
TEST_F(FontsetTest, SameCharacterInTwoFontsGivesTwoEntries) {
  Load(Basic());
  ASSERT_TRUE(mapper_->BeginWrite());
  const S_FONTSET_CACHE_ENTRY* a0 = mapper_->CacheGlyph('A');
  // The font is state of the mapper and applies to later CacheGlyph and FindGlyph calls. Until it
  // is set, font 0 is in use.
  mapper_->SetFont(1);
  const S_FONTSET_CACHE_ENTRY* a1 = mapper_->CacheGlyph('A');
  ASSERT_NE(a0, nullptr);
  ASSERT_NE(a1, nullptr);
  EXPECT_NE(a0, a1);
  EXPECT_EQ(mapper_->Count(), 2u);
  // The link value 2 names the second entry made.
  EXPECT_EQ(a0->greater, 2);  // font 1 ranks above font 0 under the same character
  // Caching the same glyph again returns the existing entry and adds none.
  EXPECT_EQ(mapper_->CacheGlyph('A'), a1);
  EXPECT_EQ(mapper_->FindGlyph('A'), a1);
  mapper_->SetFont(0);
  EXPECT_EQ(mapper_->FindGlyph('A'), a0);
  // FindGlyph does not load: font 0 has a 'B', but nothing has cached it yet.
  EXPECT_EQ(mapper_->FindGlyph('B'), nullptr);
  mapper_->EndWrite();
  EXPECT_EQ(mapper_->BackTexture(), textures_[0]);  // the texture just written is drawn next
  EXPECT_EQ(mapper_->WriteTexture(), textures_[2]);
}

TEST_F(FontsetTest, CachedTexelsArePaletteColoursForBothEncodings) {
  const fixtures::FontsetContent content = Basic();
  Load(content, 64, 16);
  // The palette must be chosen before caching, because the texture stores finished colours and not
  // indices.
  mapper_->SetPalette(1);
  ASSERT_TRUE(mapper_->BeginWrite());
  const S_FONTSET_CACHE_ENTRY* a = mapper_->CacheGlyph('A');
  const S_FONTSET_CACHE_ENTRY* b = mapper_->CacheGlyph('B');
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Ending the write makes the written texture the back texture, which is the one locked below.
  mapper_->EndWrite();
  int32_t pitch = 0;
  auto* bits = static_cast<const uint8_t*>(mapper_->BackTexture()->LockRect(0, 0, pitch));
  ASSERT_NE(bits, nullptr);
  for (const auto& [entry, glyph] :
       {std::pair{a, &content.fonts[0].glyphs[0]}, std::pair{b, &content.fonts[0].glyphs[1]}}) {
    // Turns a texture coordinate back into a texel; adding 0.5 makes the cast round to nearest.
    // For 0.078125 the sum is 5.5, which gives texel 5.
    const auto x0 = static_cast<uint32_t>(entry->uLeft * 64.0f + 0.5f);
    const auto y0 = static_cast<uint32_t>(entry->vTop * 16.0f + 0.5f);
    for (uint32_t y = 0; y < glyph->height; ++y) {
      for (uint32_t x = 0; x < glyph->width; ++x) {
        uint32_t texel;
        // The pitch is in bytes and may be larger than 64 texels of 4 bytes, so rows are stepped
        // by it.
        std::memcpy(&texel, bits + (y0 + y) * static_cast<uint32_t>(pitch) + 4 * (x0 + x), 4);
        ASSERT_EQ(texel, 0x80000000u + glyph->pixels[y * glyph->width + x]) << x << "," << y;
      }
    }
  }
  mapper_->BackTexture()->UnlockRect(0);
}

// Relies on the default texture of 2800 by 88. Ten glyphs of width 255 take 2550 texels and an
// eleventh would need 2805, so a row holds ten. Three rows of height 28 take 84 lines and a fourth
// would need 112.
TEST_F(FontsetTest, FourthShelfRowDoesNotFit) {
  fixtures::FontsetContent content;
  content.palettes = {fixtures::RampPalette(0)};
  fixtures::FontContent font;
  for (uint16_t c = 0; c < 31; ++c)
    font.glyphs.push_back(fixtures::PatternGlyph(0x100 + c, 255, 28, 100, 1));
  content.fonts = {font};
  Load(content);
  ASSERT_TRUE(mapper_->BeginWrite());
  for (uint16_t c = 0; c < 30; ++c)
    ASSERT_NE(mapper_->CacheGlyph(0x100 + c), nullptr) << c;  // three rows of ten
  // The font does have this glyph; null means the texture has no room left.
  EXPECT_EQ(mapper_->CacheGlyph(0x100 + 30), nullptr);
  mapper_->EndWrite();
}

TEST_F(FontsetTest, LineWrapsBeforeTheGlyphThatWouldPassTheWidth) {
  Load(Basic());
  // Passing true lets Print cache glyphs that are not in the texture yet.
  ASSERT_TRUE(writer_->Begin(mapper_, true));
  // A count of -1 prints up to the terminating zero. The second glyph ends at 200; the third would
  // end at 300, past 256, so it starts the next line, 32 lower.
  writer_->Print("AAA", -1);  // advances of 100 on a 256-wide line
  ASSERT_EQ(writer_->QuadCount(), 3u);
  EXPECT_EQ(writer_->Quad(1).left, 100);
  EXPECT_EQ(writer_->Quad(2).left, 0);
  EXPECT_EQ(writer_->Quad(2).top, writer_->Quad(0).top + 32);
  EXPECT_EQ(writer_->PenX(), 100);
  EXPECT_EQ(writer_->PenY(), 32);
  // End hands back the mapper that Begin was given.
  EXPECT_EQ(writer_->End(), mapper_);
}

TEST_F(FontsetTest, Cp1252TextIsOneCharacterPerByte) {
  Load(Basic());
  ASSERT_TRUE(writer_->Begin(mapper_, true));
  // Read as UTF-8, E9 would begin a longer sequence; here it is one character.
  writer_->Print("\xE9!\x85", -1);  // "é!…"
  EXPECT_EQ(writer_->QuadCount(), 3u);
  EXPECT_EQ(writer_->PenX(), 11 + 3 + 12);
  writer_->NewLine();
  writer_->Print("\xE9", 5);  // the terminating zero ends the text before the count
  EXPECT_EQ(writer_->QuadCount(), 4u);
  writer_->End();
  // Measure needs no open batch. It scales the advances: (11 + 3) * 2 = 28.
  EXPECT_EQ(CFontsetWriter::Measure(mapper_->FontTable(), false, 2.0f, "\xE9!", -1), 28);
}

TEST_F(FontsetTest, GlyphsOutsideTheClipMoveThePenOnly) {
  Load(Basic());
  // The text line starts at row 0, so the small glyph lies wholly above the clip.
  writer_->clipTop = 100;
  ASSERT_TRUE(writer_->Begin(mapper_, true));
  writer_->Print("A", -1);
  EXPECT_EQ(writer_->QuadCount(), 0u);
  EXPECT_EQ(writer_->PenX(), 100);
  writer_->End();
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  ASSERT_TRUE(device_->Begin2D());
  // Marking here leaves the calls made by BeginFrame and Begin2D out of the count.
  const size_t mark = Log().Mark();
  writer_->Draw(device_, 5, 10);
  device_->End2D();
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kDrawIndexedPrimitive), 0u);
  device_->EndFrame();
}

TEST_F(FontsetTest, FindingBatchesReuseTheCachedGlyphsAndDraw) {
  Load(Basic());
  ASSERT_TRUE(writer_->Begin(mapper_, true));
  writer_->Print("AB", -1);
  writer_->End();
  writer_->originX = 10;
  // With false, Print uses cached entries and adds none, so this batch relies on the glyphs cached
  // by the first one.
  ASSERT_TRUE(writer_->Begin(mapper_, false));
  writer_->Print("ABZ", -1);  // Z has no cached entry
  writer_->End();
  // Two and not four: Begin starts an empty batch, and the missing Z adds no quad.
  ASSERT_EQ(writer_->QuadCount(), 2u);
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  ASSERT_TRUE(device_->Begin2D());
  const size_t mark = Log().Mark();
  writer_->Draw(device_, 0, 100);
  device_->End2D();
  // Both glyphs are in the same texture, so the whole batch takes one texture change and one draw
  // call.
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kSetTexture), 1u);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kDrawIndexedPrimitive), 1u);
  device_->EndFrame();
}

TEST_F(FontsetTest, DamagedOrEmptyFontSetFiles) {
  fixtures::FontsetContent empty;
  std::vector<uint8_t> file = fixtures::BuildFontset(empty);
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(file.data(), 0, static_cast<uint32_t>(file.size())));
  CFontset* headerOnly = CFontset::Create(stream, &heap_);
  ASSERT_NE(headerOnly, nullptr);
  headerOnly->Release();
  file = fixtures::BuildFontset(Basic());
  // The baseline is taken after the valid font set is released, so a refused load that kept a
  // block would show at the end.
  const int blocks = heap_.GetAllocatedBlockCount();
  // The cuts fall inside the 32-byte header, eight bytes after it, and one byte before the end.
  for (size_t cut : {size_t{16}, size_t{40}, file.size() - 1}) {
    ASSERT_TRUE(stream.Open(file.data(), 0, static_cast<uint32_t>(cut)));
    EXPECT_EQ(CFontset::Create(stream, &heap_), nullptr) << cut;
  }
  // Byte 35 is the top byte of the little-endian word at 32, so the offset becomes at least
  // 0x7F000000.
  file[35] = 0x7F;  // first map offset far past the end
  ASSERT_TRUE(stream.Open(file.data(), 0, static_cast<uint32_t>(file.size())));
  EXPECT_EQ(CFontset::Create(stream, &heap_), nullptr);
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
}

TEST_F(FontsetTest, TotalSizeBeyondTheDataIsRefusedBeforeItIsAllocated) {
  std::vector<uint8_t> file = fixtures::BuildFontset(Basic());
  // One total is close to the 32-bit limit, where adding to it could wrap; the other is a single
  // byte too large.
  for (uint32_t total : {0xFFFFFFF0u, static_cast<uint32_t>(file.size()) + 1}) {
    // Stores the total at offset 8, lowest byte first.
    for (int i = 0; i < 4; ++i) file[8 + static_cast<size_t>(i)] = uint8_t(total >> (8 * i));
    CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(file.data(), 0, static_cast<uint32_t>(file.size())));
    // Clears the record of earlier requests, so a largest request of 0 afterwards shows that the
    // heap was not asked for memory.
    heap_.ResetLargestRequest();
    EXPECT_EQ(CFontset::Create(stream, &heap_), nullptr) << total;
    EXPECT_EQ(heap_.LargestRequest(), 0u) << total;
  }
}

}  // namespace
}  // namespace obgl
