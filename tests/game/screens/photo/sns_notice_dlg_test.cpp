/*
 * Runs the modal screenshot notice through a step callback: each step moves the clock, step 3
 * sends the key or click, and the modal loop's end gives the answer as a bool. The second test
 * builds the dialog without running it and checks its place and body.
 */
#include "game/screens/photo/sns_notice_dlg.h"

#include <gtest/gtest.h>

#include "game/screens/photo/sns_comment_ctrl.h"
#include "game/screens/photo/sns_ctrl.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"

namespace {

class SnsNoticeDlgTest : public dialog_test::DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    MakeRoot();
  }
  // Runs the notice, acting at step 3; 1000 steps end it as a hang guard.
  bool Answer(const std::function<void()>& act) {
    // The count starts again for each run; left over from the run before, it would already be past
    // step 3 and nothing would be pressed.
    host_.steps = 0;
    host_.onStep = [&](int32_t step) {
      AdvanceMs(17);
      if (step == 3) act();
      if (step == 1000)
        if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
    };
    return ConfirmScreenshotNotice();
  }
};

TEST_F(SnsNoticeDlgTest, YesAnswersYesAndNoAndTheCancelAnswerNo) {
  EXPECT_TRUE(Answer([this] { PressKey('Y'); }));
  EXPECT_FALSE(Answer([this] { PressKey('N'); }));
  EXPECT_FALSE(Answer([this] { RightClick(640, 360); }));
}

TEST_F(SnsNoticeDlgTest, TheBoxIsCentredWithItsBodyOfElevenLines) {
  CSnsNoticeDlg notice;
  EXPECT_EQ(notice.GetPanel()->x, (1280 - 620) / 2);
  EXPECT_EQ(notice.GetPanel()->y, (720 - 518) / 2);
  notice.GetBody()->Initialize();
  EXPECT_EQ(notice.GetBody()->GetLabelCount(), 11);
  EXPECT_EQ(notice.GetBody()->width, 552);
}

}  // namespace
