/*
 * Runs dialog_base through its modal loop and checks how it closes, fades, locks the map input,
 * picks a cursor and shows its caption and tooltip. A test makes a root widget, puts a callback in
 * host_.onStep and calls DoModal; the loop then hands the callback a step number, and there the
 * test moves the clock, posts input and ends the dialog. DoModal returns the dialog's result, and
 * host_.steps tells how long the loop ran. The callbacks hold the test's locals by reference, so
 * these must outlive the loop.
 */
#include "game/ui/dialogs/dialog_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/tooltip_box.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"

namespace {

using namespace toolkit_test;
using dialog_test::DialogFrameTest;

// A widget inside a dialog that counts the clicks it receives.
struct ClickCounter : widget {
  ClickCounter(widget* parentWidget, int32_t px, int32_t py)
      : widget(parentWidget, px, py, 40, 20, 1) {}
  // The base handler still runs after the count, so the widget behaves as a plain one would.
  void OnLButtonUp(const input_event& e) override {
    ++clicks;
    widget::OnLButtonUp(e);
  }
  int clicks = 0;
};

class DialogBaseTest : public DialogFrameTest {};

// A game view under the dialogs that notes the map-input lock's first lock and last unlock.
class LockNotingView final : public CGameViewScreen {
 public:
  void OnMapInputLocked() override { journal.push_back("locked"); }
  void OnMapInputUnlocked() override { journal.push_back("unlocked"); }
  std::vector<std::string> journal;
};

// One row of the cancel test: the dialog's settings, the input that tries to cancel it and what
// must follow. `sounds` is the complete list expected, in order, so an empty list means silence.
struct CancelCase {
  const char* name;
  bool cancelable;
  bool option43;
  bool soundAlt;
  bool silent;
  // True sends key 8, false releases the right button at (450, 350), a point inside the dialog.
  bool backspace;
  bool closes;
  std::vector<int32_t> sounds;
};

TEST_F(DialogBaseTest, TheCancelRuleClosesWithResultZeroAndItsSound) {
  const CancelCase cases[] = {
      {"right release", true, true, false, false, false, true, {37}},
      {"backspace", true, true, false, false, true, true, {37}},
      {"alternative sound", true, true, true, false, true, true, {35}},
      {"silent", true, true, false, true, false, true, {}},
      {"option 43 off, right release", true, false, false, false, false, false, {}},
      {"option 43 off, backspace", true, false, false, false, true, false, {}},
      {"not cancelable", false, true, false, false, false, false, {}},
  };
  MakeRoot();
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetCancelOption(c.option43);
    // The host is shared by the rows, so sounds of the row before would otherwise be counted here.
    host_.sounds.clear();
    dialog_base dialog(400, 300, 200, 100, false);
    // A result other than 0 set beforehand tells the two outcomes apart: a cancel overwrites it
    // with 0, while the guard's plain EndModal leaves the 5.
    dialog.result = 5;
    dialog.cancelable = c.cancelable;
    dialog.cancel_sound_alt = c.soundAlt;
    dialog.cancel_silent = c.silent;
    host_.onStep = [&](int32_t step) {
      if (step == 2) {
        if (c.backspace)
          PressKey(8);
        else
          RightClick(450, 350);
      }
      // The guard ends a dialog that stays open.
      if (step == 10) dialog.modal_window::EndModal();
    };
    // The callback acts on fixed step numbers, so the count must start again for each row.
    host_.steps = 0;
    const int32_t result = dialog.DoModal();
    EXPECT_EQ(result, c.closes ? 0 : 5);
    // Without transitions a cancel at step 2 ends the loop on that step; a refused one leaves the
    // dialog open until the guard at step 10.
    EXPECT_EQ(host_.steps, c.closes ? 2 : 10);
    EXPECT_EQ(host_.sounds, c.sounds);
  }
}

// At 20 ms a step, the click at step 12 comes after 240 ms and is counted. The close starts at
// step 14, and the click at step 16, 40 ms into the 150 ms fade, must not reach the button.
TEST_F(DialogBaseTest, WithTransitionsTheLoopEndsAfterTheCloseFadeAndInputIsSwallowed) {
  MakeRoot();
  dialog_base dialog(400, 300, 200, 100, false);
  dialog.use_transitions = true;
  // In a dialog at (400, 300) the button covers x 410 to 450 and y 310 to 330, so the clicks at
  // (415, 315) are aimed at it.
  auto* button = new ClickCounter(&dialog, 10, 10);
  int32_t closeStep = -1;
  uint32_t closeStart = 0;
  int32_t clicksWhileClosing = -1;
  host_.onStep = [&](int32_t step) {
    AdvanceMs(20);
    if (step == 12) Click(415, 315);  // after the 150 ms open fade: reaches the button
    if (step == 14) {
      dialog.Close();
      closeStep = step;
      // Kept to compare at step 16: the clock has moved 40 ms by then, so a restarted fade would
      // show a later start time.
      closeStart = dialog.GetFramePanel()->start_time;
    }
    if (step == 16) {
      Click(415, 315);
      dialog.Close();  // a second close restarts nothing
      clicksWhileClosing = button->clicks;
      EXPECT_EQ(dialog.GetFramePanel()->start_time, closeStart);
    }
    if (step == 60) dialog.modal_window::EndModal();
  };
  dialog.DoModal();
  // The panel still reports its last transition after the loop has ended.
  EXPECT_EQ(dialog.GetFramePanel()->kind, transition_kind::kFadeOutBlurred);
  EXPECT_EQ(clicksWhileClosing, 1);
  EXPECT_EQ(button->clicks, 1);
  // The fade runs 150 ms (8 steps of 20 ms); the loop ends on the first update after the
  // transition word saw no running transition.
  EXPECT_GE(host_.steps, closeStep + 8);
  EXPECT_LE(host_.steps, closeStep + 10);
  EXPECT_FALSE(dialog.IsClosing());
}

TEST_F(DialogBaseTest, WithoutTransitionsACloseEndsTheLoopOnTheSameStep) {
  MakeRoot();
  dialog_base dialog(0, 0, 100, 100, false);
  host_.onStep = [&](int32_t step) {
    if (step == 3) dialog.EndModal(4);
    if (step == 10) dialog.modal_window::EndModal();
  };
  EXPECT_EQ(dialog.DoModal(), 4);
  EXPECT_EQ(host_.steps, 3);
}

// Both dialogs run on one step counter. Step 2 belongs to the outer loop and opens the inner
// dialog from within the callback, so steps 3 and 4 come from the inner loop. Then control returns
// to the rest of step 2.
TEST_F(DialogBaseTest, NestedDialogsLeaveTheOpenDialogCountAtZero) {
  auto* view = new LockNotingView();
  SetRootWidget(view);
  view->Initialize();
  dialog_base outer(0, 0, 600, 400, false);
  dialog_base inner(100, 100, 200, 100, false);
  std::vector<int32_t> counts;
  host_.onStep = [&](int32_t step) {
    counts.push_back(GetMapInputLockCount());
    if (step == 2) {
      inner.DoModal();
      counts.push_back(GetMapInputLockCount());
      outer.EndModal(0);
    }
    if (step == 4) inner.EndModal(0);
  };
  outer.DoModal();
  EXPECT_EQ(GetMapInputLockCount(), 0);
  // In order: steps 1 and 2 with the outer dialog alone, steps 3 and 4 with both open, then the
  // outer one alone again after the inner loop returned.
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 1, 2, 2, 1}));
  // The view hears of the change from 0 to 1 and back to 0, not of the inner dialog's step between
  // 1 and 2.
  EXPECT_EQ(view->journal, (std::vector<std::string>{"locked", "unlocked"}));
}

// A dialog initialized and then destroyed without being finalized (a test, a screen torn
// down) gives its map input lock back with it; finalizing twice gives it back once.
TEST_F(DialogBaseTest, AnUnfinalizedDialogGivesItsMapInputLockBackWhenItGoes) {
  MakeRoot();
  {
    dialog_base dialog(0, 0, 200, 100, false);
    dialog.Initialize();
    EXPECT_EQ(GetMapInputLockCount(), 1);
  }
  EXPECT_EQ(GetMapInputLockCount(), 0);
  dialog_base first(0, 0, 200, 100, false);
  dialog_base second(0, 0, 200, 100, false);
  first.Initialize();
  second.Initialize();
  first.Finalize();
  // A second release here would take the count from 1 to 0 and free the lock that `second` still
  // holds.
  first.Finalize();
  EXPECT_EQ(GetMapInputLockCount(), 1) << "the second dialog still holds its lock";
  second.Finalize();
  EXPECT_EQ(GetMapInputLockCount(), 0);
}

TEST_F(DialogBaseTest, DoModalKeepsTheBusyCursorsAndShowsKind14Otherwise) {
  MakeRoot();
  for (const int32_t kind : {-4, -3, -2, -1, 0, 7, 20}) {
    SCOPED_TRACE(kind);
    host_.SetCursorKind(kind);
    dialog_base dialog(0, 0, 100, 100, false);
    int32_t during = 0;
    host_.onStep = [&](int32_t) {
      during = host_.GetCursorKind();
      dialog.EndModal(0);
    };
    dialog.DoModal();
    // The kinds -4, -3 and -2 stay as they were; the other kinds tried, -1 among them, give way to
    // 14 while the dialog is open.
    EXPECT_EQ(during, (kind == -4 || kind == -3 || kind == -2) ? kind : 14);
  }
}

TEST_F(DialogBaseTest, TheCaptionPanelIsHiddenUntilShownAndSizesToItsText) {
  MakeRoot();
  dialog_base dialog(100, 100, 300, 200, false);
  // The caption has no size before the dialog opens; by step 1 it has its starting size of 104 by
  // 20.
  EXPECT_EQ(dialog.GetCaptionSize(), CSize(0, 0));
  host_.onStep = [&](int32_t step) {
    caption_panel* caption = dialog.GetCaption();
    ASSERT_NE(caption, nullptr);
    if (step == 1) {
      EXPECT_EQ(dialog.GetCaptionSize(), CSize(104, 20));
      EXPECT_TRUE(caption->HasState(widget_state::kHidden));
      // Without input: clicks pass to what lies under it.
      EXPECT_FALSE(caption->HasState(widget_state::kInput));
      dialog.SetCaptionText("Hint");
      EXPECT_STREQ(caption->GetLabel()->GetText(), "Hint");
      EXPECT_NE(dialog.GetCaptionSize().cx, 104);
      dialog.MoveCaption(CPoint(150, 160));
      EXPECT_EQ(caption->GetAbsolutePosition(), CPoint(150, 160));
      dialog.ShowCaption(true);
      EXPECT_FALSE(caption->HasState(widget_state::kHidden));
      // An empty text hides the frame and the label within the panel, which is why the Show below
      // starts no transition.
      dialog.SetCaptionText("");
      EXPECT_TRUE(caption->GetFrame()->HasState(widget_state::kHidden));
      EXPECT_TRUE(caption->GetLabel()->HasState(widget_state::kHidden));
      caption->Show();  // nothing to show
      EXPECT_FALSE(caption->IsRunning());
      dialog.EndModal(0);
    }
  };
  dialog.DoModal();
}

// With 50 ms steps, Show comes at step 1. The wait ends around step 5 and the fade around step 10,
// so step 7 falls inside the fade and step 20 well after it.
TEST_F(DialogBaseTest, TheCaptionFadesInThroughItsChainAndOutQuickly) {
  MakeRoot();
  dialog_base dialog(100, 100, 300, 200, false);
  host_.onStep = [&](int32_t step) {
    AdvanceMs(50);
    caption_panel* caption = dialog.GetCaption();
    if (step == 1) {
      dialog.SetCaptionText("Hint");
      dialog.ShowCaption(true);
      caption->Show();
      EXPECT_EQ(caption->kind, transition_kind::kChained);
      EXPECT_EQ(caption->alpha, 0);
    }
    // The chain waits its 200 ms, then fades in (kind 11) over 250 ms.
    if (step == 7) {
      EXPECT_EQ(caption->kind, transition_kind::kFadeIn);
    }
    if (step == 20) {
      EXPECT_FALSE(caption->IsRunning());
      caption->Hide();
      EXPECT_EQ(caption->kind, transition_kind::kFadeOut);
      EXPECT_EQ(caption->duration, 75);
    }
    if (step == 21) dialog.EndModal(0);
  };
  dialog.DoModal();
}

TEST_F(DialogBaseTest, ADialogsTooltipIsTheGameTooltipBox) {
  MakeRoot();
  dialog_base dialog(100, 100, 400, 300, false);
  auto* anchor = new widget(&dialog, 150, 100, 60, 20, 1);
  host_.onStep = [&](int32_t) {
    // The cast checks the concrete class of the tooltip, and the empty text afterwards must remove
    // it, not leave a blank box.
    dialog.SetTooltip("A hint", anchor);
    EXPECT_NE(dynamic_cast<tooltip_box*>(dialog.GetTooltip()), nullptr);
    dialog.SetTooltip("", anchor);
    EXPECT_EQ(dialog.GetTooltip(), nullptr);
    dialog.EndModal(0);
  };
  dialog.DoModal();
}

}  // namespace
