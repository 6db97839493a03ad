// The officer treatment dialog: the mode by option 60 and id range, each mode's choices and
// guide line, the 1930 range's mode closing by its one choice, the abilities' growth texts,
// the treasure's dash, the rename choice through the name entry, and the box presentation's
// treatment question answered by a click.
#include "game/screens/dialogs/bushou_treat_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/save/system_config.h"
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/screens/dialogs/name_edit_dlg.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/dialogs/dialogs_fixture.h"

namespace {

using dialogs_test::DialogsTest;

class BushouTreatDlgTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    saved_ = CSystemConfig::GetInstance().GetOptions();
    SetPlainModeOption(false);
  }
  void TearDown() override {
    CSystemConfig::GetInstance().SetOptions(saved_);
    DialogsTest::TearDown();
  }
  static void SetPlainModeOption(bool on) {
    CSystemOptions options = CSystemConfig::GetInstance().GetOptions();
    options.Set(kTreatPlainModeOption, on ? 1 : 0);
    CSystemConfig::GetInstance().SetOptions(options);
  }
  CBushou& Officer(int32_t id) {
    CBushou& officer = world_.Bushou(id);
    officer.SetFamilyName("Asai");
    officer.SetGivenName("Naga");
    return officer;
  }
  // The choice buttons' indices and their places in the box.
  static std::vector<std::array<int32_t, 3>> Choices(const CBushouTreatDlg& dialog) {
    std::vector<std::array<int32_t, 3>> choices;
    const CPoint box = dialog.GetBoxOrigin();
    for (int32_t i = 0; i < CBushouTreatDlg::kChoiceCount; ++i)
      if (image_button* b = dialog.GetChoice(i)) {
        const CPoint at = b->GetAbsolutePosition();
        choices.push_back({i, at.x - box.x, at.y - box.y});
      }
    return choices;
  }

 private:
  CSystemOptions saved_;
};

TEST_F(BushouTreatDlgTest, TheModeComesFromOptionSixtyAndTheIdRange) {
  const struct {
    int32_t id;
    bool option;
    int32_t mode;
  } cases[] = {{100, false, 0},  {1929, false, 0}, {1930, false, 1},
               {1959, false, 1}, {1960, false, 2}, {2099, false, 2},
               {2100, false, 0}, {1935, true, 0},  {1965, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    SetPlainModeOption(c.option);
    EXPECT_EQ(TreatModeOf(&world_.Bushou(c.id)), c.mode);
    CBushouTreatDlg dialog(&world_.Bushou(c.id));
    EXPECT_EQ(dialog.GetMode(), c.mode);
  }
}

TEST_F(BushouTreatDlgTest, EachModeHasItsChoicesTitleAndGuideLineAndAChoiceEndsTheDialog) {
  using Choice = std::array<int32_t, 3>;
  const struct {
    int32_t id;
    int32_t mode;  // -1: the officer's own
    std::vector<Choice> choices;
    std::string guide;  // the message id in the guide text; empty: no guide line
    int32_t click;      // the choice clicked
  } cases[] = {
      {100, -1, {{0, 350, 534}}, "18733", 0},
      // The 1930 range has no choice of its own: the plain one closes it with result 0.
      {1940, -1, {{0, 350, 534}}, "", 0},
      {1970, -1, {{0, 242, 534}, {1, 350, 534}, {2, 458, 534}}, "18735", 1},
      {100, 3, {{0, 404, 534}, {1, 296, 534}}, "18827", 1},
      {100, 3, {{0, 404, 534}, {1, 296, 534}}, "18827", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " mode " + std::to_string(c.mode));
    CBushou& officer = Officer(c.id);
    CBushouTreatDlg dialog(&officer);
    if (c.mode >= 0) dialog.SetMode(c.mode);
    std::vector<Choice> choices;
    std::string guide = "none";
    const int32_t result = Run(dialog, [&](int32_t step) {
      if (step != 1) return;
      choices = Choices(dialog);
      guide = dialog.GetGuide() != nullptr ? dialog.GetGuide()->GetText() : "";
      ClickOn(*dialog.GetChoice(c.click));
    });
    EXPECT_EQ(choices, c.choices);
    if (c.guide.empty()) {
      EXPECT_EQ(guide, "");
    } else {
      EXPECT_NE(guide.find(c.guide), std::string::npos) << guide;
    }
    EXPECT_EQ(result, c.click);
  }
  // The box is centred with the button row below the frame.
  CBushouTreatDlg dialog(&Officer(100));
  EXPECT_EQ(dialog.GetBoxOrigin(), CPoint((1280 - 804) / 2, (720 - 582) / 2));
}

TEST_F(BushouTreatDlgTest, StoredAbilitiesShowTheirGrowthBracketStyleAndGauge) {
  CBushou& officer = Officer(100);
  officer.tousotsuExp = 2050;
  officer.buyuuExp = 1999;
  officer.chiryakuExp = 0;
  officer.seijiExp = 2000;
  CBushouTreatDlg dialog(&officer);
  const struct {
    const char* bracket;
    int32_t style, gauge;
  } expected[] = {{"(+20)", 14, 50}, {"(+19)", 0, 99}, {"(+ 0)", 0, 0}, {"(+20)", 14, 0}};
  std::string treasure;
  Run(dialog, [&](int32_t step) {
    if (step != 1) return;
    for (int32_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_STREQ(dialog.GetAbilityBracket(i)->GetText(), expected[i].bracket);
      EXPECT_EQ(dialog.GetAbilityBracket(i)->GetTextStyle(), expected[i].style);
      EXPECT_EQ(dialog.GetAbilityValue(i)->GetTextStyle(), expected[i].style);
      EXPECT_EQ(dialog.GetAbilityGauge(i)->value0, expected[i].gauge);
    }
    treasure = dialog.GetTreasureLabel()->GetText();
    ClickOn(*dialog.GetChoice(0));
  });
  EXPECT_EQ(treasure, "-");
  // A pending growth notice marks the values in style 2.
  officer.flags |= 1ULL << 12;
  EXPECT_EQ(TreatAbilityView(officer, 0).style, 2);
  EXPECT_EQ(TreatAbilityView(officer, 0).bracket, "(+20)");
}

TEST_F(BushouTreatDlgTest, TheRenameChoiceRunsTheNameEntryAndTheDialogStaysOpen) {
  CBushou& officer = Officer(1970);
  inputs_.script.push_back({"Masa", false});
  CBushouTreatDlg dialog(&officer);
  bool nameEntryOpen = false;
  std::string nameAfter;
  bool openAfter = false;
  const int32_t result = Run(dialog, [&](int32_t step) {
    if (step == 1) ClickOn(*dialog.GetChoice(kTreatChoiceRename));
    auto* entry = dynamic_cast<CNameEditDlg*>(GetTopModalWindow());
    if (entry != nullptr && !nameEntryOpen && step >= 3) {
      nameEntryOpen = true;
      ClickOn(*entry->GetGivenBox());
      ClickOn(*entry->GetOkButton());
    }
    if (step == 20) {
      nameAfter = dialog.GetNameLabel()->GetText();
      openAfter = dialog.HasState(widget_state::kModalRunning) && !dialog.IsClosing();
      ClickOn(*dialog.GetChoice(0));
    }
  });
  EXPECT_TRUE(nameEntryOpen);
  EXPECT_TRUE(openAfter);
  EXPECT_STREQ(officer.GetGivenNameText(), "Masa");
  EXPECT_NE(nameAfter.find("Masa"), std::string::npos) << nameAfter;
  EXPECT_EQ(result, 0);
}

TEST_F(BushouTreatDlgTest, TheBoxPresentationAsksTheTreatmentQuestionInTheDialog) {
  CRecordingPresentation recorder;
  CBoxPresentation boxes(recorder, nullptr);
  CBushou& lord = Officer(100);
  for (const int32_t click : {1, 0}) {
    SCOPED_TRACE(click);
    host_.steps = 0;
    host_.onStep = [&](int32_t step) {
      plat::os::AdvanceTestClockMs(50);
      auto* dialog = dynamic_cast<CBushouTreatDlg*>(GetTopModalWindow());
      if (dialog != nullptr && step == 2) ClickOn(*dialog->GetChoice(click));
      if (step == 100)
        if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
    };
    EXPECT_EQ(boxes.AskOfficerTreatment(&lord, kOfficerTreatmentCaptured), click);
    host_.onStep = nullptr;
    EXPECT_LT(host_.steps, 100);
  }
  EXPECT_TRUE(recorder.treatmentQuestions.empty());
}

}  // namespace
