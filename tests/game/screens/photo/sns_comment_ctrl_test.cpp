/*
 * Checks how the comment view lays its text out in a fixed set of line labels. Height and line
 * height decide how many labels there are, and scrolling moves the text through them instead of
 * adding more.
 */
#include "game/screens/photo/sns_comment_ctrl.h"

#include <gtest/gtest.h>

#include "game/ui/controls/text_widget.h"
#include "game/ui/elements/text_element.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

class SnsCommentCtrlTest : public toolkit_test::ToolkitFrameTest {
 protected:
  CSnsCommentCtrl* Make(std::int32_t textWidth, std::int32_t height, std::int32_t margin,
                        std::int32_t lineHeight) {
    auto* view =
        new CSnsCommentCtrl(MakeRoot(), 10, 6, textWidth, height, margin, lineHeight, false);
    view->Initialize();
    return view;
  }
  static std::string Shown(const CSnsCommentCtrl& view, std::int32_t label) {
    return view.GetLabel(label)->GetTextElement()->GetText();
  }
  widget* root_ = nullptr;
};

TEST_F(SnsCommentCtrlTest, TheHeightGivesItsLineLabelsAndTheWidthItsMargins) {
  CSnsCommentCtrl* comment = Make(400, 116, 2, 24);
  EXPECT_EQ(comment->width, 420);
  // 116 / 24 rounds up to 5 visible lines, plus one label for the line that scrolls in at the
  // bottom. It starts at 5 * 24 = 120, below the view.
  EXPECT_EQ(comment->GetLabelCount(), 6);
  EXPECT_EQ(comment->GetLabel(5)->y, 120);
}

TEST_F(SnsCommentCtrlTest, TheNoticeBodyHasElevenLineLabels) {
  CSnsCommentCtrl* notice = Make(520, 254, 14, 26);
  EXPECT_EQ(notice->width, 552);
  // 254 / 26 rounds up to 10, plus one.
  EXPECT_EQ(notice->GetLabelCount(), 11);
}

TEST_F(SnsCommentCtrlTest, FiveLinesShowWholeAndLinesPastTheLabelsAreNotShown) {
  CSnsCommentCtrl* comment = Make(400, 116, 2, 24);
  comment->SetText("one\ntwo\nthree\nfour\nfive");
  EXPECT_EQ(comment->GetLineCount(), 5);
  EXPECT_EQ(Shown(*comment, 0), "one");
  EXPECT_EQ(Shown(*comment, 4), "five");
  EXPECT_EQ(Shown(*comment, 5), "");
  comment->SetText("1\n2\n3\n4\n5\n6\n7\n8");
  // The count is that of the text's lines, not of the six labels.
  EXPECT_EQ(comment->GetLineCount(), 8);
  EXPECT_EQ(Shown(*comment, 5), "6");
  // Scrolled by a line and a quarter: the labels start a line later, moved up by the rest.
  comment->ScrollTo(30);
  EXPECT_EQ(Shown(*comment, 0), "2");
  // 30 = 24 + 6, so one whole line is skipped and the labels move up by 6.
  EXPECT_EQ(comment->GetLabel(0)->y, -6);
  EXPECT_EQ(comment->GetText(), "1\n2\n3\n4\n5\n6\n7\n8");
}

}  // namespace
