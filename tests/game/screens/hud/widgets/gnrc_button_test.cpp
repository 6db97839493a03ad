// The answer-button row on the toolkit frame: the mask's layout, a click through the null
// window driver popping the button and reaching the listener and the callback once, and the
// mask and index bounds.
#include "game/screens/hud/widgets/gnrc_button.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/ui/controls/image_button.h"
#include "game/ui/controls/transition_widget.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

// Drives a row of nine answer buttons through its mask, its position and its click handling. Each
// test starts from a row at (100, 200) with both receivers attached: a listener object held by the
// fixture and a plain callback function. A click, real or called directly, should reach both with
// the button's index, and the tests compare the two recorded lists. Layout checks rest on one
// rule: shown buttons stand 108 px apart, 104 px of button and 4 px of gap.
struct ChoiceJournal final : message_choice_sink {
  void OnChoice(int32_t index) override { choices.push_back(index); }
  std::vector<int32_t> choices;
};

// The callback is a free function that cannot reach the fixture, so its choices go into a static
// list. That list outlives a single test, and SetUp must empty it or earlier clicks would show up
// in later comparisons.
std::vector<int32_t>& CallbackChoices() {
  static std::vector<int32_t> choices;
  return choices;
}
void RecordCallbackChoice(int32_t index) { CallbackChoices().push_back(index); }

class GnrcButtonTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CallbackChoices().clear();
    root_ = MakeRoot();
    row_ = new GnrcButton(root_, 100, 200);
    row_->Initialize();
    row_->SetListener(&journal_);
    row_->SetCallback(&RecordCallbackChoice);
  }
  // The clock moves before the messages and the widget update run, so both see the new time.
  void Frame(int32_t ms = 16) {
    plat::os::AdvanceTestClockMs(uint64_t(ms));
    Pump();
    UpdateWidgets(0);
  }
  // The index must be 0 to 8: GetButton gives null for 9, and the result is dereferenced here.
  bool Shown(int32_t index) const {
    return !row_->GetButton(index)->HasState(widget_state::kHidden);
  }

  widget* root_ = nullptr;
  GnrcButton* row_ = nullptr;
  ChoiceJournal journal_;
};

TEST_F(GnrcButtonTest, AMaskShowsItsButtonsLeftToRightAndSizesTheRow) {
  struct Case {
    uint32_t mask;
    int32_t first, second;
  };
  // Hidden buttons take no room: the second shown button stands at 108 whether its index is 2 or
  // 6, and the width is 2 * 108 - 4 = 212.
  for (const Case& c : {Case{0b101, 0, 2}, Case{(1u << 1) | (1u << 6), 1, 6}}) {
    SCOPED_TRACE(c.mask);
    row_->SetMask(c.mask);
    EXPECT_EQ(CSize(row_->width, row_->height), CSize(212, 48));
    EXPECT_EQ(row_->GetButton(c.first)->x, 0);
    EXPECT_EQ(row_->GetButton(c.second)->x, 108);
    for (int32_t i = 0; i < GnrcButton::kButtonCount; ++i)
      EXPECT_EQ(Shown(i), i == c.first || i == c.second) << i;
  }
  const CPoint at(row_->x, row_->y);
  row_->SetMask(0);
  EXPECT_EQ(CSize(row_->width, row_->height), CSize(212, 48)) << "no button: the size stays";
  EXPECT_EQ(CPoint(row_->x, row_->y), at);
  for (int32_t i = 0; i < GnrcButton::kButtonCount; ++i) EXPECT_FALSE(Shown(i)) << i;
  const CPoint moved(40, 50);
  row_->SetMask(0b1, &moved);
  EXPECT_EQ(CPoint(row_->x, row_->y), moved);
  EXPECT_EQ(row_->width, 104);
}

TEST_F(GnrcButtonTest, TheMaskKeepsOnlyTheNineButtonsBits) {
  row_->SetMask(0xFFFFFFFFu);
  EXPECT_EQ(row_->GetMask(), 0x1FFu);
  EXPECT_EQ(row_->width, 9 * 108 - 4);
}

TEST_F(GnrcButtonTest, AClickPopsTheButtonAndReportsItsIndexOnce) {
  row_->SetMask(0b101);
  Frame();
  image_button* button = row_->GetButton(2);
  const CPoint at = button->GetAbsolutePosition();
  // Button 2 is the second one shown, so it stands one step right of the row's own x of 100. The
  // click then lands at its centre, half of 104 x 48.
  EXPECT_EQ(at, CPoint(100 + 108, 200));
  Click(at.x + 52, at.y + 24);
  EXPECT_EQ(journal_.choices, std::vector<int32_t>{2});
  EXPECT_EQ(CallbackChoices(), std::vector<int32_t>{2});
  transition_widget* pop = row_->Highlight();
  EXPECT_FALSE(pop->HasState(widget_state::kHidden));
  EXPECT_TRUE(pop->IsRunning());
  EXPECT_EQ(pop->kind, transition_kind::kZoomOutFading);
  // The pop's home is relative to the row, hence (108, 0) and not the absolute (208, 200).
  EXPECT_EQ(CPoint(pop->home_x, pop->home_y), CPoint(108, 0));
  Frame(400);
  EXPECT_FALSE(pop->IsRunning());
}

TEST_F(GnrcButtonTest, AnIndexOutsideTheRowReachesNoOne) {
  row_->SetMask(0b11);
  row_->SetListener(nullptr);
  row_->OnButtonClicked(0);
  EXPECT_EQ(CallbackChoices(), std::vector<int32_t>{0}) << "no listener: the callback still hears";
  // 9 is the first index past the row and 31 the highest bit of a 32-bit mask. The callback list
  // must still hold just the earlier 0.
  for (int32_t index : {-1, 9, 31}) row_->OnButtonClicked(index);
  EXPECT_EQ(CallbackChoices(), std::vector<int32_t>{0});
  EXPECT_EQ(row_->GetButton(9), nullptr);
}

}  // namespace
