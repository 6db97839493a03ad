// The number-entry keypad: composing by clicks and by the keyboard, the capacities, the limits
// applied by Confirm (and a range that cannot be met keeping it open), the start at 0, the
// disabled Min and Max without limits, and Enter reaching it as a key only while it is open.
#include "game/screens/dialogs/calculator_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/controls/image_button.h"
#include "game/ui/elements/text_element.h"
#include "tests/game/screens/dialogs/dialogs_fixture.h"

namespace {

using dialogs_test::DialogsTest;
namespace key = calculator_key;

class CalculatorDlgTest : public DialogsTest {
 protected:
  // Clicks the keys at step 1, one a step; the display read after each.
  int32_t ClickKeys(CalculatorDlg& calc, const std::vector<int32_t>& keys,
                    std::vector<std::string>* shown = nullptr) {
    return Run(calc, [&](int32_t step) {
      if (step == 1 && shown != nullptr) shown->push_back(calc.GetDisplay()->GetText());
      const std::size_t at = std::size_t(step - 1);
      if (at >= keys.size()) return;
      ClickOn(*calc.GetKey(keys[at]));
      if (shown != nullptr) shown->push_back(calc.GetDisplay()->GetText());
    });
  }
};

TEST_F(CalculatorDlgTest, DigitsAndTheDoubleZeroComposeTheNumberAndConfirmReturnsIt) {
  CalculatorDlg calc(100, 100, 77, -1, -1);
  std::vector<std::string> shown;
  EXPECT_EQ(ClickKeys(calc, {1, 2, 3, key::kDoubleZero, key::kConfirm}, &shown), 1);
  // It opens at 0 whatever the initial value.
  EXPECT_EQ(shown, (std::vector<std::string>{"0", "1", "12", "123", "12300", "12300"}));
  EXPECT_EQ(calc.GetValue(), 12300);
  // Without limits Min and Max are disabled.
  EXPECT_FALSE(calc.GetKey(key::kMin)->IsEnabled());
  EXPECT_FALSE(calc.GetKey(key::kMax)->IsEnabled());
}

TEST_F(CalculatorDlgTest, ConfirmClampsIntoTheLimitsAndAnUnmeetableRangeStaysOpen) {
  const struct {
    int32_t min, max;
    std::vector<int32_t> keys;
    int32_t result, value;
    bool open;  // still open after the keys (then closed with the close key)
  } cases[] = {
      {5, 20, {3, key::kConfirm}, 1, 5, false},
      {5, 20, {9, 9, key::kConfirm}, 1, 20, false},
      {5, 20, {key::kMax, key::kBackspace, key::kConfirm}, 1, 5, false},
      {5, 20, {key::kMin, 7, key::kConfirm}, 1, 20, false},
      {30, 10, {key::kConfirm}, 0, 10, true},
      {-1, -1, {9, 9, 9, 9, 9, 9, 9, 9, key::kConfirm}, 1, 99999999, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    CalculatorDlg calc(100, 100, 0, c.min, c.max);
    std::vector<int32_t> keys = c.keys;
    bool open = false;
    const std::size_t count = keys.size();
    const int32_t result = Run(calc, [&](int32_t step) {
      if (std::size_t(step) == count + 1) {
        open = !calc.IsClosing();
        if (open) ClickOn(*calc.GetKey(key::kClose));
        return;
      }
      if (std::size_t(step) <= count) ClickOn(*calc.GetKey(keys[std::size_t(step - 1)]));
    });
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(calc.GetValue(), c.value);
    EXPECT_EQ(std::string(calc.GetDisplay()->GetText()), std::to_string(c.value));
  }
}

TEST_F(CalculatorDlgTest, KeysBeyondTheCapacityAreIgnored) {
  const struct {
    std::vector<int32_t> keys;
    int32_t value;
  } cases[] = {
      {{1, 0, 0, 0, 0, 0, 0, key::kDoubleZero}, 1000000},
      {{9, 9, 9, 9, 9, key::kDoubleZero}, 9999900},
      {{1, 0, 0, 0, 0, 0, key::kTripleZero}, 100000},
      {{9, 9, 9, 9, 9, key::kTripleZero}, 99999000},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 12345678},
      {{7, key::kBackspace}, 0},
      {{7, 7, key::kClear}, 0},
  };
  for (const auto& c : cases) {
    CalculatorDlg calc(0, 0, 0, -1, -1);
    for (int32_t k : c.keys) calc.PressKey(k);
    EXPECT_EQ(calc.GetValue(), c.value);
  }
}

TEST_F(CalculatorDlgTest, TheKeyboardTypesAndEnterIsAKeyOnlyWhileItIsOpen) {
  EXPECT_FALSE(app_->m_text_entry);
  CalculatorDlg calc(100, 100, 0, -1, 500);
  EXPECT_TRUE(app_->m_text_entry);
  std::vector<bool> passThrough;
  const int32_t result = Run(calc, [&](int32_t step) {
    switch (step) {
      case 1:
        passThrough.push_back(app_->m_text_entry);
        PressKey(96 + 4);  // the keypad's 4
        PressKey(96 + 2);
        PressKey('7');  // the main row's digits are not taken
        PressKey(8);    // Backspace erases, it does not cancel
        PressKey(96 + 3);
        break;
      case 2:
        PressKey(13);  // Enter confirms
        break;
      default:
        break;
    }
  });
  EXPECT_EQ(passThrough, std::vector<bool>{true});
  EXPECT_EQ(result, 1);
  EXPECT_EQ(calc.GetValue(), 43);
  EXPECT_FALSE(app_->m_text_entry);
}

}  // namespace
