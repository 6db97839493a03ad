// The confirmation window: Confirm and Back, the back question kept open by a no, the right
// button under option 43, the message cut at 255 bytes, the portrait of a valid speaker, the
// disposition confirmations' rows, and the box presentation's confirmations answered by
// clicks.
#include "game/screens/dialogs/confirm_dlg_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/save/system_config.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/dialogs/message_box.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/dialogs/decision_dialogs_fixture.h"

namespace {

using dialogs_test::DecisionDialogsTest;

// A message id of the dialogs' message data, asked as the back question.
constexpr int32_t kBackQuestion = 16901;

class ConfirmDlgBaseTest : public DecisionDialogsTest {
 protected:
  // Looks at the topmost modal window alone, so a question counts as open while nothing lies over
  // it; with no modal window the answer is false.
  static bool IsQuestionOpen() {
    modal_window* top = GetTopModalWindow();
    return top != nullptr && top->IsKindOf(widget_type::kMessageBox);
  }
};

TEST_F(ConfirmDlgBaseTest, ConfirmReturnsOneAndBackWithoutAQuestionReturnsZeroAtOnce) {
  for (const int32_t button : {CConfirmDlgBase::kConfirm, CConfirmDlgBase::kBack}) {
    SCOPED_TRACE(button);
    // Emptied for each button, or the sound of the first pass could satisfy the search in the
    // second.
    host_.sounds.clear();
    // The last member is the id of the back question; -1 means that Back asks nothing.
    CConfirmDlgBase dialog({29241, nullptr, "Is this right?", -1});
    bool barShown = false;
    const int32_t result = Run(dialog, [&](int32_t step) {
      if (step != 1) return;
      // The one-step wizard bar shows above the panel.
      barShown = dialog.GetProgress()->IsSingleStep() &&
                 !dialog.GetProgress()->HasState(widget_state::kHidden);
      ClickOn(*dialog.GetButton(button));
    });
    EXPECT_TRUE(barShown);
    EXPECT_EQ(result, button == CConfirmDlgBase::kConfirm ? 1 : 0);
    // Searches the whole record, since other sounds may be played besides 35 for Confirm or 37 for
    // Back.
    EXPECT_NE(std::find(host_.sounds.begin(), host_.sounds.end(),
                        button == CConfirmDlgBase::kConfirm ? 35 : 37),
              host_.sounds.end());
  }
}

// Back is clicked at steps 1 and 12 and the question answered at steps 4 and 15, the gaps leaving
// time for the box to open. Step 10 looks at the window between the two rounds, after the no.
TEST_F(ConfirmDlgBaseTest, ANoToTheBackQuestionKeepsTheWindowOpenAndShownAndAYesGoesBack) {
  CConfirmDlgBase dialog({-1, nullptr, "Is this right?", kBackQuestion});
  std::vector<std::string> seen;
  const int32_t result = Run(dialog, [&](int32_t step) {
    switch (step) {
      case 1:
      case 12:
        ClickOn(*dialog.GetButton(CConfirmDlgBase::kBack));
        break;
      case 4:
      case 15:
        // Noted just when the question is really on top, so a box that never opened leaves the
        // list one entry short and fails the comparison.
        if (IsQuestionOpen())
          seen.push_back(dialog.HasState(widget_state::kHidden) ? "hidden" : "shown");
        PressKey(step == 4 ? 'N' : 'Y');
        break;
      case 10:
        seen.push_back(std::string(dialog.IsClosing() ? "closing" : "open") +
                       (dialog.HasState(widget_state::kHidden) ? " hidden" : " shown"));
        break;
      default:
        break;
    }
  });
  // The window hides behind its question, is shown again after the no, and is hidden once more
  // behind the second question.
  EXPECT_EQ(seen, (std::vector<std::string>{"hidden", "open shown", "hidden"}));
  EXPECT_EQ(result, 0);
}

TEST_F(ConfirmDlgBaseTest, TheRightButtonGoesBackWithItsSoundOnlyUnderOptionFortyThree) {
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option);
    SetCancelOption(option);
    host_.soundCalls.clear();
    CConfirmDlgBase dialog({-1, nullptr, "Is this right?", -1});
    // 7 is neither of the two answers, so a 0 at the end must have been written by the right click
    // and cannot be a leftover.
    dialog.result = 7;
    bool stillOpen = false;
    Run(dialog, [&](int32_t step) {
      if (step == 1) RightClick(640, 360);
      // Step 3 is reached only if the right click at step 1 did not close the window. Confirm then
      // ends it, which gives the result 1 expected without the option.
      if (step == 3) {
        stillOpen = true;
        ClickOn(*dialog.GetButton(CConfirmDlgBase::kConfirm));
      }
    });
    EXPECT_EQ(stillOpen, !option);
    if (option) {
      EXPECT_EQ(dialog.result, 0);
      ASSERT_FALSE(host_.soundCalls.empty());
      EXPECT_EQ(host_.soundCalls.front(), (std::array<int32_t, 3>{37, 0, 3}));
    } else {
      EXPECT_EQ(dialog.result, 1);
    }
  }
}

TEST_F(ConfirmDlgBaseTest, AMessageLongerThanTheWindowHoldsIsCutAt255Bytes) {
  // 300 letters without a space: 45 are cut off, and a line break can only fall inside the word.
  const std::string message(300, 'a');
  CConfirmDlgBase dialog({-1, nullptr, message.c_str(), -1});
  EXPECT_EQ(dialog.GetMessageText(), std::string(255, 'a'));
  std::string shown;
  Run(dialog, [&](int32_t step) {
    if (step != 1) return;
    shown = dialog.GetMessageLabel()->GetText();
    ClickOn(*dialog.GetButton(CConfirmDlgBase::kConfirm));
  });
  // Wrapped at 320 pixels into lines: the same 255 letters.
  EXPECT_NE(shown.find('\n'), std::string::npos);
  // The breaks added by wrapping are taken out before counting, so the 255 letters are compared
  // apart from the layout.
  shown.erase(std::remove(shown.begin(), shown.end(), '\n'), shown.end());
  EXPECT_EQ(shown, std::string(255, 'a'));
}

TEST_F(ConfirmDlgBaseTest, ThePanelIsCentredAndAValidSpeakerShowsHisFace) {
  CBushou& officer = world_.Bushou(100);
  // The casts give both entries one pointer type; a plain nullptr beside an officer pointer would
  // leave the list's type undeducible.
  for (const CBushou* speaker :
       {static_cast<const CBushou*>(&officer), static_cast<const CBushou*>(nullptr)}) {
    CConfirmDlgBase dialog({-1, speaker, "", -1});
    CPoint panel;
    CPoint confirm;
    CPoint back;
    int32_t face = 0;
    Run(dialog, [&](int32_t step) {
      // Positions and face are read while the window is up, then checked after it has closed.
      if (step != 1) return;
      panel = dialog.GetPanel()->GetAbsolutePosition();
      confirm = dialog.GetButton(CConfirmDlgBase::kConfirm)->GetAbsolutePosition();
      back = dialog.GetButton(CConfirmDlgBase::kBack)->GetAbsolutePosition();
      face = dialog.GetPortrait()->GetImageId();
      ClickOn(*dialog.GetButton(CConfirmDlgBase::kConfirm));
    });
    EXPECT_EQ(panel, CPoint(246, 135));
    EXPECT_EQ(confirm.x, 246 + 286);
    EXPECT_EQ(back.x, 246 + 394);
    EXPECT_EQ(confirm.y, back.y);
    // Without a speaker the portrait widget still exists and holds picture -1.
    EXPECT_EQ(face, speaker != nullptr ? officer.GetKaoPictureId(0) : -1);
  }
}

// The dialogs are created inside the presentation's own calls, so the fixture's Run cannot drive
// them. The step callback finds the dialog as the top modal window instead.
TEST_F(ConfirmDlgBaseTest, TheBoxPresentationConfirmsADispositionWithItsRowsAndGoesBack) {
  CBoxPresentation boxes(GetSimPresentation(), nullptr);
  const struct {
    DispositionConfirmation::Kind kind;
    std::vector<std::string> counts;
    int32_t button;
  } cases[] = {
      {DispositionConfirmation::Kind::kTreasures, {"3", "1", "4", "6"}, CConfirmDlgBase::kConfirm},
      {DispositionConfirmation::Kind::kTraits, {"3", "2", "1", "4", "6"}, CConfirmDlgBase::kBack},
  };
  for (const auto& c : cases) {
    DispositionConfirmation confirmation;
    confirmation.kind = c.kind;
    // The five numbers all differ, so a swapped or missing row shows. The treasure window lists 3,
    // 1, 4, 6, leaving out the executed 2; the traits window lists 3, 2, 1, 4, 6.
    confirmation.employed = 3;
    confirmation.executed = 2;
    confirmation.released = 1;
    confirmation.last = {4, 6};
    // The message is spoken by the speaker, his lord the second officer.
    CBushou& speaker = world_.Bushou(120);
    speaker.SetFamilyName("Mori");
    speaker.SetGivenName("Moto");
    confirmation.speaker = &speaker;
    confirmation.messageText = kBackQuestion;
    std::string message;
    std::vector<std::string> counts;
    host_.steps = 0;
    host_.onStep = [&](int32_t step) {
      plat::os::AdvanceTestClockMs(50);
      auto* dialog = dynamic_cast<CDispositionConfirmDlg*>(GetTopModalWindow());
      // A fallback that ends the dialog after 60 steps if the click did not close it.
      if (step > 60 && dialog != nullptr) dialog->modal_window::EndModal();
      if (step != 1 || dialog == nullptr) return;
      // Message and counts are copied into strings here because the dialog is out of reach once
      // ConfirmDisposition has returned.
      message = dialog->GetMessageText();
      for (framed_text_widget* label : dialog->GetCountLabels())
        counts.emplace_back(label->GetText());
      ClickOn(*dialog->GetButton(c.button));
    };
    EXPECT_EQ(boxes.ConfirmDisposition(confirmation), c.button == CConfirmDlgBase::kConfirm);
    // The callback refers to variables of this pass and must not outlive it.
    host_.onStep = nullptr;
    EXPECT_EQ(counts, c.counts);
    // The message was given as an id, so finding the family name shows that the text was looked up
    // and the speaker's name filled in.
    EXPECT_NE(message.find("Mori"), std::string::npos) << message;
  }
  // The officers' confirmation is the plain window with the question.
  std::string question;
  host_.steps = 0;
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(50);
    auto* dialog = dynamic_cast<CConfirmDlgBase*>(GetTopModalWindow());
    if (step != 1 || dialog == nullptr) return;
    question = dialog->GetMessageText();
    ClickOn(*dialog->GetButton(CConfirmDlgBase::kBack));
  };
  // Back must come out as false; the text passed in is expected to reach the window unchanged.
  EXPECT_FALSE(boxes.ConfirmOfficers({}, "Execute them?", 1, 2));
  host_.onStep = nullptr;
  EXPECT_EQ(question, "Execute them?");
}

}  // namespace
