// Labels: their elements, measured boxes, icons, styles, and that clicks pass through them.
#include "game/ui/controls/text_widget.h"

#include <gtest/gtest.h>

#include <memory>

#include "fixtures/gfx/ui_font_builder.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/shape_element.h"
#include "game/ui/elements/text_style.h"
#include "lib/owinsys/app/palette.h"
#include "tests/game/ui/element_recorder.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_font_fixture.h"

namespace {

// Every label here is a child of parent_, which stands at (100, 50), so the expected screen
// positions are that origin plus the label's own offset. The labels are never deleted by hand,
// because a widget takes its children with it when it goes.
class TextWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test measures text without
    // a font.
    ASSERT_NE(font_.Get(), nullptr);
    parent_ = std::make_unique<widget>(nullptr, 100, 50, 400, 300, 1);
  }
  // The order of these three members matters. The font is built from the recorder's device, and
  // parent_, declared last, is destroyed first, so the labels go while the font and the device
  // still exist.
  uitest::ElementRecorder recorder_;
  uitest::InstalledUiFont font_{recorder_.Device()};
  std::unique_ptr<widget> parent_;
};

TEST_F(TextWidgetTest, ALabelIsAZeroSizedWidgetWithoutInputAtItsScreenPosition) {
  // The 80 by 30 box goes to the text element; the widget itself stays 0 by 0. The text lands at
  // 100 + 10 = 110 and 50 + 20 = 70.
  auto* label = new text_widget(parent_.get(), "Hello", 10, 20, 80, 30, 0, 35, 37, -1);
  EXPECT_EQ(label->width, 0);
  EXPECT_EQ(label->height, 0);
  EXPECT_EQ(label->state & widget_state::kInput, 0u);
  EXPECT_TRUE(label->IsKindOf(widget_type::kTextWidget));
  EXPECT_TRUE(label->IsKindOf(widget_type::kWidget));
  EXPECT_FALSE(label->IsKindOf(widget_type::kFramedTextWidget));
  const text_element* text = label->GetTextElement();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetX(), 110.f);
  EXPECT_EQ(text->GetY(), 70.f);
  EXPECT_EQ(text->GetWidth(), 80);
  EXPECT_EQ(text->GetHeight(), 30);
  EXPECT_STREQ(label->GetText(), "Hello");
  EXPECT_EQ(label->GetBackground(), nullptr);  // 37: no background
  EXPECT_EQ(label->GetIcon(), nullptr);
}

TEST_F(TextWidgetTest, ABackgroundColourGivesARectangleOfTheBox) {
  auto* label = new text_widget(parent_.get(), "Hi", 0, 0, 80, 30, 0, 35, 36, -1);
  const shape_element* back = label->GetBackground();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetWidth(), 80);
  EXPECT_EQ(back->GetHeight(), 30);
  EXPECT_EQ(back->GetX(), 100.f);
  EXPECT_EQ(back->GetColour(), GetPaletteColor(36));
}

TEST_F(TextWidgetTest, AMeasuredLabelHasItsWidestLineAndItsLines) {
  // This constructor takes no width or height and measures the text instead. The second line is
  // the widest with five letters, and the height is two lines of 18 plus 4, which makes 40.
  auto* label = new text_widget(parent_.get(), "AAA\nAAAAA", 0, 0, 0, 35, 37, -1);
  EXPECT_EQ(label->GetTextElement()->GetWidth(), 5 * fixtures::UiFontAdvance('A', 18));
  EXPECT_EQ(label->GetTextElement()->GetHeight(), 18 + 18 + 4);
  // The colour tag takes no room: only the A and the B count towards the width.
  auto* tagged = new text_widget(parent_.get(), std::string("\\c1AB"), 0, 0, 0, 35, 37, -1);
  EXPECT_EQ(tagged->GetTextElement()->GetWidth(),
            fixtures::UiFontAdvance('A', 18) + fixtures::UiFontAdvance('B', 18));
}

TEST_F(TextWidgetTest, IconsFollowTheTextAndFurtherIconsStay) {
  auto* label = new text_widget(parent_.get(), "Hi", 10, 10, 80, 30, 0, 35, 37, -1);
  const CPoint offset(-20, 4);
  // The icon's offset is relative to the text, which is at (110, 60), so it lands at 110 - 20 = 90
  // and 60 + 4 = 64.
  label->SetIcon(31403, &offset, nullptr);
  ASSERT_NE(label->GetIcon(), nullptr);
  EXPECT_EQ(label->GetIcon()->GetX(), 90.f);
  EXPECT_EQ(label->GetIcon()->GetY(), 64.f);
  // Without an offset the further icon is put at the text's own position, x 110, and keeps that
  // place when the label moves.
  draw_element* extra = label->AddIcon(31403, nullptr, nullptr);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(label->AddIcon(-1, nullptr, nullptr), nullptr);
  // The count covers the icons from AddIcon that were really made; neither the main icon nor the
  // refused id -1 is in it.
  EXPECT_EQ(label->GetExtraIconCount(), 1u);
  label->MoveTo(30, 40);
  label->PostUpdate();
  EXPECT_EQ(label->GetTextElement()->GetX(), 130.f);
  EXPECT_EQ(label->GetIcon()->GetX(), 110.f);  // still 20 left of the text
  EXPECT_EQ(label->GetIcon()->GetY(), 94.f);
  EXPECT_EQ(extra->GetX(), 110.f);  // where it was placed
  // The text element is read straight after this call, with no PostUpdate between, so MoveBy has
  // to move it at once.
  label->MoveBy(CPoint(5, 0), true);
  EXPECT_EQ(label->GetTextElement()->GetX(), 135.f);
  EXPECT_EQ(extra->GetX(), 110.f);
  label->SetIcon(-1, nullptr, nullptr);
  EXPECT_EQ(label->GetIcon(), nullptr);
  label->ClearIcons();
  EXPECT_EQ(label->GetExtraIconCount(), 0u);
}

TEST_F(TextWidgetTest, TextOperationsReachTheTextElement) {
  auto* label = new text_widget(parent_.get(), "Hi", 0, 0, 80, 30, 0, 35, 37, -1);
  // The flag is cleared first so that the check below can pass only if SetText sets it again.
  label->state &= ~widget_state::kLayoutPending;
  label->SetText(nullptr);
  EXPECT_STREQ(label->GetText(), "");
  EXPECT_TRUE(label->HasState(widget_state::kLayoutPending));
  label->SetText(std::string("Again"));
  EXPECT_STREQ(label->GetText(), "Again");
  label->SetTextFlags(0x22);
  EXPECT_EQ(label->GetTextFlags(), 0x22u);
  label->SetTextColour(46);
  EXPECT_EQ(label->GetTextElement()->GetColourId(), 46);
  // The arguments are left, top, right and bottom in screen coordinates: x stays 5 without the
  // parent's 100, the width is 55 - 5 = 50 and the height 26 - 6 = 20.
  label->SetTextRect(5, 6, 55, 26);
  EXPECT_EQ(label->GetTextElement()->GetX(), 5.f);
  EXPECT_EQ(label->GetTextElement()->GetWidth(), 50);
  EXPECT_EQ(label->GetTextElement()->GetHeight(), 20);
  label->SetAlpha(0x20);
  EXPECT_EQ(label->GetTextElement()->GetAlpha(), 0x20);
}

TEST_F(TextWidgetTest, AStyledLabelTakesOnlyStylesOfTheTable) {
  auto* label = new framed_text_widget(parent_.get(), "Hi", 0, 0, 80, 30, 0x2, 21, -1);
  EXPECT_TRUE(label->IsKindOf(widget_type::kFramedTextWidget));
  EXPECT_TRUE(label->IsKindOf(widget_type::kTextWidget));
  EXPECT_EQ(label->GetTextStyle(), 21);
  // The style adds 0x4000 to the caller's own flag 0x2 and does not replace it.
  EXPECT_EQ(label->GetTextFlags(), 0x4000u | 0x2);
  EXPECT_EQ(label->GetTextElement()->GetColourId(), 130);
  // The mask leaves the top byte, the alpha, out of the comparison.
  EXPECT_EQ(label->GetTextElement()->EffectColour2() & 0xFFFFFF, GetPaletteColor(132) & 0xFFFFFF);
  // Neither number is a style of the table, so the label must keep both style 21 and the flags
  // that came with it.
  for (int32_t style : {140, -1}) {
    label->SetTextStyle(style);
    EXPECT_EQ(label->GetTextStyle(), 21);
    EXPECT_EQ(label->GetTextFlags(), 0x4000u | 0x2);
  }
  // Built from two colours in place of a style, the label reports -1.
  auto* plain = new framed_text_widget(parent_.get(), "Hi", 0, 0, 80, 30, 0, 35, 37, -1);
  EXPECT_EQ(plain->GetTextStyle(), -1);
}

TEST_F(TextWidgetTest, ALabelDrawsItsBackgroundUnderItsText) {
  CRect previous;
  // The clip rectangle is shared by all drawing, so the old one is kept here and put back at the
  // end.
  SetClipRect(CRect(0, 0, 320, 240), &previous);
  auto* label = new text_widget(parent_.get(), "A", 0, 0, 80, 30, 0, 35, 36, -1);
  parent_->Initialize();
  label->PostUpdate();
  recorder_.Begin();
  const size_t mark = recorder_.Device()->D3DDevice()->Log().Mark();
  parent_->Draw();
  // Quads are collected in a batch; without the flush the draw calls might not be in the log yet
  // when it is read.
  recorder_.Device()->Flush2DBatch();
  std::vector<uint64_t> drawn;  // vertex counts in drawing order
  // Argument 3 of DrawIndexedPrimitive, counted from zero, is the number of vertices.
  for (const gfx9::Call& call : recorder_.Device()->D3DDevice()->Log().CallsSince(mark))
    if (call.op == gfx9::Op::kDrawIndexedPrimitive) drawn.push_back(call.Arg(3));
  recorder_.End();
  SetClipRect(previous, nullptr);
  // The rectangle's two triangles (six vertices), then the glyph's quad.
  EXPECT_EQ(drawn, (std::vector<uint64_t>{6, 4}));
}

class LabelInputTest : public toolkit_test::ToolkitFrameTest {};

TEST_F(LabelInputTest, AClickOnALabelReachesTheWidgetBeneath) {
  widget* root = MakeRoot();
  std::vector<std::string> journal;
  auto* beneath = new toolkit_test::EventWidget(&journal, "B", root, 100, 100, 200, 100);
  beneath->Initialize();
  // The label is added after B and has a background, yet the click at (150, 130), inside both
  // boxes, must still go to B.
  auto* label = new text_widget(root, "Label", 120, 120, 100, 40, 0, 35, 36, -1);
  label->Initialize();
  Click(150, 130);
  ASSERT_GE(journal.size(), 2u);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "B down"), journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "B up"), journal.end());
}

}  // namespace
