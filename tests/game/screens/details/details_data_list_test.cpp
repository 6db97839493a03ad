// The program's answers to the data list's details and log requests: a record chosen in the
// list shows its kind's panel in the details content, the link buttons reach the panel (also
// the corps panel's two), and the log mode builds its page and list once, filled from the
// world's action log.
#include "game/screens/details/details_data_list_seams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/details_records_world.h"
#include "game/screens/data_list_dlg.h"
#include "game/screens/data_log_page.h"
#include "game/screens/details/details_info_bushou.h"
#include "game/screens/details/details_info_castle.h"
#include "game/screens/details/details_info_daimyou.h"
#include "game/screens/details/details_info_gundan.h"
#include "game/screens/details/details_info_host.h"
#include "game/screens/hud/log/log_list.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/game_date.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

// The tests install CDetailsDataListSeams as the data list's outside calls and run a real
// CDataListDlg in its modal loop, one script step a frame. A step chooses a mode and record or
// clicks a button; a later step looks at the panel that CDetailsInfoHost then holds, or the same
// step reads the dialog's new mode. The installed seams and the officer panel's remembered page
// are shared state, so both are put back after each test.
class DetailsDataListTest : public dialog_test::DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // SetDataListSeams returns the seams that were installed before; TearDown needs them to undo
    // this.
    previous_ = SetDataListSeams(&seams_);
    saved_page_ = CDetailsInfoBushou::GetRememberedPage();
    CDetailsInfoBushou::SetRememberedPage(CDetailsInfoBushou::kBasic);
  }
  void TearDown() override {
    CDetailsInfoBushou::SetRememberedPage(saved_page_);
    SetDataListSeams(previous_);
    DialogFrameTest::TearDown();
  }
  // Runs the steps in the data list's modal loop, one a frame, then closes it.
  void RunInDataList(CDataListDlg& dlg, const std::vector<std::function<void()>>& script) {
    // The count starts again at 0 for each run, and the first step arrives as 1, which is why the
    // script is indexed with step - 1.
    host_.steps = 0;
    // The lambda holds references to the script and the dialog. That works because DoModal returns
    // only after the loop has ended, so both outlive the calls.
    host_.onStep = [&](int32_t step) {
      // With three entries, steps 1 to 3 run them and step 4 ends the loop. Without that last
      // branch DoModal would not return.
      if (step <= int32_t(script.size()))
        script[size_t(step - 1)]();
      else
        dlg.modal_window::EndModal();
    };
    dlg.DoModal();
    // Cleared because the lambda refers to this call's arguments, which are gone once the function
    // returns.
    host_.onStep = nullptr;
  }

  // Declared before seams_, which is built from a reference to it: members are constructed in this
  // order and destroyed in the reverse one.
  CDataListSeamRecorder recorder_;
  CDetailsDataListSeams seams_{recorder_};

 private:
  IDataListSeams* previous_ = nullptr;
  std::int32_t saved_page_ = 0;
};

TEST_F(DetailsDataListTest, AChosenRecordShowsItsPanelInTheDetailsContent) {
  fixtures::TestWorld world;
  data_list_test::BuildDataListWorld(world);
  CBushou* officer = &world.Bushou(1);
  CKyoten* base = officer->GetLocationKyoten();
  ASSERT_NE(base, nullptr);
  // Held on the heap so that the test can destroy the dialog before its end and check what becomes
  // of the host.
  auto list = std::make_unique<CDataListDlg>();
  CDataListDlg& dlg = *list;
  CDetailsInfoHost* host = nullptr;
  RunInDataList(dlg, {
                         [&] {
                           // The host is asked for inside the loop because it belongs to the
                           // dialog's details content and goes away with it.
                           host = seams_.GetHost();
                           ASSERT_NE(host, nullptr);
                           // Mode 4 lists officers. The mode is set first and the record chosen in
                           // it; the panel is looked at in the next step, one frame later.
                           dlg.ShowList(4);
                           dlg.ShowRecord(officer);
                         },
                         [&] {
                           auto* panel = dynamic_cast<CDetailsInfoBushou*>(host->GetPanel());
                           ASSERT_NE(panel, nullptr);
                           EXPECT_EQ(panel->GetParent(), dlg.GetDetails());
                           EXPECT_EQ(panel->GetOfficer(), officer);
                           EXPECT_FALSE(dlg.GetDetails()->HasState(widget_state::kHidden));
                           // Link 3 (treasures) lights the panel's data-list button.
                           seams_.EnableDetailsLink(3, true);
                           EXPECT_TRUE(panel->GetBasic().dataListButton->HasState(0x20000));
                           // This goes straight to the seams, not through the dialog's list: the
                           // host must change from the officer panel to the base panel by the kind
                           // alone.
                           seams_.ShowDetails(details_kind::kBase, base);
                         },
                         [&] {
                           auto* panel = dynamic_cast<CDetailsInfoCastle*>(host->GetPanel());
                           ASSERT_NE(panel, nullptr);
                           EXPECT_EQ(panel->GetBase(), base);
                           seams_.RefreshDetails(nullptr);
                           EXPECT_EQ(panel->GetBase(), base) << "a null record changes nothing";
                           // The base is now chosen through the dialog too. The button in the next
                           // step follows a link of the dialog's record, so the dialog itself has
                           // to be in mode 0 about this base.
                           dlg.ShowList(0);
                           dlg.ShowRecord(base);
                         },
                         [&] {
                           auto* panel = dynamic_cast<CDetailsInfoCastle*>(host->GetPanel());
                           ASSERT_NE(panel, nullptr);
                           // The Facility page's button does nothing; the Basic page's follows
                           // the base's link to its officers.
                           image_button* facility = panel->GetFacility().header.dataListButton;
                           ASSERT_NE(facility, nullptr);
                           // The button that does nothing is clicked first, while the mode is
                           // still 0. After the Basic page's button the mode is 4, and an
                           // unchanged mode would prove nothing.
                           facility->sig_click(facility);
                           EXPECT_EQ(dlg.GetMode(), 0);
                           image_button* basic = panel->GetBasic().header.dataListButton;
                           basic->sig_click(basic);
                           EXPECT_EQ(dlg.GetMode(), 4);
                         },
                     });
  EXPECT_EQ(recorder_.details_kind, -1) << "the details calls stop at the program's answers";
  // Destroys the dialog while the seams stay installed; GetHost must then give null and not a
  // pointer to the destroyed host.
  list.reset();
  EXPECT_EQ(seams_.GetHost(), nullptr) << "the content went with the data list";
  seams_.ShowDetails(details_kind::kOfficer, officer);  // no content: nothing to reach
}

// The clan mode (12) shows the clan panel; the list's links light its four buttons, and a
// button follows its link from the clan: officers (mode 4), treasures (mode 8).
TEST_F(DetailsDataListTest, TheClanModeShowsTheClanPanelWhoseButtonsFollowTheirLinks) {
  // The clan panel remembers its page apart from the officer panel's, which is the only one the
  // fixture saves, so this test saves and restores it itself.
  const std::int32_t savedPage = CDetailsInfoDaimyou::GetRememberedPage();
  CDetailsInfoDaimyou::SetRememberedPage(CDetailsInfoDaimyou::kBasic);
  fixtures::TestWorld world;
  data_list_test::BuildDataListWorld(world);
  CSeiryoku* clan = &world.Seiryoku(fixtures::kPlayableClanHostile);
  auto list = std::make_unique<CDataListDlg>();
  CDataListDlg& dlg = *list;
  CDetailsInfoDaimyou* panel = nullptr;
  RunInDataList(dlg, {
                         [&] {
                           dlg.ShowList(12);
                           dlg.ShowRecord(clan);
                         },
                         [&] {
                           CDetailsInfoHost* host = seams_.GetHost();
                           ASSERT_NE(host, nullptr);
                           panel = dynamic_cast<CDetailsInfoDaimyou*>(host->GetPanel());
                           ASSERT_NE(panel, nullptr);
                           EXPECT_EQ(panel->GetClan(), clan);
                           // A link the list turns off clears its button's enabled bit.
                           seams_.EnableDetailsLink(2, false);
                           EXPECT_FALSE(panel->GetBasic().listButtons[2]->HasState(0x20000));
                           seams_.EnableDetailsLink(2, true);
                           EXPECT_TRUE(panel->GetBasic().listButtons[2]->HasState(0x20000));
                           // Button 1 belongs to the officers' link. The mode changes within the
                           // click, so it can be checked in the same step.
                           image_button* officers = panel->GetBasic().listButtons[1];
                           officers->sig_click(officers);
                           EXPECT_EQ(dlg.GetMode(), 4);
                         },
                         [&] {
                           // The click left the dialog in mode 4, so the clan has to be chosen
                           // again before another of its buttons can be tried.
                           dlg.ShowList(12);
                           dlg.ShowRecord(clan);
                         },
                         [&] {
                           // Fetched again, as the earlier pointer may name a panel that went when
                           // the mode changed.
                           panel = dynamic_cast<CDetailsInfoDaimyou*>(seams_.GetHost()->GetPanel());
                           ASSERT_NE(panel, nullptr);
                           image_button* treasures = panel->GetBasic().listButtons[3];
                           treasures->sig_click(treasures);
                           EXPECT_EQ(dlg.GetMode(), 8);
                         },
                     });
  // Reached even when an ASSERT in a step fails, since that returns only from the step's lambda.
  CDetailsInfoDaimyou::SetRememberedPage(savedPage);
}

TEST_F(DetailsDataListTest, TheLogModeBuildsItsPageAndListOnceFromTheActionLog) {
  fixtures::TestWorld world;
  data_list_test::BuildDataListWorld(world);
  CKoudouLog* log = GetKoudouLog();
  ASSERT_NE(log, nullptr);
  KoudouLogPost post;
  post.clan = &world.Seiryoku(fixtures::kPlayableClanPlayer);
  // Both entries are in the log before the dialog opens, because the page's list is filled from
  // the log when it is built.
  ASSERT_TRUE(log->AddDated(CGameDate{}.Set(1560, 3, 1, 0), "First", post));
  ASSERT_TRUE(log->AddDated(CGameDate{}.Set(1560, 4, 1, 0), "Second", post));
  CDataListDlg dlg;
  CDataLogPage* page = nullptr;
  RunInDataList(dlg, {
                         [&] { dlg.ShowLog(); },
                         [&] {
                           ASSERT_EQ(dlg.GetState(), data_list_state::kLog);
                           page = nullptr;
                           // The dialog gives no direct access to the page here, so it is looked
                           // for among the content's children by type id; the static cast relies
                           // on that test.
                           for (widget* w = dlg.GetContent()->FirstChild(); w != nullptr;
                                w = w->NextSibling())
                             if (w->IsKindOf(CDataLogPage::kTypeId))
                               page = static_cast<CDataLogPage*>(w);
                           ASSERT_NE(page, nullptr);
                           ASSERT_NE(page->GetLogList(), nullptr);
                           EXPECT_EQ(page->GetLogList()->Layout().style, log_list::kStyleDated);
                           EXPECT_FALSE(page->GetLogList()->HasState(widget_state::kPassToParent));
                           std::int32_t entries = 0;
                           // The entry array may hold null pointers, so only the others are
                           // counted: the two posts give 2 however long the array is.
                           for (KoudouLogEntry* e : page->GetLogList()->Entries())
                             entries += e != nullptr ? 1 : 0;
                           EXPECT_EQ(entries, 2);
                           // Entering again keeps the page and its list.
                           CLogListWidget* list = page->GetLogList();
                           // Asks for the log while it is already shown. The same list pointer and
                           // a single child show that nothing was built a second time.
                           dlg.ShowLog();
                           EXPECT_EQ(page->GetLogList(), list);
                           EXPECT_EQ(page->ChildCount(), 1);
                         },
                     });
  // With the world destroyed there is no action log, which the next check confirms. The page made
  // below must still build a list, only with no entries.
  world.DestroyWorldNow();
  ASSERT_EQ(GetKoudouLog(), nullptr);
  // A page without a parent on the stack: it belongs to this test, and EnsureList is called by
  // hand because no dialog does it.
  CDataLogPage empty(nullptr, 0, 0, 640, 500);
  empty.EnsureList();
  ASSERT_NE(empty.GetLogList(), nullptr);
  EXPECT_TRUE(empty.GetLogList()->Entries().empty()) << "no game loaded: an empty list";
  // The flag can be withdrawn: false clears the state that true has set.
  empty.SetDeletePending(true);
  EXPECT_TRUE(empty.HasState(widget_state::kClosePending));
  empty.SetDeletePending(false);
  EXPECT_FALSE(empty.HasState(widget_state::kClosePending));
}

// The player's corps in the data list's corps mode: its record shows the corps panel, whose
// two buttons follow the corps' links to its bases and its officers.
TEST_F(DetailsDataListTest, TheCorpsPanelsButtonsFollowItsLinksToBasesAndOfficers) {
  fixtures::TestWorld world;
  const fixtures::DetailsCorps corps = fixtures::BuildDetailsCorpsWorld(world);
  // As with the clan panel, this page is not saved by the fixture, so the test does it.
  const std::int32_t savedPage = CDetailsInfoGundan::GetRememberedPage();
  CDetailsInfoGundan::SetRememberedPage(CDetailsInfoGundan::kBasic);
  CDataListDlg dlg;
  CDetailsInfoGundan* panel = nullptr;
  // Used as two steps of the script, because each button click takes the dialog out of the corps
  // mode, 13.
  const auto showCorps = [&] {
    dlg.ShowList(13);
    dlg.ShowRecord(corps.second);
  };
  // Run at the start of each checking step, so that the pointer names the panel the host holds now
  // and not one from before a mode change.
  const auto findPanel = [&] {
    panel = dynamic_cast<CDetailsInfoGundan*>(seams_.GetHost()->GetPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetCorps(), corps.second);
  };
  RunInDataList(dlg, {
                         showCorps,
                         [&] {
                           findPanel();
                           ASSERT_NE(panel->GetFocusButton(0), nullptr);
                           ASSERT_NE(panel->GetFocusButton(1), nullptr);
                           EXPECT_EQ(panel->GetFocusButton(2), nullptr);
                           EXPECT_NE(panel->GetBasic().mainRow, nullptr);
                           panel->SetButtonFocus(1, true);
                           EXPECT_TRUE(panel->GetFocusButton(1)->HasState(0x20280));
                           // The state checked above includes the 0x20000 bit; taking the focus
                           // away must clear that bit again.
                           panel->SetButtonFocus(1, false);
                           EXPECT_FALSE(panel->GetFocusButton(1)->HasState(0x20000));
                           // On the Plan page the buttons hide.
                           panel->GetTabs()->SelectTab(CDetailsInfoGundan::kPlan);
                           // Giving focus to a button on the Plan page must not bring it back into
                           // view.
                           panel->SetButtonFocus(0, true);
                           EXPECT_TRUE(panel->GetFocusButton(0)->HasState(widget_state::kHidden));
                           panel->GetTabs()->SelectTab(CDetailsInfoGundan::kBasic);
                           // Visibility follows the page and not the focus: on Basic the button
                           // shows although its focus has just been taken away.
                           panel->SetButtonFocus(0, false);
                           EXPECT_FALSE(panel->GetFocusButton(0)->HasState(widget_state::kHidden));
                           // Button 0 follows the link to the bases, mode 0, and button 1, clicked
                           // in the last step, the one to the officers, mode 4. As the dialog
                           // starts from mode 13 both times, either result is a real change.
                           image_button* bases = panel->GetBasic().dataListButtons[0];
                           bases->sig_click(bases);
                           EXPECT_EQ(dlg.GetMode(), 0) << "the corps' bases";
                         },
                         showCorps,
                         [&] {
                           findPanel();
                           image_button* officers = panel->GetBasic().dataListButtons[1];
                           officers->sig_click(officers);
                           EXPECT_EQ(dlg.GetMode(), 4) << "the corps' officers";
                         },
                     });
  CDetailsInfoGundan::SetRememberedPage(savedPage);
}

}  // namespace
