/*
 * Checks the screen that the start-up pages are built on: a mask picks the buttons of its bar, and
 * Open and Close move it through its fade states. Update drives those states from the test clock,
 * so a test advances the clock and then calls Update, and a fade's end takes effect only in such a
 * call or in FinishTransition. A completed close reports the screen's id to the recording scene as
 * a step and runs the closed callback. The remaining tests cover the shared button pictures, the
 * centring of the design space and the guide text of a hovered button.
 */
#include "game/screens/startup/startup_base_ctrl.h"

#include <gtest/gtest.h>

#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/widget_frame.h"
#include "platform/os/clock.h"
#include "tests/game/screens/startup/startup_test_host.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

namespace bst = startup_state;

class StartupBaseCtrlTest : public startup_test::StartupToolkitTest {
 protected:
  // A screen of the mask under a root of the host's size, initialized.
  CStartupBaseCtrl* MakeScreen(uint32_t flags) {
    // The root takes the host's size at this moment, so a test that wants another size sets it
    // before calling MakeScreen.
    widget* root = MakeRoot(sized_.size.cx, sized_.size.cy);
    auto* screen = new CStartupBaseCtrl(root, flags);
    screen->Initialize();
    return screen;
  }
  // The context is the test's own counter, so the count shows how often the callback ran.
  static void Closed(void* context, CStartupBaseCtrl*) { ++*static_cast<int*>(context); }
};

// The bars' pictures serve the start-up screens' buttons and the dialogs' button records
// alike: each picture shows the same state in both, so a hovered Decide never looks disabled.
TEST(StartupButtonImages, APictureHoldsTheSameStateAsInTheDialogsButtonRecords) {
  // The start-up button has four pictures and the dialog record five; the record repeats the
  // fourth.
  const struct {
    std::array<int32_t, 4> startup;
    button_record record;
  } cases[] = {
      {{31035, 31036, 31037, 31038}, {31035, 31036, 31037, 31038, 31038, ""}},
      {{31023, 31024, 31025, 31026}, {31023, 31024, 31025, 31026, 31026, ""}},
      {{31027, 31028, 31029, 31030}, {31027, 31028, 31029, 31030, 31030, ""}},
  };
  for (const auto& c : cases) {
    const state_image_ids startup = CStartupButton::StateImages(c.startup);
    const state_image_ids record = ButtonRecordStates(c.record);
    // Slot 4 is left out of the comparison.
    for (const int slot : {0, 1, 2, 3, 5})
      EXPECT_EQ(startup[std::size_t(slot)], record[std::size_t(slot)])
          << c.startup[0] << " slot " << slot;
  }
}

TEST_F(StartupBaseCtrlTest, TheMaskGivesItsButtonsLeftToRightInABarCentredAboveTheBottom) {
  // Two bits, two buttons: 0x40 gives the back button and 0x400 the forward one.
  CStartupBaseCtrl* screen = MakeScreen(0x440);
  const part_widget* bar = screen->ButtonBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->width, 211);
  EXPECT_EQ(bar->height, 48);
  // Whole-number division: (1280 - 211) / 2 = 534, and 720 - 138 = 582.
  EXPECT_EQ(bar->GetAbsolutePosition(), CPoint((1280 - 211) / 2, 720 - 138));
  ASSERT_NE(screen->Button(startup_base::kForwardSlot), nullptr);
  ASSERT_NE(screen->Button(startup_base::kBackSlot), nullptr);
  EXPECT_EQ(screen->Button(startup_base::kForwardSlot)->x, 0);
  EXPECT_EQ(screen->Button(startup_base::kBackSlot)->x, 107);
  // A slot whose bit is not in the mask holds no button, so callers have to expect null.
  EXPECT_EQ(screen->Button(startup_base::kNextSlot), nullptr);
  // The buttons appear when the screen opens.
  EXPECT_TRUE(screen->Button(startup_base::kBackSlot)->HasState(widget_state::kHidden));
}

TEST_F(StartupBaseCtrlTest, AnEmptyMaskLeavesAnEmptyBarAtTheMiddle) {
  CStartupBaseCtrl* screen = MakeScreen(0);
  EXPECT_EQ(screen->ButtonBar()->width, 0);
  // With a width of 0 the centred bar starts at the middle itself, 1280 / 2 = 640, and the bar
  // exists even without buttons.
  EXPECT_EQ(screen->ButtonBar()->GetAbsolutePosition(), CPoint(640, 720 - 138));
}

TEST_F(StartupBaseCtrlTest, OpenWithoutFadeIsShownAtOnceAndTheFadeHoldsStateTwoFor200Ms) {
  CStartupBaseCtrl* plain = MakeScreen(0x440);
  plain->Open(false);
  EXPECT_EQ(plain->GetState(), bst::kShown);
  EXPECT_FALSE(plain->Button(startup_base::kBackSlot)->HasState(widget_state::kHidden));

  auto* faded = new CStartupBaseCtrl(GetRootWidget(), 0x440);
  faded->Initialize();
  faded->Open(true);
  EXPECT_EQ(faded->GetState(), bst::kFadingIn);
  // 150 ms is short of the 200 ms fade; 60 more make 210. The update that sees the end sets
  // kOpened, and it takes one more to reach kShown.
  plat::os::AdvanceTestClockMs(150);
  faded->Update();
  EXPECT_EQ(faded->GetState(), bst::kFadingIn);
  plat::os::AdvanceTestClockMs(60);
  faded->Update();
  EXPECT_EQ(faded->GetState(), bst::kOpened);
  faded->Update();
  EXPECT_EQ(faded->GetState(), bst::kShown);
}

TEST_F(StartupBaseCtrlTest, CloseDuringTheFadeOutIsRefusedSilently) {
  CStartupBaseCtrl* screen = MakeScreen(0x40);
  screen->Open(false);
  // The return value tells whether the close was accepted: 1 here with its sound, and 0 for the
  // second call during the fade, which adds no sound.
  EXPECT_EQ(screen->Close(true), 1);
  EXPECT_EQ(sized_.sounds, std::vector<int32_t>{startup_base::kCloseSound});
  EXPECT_EQ(screen->GetState(), bst::kFadingOut);
  EXPECT_EQ(screen->Close(true), 0);
  // An open is ignored as well while the screen fades out, so the close cannot be turned round
  // halfway.
  screen->Open(false);
  EXPECT_EQ(screen->GetState(), bst::kFadingOut);
  EXPECT_EQ(sized_.sounds.size(), 1u);
}

TEST_F(StartupBaseCtrlTest, EndingTheFadeOutCompletesTheCloseAndReportsTheStepOnce) {
  startup_test::RecordingSetupScene scene;
  CStartupBaseCtrl* screen = MakeScreen(0x440);
  int closed = 0;
  screen->SetClosedCallback(&Closed, &closed);
  screen->SetScreenId(29);
  screen->Open(false);
  screen->Close(false);
  // Ends the fade without moving the clock, and the whole close is done when it returns.
  screen->FinishTransition();
  EXPECT_EQ(screen->GetState(), bst::kClosed);
  EXPECT_EQ(scene.steps, std::vector<int32_t>{29});
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(screen->Button(startup_base::kBackSlot)->HasState(widget_state::kHidden));
  EXPECT_FALSE(screen->IsShowing());
  // Nothing more on later frames.
  plat::os::AdvanceTestClockMs(500);
  // Half a second later the closed screen must not report its step or call back a second time.
  screen->Update();
  EXPECT_EQ(scene.steps.size(), 1u);
  EXPECT_EQ(closed, 1);
  // The same screen opens again.
  screen->Open(false);
  EXPECT_EQ(screen->GetState(), bst::kShown);
}

TEST_F(StartupBaseCtrlTest, TheFadeOutEndsInTheFramesAfterIt) {
  startup_test::RecordingSetupScene scene;
  CStartupBaseCtrl* screen = MakeScreen(0);
  screen->SetScreenId(30);
  screen->Open(false);
  screen->Close(false);
  plat::os::AdvanceTestClockMs(210);
  // The close may need more than one update after the fade's 200 ms have passed, so up to four
  // frames are allowed and the loop stops at the first step reported.
  for (int frame = 0; frame < 4 && scene.steps.empty(); ++frame) screen->Update();
  EXPECT_EQ(scene.steps, std::vector<int32_t>{30});
}

TEST_F(StartupBaseCtrlTest, DesignSpaceIsCentredOnTheBackBuffer) {
  // Set before the screen is made. The 1280 x 720 design space then has margins of (1920 - 1280) /
  // 2 = 320 and (1080 - 720) / 2 = 180.
  sized_.size = CSize(1920, 1080);
  CStartupBaseCtrl* screen = MakeScreen(0);
  EXPECT_EQ(DesignToScreen(CPoint(0, 0)), CPoint(320, 180));
  // 448 - 320 = 128 is the backdrop's own place in the design space. Moving it to (10, 20) also
  // goes through the margins and gives (330, 200).
  EXPECT_EQ(screen->Backdrop()->GetAbsolutePosition(), CPoint(448, 180));
  screen->MoveBackdropTo(CPoint(10, 20));
  EXPECT_EQ(screen->Backdrop()->GetAbsolutePosition(), CPoint(330, 200));
}

TEST_F(StartupBaseCtrlTest, HoverShowsTheGuideTextOnlyOnceTheFadeInIsOver) {
  CStartupBaseCtrl* screen = MakeScreen(0x40);
  screen->CreateGuideBar(28, 42, "default", nullptr);
  CStartupButton* back = screen->Button(startup_base::kBackSlot);
  screen->AttachGuideTextStrings(back, "go back", "cannot go back");
  screen->Open(true);
  // The pointer arrives during the fade and does not move again. The screen has to remember the
  // hovered button, as no second enter event follows once it is shown.
  screen->OnGuideEnter(back);
  EXPECT_STREQ(screen->GuideBar()->GetText(), "");
  plat::os::AdvanceTestClockMs(210);
  // The first update ends the fade at kOpened and the second reaches kShown, where the text
  // appears.
  screen->Update();
  screen->Update();
  ASSERT_EQ(screen->GetState(), bst::kShown);
  // The hovered button's text shows when the screen has opened.
  EXPECT_STREQ(screen->GuideBar()->GetText(), "go back");
  screen->OnGuideLeave(back);
  EXPECT_STREQ(screen->GuideBar()->GetText(), "default");
}

}  // namespace
