/*
 * Checks the title screen by its logo placement and by a dialog driven frame by frame instead of
 * through a modal loop. One Frame call moves the test clock 16 ms, fires the due timers and
 * updates the dialog. The title takes input or runs out of idle time, after which the dialog fades
 * to black and clears its running flag, and Replays tells which of the two ended it.
 */
#include "game/screens/startup/title_dlg.h"

#include <gtest/gtest.h>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/image_element.h"
#include "platform/os/clock.h"
#include "tests/game/screens/startup/startup_test_host.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

TEST(TitleLayout, TheLogoStandsCentredAtItsReferenceSizesPlace) {
  struct Case {
    CSize screen;
    CRect logo;
  };
  // The logo has one size per reference width and is not stretched to the screen: 1600 takes the
  // 1280 logo, centred at (1600 - 1036) / 2 = 282. Its top follows the height, 104 x 900 / 720 =
  // 130.
  const Case cases[] = {
      {CSize(1920, 1080), CRect(184, 188, 184 + 1552, 188 + 600)},
      {CSize(1280, 720), CRect(122, 104, 122 + 1036, 104 + 400)},
      {CSize(1600, 900), CRect(282, 130, 282 + 1036, 130 + 400)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TitleLogoRect(c.screen), c.logo) << c.screen.cx;
    EXPECT_EQ(TitleReferenceSize(c.screen).cx, c.screen.cx == 1920 ? 1920 : 1280);
  }
}

class TitleDlgTest : public startup_test::StartupToolkitTest {
 protected:
  void Frame(CTitleDlg& dialog) {
    plat::os::AdvanceTestClockMs(16);
    // Before Update, so that an expired timer counts in the same frame.
    TickUiTimers();
    dialog.Update();
  }
};

TEST_F(TitleDlgTest, TheLogoIsPlacedForTheScreen) {
  sized_.size = CSize(1600, 900);
  CTitleDlg dialog;
  dialog.Initialize();
  const image_element* logo = dialog.Title()->Logo();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->GetX(), 282.0f);
  EXPECT_EQ(logo->GetY(), 130.0f);
  dialog.Finalize();
}

TEST_F(TitleDlgTest, InputOnTheFirstUpdateIsIgnoredThenItFadesToBlackInEightUpdates) {
  CTitleDlg dialog;
  dialog.Initialize();
  // No modal loop runs here, so the flag is set by hand; its clearing is how the end of the fade
  // shows.
  dialog.state |= widget_state::kModalRunning;
  CTitleCtrl& title = *dialog.Title();
  Frame(dialog);
  title.OnInput();
  EXPECT_FALSE(title.Proceeds());
  EXPECT_TRUE(sized_.sounds.empty());
  Frame(dialog);
  title.OnInput();
  EXPECT_TRUE(title.Proceeds());
  EXPECT_EQ(sized_.sounds, std::vector<int32_t>{title_screen::kInputSound});
  // Accepted input also stops the idle timer.
  EXPECT_EQ(title.GetTimerId(), -1);
  // The next update starts the fade out; eight more reach full darkness and end the loop.
  Frame(dialog);
  EXPECT_TRUE(dialog.IsFading());
  EXPECT_EQ(dialog.BlackAlpha(), 0);
  for (int update = 1; update < 8; ++update) {
    Frame(dialog);
    EXPECT_LT(dialog.BlackAlpha(), title_screen::kMaxBlackAlpha) << update;
    EXPECT_NE(dialog.state & widget_state::kModalRunning, 0u) << update;
  }
  Frame(dialog);
  EXPECT_EQ(dialog.BlackAlpha(), title_screen::kMaxBlackAlpha);
  EXPECT_EQ(dialog.state & widget_state::kModalRunning, 0u);
  EXPECT_FALSE(dialog.Replays());
  dialog.Finalize();
}

TEST_F(TitleDlgTest, ThirtySecondsWithoutInputEndWithTheReplay) {
  CTitleDlg dialog;
  dialog.Initialize();
  dialog.state |= widget_state::kModalRunning;
  Frame(dialog);
  Frame(dialog);
  ASSERT_NE(dialog.Title()->GetTimerId(), -1);
  // With the 16 ms of the next frame this makes 29,916 ms since the last one, short of 30,000; the
  // second step brings it to 30,032.
  plat::os::AdvanceTestClockMs(29'900);
  Frame(dialog);
  EXPECT_FALSE(dialog.Title()->Replays());
  plat::os::AdvanceTestClockMs(100);
  Frame(dialog);
  EXPECT_TRUE(dialog.Title()->Replays());
  // Input after the idle time changes nothing.
  dialog.Title()->OnInput();
  EXPECT_FALSE(dialog.Title()->Proceeds());
  // Bounded, so that a fade that never ends fails the checks below instead of hanging the test.
  for (int update = 0; update < 10 && (dialog.state & widget_state::kModalRunning) != 0; ++update)
    Frame(dialog);
  EXPECT_EQ(dialog.state & widget_state::kModalRunning, 0u);
  EXPECT_TRUE(dialog.Replays());
  dialog.Finalize();
}

TEST_F(TitleDlgTest, ThePromptPulsesOnceASecond) {
  CTitleDlg dialog;
  dialog.Initialize();
  Frame(dialog);
  const uint32_t start = GetUiHost().NowMs() - 16;
  Frame(dialog);
  const auto promptAlpha = [&] {
    const draw_element* element = dialog.Title()->Prompt()->GetElement();
    return element != nullptr ? int32_t(element->GetAlpha()) : -1;
  };
  // 32 ms after activation.
  EXPECT_EQ(promptAlpha(), int32_t((GetUiHost().NowMs() - start) * 128 / 500));
  // 32 ms have passed and Frame adds 16, so 452 more land exactly on 500 ms, the peak. The check
  // before this one expects 32 x 128 / 500 = 8.
  plat::os::AdvanceTestClockMs(500 - (GetUiHost().NowMs() - start) - 16);
  Frame(dialog);
  EXPECT_EQ(promptAlpha(), 128);
  dialog.Finalize();
}

}  // namespace
