// The wizard progress bar of the HUD at 1280 x 720: the fields' places by mask, the steps a
// page count shows, the single-step bar, the clearing of steps when the current step moves
// back (and not while locked), the text limit, the completeness walk over the steps'
// prerequisites, and a posted click on a step from the test wizard's confirmation page.
#include "game/screens/hud/widgets/wizard_progress_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/controls/anim_buttons.h"
#include "game/ui/controls/part_widget.h"
#include "tests/game/screens/command/wizard/wizard_hud_fixture.h"

namespace {

namespace wpb = wizard_progress_bar;
namespace sc = strategy_cmd_ctrl;

// The tests work on the bar the HUD owns, not on one of their own, so its position is the real one
// and a form left by an earlier Setup in the same test has to be replaced by the next.
class WizardProgressBarTest : public wizard_test::WizardHudTest {
 protected:
  void SetUp() override {
    WizardHudTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    bar_ = wizard_test::HudProgressBar();
    ASSERT_NE(bar_, nullptr);
  }
  // Passes the same four captions whatever the page count, so a bar with fewer steps gets more
  // captions than it can show. Tests that need prerequisites fill their own description instead.
  void SetupBar(std::int32_t pageCount, bool singleStep = false, std::uint32_t fieldMask = 0) {
    WizardBarDesc desc;
    desc.pageCount = pageCount;
    desc.singleStep = singleStep;
    desc.fieldMask = fieldMask;
    desc.captions = {"Base", "Officers", "Term", "Cost"};
    bar_->Setup(desc);
  }
  // Looks at all kStepCount places, so a step still showing from an earlier, longer set-up would
  // be counted.
  std::int32_t ShownSteps() const {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < wpb::kStepCount; ++i) n += bar_->IsStepShown(i) ? 1 : 0;
    return n;
  }

  CWizardProgressBar* bar_ = nullptr;
};

TEST_F(WizardProgressBarTest, TheHudMakesItHiddenAtItsHomeUnderTheTopBar) {
  EXPECT_TRUE(bar_->HasState(widget_state::kHidden));
  // The bar is centred across the screen: (1280 - 788) / 2 = 246. The absolute positions in the
  // later tests start from this corner.
  EXPECT_EQ(bar_->GetAbsolutePosition(), CPoint(246, 46));
  EXPECT_EQ(CSize(bar_->width, bar_->height), CSize(788, 104));
  SetupBar(5);
  EXPECT_FALSE(bar_->HasState(widget_state::kHidden)) << "Setup shows a hidden bar";
}

TEST_F(WizardProgressBarTest, FieldMask15PutsTheFirstFourFieldsRightAligned) {
  // 15 is 0b1111, bit j standing for field j, so fields 0 to 3 show and the others are hidden.
  SetupBar(5, false, 15);
  // The fields are laid from right to left with 2 pixels between them. Field 0 ends at 778 and
  // starts at 721; field 1, 161 wide, then starts at 721 - 2 - 161 = 558.
  const std::int32_t expected[] = {721, 558, 445, 288};
  for (std::int32_t j = 0; j < wpb::kFieldCount; ++j) {
    SCOPED_TRACE(j);
    const part_widget* field = bar_->GetField(j);
    EXPECT_EQ(field->HasState(widget_state::kHidden), j >= 4);
    if (j < 4) EXPECT_EQ(field->x, expected[j]);
  }
  // A hidden field takes no room: fields 1 and 5 alone stand side by side.
  const auto at = wpb::FieldPositions((1u << 1) | (1u << 5));
  // Field 1 is now the first from the right and starts at 778 - 161 = 617. Field 5, 224 wide,
  // follows at 617 - 2 - 224 = 391, with no gap left for fields 2 to 4.
  EXPECT_EQ(at[1], 778 - 161);
  EXPECT_EQ(at[5], 778 - 161 - 2 - 224);
  // -1 marks a field that is not in the mask.
  EXPECT_EQ(at[0], -1);
}

TEST_F(WizardProgressBarTest, ThePageCountShowsOneStepFewerAndAtMostFour) {
  // The steps are the pages less one, held at four: 2 pages give 1 step, and 6 pages give 4, not
  // 5.
  const struct { std::int32_t pages, steps; } cases[] = {{1, 0}, {2, 1}, {4, 3}, {5, 4}, {6, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pages);
    SetupBar(c.pages);
    EXPECT_EQ(ShownSteps(), c.steps);
  }
}

TEST_F(WizardProgressBarTest, ASingleStepBarIs76HighWithoutCursorOrBalloonsAndItsGuideLineAt47) {
  // Five pages would give four steps, so the count of 0 below shows that singleStep overrules the
  // page count.
  SetupBar(5, true);
  EXPECT_EQ(CSize(bar_->width, bar_->height), CSize(788, 76));
  EXPECT_TRUE(bar_->GetCursor()->HasState(widget_state::kHidden));
  EXPECT_EQ(ShownSteps(), 0);
  bar_->SetCaption("a caption", 0);
  EXPECT_STREQ(bar_->GetBalloon(0)->GetText(), "") << "no balloon takes a caption";
  bar_->SetStepText(0, "Edo", -1);
  EXPECT_STREQ(bar_->GetStoredStepText(0), "");
  // The guide line lies at (14, 47) from the bar's corner here. In the full form it lies at (14,
  // 110), just below the bar's own height of 104.
  EXPECT_EQ(bar_->GetGuideBar()->GetAbsolutePosition(), CPoint(246 + 14, 46 + 47));
  EXPECT_EQ(bar_->GetGuideBar()->TextStyle(), wpb::kSingleStepGuideStyle);
  // The same bar goes back to the full form, so Setup has to write the height, the guide line's
  // place and its style anew and cannot rely on their first values.
  SetupBar(5);
  EXPECT_EQ(CSize(bar_->width, bar_->height), CSize(788, 104));
  EXPECT_EQ(bar_->GetGuideBar()->GetAbsolutePosition(), CPoint(246 + 14, 46 + 110));
  EXPECT_EQ(bar_->GetGuideBar()->TextStyle(), wpb::kGuideStyle);
}

TEST_F(WizardProgressBarTest, MovingBackFromStep3To1ClearsSteps1To3UnlessLocked) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    SetupBar(5);
    // Set before the texts and the moves. Both rounds do the same apart from this, so the lock
    // alone accounts for the texts that stay.
    bar_->SetLocked(locked);
    for (std::int32_t i = 0; i < 4; ++i)
      bar_->SetStepText(i, ("step " + std::to_string(i)).c_str(), -1);
    bar_->SetCurrentStep(3);
    // Moving back clears from the step moved to up to the step left, here 1, 2 and 3. Step 0 lies
    // before the target and keeps its text.
    bar_->SetCurrentStep(1);
    EXPECT_EQ(bar_->GetCurrentStep(), 1);
    EXPECT_EQ(bar_->GetPreviousStep(), 3);
    EXPECT_STREQ(bar_->GetStoredStepText(0), "step 0");
    for (std::int32_t i = 1; i < 4; ++i)
      EXPECT_STREQ(bar_->GetStoredStepText(i), locked ? ("step " + std::to_string(i)).c_str() : "")
          << i;
  }
}

TEST_F(WizardProgressBarTest, AStepTextOf29CharactersIsNotStored) {
  SetupBar(5);
  // 28 characters is the longest text a step takes. One more is refused whole rather than cut, so
  // the 28 letters stay.
  const std::string fits(28, 'a');
  const std::string tooLong(29, 'b');
  bar_->SetStepText(1, fits.c_str(), -1);
  EXPECT_EQ(bar_->GetStoredStepText(1), fits);
  bar_->SetStepText(1, tooLong.c_str(), -1);
  EXPECT_EQ(bar_->GetStoredStepText(1), fits) << "the label keeps the previous text";
  // Steps at or beyond pageCount - 1 take nothing.
  bar_->SetStepText(4, "x", -1);
  // Three pages leave steps 0 and 1, so step 2 is refused here although it was open to texts in
  // the five-page bar.
  SetupBar(3);
  bar_->SetStepText(2, "x", -1);
  EXPECT_STREQ(bar_->GetStoredStepText(2), "");
}

TEST_F(WizardProgressBarTest, CompletenessMarksExactlyTheUnfilledStepsWhosePrerequisitesAreFilled) {
  WizardBarDesc desc;
  desc.pageCount = 5;
  // Entry i is a mask of the steps that must be filled before step i. Step 1 needs step 0, step 2
  // needs step 1, and step 3 needs only step 0, so filling step 0 opens steps 1 and 3 together.
  desc.dependencies = {0, 1u << 0, 1u << 1, 1u << 0};
  bar_->Setup(desc);
  bar_->SetStepText(0, "Edo", -1);
  // The attention marks, the buttons and the completeness are read after this walk, here and after
  // each later change of a text.
  bar_->UpdateCompleteness();
  EXPECT_FALSE(bar_->IsComplete());
  EXPECT_FALSE(bar_->HasAttention(0)) << "filled";
  EXPECT_TRUE(bar_->HasAttention(1));
  EXPECT_FALSE(bar_->HasAttention(2)) << "its prerequisite, step 1, is unfilled";
  EXPECT_FALSE(IsInnerButtonEnabled(*bar_->GetStepButton(2)));
  EXPECT_TRUE(bar_->HasAttention(3));
  for (const std::int32_t i : {1, 2, 3}) bar_->SetStepText(i, "done", -1);
  bar_->UpdateCompleteness();
  EXPECT_TRUE(bar_->IsComplete());
  // A step blanked again (its choice went) is unfilled: the bar is incomplete and the step
  // after it waits.
  bar_->SetStepText(1, "", -1);
  bar_->UpdateCompleteness();
  // Bits 0, 2 and 3 are set. Step 2 keeps its own text and counts as filled although step 1, which
  // it needs, is blank; its button is disabled all the same.
  EXPECT_EQ(bar_->GetFilledMask(), 0b1101u);
  EXPECT_FALSE(bar_->IsComplete());
  EXPECT_TRUE(bar_->HasAttention(1));
  EXPECT_FALSE(IsInnerButtonEnabled(*bar_->GetStepButton(2)));
}

TEST_F(WizardProgressBarTest, AStepClickOnTheConfirmationPageLocksTheBarAndKeepsTheWizardsStep) {
  wizard_test::TestWizard* wizard = MakeWizard();
  wizard->SetDisabled(false);
  const auto settle = [&] { Settle(*wizard); };
  settle();
  // Three moves reach step 3, the confirmation page. Each is settled before the next is asked for,
  // and the assertion after the loop makes sure that all three took.
  for (std::int32_t k = 0; k < 3; ++k) {
    wizard->OnNext();
    settle();
  }
  ASSERT_EQ(wizard->GetStep(), 3);
  Frame(16);
  const CPoint at = bar_->GetStepButton(1)->GetAbsolutePosition();
  // The steps are 190 pixels apart and the first stands 16 from the bar's left edge, so step 1 is
  // at 246 + 16 + 190 = 452 across and 46 + 49 = 95 down.
  EXPECT_EQ(at, CPoint(246 + 16 + 190, 46 + 49));
  Click(at.x + wpb::kStepWidth / 2, at.y + wpb::kStepHeight / 2);
  EXPECT_TRUE(bar_->IsLocked());
  // Bar and wizard part here: the bar moves to the clicked step 1, while the wizard stays on 3 and
  // keeps 1 as its return step. The lock matters because a move back from 3 to 1 would otherwise
  // clear the texts of steps 1 to 3.
  EXPECT_EQ(bar_->GetCurrentStep(), 1);
  EXPECT_EQ(wizard->GetStep(), 3);
  EXPECT_EQ(wizard->GetReturnStep(), 1);
  settle();
  // The last entry is the page opened most recently. It is read only after settling, as the click
  // itself does not yet have to open the page.
  EXPECT_EQ(wizard->opened.back(), 1) << "the clicked step's page opens";
  EXPECT_EQ(wizard->GetStep(), 3);
}

}  // namespace
