// The alliance continuation dialog: the longer terms open by the ally's friendship; confirming
// untouched takes the 6-month term; the decline's question (option 66) answered no keeps the
// dialog with its choice; F1 shows the help and comes back to the same choice; the box
// presentation's term is the dialog's choice after a confirm and -1 after a decline.
#include "game/screens/diplomacy/doumei_keizoku_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "game/ai/diplomacy/clan_relations.h"
#include "game/core/param_table.h"
#include "game/screens/command/panels/diplomacy/koushou_widgets.h"
#include "game/screens/guide/main_menu_help_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_boxes.h"
#include "tests/game/screens/diplomacy/reply_dialogs_fixture.h"

namespace {

using KeizokuDlg = CDoumeiKeizokuDlg;
namespace dk = doumei_keizoku;

// The thresholds and the friendship set here decide which terms are open in each test: 60 reaches
// 30 and 50 but not 70, so terms 0 and 1 can be chosen and term 2 cannot.
class DoumeiKeizokuDlgTest : public reply_dialogs_test::ReplyDialogsTest {
 protected:
  void SetUp() override {
    ReplyDialogsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    params_->Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI0, 30)
        .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI1, 50)
        .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI2, 70);
    SetFriendship(Computer(), Player(), 60);
    // With the option off a decline needs no answer to a question; the test about the question
    // turns it on itself.
    SetOption(dk::kDeclineOption, false);
  }
  // The top window a nested loop runs, when it is of the type.
  template <class T>
  static T* Top() {
    // The result is null when no window is open as well as when the top one has another type, so
    // callers can poll it on each step.
    return dynamic_cast<T*>(GetTopModalWindow());
  }
};

TEST_F(DoumeiKeizokuDlgTest, TheTermsOpenByFriendshipAndAnUntouchedConfirmTakesSixMonths) {
  KeizokuDlg dialog(Computer(), Player());
  // The flags start at the opposite of what is expected, so the test fails if step 6 is never
  // reached.
  bool six = false, twelve = false, twentyFour = true;
  std::string now, after, explanation, tooDear;
  const std::int32_t answer = Run(dialog, [&](std::int32_t step) {
    if (step == 6) {
      six = dialog.GetTerm(0)->IsEnabled();
      twelve = dialog.GetTerm(1)->IsEnabled();
      twentyFour = dialog.GetTerm(2)->IsEnabled();
      now = Text(dialog.GetLabel(KeizokuDlg::kFriendship));
      after = Text(dialog.GetLabel(KeizokuDlg::kFriendshipAfter));
      explanation = Text(dialog.GetLabel(KeizokuDlg::kExplanation));
      // The hover handler is called directly on the closed term. It replaces the explanation,
      // which is why the normal text is read first, and it must not change the choice: the confirm
      // below still gives 0.
      dialog.OnChoiceHover(2);
      tooDear = Text(dialog.GetLabel(KeizokuDlg::kExplanation));
      dialog.Refresh();
      ClickOn(*dialog.GetButton(KeizokuDlg::kConfirm));
    }
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(dialog.GetChoice(), 0);
  EXPECT_TRUE(six);
  EXPECT_TRUE(twelve);
  EXPECT_FALSE(twentyFour);
  EXPECT_EQ(now, "60");
  // The 60 now, less the 30 set for the first term, leaves 30.
  EXPECT_EQ(after, "30");
  EXPECT_NE(explanation.find("by 6 months."), std::string::npos) << explanation;
  EXPECT_EQ(tooDear, "Their trust does not reach this term.");
}

TEST_F(DoumeiKeizokuDlgTest, ADeclineAnsweredNoKeepsTheDialogAndItsChoice) {
  SetOption(dk::kDeclineOption, true);
  KeizokuDlg dialog(Computer(), Player());
  std::int32_t questions = 0;
  bool openAfterNo = false, declinedAgain = false;
  std::int32_t answeredAt = 0;
  const std::int32_t answer = Run(dialog, [&](std::int32_t step) {
    modal_window* top = GetTopModalWindow();
    // The question runs in a nested loop that keeps calling this hook, so a top window other than
    // the dialog is taken to be the question.
    if (top != &dialog && top != nullptr) {
      // The question: no the first time, yes the second.
      ++questions;
      answeredAt = step;
      // The result is set before the window ends, since the dialog acts on it once the nested loop
      // returns.
      top->result = questions == 1 ? message_result::kNo : message_result::kYes;
      top->modal_window::EndModal();
      return;
    }
    if (step == 6) ClickOn(*dialog.GetTerm(1));
    if (step == 8) ClickOn(*dialog.GetButton(KeizokuDlg::kDecline));
    // The second decline waits four steps after the answer, so a no given at step 9 leads to a
    // click at 13 at the earliest. The flag keeps it to a single click.
    if (questions == 1 && !declinedAgain && step >= answeredAt + 4) {
      declinedAgain = true;
      openAfterNo = !dialog.HasState(widget_state::kHidden) && dialog.GetChoice() == 1;
      ClickOn(*dialog.GetButton(KeizokuDlg::kDecline));
    }
  });
  EXPECT_EQ(questions, 2);
  EXPECT_TRUE(openAfterNo);
  EXPECT_EQ(answer, 0);
  // The accepted decline drops the term chosen earlier: the choice goes from 1 to -1.
  EXPECT_EQ(dialog.GetChoice(), -1);
}

TEST_F(DoumeiKeizokuDlgTest, F1ShowsTheHelpAndComesBackToTheSameChoice) {
  KeizokuDlg dialog(Computer(), Player());
  bool helped = false, hiddenMeanwhile = false;
  const std::int32_t answer = Run(dialog, [&](std::int32_t step) {
    if (step == 6) ClickOn(*dialog.GetTerm(1));
    if (step == 8) PressKey(dk::kHelpKey);
    // The help is looked for on every step because the step it opens on is not fixed.
    if (auto* help = Top<CMainMenuHelpDlg>()) {
      helped = true;
      hiddenMeanwhile = dialog.HasState(widget_state::kHidden);
      help->modal_window::EndModal();
      return;
    }
    // The confirm is clicked at step 14 only, so the help has to be closed by then; otherwise the
    // return above would skip it.
    if (step == 14) ClickOn(*dialog.GetButton(KeizokuDlg::kConfirm));
  });
  EXPECT_TRUE(helped);
  EXPECT_TRUE(hiddenMeanwhile);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(dialog.GetChoice(), 1);
}

TEST_F(DoumeiKeizokuDlgTest, TheBoxPresentationAnswersTheChoiceOrNone) {
  CBoxPresentation boxes(GetHeadlessPresentation(), nullptr);
  ISimPresentation* previous = SetSimPresentation(&boxes);
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "confirm" : "decline");
    // The presentation creates the dialog itself, so Run cannot drive it. The hook is installed by
    // hand, and the count restarts so that steps 6 and 8 fall within each question.
    host_.steps = 0;
    host_.onStep = [&](std::int32_t step) {
      plat::os::AdvanceTestClockMs(50);
      auto* dialog = Top<KeizokuDlg>();
      // A dialog that fails to close is ended here, so the test fails on the step count below
      // instead of hanging.
      if (step > 60)
        if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
      if (dialog == nullptr) return;
      if (step == 6) ClickOn(*dialog->GetTerm(1));
      if (step == 8)
        ClickOn(*dialog->GetButton(confirm ? KeizokuDlg::kConfirm : KeizokuDlg::kDecline));
    };
    // Term 1 is clicked in both passes, so the -1 shows that a decline discards a term already
    // picked.
    EXPECT_EQ(GetSimPresentation().ChooseAllianceTerm(Computer(), Player()), confirm ? 1 : -1);
    // The hook holds references to locals of this loop, so it is removed before they go out of
    // scope.
    host_.onStep = nullptr;
    EXPECT_LT(host_.steps, 60);
  }
  // The boxes object is local to this test, so the earlier presentation must be put back before it
  // is destroyed.
  SetSimPresentation(previous);
}

}  // namespace
