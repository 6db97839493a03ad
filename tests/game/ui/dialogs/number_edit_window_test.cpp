/*
 * Types into, clicks in and draws number_edit_window, a field that holds digits only, and compares
 * its text, value, caret and selection. RunWithKeys posts key messages from the first step of the
 * modal loop and returns once the entry has ended; the mouse and drawing tests install their own
 * host_.onStep callback. The text starts out fully selected, so a test that wants a plain caret
 * sends the Right key first. Caret positions count digits from the right end, with 0 behind the
 * last digit.
 */
#include "game/ui/dialogs/number_edit_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/controls/text_widget.h"
#include "game/ui/elements/shape_element.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;

// A key as the window procedure delivers it: the virtual key and, for the input method's
// key 229, the scan code (with 0x100 for an extended key).
struct NumberKey {
  // The scan code defaults to 0, so an ordinary key is written as {'7'} alone.
  int32_t key;
  uint32_t scan = 0;
};

constexpr int32_t kNumberLeft = 37;
constexpr int32_t kNumberRight = 39;
constexpr int32_t kNumberDelete = 46;
constexpr int32_t kNumberIme = 229;

class NumberEditWindowTest : public ToolkitFrameTest {
 protected:
  void PostNumberKey(const NumberKey& k) {
    // The shift puts the scan code into bits 16 to 23 of the message parameter, and the 0x100 of
    // an extended key into bit 24, where Windows keeps that flag. So 284, which is 28 + 256,
    // arrives as the extended key 28.
    win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::WPARAM(k.key),
                     win::LPARAM(k.scan << 16));
    PostKey(win::WM_KEYUP, k.key);
  }
  // Runs the window with the keys posted at the first step; the number of steps it ran, or
  // -1 when it was still open after the guard.
  int32_t RunWithKeys(number_edit_window& field, const std::vector<NumberKey>& keys,
                      bool closeAfter = true) {
    // The keys are queued together at step 1 and handled in order; Enter comes last and ends the
    // entry. With closeAfter false the keys under test have to end it themselves, or the guard at
    // step 20 does and the result is -1.
    host_.steps = 0;
    bool guarded = false;
    host_.onStep = [&](int32_t step) {
      if (step == 1) {
        for (const NumberKey& k : keys) PostNumberKey(k);
        if (closeAfter) PostKey(win::WM_KEYDOWN, 13);
      }
      if (step == 20) {
        guarded = true;
        field.modal_window::EndModal();
      }
    };
    field.DoModal();
    return guarded ? -1 : host_.steps;
  }
};

TEST_F(NumberEditWindowTest, TypedKeysEditTheTextAsTheTableSays) {
  struct Case {
    const char* name;
    const char* initial;
    int32_t max;
    std::vector<NumberKey> keys;
    const char* expected;
  };
  // The keys run from left to right on the selected text. For "13", Right drops the selection at
  // the right end, Left steps between 2 and 3, and Backspace takes the 2. Numeric pad keys are 96
  // plus the digit, so 101 types 5. With a maximum of 0, which counts as 1, the 3 stays and the 4
  // is refused.
  const Case cases[] = {
      {"a typed digit replaces the selected text", "120", 5, {{'7'}}, "7"},
      {"a digit past the maximum is taken back", "999", 3, {{kNumberRight}, {'1'}}, "999"},
      {"letters of the initial text are dropped", "a1b2", 5, {}, "12"},
      {"letters typed are dropped, Escape too", "", 5, {{'A'}, {27}, {'4'}}, "4"},
      {"Left on the selection goes to the left end", "123", 5, {{kNumberLeft}, {'9'}}, "9123"},
      {"Backspace at the left end does nothing", "123", 5, {{kNumberLeft}, {8}}, "123"},
      {"Delete at the right end does nothing", "123", 5, {{kNumberRight}, {kNumberDelete}}, "123"},
      {"Backspace erases left of the caret", "123", 5, {{kNumberRight}, {kNumberLeft}, {8}}, "13"},
      {"Delete erases right of the caret",
       "123",
       5,
       {{kNumberRight}, {kNumberLeft}, {kNumberDelete}},
       "12"},
      {"Delete erases the selection", "123", 5, {{kNumberDelete}}, ""},
      {"Backspace erases the selection", "123", 5, {{8}}, ""},
      {"the numeric pad types digits", "", 10, {{96}, {101}, {105}}, "059"},
      {"a maximum below 1 counts as 1", "", 0, {{'3'}, {'4'}}, "3"},
  };
  MakeRoot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    number_edit_window field(100, 100, 120, c.max, c.initial);
    EXPECT_GT(RunWithKeys(field, c.keys), 0);
    EXPECT_EQ(field.GetText(), c.expected);
  }
}

TEST_F(NumberEditWindowTest, TheInputMethodKeyTypesTheDigitOfItsScanCode) {
  struct Case {
    uint32_t scan;
    const char* typed;
  };
  // The top row runs from 2 to 10 for 1 to 9, with 11 for 0. The pad's codes go by rows, 71 to 73
  // for 7 to 9, and the codes between the rows, 74 and 78, type nothing.
  const Case cases[] = {
      {2, "1"},  {3, "2"},  {4, "3"},  {5, "4"},  {6, "5"},  {7, "6"},  {8, "7"},  {9, "8"},
      {10, "9"}, {11, "0"}, {71, "7"}, {72, "8"}, {73, "9"}, {74, ""},  {75, "4"}, {76, "5"},
      {77, "6"}, {78, ""},  {79, "1"}, {80, "2"}, {81, "3"}, {82, "0"}, {30, ""},
  };
  MakeRoot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scan);
    number_edit_window field(100, 100, 120, 5, "");
    RunWithKeys(field, {{kNumberIme, c.scan}});
    EXPECT_EQ(field.GetText(), c.typed);
  }
  // 14, 83 and the extended Delete erase; the pad's Enter (extended 28) ends the entry.
  for (const uint32_t scan : {14u, 83u, 339u}) {
    SCOPED_TRACE(scan);
    number_edit_window field(100, 100, 120, 5, "12");
    // Right drops the selection first, or the whole "12" would be erased. The erasing scan codes
    // take the digit left of the caret, 83 included, whereas key 46 does nothing at the right end.
    RunWithKeys(field, {{kNumberRight}, {kNumberIme, scan}});
    EXPECT_EQ(field.GetText(), "1");
  }
  number_edit_window field(100, 100, 120, 5, "12");
  // No Enter is posted here, so only the key 284 can have ended the entry.
  EXPECT_GT(RunWithKeys(field, {{kNumberIme, 284}}, false), 0);
}

TEST_F(NumberEditWindowTest, EnterTabAndAClickOutsideEndTheEntryEscapeDoesNot) {
  MakeRoot();
  {
    number_edit_window field(100, 100, 120, 5, "42");
    // The result -1 means that the guard had to close the window: Escape leaves the entry open.
    EXPECT_EQ(RunWithKeys(field, {{27}}, false), -1);
  }
  for (const int32_t key : {13, 9}) {
    SCOPED_TRACE(key);
    number_edit_window field(100, 100, 120, 5, "42");
    EXPECT_GT(RunWithKeys(field, {{key}}, false), 0);
    EXPECT_EQ(field.GetValue(), 42);
  }
  number_edit_window field(100, 100, 120, 5, "42");
  host_.steps = 0;
  host_.onStep = [&](int32_t step) {
    // The field begins at x 100 and is 120 wide, so this click lies outside it. It ends the entry
    // and keeps the 42, as Enter does.
    if (step == 1) Click(500, 500);
    if (step == 20) field.modal_window::EndModal();
  };
  field.DoModal();
  EXPECT_LT(host_.steps, 20);
  EXPECT_EQ(field.GetValue(), 42);
}

TEST_F(NumberEditWindowTest, AClickInsidePutsTheCaretAtTheNearestDigitBoundary) {
  MakeRoot();
  number_edit_window field(100, 100, 120, 5, "12345");
  std::vector<int32_t> carets;
  // Each click is read one step later, once its message has been handled. At 214 the distance from
  // the right end is 2 px, nearest to boundary 0. At 199 it is 17 px, nearest to 2 * 8 = 16. At
  // 102 it is 114 px, about 14 digits, cut to 5.
  host_.onStep = [&](int32_t step) {
    // The right end of the digits is at x 100 + 120 - 4 = 216; each digit is 8 px.
    if (step == 1) Click(214, 110);
    if (step == 2) carets.push_back(field.GetCaret());
    if (step == 3) Click(199, 110);
    if (step == 4) carets.push_back(field.GetCaret());
    if (step == 5) Click(102, 110);  // far left: clamped to the text's length
    if (step == 6) {
      carets.push_back(field.GetCaret());
      // A click also drops the selection that the field started with.
      EXPECT_FALSE(field.HasSelection());
      field.modal_window::EndModal();
    }
  };
  field.DoModal();
  EXPECT_EQ(carets, (std::vector<int32_t>{0, 2, 5}));
}

TEST_F(NumberEditWindowTest, TheCaretAndTheSelectionAreDrawnFromTheRightEnd) {
  MakeRoot();
  number_edit_window field(100, 100, 120, 5, "123");
  std::vector<int32_t> caretLeft;
  std::vector<int32_t> caretWidth;
  // One shape serves as both selection and caret. Its first two points give the left edge and the
  // width: three digits of 8 px plus 2 make 26, beginning at 91. The Right key posted at step 2
  // has taken effect by step 4, leaving 2 px at 115.
  host_.onStep = [&](int32_t step) {
    const std::vector<shape_point>& points = field.GetCaretShape().Points();
    if (step == 2 || step == 4) {
      caretLeft.push_back(points[0].x);
      caretWidth.push_back(points[1].x - points[0].x);
    }
    if (step == 2) PostNumberKey({kNumberRight});
    if (step == 4) field.modal_window::EndModal();
  };
  field.DoModal();
  // The whole text selected covers its 3 digits; without a selection a 2-px caret.
  EXPECT_EQ(caretLeft, (std::vector<int32_t>{120 - 24 - 5, 120 - 5}));
  EXPECT_EQ(caretWidth, (std::vector<int32_t>{26, 2}));
  EXPECT_STREQ(field.GetLabel()->GetText(), "123");
  EXPECT_EQ(field.GetLabel()->GetTextFlags() & 0xF, 2u);
}

TEST_F(NumberEditWindowTest, GetValueReadsTheDigitsAndSaturatesAtTheInt32Maximum) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // 2147483648 is the first value past the limit and has to stop at it, not wrap to a negative
  // number. An empty text counts as 0, and leading zeros do not matter.
  const Case cases[] = {
      {"", 0},
      {"0", 0},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"99999999999", 2147483647},
      {"00012", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The maximum of 11 lets the longest text in unshortened. The value is read without opening
    // the window.
    const number_edit_window field(0, 0, 120, 11, c.text);
    EXPECT_EQ(field.GetValue(), c.value);
  }
}

}  // namespace
