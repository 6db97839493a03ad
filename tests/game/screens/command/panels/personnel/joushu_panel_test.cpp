// The castellan appointment panel driven over the panel world: the base pick's candidates and
// refusals, the officer list's order, the questions about a corps commander, the confirmation
// sheet's groups and arrow, and the same world bytes as IssueJoushuAppointment with the
// request the panel built.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/screens/command/panels/personnel/joushu_cmd_ctrl.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "tests/game/screens/command/panels/corps_panel_fixture.h"

namespace {

namespace jp = joushu_panel;
namespace sw = strategy_wizard;

// The lord (10) stands at his headquarters 20 of the lord's corps 30; castle 21 belongs to the
// lord's corps, fort 22 to corps 31. Officer 11 stands at the castle, 12 at the headquarters,
// 13 commands corps 31 from the fort. The lone variant keeps only officer 11, castellan of
// the castle.
class JoushuPanelTest : public panel_test::PanelWorldTest {
 protected:
  void SetUp() override {
    PanelWorldTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so the state is tested
    // here before a panel is made on a stage that may not exist.
    if (IsSkipped() || HasFatalFailure()) return;
    panel_ = MakePanel<CStrategyJoushuCmdCtrl>();
  }
  // BuildWorld() in a test body arranges the world again, so the pointers assigned here are
  // replaced. A test must read castle_, atCastle_ and the others after its last BuildWorld().
  void ArrangeWorld() override {
    player_->SetDaimyou(leader_);
    lordCorps_->AddOfficer(leader_);
    castle_ = MemberBase(21, lordCorps_);
    fort_ = MemberBase(22, otherCorps_);
    atCastle_ = Serve(11, castle_, lordCorps_);
    // The lone variant leaves before atHome_ and commander_ are assigned, so a lone test may use
    // only castle_, fort_ and atCastle_.
    if (lone_) {
      castle_->SetJoushu(atCastle_);
      return;
    }
    atHome_ = Serve(12, base_, lordCorps_);
    commander_ = Serve(13, fort_, otherCorps_);
    otherCorps_->SetCommander(commander_);
  }
  // An officer of the corps (on its officer list) standing at the base.
  CBushou* Serve(std::int32_t id, CKyoten* base, CGundan* corps) {
    CBushou* officer = Officer(id, base, corps);
    corps->AddOfficer(officer);
    return officer;
  }
  // The hovered base is set straight on the tracker instead of by moving the mouse. Refresh()
  // makes the picker read it, and the click at 0,0 then takes that target. The panel is settled
  // twice with a 200 ms frame between, so that the officer step is open on return.
  void Pick(CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    screen_->Tracker().SetHovered(ref);
    panel_->Picker()->Refresh();
    panel_->Picker()->Click(0, 0);
    SettlePanel(*panel_);
    Frame(200);
    SettlePanel(*panel_);
  }
  // A missing bar gives an empty text, so a comparison fails with a readable message instead of
  // following a null pointer.
  std::string Guide() const {
    CWizardProgressBar* bar = panel_->GetProgressBar();
    return bar != nullptr && bar->GetGuideBar() != nullptr ? bar->GetGuideBar()->GetText() : "";
  }
  // The rows come in list order. A page that is not a list page gives an empty vector, so callers
  // check for that before they read front().
  std::vector<void*> Listed() const {
    std::vector<void*> items;
    if (auto* page = dynamic_cast<CStrategySelListPage*>(panel_->GetPage()))
      if (column_list_widget* rows = page->GetList()->GetCurrentList())
        rows->CollectAllItems(items);
    return items;
  }
  // The row is looked up by its record, not by position, so the caller need not know the sort
  // order. The click lands 80 right of and 10 below the row's corner, inside the row, and the
  // frame after it handles the posted click.
  void ChooseRow(const void* item) {
    auto* page = dynamic_cast<CStrategySelListPage*>(panel_->GetPage());
    ASSERT_NE(page, nullptr);
    column_list_widget* rows = page->GetList()->GetCurrentList();
    const std::int32_t line = rows->IndexOfData(item);
    ASSERT_GE(line, 0);
    const CPoint at = rows->GetLineScreenPos(line);
    Click(at.x + 80, at.y + 10);
    Frame(16);
  }
  void Next() {
    ClickBar(*panel_, sw::kNext);
    Frame(16);
    SettlePanel(*panel_);
    Frame(200);
    SettlePanel(*panel_);
  }
  // Null while the current page is not a sheet, which the tests use to see that the confirmation
  // page is the one open.
  CPersonnelSheet* Sheet() const { return dynamic_cast<CPersonnelSheet*>(panel_->GetPage()); }
  void CloseCommand() {
    // Closing takes frames, so up to ten of 200 ms are run and the loop ends as soon as the
    // command is no longer the active one.
    for (std::int32_t i = 0; i < 10 && ActiveCommand() == jp::kCommand; ++i) Frame(200);
  }

  // Must be set before BuildWorld(); the world SetUp makes is the full one.
  bool lone_ = false;
  CStrategyJoushuCmdCtrl* panel_ = nullptr;
  CKyoten* castle_ = nullptr;
  CKyoten* fort_ = nullptr;
  CBushou* atCastle_ = nullptr;
  CBushou* atHome_ = nullptr;
  CBushou* commander_ = nullptr;
};

TEST_F(JoushuPanelTest, AnOfficerAtThePickedBaseHeadsTheListAndIsInstalledAsTheExecutorDoes) {
  Open(*panel_);
  ASSERT_FALSE(panel_->IsUnavailable()) << panel_->GetDisabledReason();
  ASSERT_EQ(panel_->GetStep(), jp::kBaseStep);
  EXPECT_EQ(panel_->Candidates(), (std::vector<CKyoten*>{castle_, fort_}))
      << "the lord's own base is not offered";
  Pick(castle_);
  ASSERT_EQ(panel_->GetStep(), jp::kOfficerStep);
  const std::vector<void*> listed = Listed();
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.front(), atCastle_) << "the officer standing at the base comes first";
  ChooseRow(atCastle_);
  Next();
  ASSERT_EQ(panel_->GetStep(), jp::kConfirmStep);
  ASSERT_NE(Sheet(), nullptr);
  ClickBar(*panel_, sw::kExecute);
  Frame(16);
  EXPECT_EQ(castle_->GetJoushu(), atCastle_);
  EXPECT_TRUE(Said(16421)) << "already there: installed without travel";
  CloseCommand();
  // The panel's bytes and log are taken before BuildWorld() replaces the world they describe.
  const std::vector<std::uint8_t> panelWorld = SaveWorld();
  const std::vector<std::string> panelLog = LogTexts();

  BuildWorld();
  JoushuRequest request;
  // castle_ and atCastle_ now point into the rebuilt world, so the request is filled only after
  // BuildWorld().
  request.base = castle_;
  request.officers = {atCastle_};
  IssueJoushuAppointment(request, lordCorps_, true);
  EXPECT_EQ(LogTexts(), panelLog);
  EXPECT_TRUE(SaveWorld() == panelWorld);
}

TEST_F(JoushuPanelTest, ABaseWhoseOnlyCandidateIsItsCastellanCannotBePicked) {
  lone_ = true;
  BuildWorld();
  Open(*panel_);
  ASSERT_FALSE(panel_->IsUnavailable()) << panel_->GetDisabledReason();
  CEntityRef ref;
  ref.SetKyoten(castle_);
  screen_->Tracker().SetHovered(ref);
  panel_->Picker()->Refresh();
  // Officer 11 is the one candidate and already holds the castle, so the picker gives no target;
  // the guide shows the refusal and the click below leaves the step as it was.
  EXPECT_EQ(panel_->Picker()->GetTargetBase(), nullptr);
  EXPECT_EQ(Guide(), Msg(18628));
  panel_->Picker()->Click(0, 0);
  SettlePanel(*panel_);
  EXPECT_EQ(panel_->GetStep(), jp::kBaseStep) << "nothing picked";
}

TEST_F(JoushuPanelTest, ACommanderNobodyCanReplaceIsAskedAboutAndHisCorpsMerges) {
  Open(*panel_);
  Pick(castle_);
  ASSERT_EQ(panel_->GetStep(), jp::kOfficerStep);
  // Officer 13 is the only officer put in corps 31, so taking him away leaves nobody to command
  // it. The question is answered yes here, which sets dissolve and lets the panel go on to the
  // sheet.
  ChooseRow(commander_);
  Next();
  ASSERT_FALSE(ui_->questions.empty());
  EXPECT_EQ(ui_->questions.back(), 18812);
  EXPECT_TRUE(panel_->Request().dissolve);
  ASSERT_EQ(panel_->GetStep(), jp::kConfirmStep);
  ClickBar(*panel_, sw::kExecute);
  Frame(16);
  const std::vector<std::string> log = LogTexts();
  EXPECT_NE(std::find(log.begin(), log.end(), Msg(17385)), log.end()) << "the corps merged";
  EXPECT_EQ(castle_->GetJoushu(), commander_);
}

TEST_F(JoushuPanelTest, TheSheetShowsTheCastellanBesideTheNewOneWithTheArrowOnlyWhenThereIsOne) {
  struct Case {
    bool castellan;
    bool leftShown, rightShown, middleShown;
  };
  // Without a castellan the new officer stands alone in the middle group. With one, the old
  // castellan is on the left, the new one on the right, and the arrow joins them.
  for (const Case c : {Case{false, false, false, true}, Case{true, true, true, false}}) {
    SCOPED_TRACE(c.castellan);
    BuildWorld();
    // The castellan is set before the panel opens, since the sheet compares him with the officer
    // picked afterwards.
    if (c.castellan) castle_->SetJoushu(commander_);
    Open(*panel_);
    Pick(castle_);
    ChooseRow(atCastle_);
    Next();
    CPersonnelSheet* sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    const auto shown = [&](std::size_t group) {
      // A group counts as shown when its name label has a text.
      return std::string(sheet->Label(jp::kNameLabel + group)->GetText()) != "";
    };
    EXPECT_EQ(shown(jp::kLeftGroup), c.leftShown);
    EXPECT_EQ(shown(jp::kRightGroup), c.rightShown);
    EXPECT_EQ(shown(jp::kMiddleGroup), c.middleShown);
    const std::string chosenName = atCastle_->GetNameTwoLines();
    EXPECT_EQ(sheet->Label(jp::kNameLabel + (c.castellan ? jp::kRightGroup : jp::kMiddleGroup))
                  ->GetText(),
              chosenName);
    auto* confirm = dynamic_cast<CJoushuConfirmPage*>(sheet);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->IsArrowShown(), c.castellan);
    // Both passes use the same panel_, so the command is left and closed before the next pass
    // opens it again.
    panel_->OnBack();
    CloseCommand();
  }
}

}  // namespace
