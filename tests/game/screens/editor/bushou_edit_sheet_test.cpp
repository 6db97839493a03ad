// The officer editor's sheet: OK follows the comparison with the starting values, the year
// rows of the hidden-years officers, the display pages and their indicator, the cancel
// question after a change, and the running game's limits and write-back.
#include "game/screens/editor/bushou_edit_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "game/command/edit/bushou_edit_transfer.h"
#include "game/save/edit_bushou_checks.h"
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/screens/editor/bushou_edit_name_dlg.h"
#include "game/screens/editor/bushou_edit_pages.h"
#include "game/screens/editor/bushou_joutai_dlg.h"
#include "game/screens/editor/bushou_joutai_list.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/message_box.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "platform/os/clock.h"
#include "tests/game/screens/command/panels/panel_world_fixture.h"
#include "tests/game/screens/editor/officer_editor_fixture.h"

namespace {

using editor_test::OfficerEditorTest;
namespace bed = bushou_edit_dlg;
namespace be = bushou_edit;
using panel_world_test::LoadSerializedWorld;
using panel_world_test::SerializedWorld;

// Runs the sheet and its pages on prepared records, then checks what they show and what they hand
// back. The sheet edits a working copy, which tests can change directly through MutableWorking; a
// page likewise holds its own copy, whose values reach the caller's record through Commit. The
// last two tests let EditWorldOfficer open the sheet on an officer of the world and compare the
// serialized world with the one a direct ApplyEditDataToBushou leaves.
class BushouEditSheetTest : public OfficerEditorTest {
 protected:
  // Returns false until a message box is on top, so a script can use it as a condition and try
  // again on the next callback.
  static bool Answer(bool yes) {
    modal_window* top = GetTopModalWindow();
    if (top == nullptr || !top->IsKindOf(widget_type::kMessageBox)) return false;
    // The qualified name calls modal_window's own EndModal, bypassing any version the box's class
    // may have.
    top->modal_window::EndModal(yes ? message_result::kYes : message_result::kNo);
    return true;
  }
  // Fields not set here keep the record's defaults; tests below count on 50 for tousotsu and
  // buyuu.
  static CEditBushouData Named(const char* family, const char* given) {
    CEditBushouData record;
    record.SetFamilyName(family);
    record.SetGivenName(given);
    record.editId = 10000;
    return record;
  }
};

TEST_F(BushouEditSheetTest, OkFollowsTheValuesNotTheEditsAndThePagesShowTheirIndicator) {
  const CEditBushouData start = Named("Aki", "Ren");
  CBushouEditDlg sheet;
  sheet.Setup(bed::kRegistered, &start, &store_);
  bool okAtStart = true;
  bool okChanged = false;
  bool okBack = true;
  std::string indicators[3];
  bool prevOnFirst = true;
  bool nextOnLast = true;
  bool tacticShownOnFirst = false;
  bool tacticShownOnSecond = true;
  const int32_t result = Run(sheet, [&](int32_t step) {
    if (step == 6) {
      okAtStart = sheet.GetButton(bed::kOk)->IsEnabled();
      // Writing to the working copy bypasses the sheet's buttons, so RefreshSheet has to follow
      // before OK shows the new state. Going from 50 to 77 turns OK on; back at 50 it must go off
      // again, although two edits were made.
      sheet.MutableWorking().tousotsu = 77;
      sheet.RefreshSheet();
      okChanged = sheet.GetButton(bed::kOk)->IsEnabled();
      sheet.MutableWorking().tousotsu = start.tousotsu;
      sheet.RefreshSheet();
      okBack = sheet.GetButton(bed::kOk)->IsEnabled();
      indicators[0] = sheet.GetPageIndicator();
      prevOnFirst = sheet.GetButton(bed::kPrevPage)->IsEnabled();
      tacticShownOnFirst = !sheet.GetButton(bed::kTactic)->HasState(widget_state::kHidden);
      ClickOn(*sheet.GetButton(bed::kNextPage));
    } else if (step == 7) {
      indicators[1] = sheet.GetPageIndicator();
      tacticShownOnSecond = !sheet.GetButton(bed::kTactic)->HasState(widget_state::kHidden);
      ClickOn(*sheet.GetButton(bed::kNextPage));
    } else if (step == 8) {
      indicators[2] = sheet.GetPageIndicator();
      nextOnLast = sheet.GetButton(bed::kNextPage)->IsEnabled();
      // With the values back at their start, Cancel ends the sheet with 0 and no question.
      ClickOn(*sheet.GetButton(bed::kCancel));
    }
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(okAtStart);
  EXPECT_TRUE(okChanged);
  EXPECT_FALSE(okBack);
  EXPECT_EQ(indicators[0], "1/3");
  EXPECT_EQ(indicators[1], "2/3");
  EXPECT_EQ(indicators[2], "3/3");
  EXPECT_FALSE(prevOnFirst);
  EXPECT_FALSE(nextOnLast);
  EXPECT_TRUE(tacticShownOnFirst);
  EXPECT_FALSE(tacticShownOnSecond);
}

TEST_F(BushouEditSheetTest, HiddenYearsNeverShowTheLifespanRows) {
  CEditBushouData start = Named("Aki", "Ren");
  start.birthYear = 1400;
  start.deathYear = 1700;
  CBushouEditDlg sheet;
  sheet.Setup(bed::kRegistered, &start, &store_);
  bool anyShown = false;
  bool tacticRowShown = false;
  Run(sheet, [&](int32_t step) {
    if (step == 6) {
      for (int32_t row = 14; row <= 17; ++row)
        anyShown |= !sheet.GetRowPlate(row)->HasState(widget_state::kHidden);
      // Row 13 serves as the control: it shows that rows are up on this page, so a hidden row 14
      // to 17 is not hidden merely because the page is.
      tacticRowShown = !sheet.GetRowPlate(13)->HasState(widget_state::kHidden);
      ClickOn(*sheet.GetButton(bed::kCancel));
    }
  });
  EXPECT_FALSE(anyShown);
  EXPECT_TRUE(tacticRowShown);
}

TEST_F(BushouEditSheetTest, CancelAfterAChangeAsksAndNoKeepsTheSheetWithTheChange) {
  const CEditBushouData start = Named("Aki", "Ren");
  CBushouEditDlg sheet;
  sheet.Setup(bed::kRegistered, &start, &store_);
  int32_t phase = 0;
  int32_t keptValue = 0;
  const int32_t result = Run(sheet, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      sheet.MutableWorking().buyuu = 88;
      phase = 1;
      ClickOn(*sheet.GetButton(bed::kCancel));
    } else if (phase == 1 && Answer(false)) {
      phase = 2;
    } else if (phase == 2 && GetTopModalWindow() == &sheet) {
      // After No the sheet is on top again and must still hold 88; the second Cancel asks anew,
      // and Yes ends the sheet.
      keptValue = sheet.Working().buyuu;
      phase = 3;
      ClickOn(*sheet.GetButton(bed::kCancel));
    } else if (phase == 3 && Answer(true)) {
      phase = 4;
    }
  });
  EXPECT_EQ(phase, 4);
  EXPECT_EQ(keptValue, 88);
  EXPECT_EQ(result, 0);
  // The caller's record is untouched.
  EXPECT_EQ(start.buyuu, 50);
}

// A page's guide line stands at the frame's place plus (W / 2 - 300, 50); on a frame narrower
// than its 600 pixels it starts at the rules' inset, on the frame, not off to its right.
TEST_F(BushouEditSheetTest, ANarrowPagesGuideLineStandsOnItsFrame) {
  CBushouEditSeikakuDlg personality;
  CBushouEditRetsudenDlg biography;
  for (CBushouEditHensyuuBaseDlg* page :
       std::initializer_list<CBushouEditHensyuuBaseDlg*>{&personality, &biography}) {
    page->SetRecord(Named("Aki", "Ren"));
    CPoint frameAt;
    CPoint lineAt;
    std::string text;
    const int32_t result = Run(*page, [&](int32_t step) {
      if (step != 12) return;
      frameAt = page->GetFrame()->GetAbsolutePosition();
      const text_widget* line = page->Guide().GetWidget();
      lineAt = line->GetAbsolutePosition();
      text = line->GetText();
      ClickOn(*page->GetCancelButton());
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(text.empty());
    // On a frame 400 wide, for instance, the centred place would be 400 / 2 - 300 = -100, left of
    // the frame, so the inset of 14 applies instead; the height of 50 stays.
    EXPECT_EQ(lineAt.x, frameAt.x + 14) << text;
    EXPECT_EQ(lineAt.y, frameAt.y + 50) << text;
  }
}

TEST_F(BushouEditSheetTest, APageOkWritesOnlyItsOwnValuesBack) {
  CEditBushouData record = Named("Aki", "Ren");
  record.tenet = 60;
  record.ideals = -1;
  CBushouEditSeikakuDlg page;
  page.SetRecord(record);
  // The page's copy differs elsewhere too; only its four values go back.
  page.Record().tousotsu = 99;
  std::string tenets[3];
  int32_t ideals[2] = {};
  int32_t loyalty[2] = {};
  int32_t phase = 0;
  const int32_t result = Run(page, [&](int32_t step) {
    if (step == 6) {
      // From 60 (NTRL) the right arrow gives CNSV. The value is then put back to 60, so that the
      // left arrow starts from the same place; it gives PRGS, which is the 75 committed at the
      // end.
      tenets[0] = page.GetValueText(0);
      page.Press(CBushouEditSeikakuDlg::kTenetRight);
      tenets[1] = page.GetValueText(0);
      page.Record().tenet = 60;
      page.Press(CBushouEditSeikakuDlg::kTenetLeft);
      tenets[2] = page.GetValueText(0);
      // From -1 the right arrow goes to 0, and the left arrow wraps round to 6.
      page.Press(CBushouEditSeikakuDlg::kIdealsRight);
      ideals[0] = page.GetRecord().ideals;
      page.Record().ideals = -1;
      page.Press(CBushouEditSeikakuDlg::kIdealsLeft);
      ideals[1] = page.GetRecord().ideals;
      // The scripted answer must be queued before the click that opens the input. The typed 0 is
      // raised to 1 and the later 99 lowered to 15, the ends of the allowed range.
      inputs_.script.push_back({"0", false});
      phase = 1;
      ClickOn(*page.GetLoyaltyBox());
    } else if (phase == 1 && step == 9) {
      loyalty[0] = page.GetRecord().reqLoyalty;
      inputs_.script.push_back({"99", false});
      phase = 2;
      ClickOn(*page.GetLoyaltyBox());
    } else if (phase == 2 && step == 12) {
      loyalty[1] = page.GetRecord().reqLoyalty;
      phase = 3;
      ClickOn(*page.GetOkButton());
    }
  });
  ASSERT_EQ(result, 1);
  EXPECT_EQ(tenets[0], "NTRL");
  EXPECT_EQ(tenets[1], "CNSV");
  EXPECT_EQ(tenets[2], "PRGS");
  EXPECT_EQ(ideals[0], 0);
  EXPECT_EQ(ideals[1], 6);
  EXPECT_EQ(loyalty[0], 1);
  EXPECT_EQ(loyalty[1], 15);
  // Commit is what writes the page's values into the caller's record, after the page has ended
  // with OK. The 99 set on the page's copy stays behind, so tousotsu is still 50.
  page.Commit(record);
  EXPECT_EQ(record.tenet, 75);
  EXPECT_EQ(record.ideals, 6);
  EXPECT_EQ(record.reqLoyalty, 15);
  EXPECT_EQ(record.tousotsu, 50);
}

TEST_F(BushouEditSheetTest, TheAbilitiesPageClampsTypedValuesAndKeepsTheTraitsUnlessEdited) {
  CEditBushouData record = Named("Aki", "Ren");
  // A single trait, 7, is stored; the other places hold -1, so at most one cell may be in use in
  // the running game.
  record.tokusei.fill(-1);
  record.tokusei[0] = 7;
  CBushouEditNouryokuDlg page;
  page.SetRecord(record);
  page.SetInGameMode(true);
  int32_t lea[2] = {};
  int32_t cellsInGame = -1;
  int32_t phase = 0;
  const int32_t result = Run(page, [&](int32_t step) {
    if (step == 6) {
      cellsInGame = page.GetCellsUsed();
      // One click on box 0 uses up both answers: the entry with true carries the input on to the
      // next ability, the one with false ends it. The typed 0 becomes 1 for tousotsu and 250
      // becomes 100 for buyuu.
      inputs_.script.push_back({"0", true});
      inputs_.script.push_back({"250", false});
      phase = 1;
      ClickOn(*page.GetAbilityBox(0));
    } else if (phase == 1 && step == 9) {
      lea[0] = page.GetRecord().tousotsu;
      lea[1] = page.GetRecord().buyuu;
      phase = 2;
      ClickOn(*page.GetOkButton());
    }
  });
  ASSERT_EQ(result, 1);
  EXPECT_EQ(lea[0], 1);
  EXPECT_EQ(lea[1], 100);
  // In the running game only the stored traits show until they are edited.
  EXPECT_LE(cellsInGame, 1);
  // The caller's record is changed after the page took its copy. Had Commit written the traits,
  // this 9 would be lost, so equal traits prove that they were left alone.
  record.tokusei[1] = 9;
  const auto traits = record.tokusei;
  page.Commit(record);
  EXPECT_EQ(record.tousotsu, 1);
  EXPECT_EQ(record.buyuu, 100);
  EXPECT_EQ(record.growthType, 8);
  EXPECT_EQ(record.tokusei, traits);
  EXPECT_FALSE(page.IsTraitsEdited());
  // Another growth type resets the traits to its defaults, and then they are written.
  page.ChangeGrowthType(3);
  EXPECT_TRUE(page.IsTraitsEdited());
  EXPECT_LE(page.GetCellsUsed(), CBushouEditNouryokuDlg::kCells);
  page.Commit(record);
  EXPECT_EQ(record.growthType, 3);
  EXPECT_TRUE(record.tokuseiChosen);
  EXPECT_NE(record.tokusei, traits);
}

TEST_F(BushouEditSheetTest, ALordsConditionButtonIsInactiveInTheRunningGameAndTellsWhy) {
  CBushou& lord = world_.Bushou(818);
  lord.SetFamilyName("Oda");
  lord.SetGivenName("Nobu");
  CSeiryoku& clan = world_.Seiryoku(1);
  world_.MakeSeiryokuValid(&clan, &lord);
  lord.SetGundan(world_.CorpsOf(&clan));
  // The whole test rests on the officer being a lord, so it stops here if the setup did not make
  // him one.
  ASSERT_TRUE(lord.IsDaimyou());
  CEditBushouData record;
  FillEditDataFromBushou(record, lord);
  CBushouEditDlg sheet;
  sheet.Setup(bed::kRunningGame, &record, nullptr);
  bool conditionActive = true;
  bool nameActive = true;
  int32_t guide = -1;
  Run(sheet, [&](int32_t step) {
    if (step == 6) {
      conditionActive = sheet.GetButton(bed::kCondition)->IsEnabled();
      nameActive = sheet.GetButton(bed::kName)->IsEnabled();
      // The button is disabled and must still explain itself when pointed at.
      HoverOn(*sheet.GetButton(bed::kCondition));
    } else if (step == 7) {
      guide = sheet.GuidePanel().Line().GetShown();
      ClickOn(*sheet.GetButton(bed::kCancel));
    }
  });
  EXPECT_FALSE(conditionActive);
  EXPECT_FALSE(nameActive);
  EXPECT_EQ(guide, 17880);
}

TEST_F(BushouEditSheetTest, TheStatusListShowsTheOfficerPerScenarioOnTheFirstPageOnly) {
  CEditBushouData start = Named("Aki", "Ren");
  start.scenarioStatus.fill(0);
  // Scenario number 2 looks up entry 2, so the first row reads as retainer. Scenario 3 has status
  // 0 and is still listed, which gives two rows.
  start.scenarioStatus[2] = joutai_list::kRetainerStatus;
  CScenarioHeader early;
  early.scenarioNumber = 2;
  early.startYear = 1546;
  std::strncpy(early.title, "Early", sizeof early.title - 1);
  CScenarioHeader late = early;
  late.scenarioNumber = 3;
  // The header is a copy of the first one; strncpy fills the rest of the size it is given with
  // zeros, so nothing of the longer title remains.
  std::strncpy(late.title, "Late", sizeof late.title - 1);
  CBushouEditDlg sheet;
  sheet.Setup(bed::kRegistered, &start, &store_);
  sheet.SetScenarios({early, late});
  std::string firstRow[3];
  int32_t records = 0;
  bool shownOnFirst = false;
  bool shownOnSecond = true;
  bool rowsTakeClicks = true;
  Run(sheet, [&](int32_t step) {
    if (step == 6) {
      CBushouJoutaiList* list = sheet.GetStatusList();
      records = list->GetRecordCount();
      for (int32_t c = 0; c < 3; ++c) firstRow[c] = list->GetRow(0)->GetLabel(c)->GetText();
      rowsTakeClicks = list->GetRow(0)->GetButton()->IsEnabled();
      shownOnFirst = !list->HasState(widget_state::kHidden);
      ClickOn(*sheet.GetButton(bed::kNextPage));
    } else if (step == 7) {
      shownOnSecond = !sheet.GetStatusList()->HasState(widget_state::kHidden);
      ClickOn(*sheet.GetButton(bed::kCancel));
    }
  });
  EXPECT_EQ(records, 2);
  EXPECT_NE(firstRow[0].find("Early"), std::string::npos);
  EXPECT_EQ(firstRow[2], joutai_list::kRetainerText);
  EXPECT_FALSE(rowsTakeClicks);
  EXPECT_TRUE(shownOnFirst);
  EXPECT_FALSE(shownOnSecond);
}

TEST_F(BushouEditSheetTest, ARightReleaseInsideTheSheetCancelsOnlyWhileOption43IsOn) {
  const CEditBushouData start = Named("Aki", "Ren");
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    SetCancelOption(on);
    host_.soundCalls.clear();
    CBushouEditDlg sheet;
    sheet.Setup(bed::kRegistered, &start, &store_);
    bool soundAfterRelease = false;
    int32_t endedAt = 0;
    const int32_t result = Run(sheet, [&](int32_t step) {
      // Keeps the last step the callback saw, which tells an end on the release at step 6 from one
      // on the Cancel click at step 20.
      endedAt = step;
      if (step == 6) {
        const CPoint at = sheet.GetFrame()->GetAbsolutePosition();
        // The point is taken from the frame's place, so the release falls inside the sheet; the
        // sound is looked for at once, in the same step.
        RightClick(at.x + 200, at.y + 150);
        soundAfterRelease = Played(be::kBackSound);
      } else if (step == 20 && !on) {
        ClickOn(*sheet.GetButton(bed::kCancel));
      }
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(soundAfterRelease, on);
    // With the option on the sheet closed on the release, long before the Cancel click.
    EXPECT_EQ(endedAt < 20, on);
  }
}

// Mode 2 writes the officer only through ApplyEditDataToBushou: the world after the sheet's
// OK equals the world after the same record applied headless.
TEST_F(BushouEditSheetTest, TheRunningGamesOkLeavesTheWorldTheHeadlessApplyLeaves) {
  CBushou& officer = world_.Bushou(818);
  officer.SetFamilyName("Oda");
  officer.SetGivenName("Nobu");
  CEditBushouData before;
  FillEditDataFromBushou(before, officer);
  // Both runs start from the world read from the same bytes.
  const std::vector<std::uint8_t> saved = SerializedWorld();
  auto reload = [&saved] { LoadSerializedWorld(saved); };
  // The starting bytes are taken after a load, so they are the state both runs begin with,
  // whatever a first round of saving and loading may settle.
  reload();
  const std::vector<std::uint8_t> start = SerializedWorld();
  CEditBushouData changed = before;
  // Takes the tenet of another stance: entry 1 if the officer's stance is 0, else entry 0, so the
  // record differs whatever he began with.
  changed.tenet = kEditStanceTenets[EditTenetStance(before.tenet) == 0 ? 1 : 0];
  ASSERT_TRUE(ApplyEditDataToBushou(changed, officer));
  const std::vector<std::uint8_t> headless = SerializedWorld();
  reload();
  ASSERT_EQ(SerializedWorld(), start);
  // If the apply had changed nothing, the final comparison could pass without proving anything.
  ASSERT_NE(headless, start);

  int32_t phase = 0;
  host_.steps = 0;
  // EditWorldOfficer opens the sheet itself, so the script hangs on the host's step hook instead
  // of going through Run. The test clock moves 50 ms a step, which lets the fades run on.
  host_.onStep = [&](int32_t) {
    plat::os::AdvanceTestClockMs(50);
    modal_window* top = GetTopModalWindow();
    auto* sheet = dynamic_cast<CBushouEditDlg*>(top);
    auto* page = dynamic_cast<CBushouEditSeikakuDlg*>(top);
    auto* faded = dynamic_cast<fade_dialog_base*>(top);
    // A dynamic_cast of a null top gives null, so a step without a window falls through; the
    // clicks wait until no fade is running.
    const bool still = faded != nullptr && faded->GetFadeState() == fade_state::kNone;
    if (phase == 0 && sheet != nullptr && still) {
      phase = 1;
      ClickOn(*sheet->GetButton(bed::kPersonality));
    } else if (phase == 1 && page != nullptr && still) {
      page->Record().tenet = changed.tenet;
      phase = 2;
      ClickOn(*page->GetOkButton());
    } else if (phase == 2 && sheet != nullptr && still) {
      phase = 3;
      ClickOn(*sheet->GetButton(bed::kOk));
    } else if (host_.steps > 200 && top != nullptr) {
      // A script that got stuck ends here: past 200 steps the top window is closed, and the phase
      // check reports the failure instead of the test hanging.
      top->modal_window::EndModal();
    }
  };
  const bool applied = EditWorldOfficer(officer);
  // The hook refers to locals of this test and must be gone before they are.
  host_.onStep = nullptr;
  EXPECT_EQ(phase, 3);
  EXPECT_TRUE(applied);
  EXPECT_EQ(SerializedWorld(), headless);
}

// The running game's status page from the sheet: an arrow makes a serving officer a ronin
// and the location button's selection names his place; the sheet's OK leaves the world the
// headless apply of the same record leaves.
TEST_F(BushouEditSheetTest, TheRunningGamesStatusPageMakesAServingOfficerARoninWhereItSays) {
  // Both bases belong to clan 1; the officer starts at the first, and the second is the different
  // place he is to be moved to.
  CKyoten* home = world_.PlaceKyoten(10, &world_.Seiryoku(1));
  CKyoten* away = world_.PlaceKyoten(12, &world_.Seiryoku(1));
  CBushou& officer = *world_.PlaceStratagemOfficer(21, home, 0, 50);
  officer.SetFamilyName("Oda");
  officer.SetGivenName("Nobu");
  ASSERT_EQ(officer.status, BushouStatus::General);
  CEditBushouData changed;
  FillEditDataFromBushou(changed, officer);
  changed.currentStatus = bushou_joutai::kRoninStatus;
  changed.currentLocation = away->GetIndex();
  const std::vector<std::uint8_t> saved = SerializedWorld();
  auto reload = [&saved] { LoadSerializedWorld(saved); };
  reload();
  const std::vector<std::uint8_t> start = SerializedWorld();
  ASSERT_TRUE(ApplyEditDataToBushou(changed, officer));
  ASSERT_EQ(officer.status, BushouStatus::Ronin);
  const std::vector<std::uint8_t> headless = SerializedWorld();
  reload();
  ASSERT_EQ(SerializedWorld(), start);

  int32_t phase = 0;
  std::string shownStatus;
  host_.steps = 0;
  host_.onStep = [&](int32_t) {
    plat::os::AdvanceTestClockMs(50);
    modal_window* top = GetTopModalWindow();
    auto* sheet = dynamic_cast<CBushouEditDlg*>(top);
    auto* page = dynamic_cast<CBushouEditJoutaiDlg*>(top);
    auto* faded = dynamic_cast<fade_dialog_base*>(top);
    const bool still = faded != nullptr && faded->GetFadeState() == fade_state::kNone;
    if (phase == 0 && sheet != nullptr && still) {
      phase = 1;
      ClickOn(*sheet->GetButton(bed::kCondition));
    } else if (phase == 1 && page != nullptr && still) {
      // The base selection of the running game answers the base the player clicked.
      page->SetBaseChooser([&] { return away; });
      phase = 2;
      // The chooser is set before this, since the location button of the next phase asks it for
      // the base. One press to the right takes the status from general to ronin.
      ClickOn(*page->GetButton(bushou_joutai::kStatusRight));
    } else if (phase == 2 && page != nullptr) {
      // The page stays on top through phases 2 and 3, so they do without the fade check; the label
      // is read a step after the arrow.
      shownStatus = page->GetStatusLabel()->GetText();
      phase = 3;
      ClickOn(*page->GetButton(bushou_joutai::kLocation));
    } else if (phase == 3 && page != nullptr) {
      phase = 4;
      ClickOn(*page->GetOkButton());
    } else if (phase == 4 && sheet != nullptr && still) {
      phase = 5;
      ClickOn(*sheet->GetButton(bed::kOk));
    } else if (host_.steps > 200 && top != nullptr) {
      top->modal_window::EndModal();
    }
  };
  CBushou& edited = world_.Bushou(21);
  const bool applied = EditWorldOfficer(edited);
  host_.onStep = nullptr;
  EXPECT_EQ(phase, 5);
  EXPECT_TRUE(applied);
  EXPECT_EQ(shownStatus, joutai_list::kRoninText);
  EXPECT_EQ(edited.status, BushouStatus::Ronin);
  // Comparing the whole serialized world also catches a change outside the officer himself.
  EXPECT_EQ(SerializedWorld(), headless);
}

}  // namespace
