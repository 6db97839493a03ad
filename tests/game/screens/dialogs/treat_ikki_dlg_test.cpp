// The uprising treatment dialog: the persuasion term by politics, the support and soldiers
// before and after each choice, the message and face of the responsible officer, the two
// buttons as the only answers, and the box presentation's uprising question leaving the base
// as the recorder's scripted answer does.
#include "game/screens/dialogs/treat_ikki_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "game/save/system_config.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/elements/styled_image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/world/bases/kyoten.h"
#include "game/world/decisions/uprising_choice.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/dialogs/decision_dialogs_fixture.h"

namespace {

using dialogs_test::DecisionDialogsTest;

class TreatIkkiDlgTest : public DecisionDialogsTest {
 protected:
  void SetUp() override {
    DecisionDialogsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    clan_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clan_);
    base_ = world_.PlaceKyoten(150, clan_);
    officer_ = &world_.Bushou(200);
    officer_->SetFamilyName("Asai");
    officer_->SetGivenName("Naga");
    base_->SetTamichuu(20);
    // Room for the garrison.
    base_->SetKokudakaMax(30000);
    base_->SetKokudaka(30000);
    base_->SetHeishitsuMax(30000);
    base_->SetHeishitsu(30000);
    base_->SetJinkou(CKyoten::kMaxJinkou);
    base_->SetSoldiers(1200);
    ASSERT_EQ(base_->GetSoldiers(), 1200);
  }
  std::string Label(const CTreatIkkiDlg& dialog, int32_t index) {
    return dialog.GetLabel(index)->GetText();
  }

  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
  CBushou* officer_ = nullptr;
};

TEST_F(TreatIkkiDlgTest, TheTermFollowsPoliticsAndEachChoiceShowsWhatItLeaves) {
  ASSERT_GE(CKyoten::CalcTamichuuLimit(base_, false, false, 0), 50);
  const struct {
    int32_t politics;
    const char* days;
    int32_t click;
  } cases[] = {{80, "30", CTreatIkkiDlg::kPersuade},
               {79, "60", CTreatIkkiDlg::kRepress},
               {59, "90", CTreatIkkiDlg::kPersuade}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.politics);
    officer_->SetSeiji(c.politics);
    CTreatIkkiDlg dialog(base_, officer_, 900);
    std::vector<std::string> rows;
    std::string message;
    int32_t face = 0;
    const int32_t result = Run(dialog, [&](int32_t step) {
      if (step != 1) return;
      for (int32_t i = 0; i < CTreatIkkiDlg::kLabelCount; ++i) rows.push_back(Label(dialog, i));
      message = dialog.GetMessage()->GetText();
      face = dialog.GetFace()->GetImageId();
      ClickOn(*dialog.GetButton(c.click));
    });
    EXPECT_EQ(result, c.click);
    // Support 20 under a limit of 50 or more, the default threshold 50 and recovery 10:
    // persuasion leads to 50, repression to 30; repression leaves the caller's soldiers.
    EXPECT_EQ(rows, (std::vector<std::string>{"Term", c.days, "Popularity", "20", "50", "Soldiers",
                                              "1200", "1200", "Term", "OFF", "Popularity", "20",
                                              "30", "Soldiers", "1200", "900"}));
    EXPECT_NE(message.find("Asai"), std::string::npos) << message;
    EXPECT_NE(message.find("the people have risen"), std::string::npos) << message;
    EXPECT_EQ(face, officer_->GetKaoPictureId(0));
  }
}

TEST_F(TreatIkkiDlgTest, TheRightButtonAndBackspaceDoNotCloseIt) {
  SetCancelOption(true);
  CTreatIkkiDlg dialog(base_, officer_, 900);
  bool open = false;
  const int32_t result = Run(dialog, [&](int32_t step) {
    if (step == 1) {
      RightClick(20, 20);
      PressKey(8);
    }
    if (step == 4) {
      open = !dialog.IsClosing();
      ClickOn(*dialog.GetButton(CTreatIkkiDlg::kRepress));
    }
  });
  EXPECT_TRUE(open);
  EXPECT_EQ(result, CTreatIkkiDlg::kRepress);
}

TEST_F(TreatIkkiDlgTest, ARepressClickLeavesTheBaseAsTheScriptedRepressionDoes) {
  officer_->SetSeiji(65);
  // The recorder answers the generic question it asked before the dialog existed.
  CRecordingPresentation recorder;
  recorder.ScriptAnswer(kUprisingQuestionMsg, 1);
  ISimPresentation* previous = SetSimPresentation(&recorder);
  base_->SetBusyCounter(2);
  base_->SetBusyState2(1);
  ApplyUprisingChoice(base_, officer_, AskTreatUprising(base_, officer_, 900));
  const std::uint8_t scripted = base_->GetBusyState();
  // The same question on the box presentation, answered by a click.
  base_->SetBusyCounter(2);
  base_->SetBusyState2(1);
  CBoxPresentation boxes(recorder, nullptr);
  SetSimPresentation(&boxes);
  host_.steps = 0;
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(50);
    auto* dialog = dynamic_cast<CTreatIkkiDlg*>(GetTopModalWindow());
    if (dialog == nullptr) return;
    if (step > 60) dialog->modal_window::EndModal();
    if (step == 1) ClickOn(*dialog->GetButton(CTreatIkkiDlg::kRepress));
  };
  ApplyUprisingChoice(base_, officer_, AskTreatUprising(base_, officer_, 900));
  host_.onStep = nullptr;
  SetSimPresentation(previous);
  EXPECT_EQ(base_->GetBusyState(), scripted);
  // The box presentation asked no generic question of its own.
  EXPECT_EQ(recorder.questions.size(), 1u);
}

}  // namespace
