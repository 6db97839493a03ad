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
#include "game/screens/hud/widgets/label_widgets.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/world/bases/kyoten.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"
#include "tests/game/screens/dialogs/dialogs_fixture.h"

namespace {

using dialogs_test::DialogsTest;

// Runs the treatment dialog on officers of a test world and checks what its widgets show and what
// its choices return. The officer's data, the plain mode option and any SetMode call must be in
// place before the dialog runs. Widgets are then read in the step callback ahead of the click that
// closes the dialog, copied into locals and compared after the run. The options live in a
// process-wide singleton, so the fixture saves them before each test and restores them afterwards.
class BushouTreatDlgTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    saved_ = CSystemConfig::GetInstance().GetOptions();
    // Switched off explicitly, so the mode depends on the officer's id whatever options were in
    // force before.
    SetPlainModeOption(false);
  }
  void TearDown() override {
    CSystemConfig::GetInstance().SetOptions(saved_);
    DialogsTest::TearDown();
  }
  static void SetPlainModeOption(bool on) {
    // Works on a copy of the current options and writes the whole set back, so the other options
    // keep their values.
    CSystemOptions options = CSystemConfig::GetInstance().GetOptions();
    options.Set(kTreatPlainModeOption, on ? 1 : 0);
    CSystemConfig::GetInstance().SetOptions(options);
  }
  CBushou& Officer(int32_t id) {
    CBushou& officer = world_.Bushou(id);
    // Fixed names make the shown text predictable; the rename test later replaces the given name
    // "Naga".
    officer.SetFamilyName("Asai");
    officer.SetGivenName("Naga");
    return officer;
  }
  // The choice buttons' indices and their places in the box.
  static std::vector<std::array<int32_t, 3>> Choices(const CBushouTreatDlg& dialog) {
    std::vector<std::array<int32_t, 3>> choices;
    const CPoint box = dialog.GetBoxOrigin();
    // Slots without a button in the current mode are skipped, so the length of the result also
    // tells how many choices are offered.
    for (int32_t i = 0; i < CBushouTreatDlg::kChoiceCount; ++i)
      if (image_button* b = dialog.GetChoice(i)) {
        const CPoint at = b->GetAbsolutePosition();
        // Places are taken relative to the box, which keeps the expected numbers independent of
        // the screen size and the centring.
        choices.push_back({i, at.x - box.x, at.y - box.y});
      }
    return choices;
  }

 private:
  CSystemOptions saved_;
};

TEST_F(BushouTreatDlgTest, TheModeComesFromOptionSixtyAndTheIdRange) {
  // The ids sit on both sides of each limit: 1930 to 1959 give mode 1, 1960 to 2099 mode 2, and
  // ids outside them mode 0. With the option on, 1935 and 1965 fall back to mode 0 as well.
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
    // The dialog is never run here: the mode is already settled by its constructor, so the option
    // has to be set first.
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
      {100, -1, {{0, 350, 534}}, "What shall become of", 0},
      // The 1930 range has no choice of its own: the plain one closes it with result 0.
      {1940, -1, {{0, 350, 534}}, "", 0},
      {1970, -1, {{0, 242, 534}, {1, 350, 534}, {2, 458, 534}}, "Decide this officer's fate.", 1},
      {100, 3, {{0, 404, 534}, {1, 296, 534}}, "Will you spare him?", 1},
      {100, 3, {{0, 404, 534}, {1, 296, 534}}, "Will you spare him?", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " mode " + std::to_string(c.mode));
    CBushou& officer = Officer(c.id);
    CBushouTreatDlg dialog(&officer);
    // Mode 3 does not come from the id; it has to be set between construction and the run.
    if (c.mode >= 0) dialog.SetMode(c.mode);
    std::vector<Choice> choices;
    // Starts as a text no case expects. If step 1 never came, the cases without a guide line would
    // fail instead of passing on an empty string.
    std::string guide = "none";
    const int32_t result = Run(dialog, [&](int32_t step) {
      if (step != 1) return;
      choices = Choices(dialog);
      // A mode without a guide line has no guide widget at all, so null is turned into an empty
      // text.
      guide = dialog.GetGuide() != nullptr ? dialog.GetGuide()->GetText() : "";
      ClickOn(*dialog.GetChoice(c.click));
    });
    EXPECT_EQ(choices, c.choices);
    // Searching for an empty string succeeds in any text, so the cases without a guide need an
    // exact comparison.
    if (c.guide.empty()) {
      EXPECT_EQ(guide, "");
    } else {
      EXPECT_NE(guide.find(c.guide), std::string::npos) << guide;
    }
    // A choice ends the dialog with its own index, not its place in the row: in mode 3 choice 1
    // stands left of choice 0.
    EXPECT_EQ(result, c.click);
  }
  // The box is centred with the button row below the frame.
  CBushouTreatDlg dialog(&Officer(100));
  // On the 1280 by 720 screen this is (238, 69).
  EXPECT_EQ(dialog.GetBoxOrigin(), CPoint((1280 - 804) / 2, (720 - 582) / 2));
}

TEST_F(BushouTreatDlgTest, StoredAbilitiesShowTheirGrowthBracketStyleAndGauge) {
  CBushou& officer = Officer(100);
  // The hundreds go to the bracket and the rest to the gauge: 2050 gives +20 and 50, 1999 gives
  // +19 and 99, 2000 gives +20 and an empty gauge. Style 14 shows at +20 but not yet at +19.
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
    // The index runs through tousotsu, buyuu, chiryaku and seiji, the order in which the values
    // are stored above.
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
  // The officer was given no treasure, and the label shows a dash instead of staying blank.
  EXPECT_EQ(treasure, "-");
  // A pending growth notice marks the values in style 2.
  officer.flags |= 1ULL << 12;
  // His 2050 would give style 14 by itself, so the notice takes precedence over it while the
  // bracket text stays the same. The dialog has closed by now, hence the direct call.
  EXPECT_EQ(TreatAbilityView(officer, 0).style, 2);
  EXPECT_EQ(TreatAbilityView(officer, 0).bracket, "(+20)");
}

// What the profile shows of the officer's first tactic, whether he oversees his base and where
// he is held, read while the dialog runs.
struct treat_profile {
  std::string tactic, type, command, effect;
  // -1 is no possible count, so a run that never reached the reading step cannot pass for an
  // officer with zero pips.
  int32_t pips = -1;
  bool overseer = false;
  bool baseShown = false;
  std::string base;
};

TEST_F(BushouTreatDlgTest, TheTacticShowsItsTypeCostPipsAndWrappedEffect) {
  CSenpou& tactic = *world_.World().GetSenpou(7);
  // The first two strings are the parts of the name, which the dialog joins with a space into
  // "Iron Wall".
  tactic.SetNames("Iron", "Wall", "Raises the defence of every unit around the user for a while.");
  // A cost of 1750 makes 3 pips of 500; the remaining 250 adds none.
  tactic.SetBasics(0, 1, 0, 0, 1750, 3);
  const struct {
    bool withTactic;
    const char* name;
    const char* type;
    int32_t pips;  // the cost 1750 in pips of 500
  } cases[] = {{true, "Iron Wall", "Restore", 3}, {false, "", "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.withTactic);
    CBushou& officer = Officer(100);
    // Both cases use the same officer, so the tactic of the first must be removed before the
    // second.
    officer.senpouList.clear();
    if (c.withTactic) officer.senpouList.push_back(&tactic);
    CBushouTreatDlg dialog(&officer);
    treat_profile seen;
    Run(dialog, [&](int32_t step) {
      if (step != 1) return;
      seen.tactic = dialog.GetTacticLabel()->GetText();
      seen.type = dialog.GetTacticTypeLabel()->GetText();
      seen.command = dialog.GetCommandLabel()->GetText();
      seen.effect = dialog.GetEffectLabel()->GetText();
      seen.pips = dialog.GetTacticPips()->Count();
      ClickOn(*dialog.GetChoice(0));
    });
    EXPECT_EQ(seen.tactic, c.name);
    EXPECT_EQ(seen.type, c.type);
    EXPECT_EQ(seen.command, "");
    EXPECT_EQ(seen.pips, c.pips);
    if (!c.withTactic) {
      EXPECT_EQ(seen.effect, "");
      // Without a tactic there is no text to wrap, so the checks below do not apply.
      continue;
    }
    // The explanation wraps into the 220-pixel box: more than one line, the words all kept.
    EXPECT_NE(seen.effect.find('\n'), std::string::npos) << seen.effect;
    // Turning each line break back into a space must give the original description exactly. That
    // shows the wrapping only replaces spaces and neither splits nor drops a word.
    std::string joined = seen.effect;
    for (char& ch : joined)
      if (ch == '\n') ch = ' ';
    EXPECT_EQ(joined, tactic.GetDescription());
  }
}

TEST_F(BushouTreatDlgTest, TheOverseerMarkAndThePlainModesBaseRowFollowWhereTheOfficerIs) {
  CSeiryoku& clan = world_.Seiryoku(4);
  // Officer 50 becomes the clan's lord. He stays at home while the fort serves as the other place,
  // so the base name shown tells which rule picked it.
  world_.MakeSeiryokuValid(&clan, &world_.Bushou(50));
  CKyoten* home = world_.PlaceKyoten(10, &clan);
  // The label adds "Castle" to the stored name, hence "Kiyosu Castle" in the cases.
  home->SetName("Kiyosu");
  CKyoten* fort = world_.PlaceKyoten(11, &clan);
  fort->SetName("Nagase");
  world_.Bushou(50).SetLocationKyoten(home);
  CBushou& spouse = world_.Bushou(60);
  // The first case has the officer at the fort and his lord at home, and the fort is shown: his
  // own place comes before his lord's. In mode 3 the base row is hidden although he has a place,
  // while the overseer mark stays.
  const struct {
    const char* what;
    CKyoten* at;       // his own place (null: none)
    bool overseer;     // he oversees that base
    bool inClan;       // serving in the clan's corps
    bool spouseThere;  // a serving spouse at the fort
    bool spouseHeld;   // a spouse held prisoner, of the clan's corps
    int32_t mode;      // -1: his own
    bool baseShown;
    const char* base;
  } cases[] = {
      {"in his base, overseeing it", fort, true, true, false, false, -1, true, "Nagase Castle"},
      {"in his base, the captured lord's mode", fort, true, true, false, false, 3, false, ""},
      {"off the map, in the clan: the lord's base", nullptr, false, true, false, false, -1, true,
       "Kiyosu Castle"},
      {"off the map, no clan: the serving spouse's base", nullptr, false, false, true, false, -1,
       true, "Nagase Castle"},
      {"off the map, no clan: the held spouse's lord's base", nullptr, false, false, false, true,
       -1, true, "Kiyosu Castle"},
      {"off the map, nobody's place", nullptr, false, false, false, false, -1, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CBushou& officer = Officer(100);
    // Officer, fort and spouse are shared by all cases, so each one sets every relation again,
    // with null where it has none. A value left over from the case before could otherwise supply
    // the base.
    officer.SetLocationKyoten(c.at);
    officer.SetGundan(c.inClan ? home->GetGundan() : nullptr);
    fort->SetKaihatsuBushou(c.overseer ? &officer : nullptr);
    officer.SetSpouse(c.spouseThere || c.spouseHeld ? &spouse : nullptr);
    spouse.SetStatus(c.spouseHeld ? BushouStatus::Prisoner : BushouStatus::General);
    // The held spouse has a corps but no location, so the only way to a base is through the lord
    // of that corps.
    spouse.SetGundan(c.spouseHeld ? home->GetGundan() : nullptr);
    spouse.SetLocationKyoten(c.spouseThere ? fort : nullptr);
    CBushouTreatDlg dialog(&officer);
    if (c.mode >= 0) dialog.SetMode(c.mode);
    treat_profile seen;
    Run(dialog, [&](int32_t step) {
      if (step != 1) return;
      // The mark and the base row exist in every case and are only hidden, so the state flag is
      // asked and not a null pointer.
      seen.overseer = !dialog.GetOverseerLabel()->HasState(widget_state::kHidden);
      seen.baseShown = !dialog.GetBaseLabel()->HasState(widget_state::kHidden);
      // The caption and its value must appear and vanish together.
      EXPECT_EQ(seen.baseShown, !dialog.GetBaseCaption()->HasState(widget_state::kHidden));
      seen.base = dialog.GetBaseLabel()->GetText();
      ClickOn(*dialog.GetChoice(0));
    });
    EXPECT_EQ(seen.overseer, c.overseer);
    EXPECT_EQ(seen.baseShown, c.baseShown);
    EXPECT_EQ(seen.base, c.base);
  }
}

TEST_F(BushouTreatDlgTest, TheRenameChoiceRunsTheNameEntryAndTheDialogStaysOpen) {
  CBushou& officer = Officer(1970);
  // The scripted input must be queued before the run, as the name box takes it when clicked.
  inputs_.script.push_back({"Masa", false});
  CBushouTreatDlg dialog(&officer);
  bool nameEntryOpen = false;
  std::string nameAfter;
  bool openAfter = false;
  const int32_t result = Run(dialog, [&](int32_t step) {
    if (step == 1) ClickOn(*dialog.GetChoice(kTreatChoiceRename));
    auto* entry = dynamic_cast<CNameEditDlg*>(GetTopModalWindow());
    // The entry opens some steps after the rename click, so it is looked for on each step. The
    // flag makes sure it is answered only once.
    if (entry != nullptr && !nameEntryOpen && step >= 3) {
      nameEntryOpen = true;
      ClickOn(*entry->GetGivenBox());
      ClickOn(*entry->GetOkButton());
    }
    // By step 20 the entry has had time to close. Choosing to rename must not have ended the
    // dialog, which is why it is asked to be both running and not closing before the plain choice
    // finishes it.
    if (step == 20) {
      nameAfter = dialog.GetNameLabel()->GetText();
      openAfter = dialog.HasState(widget_state::kModalRunning) && !dialog.IsClosing();
      ClickOn(*dialog.GetChoice(0));
    }
  });
  EXPECT_TRUE(nameEntryOpen);
  EXPECT_TRUE(openAfter);
  // The new name has to reach the officer himself; the label is checked separately, for having
  // been refreshed while the dialog was open.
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
    // The click below waits for step 2, so the host's count has to start over for the second
    // round.
    host_.steps = 0;
    host_.onStep = [&](int32_t step) {
      plat::os::AdvanceTestClockMs(50);
      auto* dialog = dynamic_cast<CBushouTreatDlg*>(GetTopModalWindow());
      if (dialog != nullptr && step == 2) ClickOn(*dialog->GetChoice(click));
      // AskOfficerTreatment blocks until its dialog ends. If the click missed, whatever is on top
      // is ended at step 100, and the check on the step count then reports it.
      if (step == 100)
        if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
    };
    EXPECT_EQ(boxes.AskOfficerTreatment(&lord, kOfficerTreatmentCaptured), click);
    // The hook refers to this round's click by reference, so it is taken off before the round
    // ends.
    host_.onStep = nullptr;
    EXPECT_LT(host_.steps, 100);
  }
  // The questions were answered by the dialog, so none may have been passed on to the presentation
  // behind it.
  EXPECT_TRUE(recorder.treatmentQuestions.empty());
}

}  // namespace
