// The small label widgets on the toolkit frame: the icon row's count, the icon-and-text
// label's centring and its icon beside a right-aligned text or officer name, and the framed
// row's caption and value.
#include "game/screens/hud/widgets/label_widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "fixtures/world/test_world.h"
#include "game/resource/text_measure.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

// The widgets are made with new and take root_ as their parent, so a test that needs one asks for
// it only after SetUp has run to its end.
class LabelWidgetsTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function and control comes
    // back here. Without this check MakeRoot would run on a frame that was not set up.
    if (IsSkipped() || HasFatalFailure()) return;
    root_ = MakeRoot();
  }
  // Stays null when SetUp returns early. gtest then leaves the test body out, which is why the
  // tests use the pointer unchecked.
  widget* root_ = nullptr;
};

TEST_F(LabelWidgetsTest, TheIconRowShowsItsCountUpToTen) {
  auto* row = new IconRowWidget(root_, 30354, 10, 20, 2);
  row->Initialize();
  // Counts over all kMaxIcons places rather than up to the count just set, so a picture left
  // showing from a higher count is found too.
  auto shown = [&] {
    int32_t n = 0;
    for (int32_t i = 0; i < IconRowWidget::kMaxIcons; ++i)
      n += row->Icon(i)->HasState(widget_state::kHidden) ? 0 : 1;
    return n;
  };
  EXPECT_EQ(shown(), 0);
  // The order matters: 11 must stop at 10, the 0 after it must hide the pictures again, and 10 has
  // to come last because the check below sets the same count once more.
  for (const int32_t count : {3, 11, 0, 10}) {
    row->SetCount(count);
    EXPECT_EQ(shown(), std::min(count, 10)) << count;
  }
  // Hidden without the row's knowledge. The row already holds the count 10, so a SetCount that
  // went over its pictures anyway would show this one again.
  row->Icon(0)->SetHidden(true);
  row->SetCount(10);
  EXPECT_TRUE(row->Icon(0)->HasState(widget_state::kHidden)) << "the same count does nothing";
  EXPECT_EQ(row->Icon(0)->GetParent(), root_) << "the pictures stand beside the row";
}

TEST_F(LabelWidgetsTest, TheLabelCentresIconAndTextTogether) {
  auto* label = new IconTextLabel(root_, 0, 0, 200, 30, 0, 21271, "Castle", false);
  label->Initialize();
  const int32_t textWidth = MeasureTextBlock("Castle", 18);
  // A width of 0 would let the positions below hold without the text having any share in them.
  ASSERT_GT(textWidth, 0);
  label->LayoutIconAndText(true);
  // The text and the 20 pixels kept for the icon are centred as one block in the width of 200. A
  // text 60 wide gives 100 - 80 / 2 = 60 for the icon and 60 + 20 = 80 for the text.
  const int32_t iconX = 100 - (textWidth + 20) / 2;
  EXPECT_EQ(label->IconOffset(), CPoint(iconX, 6));
  EXPECT_EQ(label->TextOffset().x, iconX + 20);
  label->LayoutIconAndText(false);
  EXPECT_EQ(label->IconOffset().y, 0);
  // An image number of -1 makes a label without an icon, so the test reads the text's alignment
  // here instead of an icon position.
  auto* plain = new IconTextLabel(root_, 0, 40, 200, 30, 0, -1, "Castle", true);
  plain->LayoutIconAndText(true);
  EXPECT_FALSE(plain->HasIcon());
  EXPECT_EQ(plain->LabelText()->GetTextFlags() & text_flag::kAlignMask, text_flag::kAlignCentre);
}

TEST_F(LabelWidgetsTest, TheIconStandsLeftOfTheLongerNamePartOrOfTheText) {
  fixtures::TestWorld world;
  CBushou& officer = world.Bushou(5);
  std::strcpy(officer.familyName, "Ab");
  std::strcpy(officer.givenName, "Longername");
  auto* label = new IconTextLabel(root_, 0, 0, 200, 30, 0, 21271, "Ab Longername", false);
  label->AlignIconToName(&officer);
  EXPECT_EQ(label->LabelText()->GetTextFlags() & text_flag::kAlignMask, text_flag::kAlignRight);
  // Counted back from the right edge: a longer part 90 wide puts the icon at 200 - 90 - 18 = 92.
  // The width of the whole name plays no part while an officer is given.
  EXPECT_EQ(label->IconOffset(), CPoint(200 - MeasureTextBlock("Longername", 18) - 18, 6));
  // With no officer there are no name parts to compare, and the width of the label's own text is
  // used with the same 18 pixels.
  label->AlignIconToName(nullptr);
  EXPECT_EQ(label->IconOffset().x, 200 - MeasureTextBlock("Ab Longername", 18) - 18);
  // This alignment leaves 22 pixels instead of 18, so for the same text the icon stands 4 pixels
  // further left.
  label->AlignIconToText();
  EXPECT_EQ(label->IconOffset().x, 200 - MeasureTextBlock("Ab Longername", 18) - 22);
  label->ShowIcon(false);
  EXPECT_FALSE(label->Parts()->IsPartVisible(2));
}

TEST_F(LabelWidgetsTest, AWrappingLabelBreaksItsTextIntoTheWholeHeight) {
  const char* longText = "Fortress of the Northern Mountain Pass";
  // 184 is the label's width of 204 less the 20 for the icon. A text that fitted would not need
  // breaking, and the search for a line break below would fail for the wrong reason.
  ASSERT_GT(MeasureTextBlock(longText, 18), 184) << "wider than the text's box";
  auto* label = new IconTextLabel(root_, 0, 0, 204, 40, 0, 21271, longText, false);
  label->Initialize();
  EXPECT_EQ(std::strchr(label->LabelText()->GetText(), '\n'), nullptr) << "no wrapping yet";
  // (40 - 18) / 2 = 11: a text box 18 high in a label 40 high.
  EXPECT_EQ(label->TextOffset().y, 11) << "one line, centred";
  // Works on the text already held: it is broken at once, and its box grows from 18 to the full 40
  // and moves up to 0.
  label->SetWrap(true);
  EXPECT_TRUE(label->Wraps());
  EXPECT_NE(std::strchr(label->LabelText()->GetText(), '\n'), nullptr) << "the shown text wraps";
  EXPECT_EQ(label->LabelText()->GetHeight(), 40);
  EXPECT_EQ(label->TextOffset().y, 0);
  // Set a second time because a text that arrives while wrapping is on must be broken just like
  // the one that was there before.
  label->SetLabelText(longText);
  const std::string shown = label->LabelText()->GetText();
  EXPECT_NE(shown.find('\n'), std::string::npos);
  EXPECT_LE(MeasureTextBlock(shown.c_str(), 18), 184) << "every line fits the box";
  label->SetLabelText("Kai\nCastle");
  EXPECT_STREQ(label->LabelText()->GetText(), "Kai\nCastle") << "a two-line name stays";
  // Brings back the one-line box, 18 high at 11, and a text set from here on must come through
  // without a break.
  label->SetWrap(false);
  EXPECT_EQ(label->LabelText()->GetHeight(), 18);
  EXPECT_EQ(label->TextOffset().y, 11);
  label->SetLabelText(longText);
  EXPECT_STREQ(label->LabelText()->GetText(), longText);
}

TEST_F(LabelWidgetsTest, TheFramedRowHoldsCaptionAndValue) {
  const FramedTextRowLayout layout{4, 100, 80, 60, "Soldiers", text_flag::kAlignRight, 0};
  auto* row = new FramedTextRow(root_, 0, 0, 170, 22, layout);
  EXPECT_STREQ(row->Caption()->GetText(), "Soldiers");
  ASSERT_NE(row->LabelText(), nullptr);
  row->SetLabelText("1200");
  EXPECT_STREQ(row->LabelText()->GetText(), "1200");
  EXPECT_TRUE(row->Parts()->IsPartVisible(0));
  // Part 2 is the value: the frame is part 0 and the caption part 1.
  row->MovePart2(110, 2);
  EXPECT_EQ(*row->Parts()->GetPartOffset(2), CPoint(110, 2));
  // The second and fourth numbers are 0 here, where the first layout has 100 and 60, and the value
  // is left out. The last field, 1 instead of 0, hides the frame but does not remove it: it still
  // counts, so the part count is 2.
  const FramedTextRowLayout bare{4, 0, 80, 0, "Name", 0, 1};
  auto* captionOnly = new FramedTextRow(root_, 0, 30, 170, 22, bare);
  EXPECT_EQ(captionOnly->LabelText(), nullptr) << "no value width, no value";
  EXPECT_FALSE(captionOnly->Parts()->IsPartVisible(0)) << "the frame hidden";
  EXPECT_EQ(captionOnly->Parts()->GetPartCount(), 2);
}

}  // namespace
