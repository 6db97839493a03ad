// The editor's input box: what it accepts and how it normalises an entry by its value kind,
// the entry window it opens at its inset, and the Tab walk through a ring of boxes (Shift
// backwards), each step playing its sound.
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"

#include <gtest/gtest.h>

#include <string>

#include "game/save/edit_bushou_checks.h"
#include "platform/win/window.h"
#include "tests/game/screens/dialogs/dialogs_fixture.h"

namespace {

using dialogs_test::DialogsTest;

class BushouEditInputCtrlTest : public DialogsTest {
 protected:
  CBushouEditInputCtrl* Box(int32_t x, int32_t kind, int32_t mode, bool required,
                            const char* text = "7") {
    return new CBushouEditInputCtrl(GetRootWidget(), x, 100, 100, 28, 10, 2, 12, 1, text, kind,
                                    mode, 12, required);
  }
  int32_t SoundCount(int32_t id) const {
    int32_t n = 0;
    for (const auto& call : host_.soundCalls) n += call[0] == id ? 1 : 0;
    return n;
  }
};

TEST_F(BushouEditInputCtrlTest, AnEntryIsNormalisedByTheBoxsValueKind) {
  const struct {
    int32_t kind;
    const char* typed;
    const char* shown;
  } cases[] = {
      {edit_value::kLifespan, "0", "1"},  {edit_value::kYear, "2000", "1684"},
      {edit_value::kYear, "abc", "1460"}, {edit_value::kAge, "5", "16"},
      {edit_value::kText, "abc", "abc"},  {8, "99999999999", "100"},
  };
  int32_t x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CBushouEditInputCtrl* box = Box(x += 110, c.kind, 1, false);
    inputs_.script.push_back({c.typed, false});
    EXPECT_TRUE(box->OpenEntry());
    EXPECT_EQ(box->GetText(), c.shown);
    EXPECT_TRUE(box->IsChanged());
  }
  CBushouEditInputCtrl* ranged = Box(800, edit_value::kRange, 1, false);
  ranged->SetRange(100, 0);
  inputs_.script.push_back({"150", false});
  ranged->OpenEntry();
  EXPECT_EQ(ranged->GetText(), "100");
  // The entry window lies over the box at its text inset.
  ASSERT_FALSE(inputs_.requests.empty());
  const text_input_request& last = inputs_.requests.back();
  EXPECT_EQ(last.x, 810);
  EXPECT_EQ(last.y, 102);
  EXPECT_EQ(last.width, 80);
  EXPECT_EQ(last.height, 18);
}

TEST_F(BushouEditInputCtrlTest, RefusedEntriesKeepTheTextAndTheUnchangedMark) {
  CBushouEditInputCtrl* kana = Box(100, edit_value::kText, 0, false, "old");
  inputs_.script.push_back({"a\x80", false});
  kana->OpenEntry();
  EXPECT_EQ(kana->GetText(), "old");
  EXPECT_FALSE(kana->IsChanged());
  CBushouEditInputCtrl* required = Box(300, edit_value::kText, 1, true, "kept");
  inputs_.script.push_back({"", false});
  required->OpenEntry();
  EXPECT_EQ(required->GetText(), "kept");
  EXPECT_FALSE(required->IsChanged());
  // A disabled box opens nothing.
  required->Disable();
  EXPECT_FALSE(required->OpenEntry());
  EXPECT_EQ(inputs_.requests.size(), 2u);
}

TEST_F(BushouEditInputCtrlTest, TabWalksTheRingAndShiftWalksBackEachStepPlaying35) {
  CBushouEditInputCtrl* a = Box(100, edit_value::kText, 1, false, "a");
  CBushouEditInputCtrl* b = Box(300, edit_value::kText, 1, false, "b");
  CBushouEditInputCtrl* c = Box(500, edit_value::kText, 1, false, "c");
  a->SetNextCtrl(b);
  b->SetNextCtrl(c);
  c->SetNextCtrl(a);
  a->SetPrevCtrl(c);
  b->SetPrevCtrl(a);
  c->SetPrevCtrl(b);
  inputs_.script.push_back({"A", true});
  inputs_.script.push_back({"B", true});
  inputs_.script.push_back({"C", false});
  a->OpenEntry();
  EXPECT_EQ(a->GetText(), "A");
  EXPECT_EQ(b->GetText(), "B");
  EXPECT_EQ(c->GetText(), "C");
  EXPECT_EQ(SoundCount(CBushouEditInputCtrl::kWalkSound), 2);
  ASSERT_EQ(inputs_.requests.size(), 3u);
  EXPECT_EQ(inputs_.requests[1].x, 310);
  // Shift held at the moment of the walk goes backwards: from a to c.
  toolkit_test::win::SetKeyDown(16, true);
  inputs_.script.push_back({"A2", true});
  inputs_.script.push_back({"C2", false});
  a->OpenEntry();
  toolkit_test::win::SetKeyDown(16, false);
  EXPECT_EQ(c->GetText(), "C2");
  EXPECT_EQ(b->GetText(), "B");
  EXPECT_EQ(SoundCount(CBushouEditInputCtrl::kWalkSound), 3);
  // A box without both links ends after one entry even when it was left with Tab.
  CBushouEditInputCtrl* alone = Box(700, edit_value::kText, 1, false, "x");
  alone->SetNextCtrl(a);
  inputs_.script.push_back({"X", true});
  const std::size_t before = inputs_.requests.size();
  alone->OpenEntry();
  EXPECT_EQ(inputs_.requests.size(), before + 1);
}

}  // namespace
