// The soldier count entry: the range text, a typed number clamped into the range (a range
// given the wrong way round too), an empty entry giving the minimum, the keypad's number, OK,
// Back and the right button, and the box presentation's number question answered there.
#include "game/screens/dialogs/input_power_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/save/system_config.h"
#include "game/screens/dialogs/calculator_dlg.h"
#include "game/screens/hud/widgets/label_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/dialogs/number_edit_window.h"
#include "game/ui/elements/text_element.h"
#include "tests/game/screens/dialogs/decision_dialogs_fixture.h"

namespace {

using dialogs_test::DecisionDialogsTest;

constexpr int32_t kTabKey = 9;
constexpr int32_t kBackspaceKey = 8;

// Fixture for the cases that go through one of the entry windows. The first test reads the dialog
// without opening an entry, so it calls Run directly.
class InputPowerDlgTest : public DecisionDialogsTest {
 protected:
  // Step 1 opens the entry, step 3 types into it (the keys, then Tab ends the field; for the
  // keypad, clicks on its keys), step 8 reads the number and answers with the choice.
  int32_t Enter(CInputPowerDlg& dialog, int32_t entry, const std::vector<int32_t>& keys,
                int32_t choice, std::string* shown) {
    // The entry window is opened at step 1 but looked up as the top modal window at step 3, so the
    // click has steps in which to take effect. The same holds for the gap before step 8, by which
    // the entry must have closed again for the button bar to take the answer.
    return Run(dialog, [&](int32_t step) {
      if (step == 1) ClickOn(*dialog.GetEntryButton(entry));
      if (step == 3) {
        modal_window* top = GetTopModalWindow();
        // The type of the top window decides what the key list means. For the keypad the values
        // are arguments of GetKey, for the typing window they are key codes, so {7, 0} and {'7',
        // '0'} are not interchangeable.
        if (auto* calc = dynamic_cast<CalculatorDlg*>(top)) {
          for (int32_t k : keys) ClickOn(*calc->GetKey(k));
        } else if (dynamic_cast<number_edit_window*>(top) != nullptr) {
          for (int32_t k : keys) PressKey(k);
          // Tab is added here for the typing window. The keypad branch adds nothing, so a keypad
          // list must itself end with kConfirm or kClose.
          PressKey(kTabKey);
        } else {
          // This failure does not leave the callback, so step 8 still answers the dialog and the
          // run can end.
          ADD_FAILURE() << "no entry open";
        }
      }
      if (step == 8) {
        // The label is read before the click, while the dialog is still up. Callers that do not
        // need the text pass null.
        if (shown != nullptr) *shown = dialog.GetValueLabel()->GetText();
        ClickOn(*dialog.GetButtonBar()->GetButton(choice));
      }
    });
  }
};

TEST_F(InputPowerDlgTest, TheRangeAndTheNumberShowWhenItOpens) {
  CInputPowerDlg dialog(300, 100, 500);
  std::string range;
  std::string value;
  Run(dialog, [&](int32_t step) {
    if (step != 1) return;
    range = dialog.GetRangeBar()->LabelText()->GetText();
    value = dialog.GetValueLabel()->GetText();
    ClickOn(*dialog.GetButtonBar()->GetButton(CInputPowerDlg::kOkChoice));
  });
  // The space after \xC7 also ends the hex escape, which would otherwise take in any hex digits
  // that followed it.
  EXPECT_EQ(range, " 100 \xC7   500");
  EXPECT_EQ(value, "300");
  EXPECT_EQ(dialog.GetButtonBar()->GetMask(), 0xCu);
}

TEST_F(InputPowerDlgTest, ATypedNumberIsClampedIntoTheRangeAndAnEmptyEntryGivesTheMinimum) {
  // The first typed key replaces the 300 the field opens with: '5' must come out as 5 and so be
  // raised to 100, a result that neither 300 nor 3005 would give.
  const struct {
    const char* what;
    int32_t min, max;
    std::vector<int32_t> keys;
    int32_t value;
  } cases[] = {
      {"within", 100, 500, {'4', '2', '0'}, 420},
      {"above the maximum", 100, 500, {'9', '9', '9', '9'}, 500},
      {"empty", 100, 500, {kBackspaceKey}, 100},
      {"below the minimum", 100, 500, {'5'}, 100},
      {"the range the wrong way round", 500, 100, {'5', '0'}, 100},
      {"the range the wrong way round, above", 500, 100, {'9', '0', '0'}, 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // In the last two rows min is 500 and max is 100. The ends are put in order before the clamp,
    // so 50 gives 100 and 900 gives 500, just as with 100 to 500.
    CInputPowerDlg dialog(300, c.min, c.max);
    std::string shown;
    EXPECT_EQ(
        Enter(dialog, CInputPowerDlg::kTypingButton, c.keys, CInputPowerDlg::kOkChoice, &shown), 1);
    EXPECT_EQ(dialog.GetValue(), c.value);
    EXPECT_EQ(shown, std::to_string(c.value));
  }
}

TEST_F(InputPowerDlgTest, TheKeypadsNumberIsTakenAndItsLimitsApply) {
  CInputPowerDlg dialog(300, 100, 500);
  std::string shown;
  // The keys 7 and 0 make 70, which the dialog raises to its minimum of 100 after the keypad has
  // confirmed it.
  EXPECT_EQ(Enter(dialog, CInputPowerDlg::kCalculatorButton, {7, 0, calculator_key::kConfirm},
                  CInputPowerDlg::kOkChoice, &shown),
            1);
  EXPECT_EQ(dialog.GetValue(), 100);
  EXPECT_EQ(shown, "100");
  // Closed without a number, the keypad leaves the number as it was.
  CInputPowerDlg kept(300, 100, 500);
  // The 4 is dropped when the keypad is closed, although the dialog itself is then answered with
  // OK.
  Enter(kept, CInputPowerDlg::kCalculatorButton, {4, calculator_key::kClose},
        CInputPowerDlg::kOkChoice, nullptr);
  EXPECT_EQ(kept.GetValue(), 300);
}

TEST_F(InputPowerDlgTest, BackAndTheRightButtonReturnZeroAndThePresentationAsksThroughIt) {
  CInputPowerDlg dialog(300, 100, 500);
  EXPECT_EQ(Enter(dialog, CInputPowerDlg::kTypingButton, {'2', '0', '0'},
                  CInputPowerDlg::kBackChoice, nullptr),
            0);
  // Back does not undo the typed 200, so a caller has to look at the returned 0 before using
  // GetValue.
  EXPECT_EQ(dialog.GetValue(), 200);

  SetCancelOption(true);
  CInputPowerDlg right(300, 100, 500);
  EXPECT_EQ(Run(right,
                [&](int32_t step) {
                  if (step == 1) RightClick(20, 20);
                }),
            0);

  CBoxPresentation boxes(GetSimPresentation(), nullptr);
  for (const int32_t choice : {CInputPowerDlg::kOkChoice, CInputPowerDlg::kBackChoice}) {
    // The hook below acts on step 2 exactly, so the count has to start again for the second
    // choice.
    host_.steps = 0;
    host_.onStep = [&](int32_t step) {
      // AskNumber runs the dialog itself instead of going through Run, so the hook has to move the
      // test clock.
      plat::os::AdvanceTestClockMs(50);
      auto* entry = dynamic_cast<CInputPowerDlg*>(GetTopModalWindow());
      // A dialog still unanswered after step 60 is ended here, so a missed click shows as a failed
      // expectation and not as an endless loop. The qualified call goes straight to the base
      // class's EndModal.
      if (entry != nullptr && step > 60) entry->modal_window::EndModal();
      if (step == 2 && entry != nullptr) ClickOn(*entry->GetButtonBar()->GetButton(choice));
    };
    // 450 lies inside 100 to 500 and comes back unchanged on OK. On Back the dialog's 0 is turned
    // into -1.
    EXPECT_EQ(boxes.AskNumber(100, 500, 450), choice == CInputPowerDlg::kOkChoice ? 450 : -1);
    // The hook holds a reference to the loop's choice, so it is taken out before that variable
    // goes away.
    host_.onStep = nullptr;
  }
}

}  // namespace
