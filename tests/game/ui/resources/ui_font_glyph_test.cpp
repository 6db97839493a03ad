// The application's font from one font set (the fixture's three pages as fonts 0..2): its
// glyph passes, the save and restore around a modal window, the layout and draw forms of the
// character marks, and the text batch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/font/fontset.h"
#include "fixtures/gfx/free_font_glyphs.h"
#include "fixtures/gfx/ui_font_builder.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/resources/ui_font.h"
#include "tests/game/ui/element_recorder.h"

namespace {

class UiFontGlyphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = fixtures::BuildUiFontSet();
    obgl::CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(file_.data(), 0, uint32_t(file_.size())));
    obgl::CFontset* set = obgl::CFontset::Create(stream, nullptr);
    ASSERT_NE(set, nullptr);
    font_ = ui_font::CreateShared(recorder_.Device(), set, 320, 2800, 88, 320);
    set->Release();
    ASSERT_NE(font_, nullptr);
    SetUiFont(font_.get());
  }
  void TearDown() override { SetUiFont(nullptr); }
  // One frame's glyph pass over the texts, each marked by its layout.
  void GlyphFrame(const std::vector<const char*>& texts) {
    font_->BeginGlyphPass();
    for (const char* text : texts) font_->RegisterLayoutChars(text);
    font_->RenderGlyphs();
  }
  bool Cached(uint8_t byte) const {
    for (int32_t page = 0; page < kUiFontPageCount; ++page)
      if (font_->FindGlyph(page, byte) == nullptr) return false;
    return true;
  }

  uitest::ElementRecorder recorder_;
  std::vector<uint8_t> file_;
  std::unique_ptr<ui_font> font_;
};

TEST_F(UiFontGlyphTest, AFrameRendersTheGlyphsItRegisteredOnceAndAnEmptyFrameNothing) {
  GlyphFrame({"Ab"});
  EXPECT_EQ(font_->GlyphWrites(), 1u);
  EXPECT_EQ(font_->LastCachedGlyphs(), 2u);
  EXPECT_TRUE(Cached('A'));
  EXPECT_TRUE(Cached('b'));
  EXPECT_FALSE(Cached('C'));
  // The same characters again, or none: the textures are not written.
  GlyphFrame({"bA", "A"});
  GlyphFrame({});
  EXPECT_EQ(font_->GlyphWrites(), 1u);
  EXPECT_TRUE(Cached('A'));
  EXPECT_FALSE(font_->IsCollecting());
}

TEST_F(UiFontGlyphTest, TheLayoutFormMarksOnlyWhileAPassCollects) {
  font_->RegisterLayoutChars("Q");
  EXPECT_FALSE(font_->IsCharUsed('Q'));
  font_->RegisterUsedChars("R");
  EXPECT_TRUE(font_->IsCharUsed('R'));
  font_->BeginGlyphPass();
  EXPECT_TRUE(font_->IsCollecting());
  font_->RegisterLayoutChars("Q");
  EXPECT_TRUE(font_->IsCharUsed('Q'));
  // The last frame's characters went aside.
  EXPECT_FALSE(font_->IsCharUsed('R'));
  font_->RenderGlyphs();
  EXPECT_TRUE(Cached('Q'));
  EXPECT_TRUE(Cached('R'));
}

TEST_F(UiFontGlyphTest, ASingleByteLetterIsOneGlyph) {
  GlyphFrame({"\xE9"});
  EXPECT_EQ(font_->UsedGlyphs().count(), 1u);
  EXPECT_EQ(font_->LastCachedGlyphs(), 1u);
  EXPECT_TRUE(Cached(0xE9));
}

TEST_F(UiFontGlyphTest, AModalsSaveAndRestoreLeaveTheOuterSetUnchanged) {
  font_->BeginGlyphPass();
  font_->RegisterLayoutChars("outer");
  const ui_font::GlyphSet outer = font_->UsedGlyphs();
  font_->SaveGlyphSet();
  GlyphFrame({"modal box"});
  GlyphFrame({"Z"});
  font_->RestoreGlyphSet();
  EXPECT_EQ(font_->UsedGlyphs(), outer);
  // A restore without a save keeps the set.
  font_->RestoreGlyphSet();
  EXPECT_EQ(font_->UsedGlyphs(), outer);
}

// The screen under a modal box goes on drawing without laying out again: its glyphs stay
// cached while the box's frames cache theirs, though the two overfill the cache together (it
// grows then).
TEST_F(UiFontGlyphTest, TheScreenUnderAModalKeepsItsGlyphsWhileTheModalsFramesCacheTheirs) {
  // The printable ASCII on every page (282 glyphs), the box's Latin-1 letters on the
  // smallest.
  std::string outer, box;
  for (int byte = 0x21; byte < 0x7F; ++byte) outer.push_back(char(byte));
  for (int byte = 0xC0; byte <= 0xFF; ++byte)
    if (ui_font::DrawnGlyphByte(uint8_t(byte)) == byte) box.push_back(char(byte));
  ASSERT_GT(kUiFontPageCount * outer.size() + box.size(), font_->GlyphCapacity());
  font_->BeginGlyphPass();
  font_->RegisterLayoutChars(outer.c_str());
  font_->RenderGlyphs();
  font_->SaveGlyphSet();
  for (int frame = 0; frame < 3; ++frame) {
    font_->BeginGlyphPass();
    font_->RegisterLayoutChars(box.c_str(), 2);
    font_->RenderGlyphs();
  }
  for (const char c : outer) EXPECT_TRUE(Cached(uint8_t(c))) << "the screen lost " << c;
  for (const char c : box) EXPECT_NE(font_->FindGlyph(2, uint8_t(c)), nullptr) << int(uint8_t(c));
  font_->RestoreGlyphSet();
}

TEST_F(UiFontGlyphTest, TextDrawnInABatchIsDrawnOnceInOnePassAtItsEnd) {
  GlyphFrame({"AbAb"});
  text_element first("Ab", 10, 10, 200, 40, 0, 35);
  text_element second("bA", 10, 60, 200, 40, 0, 35);
  first.Layout(nullptr);
  second.Layout(nullptr);
  recorder_.Begin();
  EXPECT_FALSE(font_->IsTextBatchOpen());
  font_->BeginTextBatch();
  EXPECT_TRUE(font_->IsTextBatchOpen());
  first.Draw();
  second.Draw();
  const std::vector<uitest::RecordedQuad> during = recorder_.End();
  EXPECT_TRUE(during.empty());
  recorder_.Begin();
  font_->EndTextBatch();
  EXPECT_FALSE(font_->IsTextBatchOpen());
  const std::vector<uitest::RecordedQuad> atEnd = recorder_.End();
  ASSERT_EQ(atEnd.size(), 4u);
  EXPECT_EQ(atEnd[0].Top(), atEnd[1].Top());
  EXPECT_GT(atEnd[2].Top(), atEnd[0].Top());
  // Nothing is kept for a second end.
  recorder_.Begin();
  font_->EndTextBatch();
  EXPECT_TRUE(recorder_.End().empty());
  // Without a batch the text draws at once.
  recorder_.Begin();
  first.Draw();
  EXPECT_EQ(recorder_.End().size(), 2u);
}

TEST_F(UiFontGlyphTest, TheGamesApostropheAndDoubleQuoteBytesDrawThosePunctuationGlyphs) {
  GlyphFrame({"a\xD6s\xD7"});
  EXPECT_TRUE(Cached('\''));
  EXPECT_TRUE(Cached('"'));
  text_element text("a\xD6s\xD7", 10, 10, 200, 40, 0, 35);
  text.Layout(nullptr);
  recorder_.Begin();
  text.Draw();
  const std::vector<uitest::RecordedQuad> quads = recorder_.End();
  ASSERT_EQ(quads.size(), 4u);
  const int32_t page = ui_font::PageOfSize(int32_t(quads[0].Height()));
  const auto drawsGlyph = [&](const uitest::RecordedQuad& quad, uint8_t byte) {
    const obgl::S_FONTSET_CACHE_ENTRY* glyph = font_->FindGlyph(page, byte);
    return glyph != nullptr && quad.c[0].u == glyph->uLeft && quad.c[0].v == glyph->vTop;
  };
  EXPECT_TRUE(drawsGlyph(quads[1], '\''));
  EXPECT_TRUE(drawsGlyph(quads[3], '"'));
  // Each keeps its own advance: the "s" stands where the apostrophe byte's advance puts it.
  EXPECT_FLOAT_EQ(quads[2].Left() - quads[1].Left(),
                  float(font_->Advance(0xD6, int32_t(quads[0].Height()))));
}

}  // namespace

namespace {

// The game's marks among 0xC5-0xD7 show the game's signs, not code page 1252's letters there:
// "1280\xC6" "720" is 1280×720, "1526\xC7" "1560" a range, "\xCC" the set mark.
TEST(UiFontGameMarks, TheMarkBytesShowTheGamesSigns) {
  constexpr struct {
    uint8_t byte;
    char32_t sign;
    char32_t codePageLetter;
  } kMarks[] = {{0xC6, U'×', U'Æ'}, {0xC7, U'–', U'Ç'}, {0xCC, U'○', U'Ì'},  {0xCE, U'◎', U'Î'},
                {0xCF, U'●', U'Ï'}, {0xD0, U'→', U'Ð'}, {0xD6, U'\'', U'Ö'}, {0xD7, U'"', U'×'}};
  for (const auto& mark : kMarks) {
    SCOPED_TRACE(testing::Message() << std::hex << int(mark.byte));
    const fixtures::UiFontGlyphCell cell = fixtures::UiFontGlyph(mark.byte, 28);
    ASSERT_FALSE(cell.levels.empty());
    const int32_t advance = fixtures::UiFontAdvance(mark.byte, 28);
    EXPECT_EQ(cell.levels,
              fixtures::RenderFreeFontGlyph(mark.sign, cell.width, cell.height, advance));
    EXPECT_NE(cell.levels,
              fixtures::RenderFreeFontGlyph(mark.codePageLetter, cell.width, cell.height, advance));
  }
}

// The game's long-vowel letters sit at 0xA1-0xAA ("Daimy\xAA" is "Daimyō"): their glyphs keep
// the code page's key and show the letters, not the code page's signs there (0xAA is "ª").
TEST(UiFontLongVowels, TheTenLongVowelBytesShowTheirLetters) {
  constexpr char32_t kLetters[10] = {U'Ā', U'Ī', U'Ū', U'Ē', U'Ō', U'ā', U'ī', U'ū', U'ē', U'ō'};
  for (int i = 0; i < 10; ++i) {
    const auto byte = static_cast<uint8_t>(0xA1 + i);
    SCOPED_TRACE(testing::Message() << std::hex << int(byte));
    const fixtures::UiFontGlyphCell cell = fixtures::UiFontGlyph(byte, 28);
    ASSERT_FALSE(cell.levels.empty());
    const int32_t advance = fixtures::UiFontAdvance(byte, 28);
    EXPECT_EQ(cell.levels,
              fixtures::RenderFreeFontGlyph(kLetters[i], cell.width, cell.height, advance));
  }
  const fixtures::UiFontGlyphCell o = fixtures::UiFontGlyph(0xAA, 28);
  EXPECT_NE(o.levels, fixtures::RenderFreeFontGlyph(U'ª', o.width, o.height,
                                                    fixtures::UiFontAdvance(0xAA, 28)));
}

}  // namespace
