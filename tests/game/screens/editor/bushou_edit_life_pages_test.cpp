// The officer editor's years, origin and tactic pages: the clamped years and the age rows, the
// father and children questions of OK, the voice ring and the father that becomes the
// relative, the sex change that clears the children's father, and the tactic list's filter,
// order and the one row it commits.
#include "game/screens/editor/bushou_edit_life_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/command/edit/bushou_edit_transfer.h"
#include "game/save/edit_bushou_checks.h"
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/screens/editor/bushou_edit_dlg.h"
#include "game/screens/startup/bushou_select_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/tactics/senpou.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/screens/editor/officer_editor_fixture.h"

namespace {

using editor_test::OfficerEditorTest;

// Runs the years, origin and tactic pages on their own, and in the last test through the officer
// sheet. A page gets its record, and a store where relatives matter, before Run; typed years come
// from a script and questions are answered in the callback. After an OK the test calls Commit
// itself and looks at the record it fills, while changes to the children are looked up in the
// store. Cancelled runs are judged by what the page showed.
class BushouEditLifePagesTest : public OfficerEditorTest {
 protected:
  // Every label text under a widget, joined.
  static std::string TextsOf(const widget& w) {
    // Goes depth first, a widget's own text before that of its children, and puts nothing between
    // the pieces. An exact comparison with the result therefore holds only if no other label in
    // the box adds text.
    std::string out;
    if (const auto* label = dynamic_cast<const framed_text_widget*>(&w)) out += label->GetText();
    for (const widget* c = w.FirstChild(); c != nullptr; c = c->NextSibling()) out += TextsOf(*c);
    return out;
  }
  // Answers the question box on top; its text is kept.
  bool Answer(bool yes) {
    // Returns false without any effect while no message box is on top, so it can stand in a phase
    // condition and be tried at each step. The text is taken before the box ends, which leaves
    // questions_ with the answered questions in order.
    modal_window* top = GetTopModalWindow();
    if (top == nullptr || !top->IsKindOf(widget_type::kMessageBox)) return false;
    questions_.push_back(TextsOf(*top));
    top->modal_window::EndModal(yes ? message_result::kYes : message_result::kNo);
    return true;
  }
  static CScenarioHeader Scenario(int32_t number, int16_t year, const char* title) {
    CScenarioHeader header;
    header.scenarioNumber = static_cast<uint8_t>(number);
    header.startYear = year;
    std::strncpy(header.title, title, sizeof header.title - 1);
    return header;
  }
  // A registered officer of the store with its years and father.
  static fixtures::EditRecordDesc Kin(const std::string& family, int32_t editId, int32_t birth,
                                      int32_t father) {
    fixtures::EditRecordDesc desc = Officer(family, editId, true);
    desc.birth = birth;
    // A fixed span of 50 years: an officer born in 1490 dies in 1540. The tests pick birth years
    // with this in mind.
    desc.death = birth + 50;
    desc.father = father;
    return desc;
  }
  std::vector<std::string> questions_;
};

// Reads the age rows first, then types one year below the range, one above it and a lifespan that
// is too short. Each value gets three steps to go through the input before the box is read.
TEST_F(BushouEditLifePagesTest, TheYearsPageClampsTypedYearsAndShowsTheAgeInEachScenario) {
  CEditBushouData record;
  record.birthYear = 1530;
  // 60 years from 1530 end in 1589, as the birth year counts as the first. That makes him dead in
  // the scenario of 1600.
  record.SetLifespan(60);
  // The rows follow scenario numbers and not years: 16 and 17 fill the first two, then 2, 3 and 4.
  // Ages count the birth year as 1, so 1545 gives 1545 - 1530 + 1 = 16, the first age here shown
  // as a number, and 1530 itself gives "Underage".
  const std::vector<CScenarioHeader> headers = {
      Scenario(16, 1500, "Early"), Scenario(17, 1530, "Birth"), Scenario(2, 1545, "Youth"),
      Scenario(3, 1546, "Grown"),  Scenario(4, 1600, "Late"),   Scenario(9, 1550, "Other")};
  CBushouEditSeibotsuDlg page;
  page.SetStore(&store_);
  page.SetScenarios(headers);
  page.SetRecord(record);
  std::string ages[8];
  std::string titles[8];
  std::string typed[2];
  int32_t phase = 0;
  const int32_t result = Run(page, [&](int32_t step) {
    if (step == 6) {
      for (int32_t row = 0; row < 8; ++row) {
        // Labels 26 to 33 hold the ages and 18 to 25 the titles of the same eight rows.
        ages[row] = page.GetLabelText(26 + row);
        titles[row] = page.GetLabelText(18 + row);
      }
      // The text has to be in the script before the click, because the click opens the input that
      // takes it.
      inputs_.script.push_back({"1459", false});
      phase = 1;
      ClickOn(*page.GetBirthBox());
    } else if (phase == 1 && step == 9) {
      typed[0] = page.GetBirthBox()->GetText();
      inputs_.script.push_back({"1685", false});
      phase = 2;
      ClickOn(*page.GetBirthBox());
    } else if (phase == 2 && step == 12) {
      typed[1] = page.GetBirthBox()->GetText();
      inputs_.script.push_back({"5", false});
      phase = 3;
      ClickOn(*page.GetLifespanBox());
    } else if (phase == 3 && step == 15) {
      phase = 4;
      ClickOn(*page.GetOkButton());
    }
  });
  ASSERT_EQ(result, 1);
  const char* expected[8] = {"Not Born", "Underage", "16",       "17",
                             "Dead",     "Not Born", "Not Born", "Not Born"};
  for (int32_t row = 0; row < 8; ++row) EXPECT_EQ(ages[row], expected[row]) << row;
  EXPECT_EQ(titles[1], "Birth");
  // A scenario outside the eight has no row; an absent one's row stays empty.
  EXPECT_EQ(titles[5], "");
  // 1459 and 1685 each lie one year outside the range and are pulled to its nearer end, 1460 and
  // 1684.
  EXPECT_EQ(typed[0], "1460");
  EXPECT_EQ(typed[1], "1684");
  // Commit writes the years that follow from the birth and the lifespan, which had its floor.
  CEditBushouData out;
  page.Commit(out);
  EXPECT_EQ(out.birthYear, 1684);
  EXPECT_EQ(out.lifespan, 16);
  // The lifespan of 5 was raised to 16, so death falls in 1684 + 16 - 1 = 1699. The debut falls in
  // the year he turns 16 by the same count, which here is that same year.
  EXPECT_EQ(out.deathYear, 1699);
  EXPECT_EQ(out.debutYear, 1699);
  // The space after \xC7 ends the escape; without it the digits 110 would be read as part of the
  // hexadecimal number.
  EXPECT_EQ(page.GetLabelText(3), std::string("  16\xC7 110"));
}

TEST_F(BushouEditLifePagesTest, InTheRunningGameTheBirthStaysAndTheLifespanKeepsThePresentAge) {
  CBushou& officer = world_.Bushou(818);
  officer.SetBirthYear(1520);
  officer.SetDeathYear(1580);
  // The date is copied, changed in its year only and set back, so its other fields stay as they
  // were.
  CGameDate today = world_.GameState().GetCurrentDate();
  today.year = 1560;
  world_.GameState().SetCurrentDate(today);
  CEditBushouData record;
  // The officer's years must be set before this, since the edit record is filled from the officer
  // as he is at this moment.
  FillEditDataFromBushou(record, officer);
  CBushouEditSeibotsuDlg page;
  page.SetRecord(record);
  page.SetInGameMode(true);
  bool birthBoxOn = true;
  bool birthPadOn = true;
  int32_t lifespan = 0;
  int32_t phase = 0;
  const int32_t result = Run(page, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      birthBoxOn = page.GetBirthBox()->GetButton()->IsEnabled();
      birthPadOn = page.GetPad(CBushouEditSeibotsuDlg::kBirthPad)->IsEnabled();
      // 20 is below the present age, 1560 - 1520 + 1 = 41, so it tests the floor that the running
      // game sets instead of the usual 16.
      inputs_.script.push_back({"20", false});
      phase = 1;
      ClickOn(*page.GetLifespanBox());
    } else if (phase == 1 && step == 9) {
      lifespan = page.GetRecord().lifespan;
      phase = 2;
      ClickOn(*page.GetCancelButton());
    }
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(birthBoxOn);
  EXPECT_FALSE(birthPadOn);
  // He is 41 in 1560: the lifespan cannot end before that.
  EXPECT_EQ(page.GetMinLifespan(), 41);
  EXPECT_EQ(lifespan, 41);
  EXPECT_EQ(page.GetLabelText(3), std::string("  41\xC7 110"));
}

// OK is pressed twice. The first time the father question gets a no and the page has to stay open;
// the second time both the father question and the one about the children get a yes, and the page
// ends with 1.
TEST_F(BushouEditLifePagesTest, TheYearsPageOkAsksAboutAnUnfitFatherAndTheChildrenItClears) {
  // 10000 is the edited officer; 10001 and 10002 name him as father; 10003 fathers him.
  LoadStore({Kin("Self", 10000, 1530, 10003), Kin("ChildA", 10001, 1560, 10000),
             Kin("ChildB", 10002, 1562, 10000), Kin("Elder", 10003, 1490, -1)});
  // A copy, so moving the birth from 1530 to 1550 leaves the stored officer alone. The children,
  // born in 1560 and 1562, are then only 10 and 12 years younger than he is.
  CEditBushouData record = *store_.GetRecord(10000);
  record.birthYear = 1550;
  record.SetLifespan(40);
  CBushouEditSeibotsuDlg page;
  page.SetStore(&store_);
  page.SetRecord(record);
  int32_t phase = 0;
  bool openAfterNo = false;
  const int32_t result = Run(page, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      // Born 1550, his father (1490..1540) is dead by then.
      phase = 1;
      ClickOn(*page.GetOkButton());
    } else if (phase == 1 && Answer(false)) {
      phase = 2;
    } else if (phase == 2 && GetTopModalWindow() == &page) {
      openAfterNo = true;
      phase = 3;
      ClickOn(*page.GetOkButton());
    } else if (phase == 3 && Answer(true)) {
      phase = 4;
    } else if (phase == 4 && Answer(true)) {
      phase = 5;
    }
  });
  ASSERT_EQ(phase, 5);
  EXPECT_TRUE(openAfterNo);
  ASSERT_EQ(result, 1);
  // The father question comes up twice, once for each OK, and the children question once, so the
  // children's text is at index 2.
  ASSERT_EQ(questions_.size(), 3u);
  EXPECT_EQ(questions_[0], "The father does not fit these years. Clear him?");
  // Both children are born 15 or fewer years after 1550: both conflict ("IW").
  EXPECT_NE(questions_[2].find("no longer fits these years"), std::string::npos) << questions_[2];
  EXPECT_NE(questions_[2].find("IW"), std::string::npos);
  // The children change in the store as soon as the question is answered with yes; Commit has not
  // run yet at this point.
  EXPECT_EQ(store_.GetRecord(10001)->father, -1);
  EXPECT_EQ(store_.GetRecord(10002)->father, -1);
  // Starts from the edited record, which still names 10003 as father, so the -1 below has to be
  // written by Commit.
  CEditBushouData out = record;
  page.Commit(out);
  EXPECT_EQ(out.father, -1);
  EXPECT_EQ(out.deathYear, 1589);
}

TEST_F(BushouEditLifePagesTest, TheOriginPageStepsTheVoiceRingAndTheFatherBecomesTheRelative) {
  LoadStore({Kin("Self", 10000, 1540, -1), Kin("Elder", 10001, 1500, -1)});
  CEditBushouData record = *store_.GetRecord(10000);
  // The voice is stepped once forward and twice back from 21, which ends at 20, the value Commit
  // has to write. The first step back must show the starting voice again.
  record.voiceType = 21;
  CBushouEditSyusseiDlg page;
  page.SetStore(&store_);
  page.SetRecord(record);
  std::string voices[3];
  bool relativeWithFather = true;
  bool fatherDeleteWithout = true;
  std::string relativeLabel;
  int32_t relativeGuide = -1;
  int32_t phase = 0;
  const int32_t result = Run(page, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      fatherDeleteWithout = page.GetButton(CBushouEditSyusseiDlg::kFatherDelete)->IsEnabled();
      page.Press(CBushouEditSyusseiDlg::kVoiceNext);
      voices[0] = page.GetVoiceText();
      page.Press(CBushouEditSyusseiDlg::kVoicePrev);
      voices[1] = page.GetVoiceText();
      page.Press(CBushouEditSyusseiDlg::kVoicePrev);
      voices[2] = page.GetVoiceText();
      phase = 1;
      ClickOn(*page.GetButton(CBushouEditSyusseiDlg::kFather));
    } else if (phase == 1) {
      auto* select = dynamic_cast<CBushouSelectDlg*>(GetTopModalWindow());
      // The list is used only when the selection window has finished fading in; until then the
      // step is repeated.
      if (select == nullptr || select->GetFadeState() != fade_state::kNone) return;
      CBushou* elder = store_.GetSlotOfficer(10001);
      const std::vector<CBushou*> one = {elder};
      // Focusing the one officer also decides him, so no further click follows and phase 2 just
      // waits for the page. A failing ASSERT leaves this callback only, not the test; the phase
      // then stays at 1.
      ASSERT_EQ(select->List()->FocusRecords(one.begin(), one.end(), true), 1);
      phase = 2;
    } else if (phase == 2 && GetTopModalWindow() == &page) {
      // Nobody has touched the relative so far. Its button going off and showing the elder's name
      // both follow from the father chosen.
      relativeWithFather = page.GetButton(CBushouEditSyusseiDlg::kRelative)->IsEnabled();
      relativeLabel = page.GetButton(CBushouEditSyusseiDlg::kRelative)->GetTextElement()->GetText();
      phase = 3;
      HoverOn(*page.GetButton(CBushouEditSyusseiDlg::kRelativeDelete));
    } else if (phase == 3) {
      relativeGuide = page.Guide().GetShown();
      phase = 4;
      ClickOn(*page.GetButton(CBushouEditSyusseiDlg::kOk));
    }
  });
  ASSERT_EQ(result, 1);
  EXPECT_FALSE(fatherDeleteWithout);
  EXPECT_EQ(voices[0], "Youth: Pure");
  EXPECT_EQ(voices[1], "Female: Tender");
  EXPECT_EQ(voices[2], "Female: Cheerful");
  EXPECT_FALSE(relativeWithFather);
  EXPECT_EQ(relativeLabel, "Test Elder");
  // Over the relative's buttons the guide tells why they are off.
  EXPECT_EQ(relativeGuide, 19932);
  CEditBushouData out = record;
  page.Commit(out);
  EXPECT_EQ(out.father, 10001);
  // Commit writes the father as the relative too, although the record started with neither.
  EXPECT_EQ(out.relative, 10001);
  EXPECT_EQ(out.voiceType, 20);
}

TEST_F(BushouEditLifePagesTest, InTheRunningGameTheOriginPageChangesOnlyTheVoice) {
  CEditBushouData record;
  record.editId = 818;
  CBushouEditSyusseiDlg page;
  page.SetRecord(record);
  page.SetInGameMode(true);
  std::vector<bool> enabled;
  int32_t guide = -1;
  Run(page, [&](int32_t step) {
    if (step == 6) {
      // The states are gathered in button number order and compared as one list, so a button added
      // or moved also breaks the expectation and not only a changed state.
      for (int32_t n = 0; n < CBushouEditSyusseiDlg::kButtonCount; ++n)
        enabled.push_back(page.GetButton(n)->IsEnabled());
      guide = page.Guide().GetShown();
      ClickOn(*page.GetButton(CBushouEditSyusseiDlg::kCancel));
    }
  });
  // OK, Cancel, the voice arrows and the sample stay; sex, father and relative do not.
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, false, true, true, true, false, false,
                                        false, false}));
  EXPECT_EQ(guide, 17882);
}

TEST_F(BushouEditLifePagesTest, WithoutFatherCandidatesTheFatherButtonIsOffAndSaysWhy) {
  // Born in 1460, before anyone of the store or the world could father him.
  LoadStore({Kin("Self", 10000, 1460, -1)});
  CEditBushouData record = *store_.GetRecord(10000);
  CBushouEditSyusseiDlg page;
  page.SetStore(&store_);
  page.SetRecord(record);
  bool fatherOn = true;
  int32_t guides[2] = {-1, -1};
  Run(page, [&](int32_t step) {
    if (step == 6) {
      fatherOn = page.GetButton(CBushouEditSyusseiDlg::kFather)->IsEnabled();
      // Each hover is read one step later: the father button in step 7, the voice button in step
      // 8. The father button is off, yet hovering it still has to change the guide.
      HoverOn(*page.GetButton(CBushouEditSyusseiDlg::kFather));
    } else if (step == 7) {
      guides[0] = page.Guide().GetShown();
      HoverOn(*page.GetButton(CBushouEditSyusseiDlg::kVoiceNext));
    } else if (step == 8) {
      guides[1] = page.Guide().GetShown();
      ClickOn(*page.GetButton(CBushouEditSyusseiDlg::kCancel));
    }
  });
  EXPECT_FALSE(fatherOn);
  EXPECT_EQ(guides[0], 19637);
  // Leaving the button brings the page's own guide back.
  EXPECT_EQ(guides[1], 19635);
}

// The first OK is answered with no, which has to bring the old sex back; the second attempt
// answers yes to the sex question and then to the one about the children.
TEST_F(BushouEditLifePagesTest, ASexChangeAsksTwiceAndClearsTheFatherOfEveryChild) {
  LoadStore({Kin("Self", 10000, 1520, -1), Kin("ChildA", 10001, 1550, 10000),
             Kin("ChildB", 10002, 1555, 10000)});
  CEditBushouData record = *store_.GetRecord(10000);
  CBushouEditSyusseiDlg page;
  page.SetStore(&store_);
  page.SetRecord(record);
  int32_t phase = 0;
  std::string sexAfterNo;
  const int32_t result = Run(page, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      page.Press(CBushouEditSyusseiDlg::kSexRight);
      phase = 1;
      ClickOn(*page.GetButton(CBushouEditSyusseiDlg::kOk));
    } else if (phase == 1 && Answer(false)) {
      phase = 2;
    } else if (phase == 2 && GetTopModalWindow() == &page) {
      sexAfterNo = page.GetSexText();
      // After the no he is male again, so the sex has to be changed once more before OK. The other
      // arrow is used this time, and both lead to the same change.
      page.Press(CBushouEditSyusseiDlg::kSexLeft);
      phase = 3;
      ClickOn(*page.GetButton(CBushouEditSyusseiDlg::kOk));
    } else if ((phase == 3 || phase == 4) && Answer(true)) {
      // The same branch serves both yes answers, taking the phase from 3 to 4 and then to 5.
      ++phase;
    }
  });
  ASSERT_EQ(phase, 5);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(sexAfterNo, "Male");
  ASSERT_EQ(questions_.size(), 3u);
  EXPECT_NE(questions_[2].find(" names this officer as father"), std::string::npos);
  EXPECT_NE(questions_[2].find("IW"), std::string::npos);
  // A woman fathers no one: both children lose their father.
  EXPECT_EQ(store_.GetRecord(10001)->father, -1);
  EXPECT_EQ(store_.GetRecord(10002)->father, -1);
  CEditBushouData out = record;
  page.Commit(out);
  EXPECT_EQ(out.male, 0);
}

TEST_F(BushouEditLifePagesTest, TheTacticPageListsOrdinaryTacticsInOrderAndCommitsTheChosenRow) {
  // Every tactic is reset first, so only the eight set up below can turn up in the list.
  for (int32_t id = 0; id < GetRecordTableCount(RecordTable::Senpou); ++id)
    world_.World().GetSenpou(id)->Reset();
  struct Row {
    int32_t id;
    int8_t kind;
    uint8_t excluded;
    uint16_t cost;
    uint16_t duration;
  };
  // Three rows must not be listed: 8 for kind 3, 9 for kind -2 and 10 for its excluded mark,
  // although it has the same kind as 11. Tactic 7 has the highest cost and still comes first,
  // which shows that duration counts before cost.
  const Row rows[] = {{4, 1, 0, 10, 5}, {5, 0, 0, 30, 9}, {6, 0, 0, 20, 9}, {7, 0, 0, 99, 1},
                      {8, 3, 0, 1, 1},  {9, -2, 0, 1, 1}, {10, 2, 1, 1, 1}, {11, 2, 0, 1, 1}};
  for (const Row& r : rows) {
    CSenpou* tactic = world_.World().GetSenpou(r.id);
    tactic->SetNames("Tac", std::to_string(r.id).c_str(), "");
    tactic->SetBasics(0, r.kind, r.excluded, 0, r.cost, r.duration);
  }
  CEditBushouData record;
  // The record starts with tactic 4 and a filled list3, so the commit has to replace the one and
  // empty the other.
  record.list3 = {3, 4};
  record.senpou = world_.World().GetSenpou(4);
  CBushouEditTacticsDlg page;
  page.SetRecord(record);
  std::vector<int32_t> listed;
  int32_t phase = 0;
  const int32_t result = Run(page, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      for (const CSenpou* t : page.Listed()) listed.push_back(t->GetIndex());
      const std::vector<CSenpou*> one = {world_.World().GetSenpou(6)};
      // Focusing the row with true decides it, which starts closing the page; the direct call
      // after it therefore meets a page that has already chosen.
      page.List()->FocusRecords(one.begin(), one.end(), true);
      // A second choice while the page closes is not taken.
      page.OnChoose();
      phase = 1;
    }
  });
  ASSERT_EQ(result, 1);
  // By kind, then duration, then cost: 7 (1), 6 (9, 20), 5 (9, 30), 4, 11.
  EXPECT_EQ(listed, (std::vector<int32_t>{7, 6, 5, 4, 11}));
  // The second call must not have added a tactic; Commit takes the one chosen here.
  ASSERT_EQ(page.Chosen().size(), 1u);
  page.Commit(record);
  EXPECT_EQ(record.senpou, world_.World().GetSenpou(6));
  EXPECT_TRUE(record.list3.empty());
}

TEST_F(BushouEditLifePagesTest, TheSheetOpensEachLifePageAndAClosedTacticPageChangesNothing) {
  CEditBushouData start;
  start.SetFamilyName("Aki");
  start.SetGivenName("Ren");
  start.editId = 10000;
  start.list3 = {3};
  CBushouEditDlg sheet;
  sheet.Setup(bushou_edit_dlg::kRegistered, &start, &store_);
  int32_t phase = 0;
  bool sawTactics = false;
  bool sheetHiddenUnderPage = false;
  bool sawYears = false;
  bool sawOrigin = false;
  // Looks for the base class the three pages share, so one check serves them all. The concrete
  // page is told apart by a second cast in the phase that expects it.
  auto ready = [](modal_window* top) {
    auto* page = dynamic_cast<CBushouEditHensyuuBaseDlg*>(top);
    return page != nullptr && page->GetFadeState() == fade_state::kNone ? page : nullptr;
  };
  Run(
      sheet,
      [&](int32_t step) {
        modal_window* top = GetTopModalWindow();
        if (phase == 0 && step == 6) {
          phase = 1;
          ClickOn(*sheet.GetButton(bushou_edit_dlg::kTactic));
        } else if (phase == 1 && ready(top) != nullptr) {
          auto* page = dynamic_cast<CBushouEditTacticsDlg*>(top);
          sawTactics = page != nullptr;
          // The sheet must be hidden while a page lies over it and visible again at the end, so
          // the state is read here and once more after Run.
          sheetHiddenUnderPage = sheet.HasState(widget_state::kHidden);
          phase = 2;
          // If another page had opened, nothing would be clicked and the sheet would not come back
          // on top, so the final phase would stay short of 7.
          if (page != nullptr) ClickOn(*page->GetCloseButton());
        } else if (phase == 2 && top == &sheet) {
          phase = 3;
          ClickOn(*sheet.GetButton(bushou_edit_dlg::kLifespan));
        } else if (phase == 3 && ready(top) != nullptr) {
          sawYears = dynamic_cast<CBushouEditSeibotsuDlg*>(top) != nullptr;
          phase = 4;
          ClickOn(*ready(top)->GetCancelButton());
        } else if (phase == 4 && top == &sheet) {
          phase = 5;
          ClickOn(*sheet.GetButton(bushou_edit_dlg::kBirth));
        } else if (phase == 5 && ready(top) != nullptr) {
          auto* page = dynamic_cast<CBushouEditSyusseiDlg*>(top);
          sawOrigin = page != nullptr;
          phase = 6;
          if (page != nullptr) ClickOn(*page->GetButton(CBushouEditSyusseiDlg::kCancel));
        } else if (phase == 6 && top == &sheet) {
          phase = 7;
          ClickOn(*sheet.GetButton(bushou_edit_dlg::kCancel));
        }
      },
      120);
  EXPECT_EQ(phase, 7);
  EXPECT_TRUE(sawTactics);
  EXPECT_TRUE(sheetHiddenUnderPage);
  EXPECT_FALSE(sheet.HasState(widget_state::kHidden));
  EXPECT_TRUE(sawYears);
  EXPECT_TRUE(sawOrigin);
  // The expected record is a copy of the start with only tokuseiChosen set. As list3 still holds
  // 3, closing the tactic page did not run the commit that empties it, and the two cancelled pages
  // left no trace either.
  EXPECT_EQ(sheet.Working(), [&] {
    CEditBushouData expected = start;
    expected.tokuseiChosen = true;
    return expected;
  }());
}

}  // namespace
