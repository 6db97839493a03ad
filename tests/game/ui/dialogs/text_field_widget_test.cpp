/*
 * Checks how an editable text field stores, wraps and shows its text, and how a click edits it
 * through an input window. The fixture installs a recorder as the global input window factory: it
 * logs each request and plays back scripted answers, each a text and a continue flag. A click on a
 * field thus makes a request, takes the next answer and stores its text, and a set flag leads on
 * to a linked field. Scripts must be filled before the click, because the results are read
 * straight after it.
 */
#include "game/ui/dialogs/text_field_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/text_input_window.h"
#include "platform/win/window.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;

class TextFieldWidgetTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    previous_ = SetTextInputWindowFactory(&inputs_);
  }
  void TearDown() override {
    // The factory setting is global and inputs_ belongs to this fixture, so the old factory goes
    // back before the recorder is destroyed. Shift is released too, so that a test which pressed
    // it cannot turn the chain backwards in a later one.
    SetTextInputWindowFactory(previous_);
    plat::win::SetKeyDown(16, false);
    ToolkitFrameTest::TearDown();
  }
  CTextInputRecorder inputs_;

 private:
  ITextInputWindowFactory* previous_ = nullptr;
};

TEST_F(TextFieldWidgetTest, AFieldOfSeveralLinesWrapsByBytesAndCutsWhatDoesNotFit) {
  struct Case {
    const char* name;
    int32_t maxLength;
    int32_t maxLines;
    std::string text;
    std::string shown;
  };
  // A line holds maxLength / maxLines bytes, 20 / 2 = 10 or 9 / 3 = 3, and a break follows each
  // full line, even the last. Of ten letters in three lines of 3, the tenth is cut and the result
  // ends in a break. With a single line neither wrapping nor cutting takes place, so eight letters
  // stay although the maximum is 5.
  const Case cases[] = {
      {"ten bytes a line", 20, 2, "ABCDEFGHIJKLMNO", "ABCDEFGHIJ\nKLMNO"},
      {"25 characters keep 20 and a final break", 20, 2, "ABCDEFGHIJKLMNOPQRSTUVWXY",
       "ABCDEFGHIJ\nKLMNOPQRST\n"},
      {"a high byte is one character and takes the last place", 20, 2, "ABCDEFGHI\xE9JK",
       "ABCDEFGHI\xE9\nJK"},
      {"existing breaks are dropped", 20, 2, "ABC\nDEF", "ABCDEF"},
      {"three lines", 9, 3, "ABCDEFGHIJ", "ABC\nDEF\nGHI\n"},
      {"one line does not wrap", 5, 1, "ABCDEFGH", "ABCDEFGH"},
      {"a text far past the limit stays within the lines", 20, 2, std::string(300, 'x'),
       std::string(10, 'x') + "\n" + std::string(10, 'x') + "\n"},
  };
  MakeRoot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text_field_widget field(nullptr, 0, 0, 200, 48, c.maxLength, c.maxLines,
                            text_field_kind::kPlain, 15);
    field.SetText(c.text);
    EXPECT_EQ(field.GetText(), c.shown);
    EXPECT_EQ(std::string(field.GetLabel()->GetText()), c.shown);
  }
  // Zero lines give no usable line length, as 20 / 0 shows, so WrapText has to answer an empty
  // string.
  text_field_widget noLines(nullptr, 0, 0, 200, 48, 20, 0, text_field_kind::kPlain, 15);
  noLines.SetText("ABC");
  EXPECT_EQ(noLines.WrapText(), "");
}

TEST_F(TextFieldWidgetTest, APasswordFieldShowsOneStarAByte) {
  MakeRoot();
  text_field_widget field(nullptr, 0, 0, 200, 24, 16, 1, text_field_kind::kPassword, 15);
  field.SetText("abc");
  // The stars exist in the label only; the field keeps the real text, which its callers read.
  EXPECT_EQ(field.GetText(), "abc");
  EXPECT_STREQ(field.GetLabel()->GetText(), "***");
  field.SetText("");
  EXPECT_STREQ(field.GetLabel()->GetText(), "");
}

TEST_F(TextFieldWidgetTest, TheFieldIsBuiltOfAFrameWithoutInputAndAnInsetLabel) {
  MakeRoot();
  text_field_widget plain(nullptr, 10, 20, 200, 30, 16, 1, text_field_kind::kPlain, 15);
  text_field_widget multi(nullptr, 10, 20, 200, 30, 16, 2, text_field_kind::kAlphanumeric, 15);
  EXPECT_EQ(plain.GetTypeId(), 36);
  EXPECT_TRUE(plain.IsKindOf(36));
  EXPECT_TRUE(plain.IsKindOf(0));
  EXPECT_FALSE(plain.GetFrame()->HasState(widget_state::kInput));
  EXPECT_EQ(plain.GetFrame()->width, 200);
  // The label is inset by 4 px on each side, which leaves 200 - 8 = 192 for the text.
  EXPECT_EQ(plain.GetLabel()->x, 4);
  EXPECT_EQ(plain.GetLabel()->GetTextElement()->GetWidth(), 192);
  EXPECT_EQ(plain.GetLabel()->GetTextFlags(), 256u);
  // 321 is the 256 of the plain field plus 64 and 1. This field differs in both its kind and its
  // number of lines.
  EXPECT_EQ(multi.GetLabel()->GetTextFlags(), 321u);
  plain.SetPassEventsToParent(true);
  // Frame and label cover the field, so the setting has to reach both children for an event on
  // them to pass up to it.
  EXPECT_TRUE(plain.GetFrame()->HasState(widget_state::kPassToParent));
  EXPECT_TRUE(plain.GetLabel()->HasState(widget_state::kPassToParent));
  plain.SetClip(true);
  EXPECT_TRUE(plain.GetLabel()->HasState(widget_state::kClipToParents));
  EXPECT_TRUE(plain.HasState(widget_state::kClipToParents));
}

TEST_F(TextFieldWidgetTest, AClickOpensTheInputWindowOverTheFieldAndStoresItsText) {
  struct Case {
    int32_t kind;
    int32_t mode;
  };
  const Case cases[] = {
      {text_field_kind::kPlain, text_input_mode::kAny},
      {text_field_kind::kKana, text_input_mode::kKana},
      {text_field_kind::kAlphanumeric, text_input_mode::kAlphanumeric},
      {text_field_kind::kPassword, text_input_mode::kPassword},
  };
  widget* root = MakeRoot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    inputs_.requests.clear();
    auto* panel = new widget(root, 100, 50, 400, 300, 1);
    auto* field = new text_field_widget(panel, 20, 30, 200, 40, 24, 2, c.kind, 15);
    panel->Initialize();
    field->SetText("old");
    int32_t fired = 0;
    field->edited.Connect([&](widget* w) {
      EXPECT_EQ(w, field);
      ++fired;
    });
    inputs_.script.push_back({"new text", false});
    Click(150, 100);
    ASSERT_EQ(inputs_.requests.size(), 1u);
    const text_input_request& r = inputs_.requests[0];
    // The request is in screen coordinates and matches the label's inset: 100 + 20 + 4 = 124 and
    // 50 + 30 + 4 = 84, with 8 px taken off the field's 200 x 40.
    EXPECT_EQ(r.x, 124);
    EXPECT_EQ(r.y, 84);
    EXPECT_EQ(r.width, 192);
    EXPECT_EQ(r.height, 32);
    EXPECT_EQ(r.max_length, 24);
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(r.text, "old");
    EXPECT_EQ(r.mode, c.mode);
    EXPECT_EQ(field->GetText(), "new text");
    // The input window is already gone when Click returns, so the field must not keep a pointer to
    // it.
    EXPECT_EQ(field->GetInputWindow(), nullptr);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(field->HasState(widget_state::kPassToParent));
    // The next pass puts its panel in the same place under the same root, so the old one must go
    // or two fields would lie under the click.
    delete panel;
  }
}

TEST_F(TextFieldWidgetTest, TheContinueFlagEditsTheNextFieldOrThePreviousWithShift) {
  widget* root = MakeRoot();
  auto* first = new text_field_widget(root, 10, 10, 200, 30, 16, 1, text_field_kind::kPlain, 15);
  auto* second = new text_field_widget(root, 10, 50, 200, 30, 16, 1, text_field_kind::kPlain, 15);
  auto* third = new text_field_widget(root, 10, 90, 200, 30, 16, 1, text_field_kind::kPlain, 15);
  for (widget* w :
       {static_cast<widget*>(first), static_cast<widget*>(second), static_cast<widget*>(third)})
    w->Initialize();
  first->next_field = second;
  second->prev_field = first;
  second->next_field = third;
  int32_t firstEdited = 0;
  int32_t secondEdited = 0;
  first->edited.Connect([&](widget*) { ++firstEdited; });
  second->edited.Connect([&](widget*) { ++secondEdited; });
  inputs_.script = {{"one", true}, {"two", false}};
  Click(50, 20);
  EXPECT_EQ(first->GetText(), "one");
  EXPECT_EQ(second->GetText(), "two");
  EXPECT_EQ(third->GetText(), "");
  EXPECT_EQ(inputs_.requests.size(), 2u);
  EXPECT_EQ(firstEdited, 1);
  // The signal fires for the clicked field, not for one reached through the chain: second has a
  // new text but no event. Third is linked, yet stays empty because the second answer's flag is
  // false.
  EXPECT_EQ(secondEdited, 0);

  // With Shift held the chain goes back.
  plat::win::SetKeyDown(16, true);
  inputs_.script = {{"TWO", true}, {"ONE", false}};
  Click(50, 60);
  EXPECT_EQ(second->GetText(), "TWO");
  EXPECT_EQ(first->GetText(), "ONE");
  EXPECT_EQ(secondEdited, 1);
  // The counters run on from the first half, so a 1 here means that first, now reached through the
  // chain, did not fire again.
  EXPECT_EQ(firstEdited, 1);
}

TEST_F(TextFieldWidgetTest, AnInputWindowThatCannotBeMadeLeavesTheTextAsItWas) {
  widget* root = MakeRoot();
  auto* field = new text_field_widget(root, 10, 10, 200, 30, 16, 1, text_field_kind::kPlain, 15);
  field->Initialize();
  // The field is linked to itself, so a failed creation that still moved on to the next field
  // would show up as more than one request.
  field->next_field = field;
  field->SetText("kept");
  inputs_.fail_creation = true;
  Click(50, 20);
  EXPECT_EQ(inputs_.requests.size(), 1u);
  EXPECT_EQ(field->GetText(), "kept");
  EXPECT_STREQ(field->GetLabel()->GetText(), "kept");
  EXPECT_EQ(field->Edit(nullptr), nullptr);
}

}  // namespace
