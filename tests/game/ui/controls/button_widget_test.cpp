/*
 * Drives a button widget with mouse messages and checks what it fires, which sounds it plays, and
 * the state bits and mouse capture it leaves behind. MakeButton hooks a recorder to the signal and
 * to the callback of each event, and both write to one journal, so comparing the journal checks
 * the order between them too. Down, Up and Move pump after posting, so a message has been handled
 * when they return. Tests often clear the journal midway to look at the last step alone.
 */
#include "game/ui/controls/button_widget.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
namespace bs = button_state;
using Journal = std::vector<std::string>;

// Indexed by the numeric value of button_signal, so the order must follow that enumeration, and
// there must be at least kButtonSignalCount names, as MakeButton reads that many.
constexpr const char* kButtonSignalNames[] = {
    "click", "click_checked", "release_outside", "press",   "repeat",
    "enter", "leave",         "pressed",         "release", "drag_out"};

// The user pointer must be the address of a journal and name pair of exactly this type, as the
// cast cannot check it.
void NoteButtonCallback(void* user, widget*) {
  auto* entry = static_cast<std::pair<Journal*, const char*>*>(user);
  entry->first->push_back(std::string("cb ") + entry->second);
}

class ButtonWidgetTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    root_ = MakeRoot();
  }
  // A button at (100, 100), 80 x 30, whose signals and callbacks all write the journal.
  button_widget* MakeButton(uint32_t kind) {
    auto* b = new button_widget(root_, 100, 100, 80, 30, kind, 7);
    for (size_t i = 0; i < kButtonSignalCount; ++i) {
      const char* name = kButtonSignalNames[i];
      b->Signal(button_signal(i)).Connect([this, name](widget*) {
        journal_.push_back(std::string("sig ") + name);
      });
      // The pair lives in the fixture and not on the stack, because the callback uses its address
      // long after this method has returned.
      entries_[i] = {&journal_, name};
      b->SetCallback(button_signal(i), &NoteButtonCallback, &entries_[i]);
    }
    b->Initialize();
    return b;
  }
  void Down(int32_t px, int32_t py) {
    PostMouse(win::WM_LBUTTONDOWN, px, py, win::MK_LBUTTON);
    Pump();
  }
  void Up(int32_t px, int32_t py) {
    PostMouse(win::WM_LBUTTONUP, px, py);
    Pump();
  }
  // The bits tell which mouse buttons are held during the move; pass MK_LBUTTON for a drag.
  void Move(int32_t px, int32_t py, win::WPARAM bits = 0) {
    PostMouse(win::WM_MOUSEMOVE, px, py, bits);
    Pump();
  }

  widget* root_ = nullptr;
  Journal journal_;
  std::array<std::pair<Journal*, const char*>, kButtonSignalCount> entries_{};
};

TEST_F(ButtonWidgetTest, APressAndReleaseInsideFireEachSignalThenItsCallbackWithTheSounds) {
  MakeButton(0);
  Move(120, 110);
  EXPECT_EQ(journal_, (Journal{"sig enter", "cb enter"}));
  Down(120, 110);
  Up(120, 110);
  // The click comes before the release, and each signal is followed by its own callback before the
  // next signal fires.
  EXPECT_EQ(journal_,
            (Journal{"sig enter", "cb enter", "sig press", "cb press", "sig pressed", "cb pressed",
                     "sig click", "cb click", "sig release", "cb release"}));
  // The first sound belongs to the enter: with enter_sound at -1, the same move plays nothing.
  EXPECT_EQ(host_.soundCalls, (std::vector<std::array<int32_t, 3>>{{66, 0, 3}, {35, 0, 3}}));
}

TEST_F(ButtonWidgetTest, APushButtonIsHoveredAfterItsClickAndLosesTheLookWhenTheMouseLeaves) {
  button_widget* b = MakeButton(0);
  Move(120, 110);
  Down(120, 110);
  EXPECT_TRUE(b->HasState(bs::kPressed | bs::kHover));
  Up(120, 110);
  EXPECT_TRUE(b->HasState(bs::kHover));
  EXPECT_FALSE(b->HasState(bs::kPressed));
  Move(10, 10);
  // Leaving clears all the look bits together, not just hover.
  EXPECT_EQ(b->state & bs::kLookBits, 0u);
  EXPECT_EQ(journal_.back(), "cb leave");
}

TEST_F(ButtonWidgetTest, ADisabledButtonOnlyPlaysTheRefusedSound) {
  button_widget* b = MakeButton(0);
  b->SetEnabled(false);
  Move(120, 110);
  // Cleared after the move, so that what follows is due to the press and release alone. Together
  // they play one refused sound, not two.
  journal_.clear();
  host_.soundCalls.clear();
  Down(120, 110);
  Up(120, 110);
  EXPECT_TRUE(journal_.empty());
  EXPECT_EQ(host_.soundCalls, (std::vector<std::array<int32_t, 3>>{{41, 0, 3}}));
  EXPECT_FALSE(b->HasState(bs::kHover));
}

TEST_F(ButtonWidgetTest, PressDragOutAndReleaseNeverClick) {
  MakeButton(0);
  Move(120, 110);
  Down(120, 110);
  journal_.clear();
  Move(300, 300, win::MK_LBUTTON);
  Up(300, 300);
  // The capture goes back before the release is handled, so the leave comes first.
  EXPECT_EQ(journal_,
            (Journal{"sig drag_out", "cb drag_out", "sig leave", "cb leave", "sig release_outside",
                     "cb release_outside", "sig release", "cb release"}));
  // Nothing held the capture before the press, so giving it back leaves none.
  EXPECT_EQ(GetCaptureWidget(), nullptr);
}

TEST_F(ButtonWidgetTest, APressOnACheckedRadioButtonPlaysAndFiresNothing) {
  button_widget* b = MakeButton(button_kind::kRadio);
  b->state |= bs::kChecked;
  Move(120, 110);
  journal_.clear();
  host_.soundCalls.clear();
  Down(120, 110);
  EXPECT_TRUE(journal_.empty());
  EXPECT_TRUE(host_.soundCalls.empty());
  // The press is silent, yet it still takes the capture.
  EXPECT_EQ(GetCaptureWidget(), b);
}

TEST_F(ButtonWidgetTest, ACheckedToggleReleasedOverItselfFiresClickCheckedAndUnchecks) {
  button_widget* b = MakeButton(button_kind::kToggle);
  Move(120, 110);
  Down(120, 110);
  Up(120, 110);
  EXPECT_TRUE(b->IsChecked());
  // Whole strings are compared, so "sig click_checked" would not pass for "sig click". The first
  // click checks the toggle and fires click; the second, below, unchecks it and fires
  // click_checked instead.
  EXPECT_NE(std::find(journal_.begin(), journal_.end(), "sig click"), journal_.end());
  journal_.clear();
  Down(120, 110);
  Up(120, 110);
  EXPECT_FALSE(b->IsChecked());
  EXPECT_EQ(journal_,
            (Journal{"sig press", "cb press", "sig pressed", "cb pressed", "sig click_checked",
                     "cb click_checked", "sig release", "cb release"}));
}

TEST_F(ButtonWidgetTest, APressBegunElsewhereAndReleasedOverTheButtonOnlyHoversIt) {
  button_widget* b = MakeButton(0);
  // (10, 10) lies outside the button's rectangle, so the button gets no down of its own and the
  // later release over it has no press to complete.
  Down(10, 10);
  Move(120, 110, win::MK_LBUTTON);
  journal_.clear();
  Up(120, 110);
  EXPECT_TRUE(journal_.empty());
  EXPECT_TRUE(b->HasState(bs::kHover));
  EXPECT_FALSE(b->HasState(bs::kPressed));
}

TEST_F(ButtonWidgetTest, HoldingTheButtonRepeatsAndASilentEnterSoundPlaysNothing) {
  button_widget* b = MakeButton(0);
  b->enter_sound = -1;
  Move(120, 110);
  EXPECT_TRUE(host_.soundCalls.empty());
  Down(120, 110);
  journal_.clear();
  // The test clock is moved by hand, so nothing waits. One tick after 400 ms gives exactly one
  // repeat; the journal was cleared after the press, so its entries don't count.
  plat::os::AdvanceTestClockMs(400);
  TickUiTimers();
  EXPECT_EQ(journal_, (Journal{"sig repeat", "cb repeat"}));
}

// Tooltip, guide and help calls share one pair of texts, the first for an enabled button and the
// second for a disabled one. A text set through one name is read through another, and a null text
// reads as an empty string.
TEST_F(ButtonWidgetTest, TheHintFollowsTheEnabledBitUnderEveryName) {
  button_widget* b = MakeButton(0);
  b->SetTooltips("go", nullptr);
  EXPECT_STREQ(b->GetHint(), "go");
  b->SetEnabled(false);
  EXPECT_STREQ(b->GetTooltip(), "");
  b->SetGuideTexts("a", "b");
  EXPECT_STREQ(b->GetGuideText(), "b");
  b->SetHelpTexts("c", "d");
  b->SetEnabled(true);
  EXPECT_STREQ(b->GetHelpText(), "c");
}

TEST_F(ButtonWidgetTest, KindsAndTypeIds) {
  // A kind of 3 counts as a push button, just like the 0 used in the other tests.
  button_widget push(nullptr, 0, 0, 1, 1, 3, 0);
  button_widget toggle(nullptr, 0, 0, 1, 1, button_kind::kToggle, 0);
  button_widget radio(nullptr, 0, 0, 1, 1, button_kind::kRadio, 0);
  EXPECT_TRUE(push.IsPushButton());
  EXPECT_TRUE(toggle.HasState(bs::kToggle));
  EXPECT_TRUE(radio.HasState(bs::kRadio));
  EXPECT_EQ(push.GetTypeId(), 8);
  EXPECT_TRUE(push.IsKindOf(8));
  EXPECT_TRUE(push.IsKindOf(0));
  EXPECT_FALSE(push.IsKindOf(9));
  ToggleChecked(&toggle);
  // Toggling the check also marks the layout as pending, besides setting the checked bit.
  EXPECT_TRUE(toggle.HasState(bs::kChecked | widget_state::kLayoutPending));
}

TEST_F(ButtonWidgetTest, AButtonDestroyedWhileHoldingTheCaptureGivesItBack) {
  button_widget* b = MakeButton(0);
  auto* holder = new widget(root_, 0, 0, 5, 5, 1);
  // Gives the capture an earlier owner, so the test can tell handing it back from merely dropping
  // it: after the delete the holder must have it again, where a plain reset would leave null.
  SetCaptureWidget(holder);
  Move(120, 110, win::MK_LBUTTON);
  // The capture holder gets the down: the button takes the capture from a direct call.
  input_event e{120, 110, win::MK_LBUTTON, 0};
  b->OnLButtonDown(e);
  EXPECT_EQ(GetCaptureWidget(), b);
  delete b;
  EXPECT_EQ(GetCaptureWidget(), holder);
}

}  // namespace
