// The text element on the recording device with the fixture font: sizes and lines, effect
// passes, style tags, line breaks, single-byte text and the scissor box.
#include "game/ui/elements/text_element.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/gfx/ui_font_builder.h"
#include "game/ui/elements/text_style.h"
#include "lib/owinsys/app/palette.h"
#include "tests/game/ui/element_recorder.h"
#include "tests/game/ui/ui_font_fixture.h"

namespace {

using uitest::RecordedQuad;

class TextElementTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test draws without a font by
  // accident.
  void SetUp() override { ASSERT_NE(font_.Get(), nullptr); }
  std::vector<RecordedQuad> DrawOnce(text_element& element, const CRect* clip = nullptr) {
    // Layout comes before the recording starts: it fixes the box, and Draw then uses it.
    element.Layout(clip);
    recorder_.Begin();
    element.Draw();
    return recorder_.End();
  }
  size_t ScissorRectCalls(size_t mark) const {
    const auto calls = recorder_.Device()->D3DDevice()->Log().CallsSince(mark);
    // Counts every scissor call after the mark, so where the caller takes the mark decides whether
    // the frame's own calls are included.
    return size_t(std::count_if(calls.begin(), calls.end(), [](const gfx9::Call& c) {
      return c.op == gfx9::Op::kSetScissorRect;
    }));
  }

  // Must stay above font_, whose initialiser takes this recorder's device. Members are destroyed
  // in reverse order, so the font also goes before the device it was made on.
  uitest::ElementRecorder recorder_;
  uitest::InstalledUiFont font_{recorder_.Device()};
};

// Cell size and line height are separate values: 0x30 draws 22 pixel cells on 30 pixel lines,
// while 0x110 uses 28 for both. The line break sends no quad, so two glyphs give two quads, and
// kTop puts the first at the top of the box.
TEST_F(TextElementTest, SizeFlagsGiveTheCellAndTheLineHeight) {
  struct Case {
    uint32_t flags;
    int32_t size, line;
  };
  for (const Case c : {Case{0x30, 22, 30}, Case{0x110, 28, 28}, Case{0, 18, 22},
                       Case{0x800, 13, 15}, Case{0x40000, 15, 17}, Case{0x80000, 16, 18}}) {
    SCOPED_TRACE(c.flags);
    text_element element("A\nA", 10, 20, 200, 100, c.flags | text_flag::kTop, 35);
    const std::vector<RecordedQuad> quads = DrawOnce(element);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].Width(), float(c.size));
    EXPECT_EQ(quads[0].Height(), float(c.size));
    EXPECT_EQ(quads[0].Left(), 10.f);
    EXPECT_EQ(quads[0].Top(), 20.f);
    EXPECT_EQ(quads[1].Top() - quads[0].Top(), float(c.line));
  }
}

// Two glyphs with eight copies each make quads 0 to 15, and the glyphs themselves are 16 and 17.
// With all copies first, the outline of B cannot cover A.
TEST_F(TextElementTest, AnOutlineDrawsEightHalfAlphaCopiesOfEveryGlyphBeforeAnyGlyph) {
  text_element element("AB", 30, 30, 100, 40, text_flag::kOutline1, 35);
  element.SetColours(46, 47, 48, 49);
  element.Layout(nullptr);
  EXPECT_EQ(element.BoxRect(), CRect(28, 28, 132, 72));  // 2 pixels more on every side
  recorder_.Begin();
  // Taken after Begin, so that the scissor calls of the frame's start do not count towards the two
  // expected from Draw.
  const size_t mark = recorder_.Device()->D3DDevice()->Log().Mark();
  element.Draw();
  EXPECT_EQ(ScissorRectCalls(mark), 2u);  // set for the box, then restored
  EXPECT_FALSE(recorder_.Device()->GetScissorTestEnable());
  const std::vector<RecordedQuad> quads = recorder_.End();
  ASSERT_EQ(quads.size(), 18u);
  // The colours keep the alpha of palette colour 35 (0x80); outlines have half of it.
  const uint32_t outline = SetAlpha(GetPaletteColor(47), 0x40);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(quads[i].c[0].colour, outline) << i;
  EXPECT_EQ(quads[16].c[0].colour, SetAlpha(GetPaletteColor(46), 0x80));
  EXPECT_EQ(quads[17].c[0].colour, SetAlpha(GetPaletteColor(46), 0x80));
  // The copies sit around the glyph they outline.
  EXPECT_EQ(quads[0].Left(), quads[16].Left() - 1);
  EXPECT_EQ(quads[0].Top(), quads[16].Top() - 1);
}

TEST_F(TextElementTest, EffectLayersComeInTheirOrderUnderTheGlyphs) {
  struct Case {
    uint32_t flags;
    size_t copies;  // per glyph, before the glyph itself
  };
  for (const Case c : {Case{text_flag::kShadow, 1}, Case{text_flag::kOutline2, 24},
                       Case{text_flag::kOutline2Alt, 24},
                       Case{text_flag::kShadow | text_flag::kOutline1, 9}, Case{0, 0}}) {
    SCOPED_TRACE(c.flags);
    text_element element("AB", 0, 0, 100, 40, c.flags, 35);
    // Each of the two glyphs brings its copies and itself: shadow with the thin outline is 1 + 8 =
    // 9 copies, so 2 x 9 + 2 = 20 quads.
    EXPECT_EQ(DrawOnce(element).size(), 2 * c.copies + 2);
  }
}

TEST_F(TextElementTest, AShadowIsOnePixelLowerInTheFullEffectColour) {
  text_element element("A", 0, 0, 100, 40, text_flag::kShadow, 35);
  element.SetColours(46, 47, 48, 49);
  const std::vector<RecordedQuad> quads = DrawOnce(element);
  ASSERT_EQ(quads.size(), 2u);
  // Unlike an outline copy, the shadow keeps the effect colour's alpha and is not halved.
  EXPECT_EQ(quads[0].c[0].colour, element.EffectColour1());
  EXPECT_EQ(quads[0].Top(), quads[1].Top() + 1);
  EXPECT_EQ(quads[0].Left(), quads[1].Left());
}

// The digit is a tag number and not a style number: tag 1 selects style 6 and tag 0 style 0. The
// style gives the colour, while the alpha stays the element's 0x80.
TEST_F(TextElementTest, StyleTagsColourTheGlyphsAfterThemAndLeaveTheElementAsItWas) {
  text_element element("\\c1AB\\c0CD", 0, 0, 200, 40, 0, 35);
  const std::vector<RecordedQuad> quads = DrawOnce(element);
  ASSERT_EQ(quads.size(), 4u);
  const uint32_t style6 = SetAlpha(GetPaletteColor(GetTextStyle(6).colours[0]), 0x80);
  const uint32_t style0 = SetAlpha(GetPaletteColor(GetTextStyle(0).colours[0]), 0x80);
  EXPECT_EQ(quads[0].c[0].colour, style6);
  EXPECT_EQ(quads[1].c[0].colour, style6);
  EXPECT_EQ(quads[2].c[0].colour, style0);
  EXPECT_EQ(quads[3].c[0].colour, style0);
  // The tags act on the drawing only. The element still has colour 35 afterwards, although its
  // last glyphs were drawn in style 0.
  EXPECT_EQ(element.GetColourId(), 35);
  EXPECT_EQ(element.GetColour(), GetPaletteColor(35));
  // A tag takes no width: B follows A by A's advance.
  EXPECT_EQ(quads[1].Left() - quads[0].Left(), float(fixtures::UiFontAdvance('A', 18)));
}

TEST_F(TextElementTest, ATagThatSwitchesAnEffectOnDrawsItUnderEveryGlyph) {
  // Style 131 (tag 5) outlines; the glyphs after it get their outline before any glyph.
  text_element element("A\\c5B", 0, 0, 200, 40, 0, 35);
  const std::vector<RecordedQuad> quads = DrawOnce(element);
  // A has no outline, as it stands before the tag: eight copies of B, then A, then B make 10. A,
  // at index 8, keeps the element's own colour.
  ASSERT_EQ(quads.size(), 10u);
  const uint32_t main131 = SetAlpha(GetPaletteColor(GetTextStyle(131).colours[0]), 0x80);
  EXPECT_EQ(quads[8].c[0].colour, GetPaletteColor(35));
  EXPECT_EQ(quads[9].c[0].colour, main131);
}

// A carriage return followed by a line feed is one break, but the reverse order counts as two. The
// distance is a multiple of 22, the line height of the default size, and each line starts again at
// the box's left edge.
TEST_F(TextElementTest, LineBreaks) {
  struct Case {
    const char* text;
    int32_t lines;  // between the two glyphs
  };
  for (const Case c : {Case{"A\nB", 1}, Case{"A\rB", 1}, Case{"A\r\nB", 1}, Case{"A\n\rB", 2},
                       Case{"A\n\nB", 2}}) {
    SCOPED_TRACE(c.text);
    text_element element(c.text, 5, 0, 200, 200, text_flag::kTop, 35);
    const std::vector<RecordedQuad> quads = DrawOnce(element);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].Top() - quads[0].Top(), float(22 * c.lines));
    EXPECT_EQ(quads[1].Left(), 5.f);
  }
}

TEST_F(TextElementTest, EveryByteIsOneCharacterAndTheTextEndsAtItsTerminator) {
  // The literal with 0xE9 and B is split in two because a hex escape takes every hex digit that
  // follows, and B is one. A backslash and c with no digit after them are no tag, so both are
  // drawn as glyphs.
  struct Case {
    const char* text;
    size_t glyphs;
  };
  // 0xE9 and 0x81 were lead bytes of the double-byte code: here é is a glyph, 0x81 has none.
  for (const Case c : {Case{"\xE9", 1},
                       Case{"A\xE9"
                            "B",
                            3},
                       Case{"A\x81", 1}, Case{"\\c", 2}, Case{"A\\c", 3}}) {
    SCOPED_TRACE(c.text);
    text_element element(c.text, 0, 0, 200, 40, 0, 35);
    EXPECT_EQ(DrawOnce(element).size(), c.glyphs);
  }
}

// The box spans 10 to 110 and 20 to 80. Without kTop the text is centred vertically by its 18
// pixel cell and not by its 22 pixel line: (60 - 18) / 2 = 21, so it starts at 41.
TEST_F(TextElementTest, TheTextIsPlacedInItsBoxByTheAlignmentFlags) {
  const int32_t width = 2 * fixtures::UiFontAdvance('A', 18);
  struct Case {
    uint32_t flags;
    float left, top;
  };
  for (const Case c : {Case{text_flag::kAlignLeft, 10, 20 + (60 - 18) / 2},
                       Case{text_flag::kAlignRight | text_flag::kTop, 10.f + 100 - width, 20},
                       Case{text_flag::kAlignCentre, 10.f + (100 - width) / 2, 20 + 21}}) {
    SCOPED_TRACE(c.flags);
    text_element element("AA", 10, 20, 100, 60, c.flags, 35);
    const std::vector<RecordedQuad> quads = DrawOnce(element);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].Left(), c.left);
    EXPECT_EQ(quads[0].Top(), c.top);
  }
}

// The clip replaces the box and is not intersected with it: its top of 5 lies above the element's
// top of 10, and still the box starts at 5.
TEST_F(TextElementTest, AClipBecomesTheBoxAndTheScissorRectangle) {
  text_element element("AAAA", 10, 10, 200, 40, 0, 35);
  const CRect clip(20, 5, 40, 30);
  element.Layout(&clip);
  EXPECT_EQ(element.BoxRect(), clip);
  recorder_.Begin();
  // An unusual rectangle, so that its return can be told from a default. Being set before the
  // mark, it is not among the calls counted below.
  recorder_.Device()->SetScissorRect(1, 2, 3, 4);
  const size_t mark = recorder_.Device()->D3DDevice()->Log().Mark();
  element.Draw();
  const auto calls = recorder_.Device()->D3DDevice()->Log().CallsSince(mark);
  // Read before End, so that it shows what Draw left behind and not what the end of the frame may
  // do.
  const obgl::S_DX9_GD_RECT restored = recorder_.Device()->GetScissorRect();
  recorder_.End();
  std::vector<const gfx9::Call*> scissors;
  // Iterates by reference because the vector keeps addresses; pointers to a loop copy would
  // dangle.
  for (const gfx9::Call& call : calls)
    if (call.op == gfx9::Op::kSetScissorRect) scissors.push_back(&call);
  ASSERT_EQ(scissors.size(), 2u);
  EXPECT_EQ(scissors[0]->Arg(0), 20u);  // the device's rectangle: the clip
  EXPECT_EQ(scissors[0]->Arg(1), 5u);
  EXPECT_EQ(scissors[0]->Arg(2), 40u);
  EXPECT_EQ(scissors[0]->Arg(3), 30u);
  EXPECT_EQ(restored.x, 1);
  EXPECT_EQ(restored.y, 2);
  EXPECT_EQ(restored.width, 3);
  EXPECT_EQ(restored.height, 4);
}

TEST_F(TextElementTest, NothingIsDrawnHiddenOffScreenOrWithoutFont) {
  text_element hidden("A", 0, 0, 100, 40, 0, 35);
  hidden.SetHidden(true);
  EXPECT_TRUE(DrawOnce(hidden).empty());
  text_element away("A", 400, 0, 100, 40, 0, 35);  // the screen is 320 wide
  EXPECT_TRUE(DrawOnce(away).empty());
  // Cleared before the element is made, since an element takes the installed font when it is given
  // its text.
  SetUiFont(nullptr);
  text_element fontless("A", 0, 0, 100, 40, 0, 35);
  EXPECT_FALSE(fontless.HasText());
  EXPECT_TRUE(DrawOnce(fontless).empty());
  // The font is global, so it is put back for what follows. The checks above are EXPECT and not
  // ASSERT, so a failure cannot skip this line.
  SetUiFont(font_.Get());
}

// A gradient adds no copies: the one quad has the text colour at its two top corners and the
// gradient colour at its two bottom ones. The fourth id given to SetColours is the gradient's.
TEST_F(TextElementTest, GradientGlyphsHaveTheGradientColourAtTheBottom) {
  text_element element("A", 0, 0, 100, 40, text_flag::kGradient, 35);
  element.SetColours(46, 47, 48, 49);
  const std::vector<RecordedQuad> quads = DrawOnce(element);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].c[0].colour, element.GetColour());
  EXPECT_EQ(quads[0].c[1].colour, element.GetColour());
  EXPECT_EQ(quads[0].c[2].colour, element.GradientColour());
  EXPECT_EQ(quads[0].c[3].colour, element.GradientColour());
  EXPECT_EQ(element.GradientColour(), SetAlpha(GetPaletteColor(49), 0x80));
}

TEST_F(TextElementTest, AlphaReachesEveryColourAndSurvivesAStyle) {
  text_element element("A", 0, 0, 100, 40, 0, 35);
  element.SetAlpha(0x40);
  // The style is applied after the alpha and brings new colours, but each of them must take over
  // the element's 0x40.
  ApplyTextStyle(&element, 3, false);
  EXPECT_EQ(element.GetAlpha(), 0x40);
  EXPECT_EQ(element.EffectColour1() >> 24, 0x40u);
  EXPECT_EQ(element.EffectColour2() >> 24, 0x40u);
  EXPECT_EQ(element.GradientColour() >> 24, 0x40u);
}

// The size in points is mapped to a size flag, 12 to the 13 pixel cell, and the box becomes one
// cell high. A size flag passed by the caller wins: with 22 and kSize28 the result is 28.
TEST_F(TextElementTest, AFontSizeGivesItsSizeFlagAndAOneLineBox) {
  text_element twelve("A", 0, 0, 90, font_size{12.f}, 0, 35);
  EXPECT_EQ(twelve.GetTextFlags(), text_flag::kSize13);
  EXPECT_EQ(twelve.GetHeight(), 13);
  text_element twenty("A", 0, 0, 90, font_size{22.f}, text_flag::kAlignLeft, 35);
  EXPECT_EQ(twenty.GetTextFlags(), text_flag::kSize22 | text_flag::kAlignLeft);
  text_element given("A", 0, 0, 90, font_size{22.f}, text_flag::kSize28, 35);
  EXPECT_EQ(given.GetTextFlags(), text_flag::kSize28);
  EXPECT_EQ(given.GetHeight(), 28);
}

TEST_F(TextElementTest, TheFontIsTakenAgainWhenTheTextChanges) {
  SetUiFont(nullptr);
  text_element element("A", 0, 0, 100, 40, 0, 35);
  EXPECT_FALSE(element.HasText());
  SetUiFont(font_.Get());
  // SetText looks up the installed font again, so an element made while there was none becomes
  // usable. An empty text counts as no text even with a font.
  element.SetText("B");
  EXPECT_TRUE(element.HasText());
  element.SetText("");
  EXPECT_FALSE(element.HasText());
}

TEST_F(TextElementTest, TheTrayTextElementIsATextElementOfABox) {
  CTextDrawElement tray("A", CPoint(4, 6), 50, 20, text_flag::kTop, 19);
  EXPECT_EQ(tray.GetX(), 4.f);
  EXPECT_EQ(tray.GetWidth(), 50);
  EXPECT_EQ(tray.GetHeight(), 20);
  EXPECT_EQ(tray.GetColourId(), 19);
  // It can be passed as a text_element, so it goes through the same Layout and Draw as the others.
  EXPECT_EQ(DrawOnce(tray).size(), 1u);
}

// The layout form marks only while a glyph pass collects (the draw form always does).
TEST_F(TextElementTest, LayoutMarksTheCharactersInUseWhileAGlyphPassCollects) {
  ui_font* font = font_.Get();
  text_element element("\x01", 0, 0, 100, 40, 0, 35);
  EXPECT_FALSE(font->IsCharUsed(0x01));
  element.Layout(nullptr);
  EXPECT_FALSE(font->IsCharUsed(0x01));
  // From here until RenderGlyphs the font collects characters. The same Layout call that left no
  // mark before now marks 0x01, and RenderGlyphs ends the collecting.
  font->BeginGlyphPass();
  element.Layout(nullptr);
  EXPECT_TRUE(font->IsCharUsed(0x01));
  font->RenderGlyphs();
  EXPECT_FALSE(font->IsCollecting());
}

}  // namespace
