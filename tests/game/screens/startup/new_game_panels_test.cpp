// The new-game set-up panels on the null window driver over a set-up scene of the test's: the
// scenario list (order, rows, scrolling, the preset question, what a click and back report),
// the clan choice on the playable world (the map's and the list's choice, the shuffle notice,
// the editor mode's buttons), the officer selection and the confirmation (its rows, the change
// of lord and what decide and back report).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/resource/text_format.h"
#include "game/resource/text_measure.h"
#include "game/save/game_settings.h"
#include "game/save/system_config.h"
#include "game/screens/startup/bushou_select_dlg.h"
#include "game/screens/startup/config_check_ctrl.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/scenario_select_ctrl.h"
#include "game/screens/startup/startup_scene_link.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/lists/scrollbar.h"
#include "game/ui/map/map_info_display.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/column_desc.h"
#include "game/world/columns/seiryoku_columns.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/start/scenario_list.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/screens/startup/new_game_panels_world.h"
#include "tests/game/screens/startup/startup_test_host.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

namespace win = plat::win;

// Prepares the playable world, the recording scene and a bare root widget before a test, then puts
// back the process-wide state the panels touch. Tests drive a panel through its own methods or
// posted mouse messages and read the outcome from two places: the choice in scene_.setup and the
// step numbers appended to scene_.steps. A close that fades adds its step only once
// FinishTransition has run, while an immediate close adds it within the call. Dialogs opened on
// the way run their own loop, so a hook in host_.onStep must be installed beforehand to answer
// them.
class NewGamePanelsTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    // A skip or fatal failure inside the base SetUp returns only from that function, so without
    // this check the set-up would carry on with a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    // The configuration is one object shared by the whole process, so options set by an earlier
    // test would otherwise decide what the panels show here. TearDown resets it again for the
    // tests that follow.
    CSystemConfig::GetInstance().ResetToDefaults();
    ASSERT_TRUE(PrepareNewGamePanelsWorld(world_, folder_.Path(), scene_));
    root_ = new widget(nullptr, 0, 0, 1280, 720, 1);
    // The widget becomes the root before it is initialized, and MakePanel later hands the same
    // widget to the panels as their parent.
    SetRootWidget(root_);
    root_->Initialize();
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp failed or skipped, so none of these resets uses
    // root_ or a panel. The base class comes last, mirroring SetUp.
    SetScenarioFolder("");
    ResetDaimyouSelectMode();
    SetHoveredClan(nullptr);
    CMapInfoDisplay::Get().Reset();
    CSystemConfig::GetInstance().ResetToDefaults();
    ToolkitFrameTest::TearDown();
  }

  // Args are deduced by value, so a nullptr argument arrives as std::nullptr_t and still converts
  // to the constructor's pointer parameter; a plain 0 would arrive as an int and would not. The
  // panel is initialized but not opened, because some tests look at it before Open.
  template <class Panel, class... Args>
  Panel* MakePanel(Args... args) {
    auto* panel = new Panel(root_, args...);
    panel->Initialize();
    return panel;
  }
  // Clicks the middle of the widget: one at (100, 50) measuring 200 by 32 is hit at (200, 66). The
  // messages are only queued until Pump runs, so hooks for any dialog the click opens must be in
  // place before this call.
  void ClickOn(const widget* w) {
    const CPoint at = w->GetAbsolutePosition();
    const int32_t cx = at.x + w->width / 2;
    const int32_t cy = at.y + w->height / 2;
    // The move goes first so that the pointer is already over the widget when the button goes
    // down.
    PostMouse(win::WM_MOUSEMOVE, cx, cy);
    PostMouse(win::WM_LBUTTONDOWN, cx, cy, win::MK_LBUTTON);
    PostMouse(win::WM_LBUTTONUP, cx, cy);
    Pump();
  }
  // Every message box that opens is answered (no, or its close) at its first step; returns
  // how many opened.
  int32_t AnswerBoxes(int32_t answer = message_result::kNo) {
    // Counting restarts with each installation, so a test can call this again and read boxes_ for
    // the latest action alone. The hook stays active until the test sets host_.onStep to nullptr.
    boxes_ = 0;
    host_.onStep = [this, answer](int32_t) {
      // The cast gives null both when no modal window is open and when the top one is another kind
      // of dialog, so only message boxes are answered and counted.
      if (auto* box = dynamic_cast<message_box*>(GetTopModalWindow())) {
        ++boxes_;
        // The qualified name calls the base class's EndModal directly, without going through an
        // override in the box's class.
        box->modal_window::EndModal(answer);
      }
    };
    return 0;
  }
  std::vector<std::int32_t> ListedNumbers(const CScenarioListCtrl& list) {
    std::vector<std::int32_t> numbers;
    // Only the rows in view are read, and a row without an item is skipped, so the result can be
    // shorter than the number of row widgets.
    for (int32_t i = 0; i < list.GetVisibleRows(); ++i)
      if (const CScenarioHeader* item = list.Row(i)->Item())
        numbers.push_back(item->scenarioNumber);
    return numbers;
  }

  fixtures::TestWorld world_;
  fixtures::CTempFolder folder_;
  startup_test::RecordingSetupScene scene_;
  widget* root_ = nullptr;
  int32_t boxes_ = 0;
};

// ---- the scenario list --------------------------------------------------------------------

TEST_F(NewGamePanelsTest, TheScenarioListShowsItsRowsInListOrderAndARowClickReports24) {
  auto* panel = MakePanel<CScenarioSelectCtrl>(kScenarioListNewGame);
  panel->Open(false);
  CScenarioListCtrl& list = *panel->List();
  // List order is not numeric order. Row indices start at 0, so row 0 is scenario 1, row 1 is
  // scenario 8 and row 2 is scenario 4; the tests below rely on these positions.
  EXPECT_EQ(ListedNumbers(list), (std::vector<std::int32_t>{1, 8, 4, 2, 3, 5, 6}));
  EXPECT_STREQ(list.Row(1)->Button()->GetLabelText(), "1559 APR. Order 8");
  // The first scenario is shown; hovering another shows it.
  EXPECT_EQ(list.Selected(), panel->Scenarios().data());
  EXPECT_STREQ(panel->NameLabel()->GetText(), "Order 1");
  // Setting the selection stands in for the hover: the name label must follow the list's selection
  // without any mouse message.
  list.SetSelected(list.Row(2)->Item());
  EXPECT_STREQ(panel->NameLabel()->GetText(), "Order 4");

  ClickOn(list.Row(2)->Button());
  EXPECT_TRUE(scene_.steps.empty());  // not before the fade
  // The choice is stored at the click, but step 24 is reported only when the fade is finished, so
  // the scene must not treat a changed setup.scenario as a completed step.
  EXPECT_EQ(scene_.setup.scenario, 4);
  panel->FinishTransition();
  EXPECT_EQ(scene_.steps, (std::vector<std::int32_t>{24}));
  ASSERT_NE(panel->GetConfirmedScenarioSlot(), nullptr);
  EXPECT_EQ(panel->GetConfirmedScenarioSlot()->scenarioNumber, 4);
}

// Row 0 asks a question before it is accepted. A no must undo everything the click began, because
// the same row is clicked again below.
TEST_F(NewGamePanelsTest, APresetRowAnsweredNoKeepsThePanelOpen) {
  auto* panel = MakePanel<CScenarioSelectCtrl>(kScenarioListNewGame);
  panel->Open(false);
  AnswerBoxes(message_result::kNo);
  ClickOn(panel->List()->Row(0)->Button());
  host_.onStep = nullptr;
  EXPECT_EQ(boxes_, 1);
  EXPECT_EQ(panel->GetState(), startup_state::kShown);
  // Zero is the set-up's value while no scenario has been chosen.
  EXPECT_EQ(scene_.setup.scenario, 0);
  EXPECT_FALSE(panel->IsConfirmed());
  // The list must take input again after the refusal; if it stayed blocked, the panel would be
  // open but unusable.
  EXPECT_NE(panel->List()->state & widget_state::kInput, 0u);
  // Yes: the preset's close completes at once.
  AnswerBoxes(message_result::kYes);
  ClickOn(panel->List()->Row(0)->Button());
  host_.onStep = nullptr;
  EXPECT_EQ(scene_.setup.scenario, 1);
  EXPECT_EQ(scene_.steps, (std::vector<std::int32_t>{24}));
}

// What back reports depends on whether a scenario was confirmed earlier: 30 without one, 24 with
// one.
TEST_F(NewGamePanelsTest, BackReports30AndBackAfterAChoiceLoadsScenario7) {
  auto* panel = MakePanel<CScenarioSelectCtrl>(kScenarioListNewGame);
  panel->Open(false);
  panel->Cancel();
  panel->FinishTransition();
  EXPECT_EQ(scene_.steps, (std::vector<std::int32_t>{30}));
  EXPECT_EQ(host_.sounds.back(), startup_base::kCloseSound);

  // The scene only ever appends steps, so they are cleared to let the next expectation cover the
  // second half alone.
  scene_.steps.clear();
  panel->Open(false);
  // Row 1 holds scenario 8; calling the method directly confirms it without a mouse click.
  panel->SelectScenario(panel->List()->Row(1), 8);
  panel->FinishTransition();
  panel->Open(false);
  panel->OnBackButton();
  panel->FinishTransition();
  // The first 24 comes from choosing scenario 8, the second from going back. By then
  // setup.scenario has changed from 8 to kBackScenario, and the 30 that back reported before is
  // kept in returnStep instead.
  EXPECT_EQ(scene_.steps, (std::vector<std::int32_t>{24, 24}));
  EXPECT_EQ(scene_.setup.scenario, scenario_select::kBackScenario);
  EXPECT_EQ(scene_.returnStep, 30);
}

TEST_F(NewGamePanelsTest, TheListScrollsByPixelsAndTheDescriptionBreaksItsLines) {
  auto* panel = MakePanel<CScenarioSelectCtrl>(kScenarioListNewGame);
  panel->Open(false);
  CScenarioListCtrl& list = *panel->List();
  // 192 pixels of 32-pixel rows: six fit, two more for the partial rows.
  EXPECT_EQ(list.GetVisibleRows(), 7);
  // The position is taken before scrolling, so the check does not depend on where the layout puts
  // the row.
  const int32_t rowY = list.Row(1)->y;
  list.ScrollBar()->ScrollTo(10);
  // Ten pixels are less than one 32-pixel row, so the first item stays the same and the row
  // widgets themselves move up by ten.
  EXPECT_EQ(list.GetFirstItem(), 0);
  EXPECT_EQ(list.Row(1)->y, rowY - 10);

  // Works on a copy, so the text written below does not alter the header held by the panel.
  CScenarioHeader info = panel->Scenarios().front();
  // The doubled backslash puts two characters, a backslash and an n, into the text; the panel has
  // to turn that pair into a real line break.
  std::strcpy(reinterpret_cast<char*>(info.scenarioBlock), "First line.\\nSecond line.");
  panel->ShowScenarioInfo(&info);
  EXPECT_STREQ(panel->DescriptionLabel()->GetText(), "First line.\nSecond line.");

  // A description wrapped to the label's 400 pixels keeps every line within them as drawn.
  std::strcpy(reinterpret_cast<char*>(info.scenarioBlock),
              "The same land with an empty castle site west of Takane. Found a clan of your own "
              "there, with its castle, its lord, its retainers and its crest.");
  panel->ShowScenarioInfo(&info);
  const framed_text_widget& label = *panel->DescriptionLabel();
  // The size comes from the label's own text flags, so the lines are measured at the size the
  // label uses.
  const std::int32_t size = TextMetricsOf(label.GetTextFlags()).size;
  std::string text = label.GetText();
  EXPECT_NE(text.find('\n'), std::string::npos) << text;
  // Walks the text line by line; min turns a failed find into the end of the text. For "ab\ncd",
  // of size 5, the pieces are 0 to 2 and 3 to 5, then start becomes 6 and the loop stops. The <=
  // lets an empty last line be visited too.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    EXPECT_LE(MeasureTextBlock(line.c_str(), size), scenario_select::kDescriptionWidth) << line;
    start = end + 1;
  }
}

TEST_F(NewGamePanelsTest, TheScenarioShownGivesTheMapItsProvinceCrestsAndAPresetSetsTheThirdFlag) {
  CMapInfoDisplay& display = CMapInfoDisplay::Get();
  // Raised beforehand, so that finding it clear after Open proves the panel cleared it.
  display.SetThirdFlag(true);
  auto* panel = MakePanel<CScenarioSelectCtrl>(kScenarioListNewGame);
  panel->Open(false);
  EXPECT_FALSE(display.GetThirdFlag());
  // Both helpers copy into vectors because the header and the display hold their values in
  // different container types. The second reads the display anew at each call.
  const auto crestsOf = [](const CScenarioHeader& info) {
    return std::vector<std::uint8_t>(std::begin(info.provinceCrests),
                                     std::end(info.provinceCrests));
  };
  const auto shown = [&display] {
    return std::vector<std::uint8_t>(display.GetProvinceValues().begin(),
                                     display.GetProvinceValues().end());
  };
  EXPECT_TRUE(display.AreProvinceValuesSet());
  EXPECT_EQ(shown(), crestsOf(panel->Scenarios().front()));
  // Two values are changed in a copy, so that a display that failed to update would be noticed.
  CScenarioHeader other = panel->Scenarios().front();
  other.provinceCrests[5] = 42;
  other.provinceCrests[75] = 7;
  panel->ShowScenarioInfo(&other);
  EXPECT_EQ(shown(), crestsOf(other));

  // The preset row, answered yes, closes at once and sets the third flag.
  AnswerBoxes(message_result::kYes);
  ClickOn(panel->List()->Row(0)->Button());
  host_.onStep = nullptr;
  EXPECT_EQ(scene_.steps, (std::vector<std::int32_t>{24}));
  EXPECT_TRUE(display.GetThirdFlag());
  // Once the choice closes the panel, a scenario shown leaves the map's values as they are.
  const std::vector<std::uint8_t> atClose = shown();
  panel->ShowScenarioInfo(&other);
  EXPECT_EQ(shown(), atClose);
  // Keeps the check above meaningful: if the values already matched the other scenario's, an
  // unwanted update would go unnoticed.
  EXPECT_NE(atClose, crestsOf(other));
}

// ---- the clan choice -----------------------------------------------------------------------

TEST_F(NewGamePanelsTest, AClanChosenOnTheMapClosesWithTheFadeAndInTheListAtOnce) {
  auto* panel = MakePanel<CDaimyouSelectCtrl>(0, nullptr);
  panel->Open(false);
  // The first show offers every clan.
  EXPECT_EQ(scene_.setup.clanFlags.size(), fixtures::kPlayableClans.size());
  CSeiryoku* clan = world_.World().GetSeiryoku(fixtures::kPlayableClans[1]);
  // The second argument says whether the choice came from the list. With false the clan and lord
  // are stored at once but step 29 waits for the fade; with true, further down, the step is there
  // without FinishTransition.
  panel->ChooseClan(clan, false);
  EXPECT_EQ(scene_.setup.clan, clan);
  EXPECT_EQ(scene_.setup.lord, clan->GetDaimyou());
  EXPECT_TRUE(scene_.steps.empty());
  panel->FinishTransition();
  EXPECT_EQ(scene_.steps, (std::vector<std::int32_t>{29}));
  // The pending step is the panel's own number and differs from the 29 the scene receives.
  EXPECT_EQ(panel->GetPendingStep(), 1);

  scene_.steps.clear();
  panel->Open(false);
  panel->SetViewMode(daimyou_select::kListView);
  EXPECT_TRUE(panel->MapPanel()->HasState(widget_state::kHidden));
  EXPECT_FALSE(panel->ListPanel()->HasState(widget_state::kHidden));
  panel->ChooseClan(world_.World().GetSeiryoku(fixtures::kPlayableClans[2]), true);
  EXPECT_EQ(scene_.steps, (std::vector<std::int32_t>{29}));
}

TEST_F(NewGamePanelsTest, TheListViewTurnsTheMapsHoverInformationOffUntilTheMapViewOrTheClose) {
  CMapInfoDisplay& display = CMapInfoDisplay::Get();
  auto* panel = MakePanel<CDaimyouSelectCtrl>(0, nullptr);
  panel->Open(false);
  EXPECT_TRUE(display.GetSecondFlag());
  EXPECT_TRUE(display.IsHoverInfoOn());
  panel->SetViewMode(daimyou_select::kListView);
  EXPECT_FALSE(display.IsHoverInfoOn());
  panel->SetViewMode(daimyou_select::kMapView);
  EXPECT_TRUE(display.IsHoverInfoOn());
  // A view mode of neither kind is only stored.
  panel->SetViewMode(daimyou_select::kListView);
  // Starts from the list view, where hover information is off. If mode 2 were handled like the map
  // view, the information would come back on.
  panel->SetViewMode(2);
  EXPECT_FALSE(display.IsHoverInfoOn());

  // Chosen from the list the panel closes at once: hover information on, both flags clear.
  panel->SetViewMode(daimyou_select::kListView);
  // Raised by hand so that its clearing by the close can be seen; it is raised once more below to
  // show that Finalize clears it too.
  display.SetThirdFlag(true);
  panel->ChooseClan(world_.World().GetSeiryoku(fixtures::kPlayableClans[1]), true);
  EXPECT_TRUE(display.IsHoverInfoOn());
  EXPECT_FALSE(display.GetSecondFlag());
  EXPECT_FALSE(display.GetThirdFlag());
  display.SetThirdFlag(true);
  panel->Finalize();
  EXPECT_FALSE(display.GetThirdFlag());
}

TEST_F(NewGamePanelsTest, TheClanListLeavesOutTheClansTheSetUpFlags) {
  auto* panel = MakePanel<CDaimyouSelectCtrl>(0, nullptr);
  panel->Open(false);
  ASSERT_EQ(panel->ClanList()->GetCurrentList()->GetRowCount(),
            int32_t(fixtures::kPlayableClans.size()));
  CSeiryoku* locked = world_.World().GetSeiryoku(fixtures::kPlayableClans[2]);
  // A non-zero flag takes the clan out of the offer. The second Open must keep this entry, so the
  // flags cannot be filled afresh each time the panel is shown.
  scene_.setup.clanFlags[locked] = 1;
  // The function is static and receives no panel, so its answer comes from the current set-up
  // rather than from the list as last built; the list changes only with the next Open.
  EXPECT_FALSE(CDaimyouSelectCtrl::IsClanOffered(locked));
  panel->Open(false);
  EXPECT_EQ(panel->ClanList()->GetCurrentList()->GetRowCount(),
            int32_t(fixtures::kPlayableClans.size()) - 1);
  // Without a setup screen there is no castle under the pointer to choose.
  EXPECT_FALSE(panel->ChooseHoveredClan());
}

TEST_F(NewGamePanelsTest, TheClanSummaryShowsTheClansRows) {
  auto* panel = MakePanel<CDaimyouSelectCtrl>(0, nullptr);
  panel->Open(false);
  CSeiryoku* clan = world_.World().GetSeiryoku(fixtures::kPlayableClanPlayer);
  panel->ShowClanInfo(clan);
  // Expected texts come from the clan columns themselves, so this checks which column feeds which
  // label, not how a column formats its value.
  EXPECT_STREQ(panel->ClanNameLabel()->GetText(), GetColumnCellText(*GetClanColumn(0), clan));
  EXPECT_STREQ(panel->LordNameLabel()->GetText(), clan->GetDaimyouNameText());
  EXPECT_STREQ(panel->InfoRow(1)->GetValueLabel()->GetText(),
               GetColumnCellText(*GetClanColumn(60), clan));
  EXPECT_STREQ(panel->ScenarioLine()->GetText(), "1560 APR. Order 1");
  // A record that holds no clan shows nothing.
  panel->ShowClanInfo(world_.World().GetSeiryoku(100));
  // The earlier clan stays shown, so a record without a clan does not blank the summary.
  EXPECT_EQ(panel->GetShownClan(), clan);
}

// The demo's player clan holds Takane (3,200 soldiers) and Nagase (900), each with a newly
// built castle's crops: the summary's Crops and Soldiers rows show what its bases hold.
TEST_F(NewGamePanelsTest, TheClanSummaryShowsTheCropsAndSoldiersOfTheClansBases) {
  auto* panel = MakePanel<CDaimyouSelectCtrl>(0, nullptr);
  panel->Open(false);
  CSeiryoku* clan = world_.World().GetSeiryoku(fixtures::kPlayableClanPlayer);
  panel->ShowClanInfo(clan);
  const std::int32_t crops = GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_SYOKIKOKUDAKA);
  // With a parameter of zero the crops row would match even if no base were added up.
  ASSERT_GT(crops, 0);
  // The parameter counts twice, once for each of the clan's two bases.
  EXPECT_STREQ(panel->InfoRow(6)->GetValueLabel()->GetText(), NumToText(2 * crops));
  EXPECT_STREQ(panel->InfoRow(7)->GetValueLabel()->GetText(), NumToText(4100));
}

TEST_F(NewGamePanelsTest, TheShuffleNoticeShowsOnceAndBackClearsTheChoice) {
  auto* panel = MakePanel<CDaimyouSelectCtrl>(0, nullptr);
  // The same panel is used for both presses. The box is answered no and the step is still
  // reported, so it is a notice and not a question that can stop the shuffle.
  for (int32_t press = 0; press < 2; ++press) {
    panel->Open(false);
    AnswerBoxes();
    panel->OnButton(daimyou_select::kShuffleButton);
    host_.onStep = nullptr;
    EXPECT_EQ(boxes_, press == 0 ? 1 : 0) << press;
    panel->FinishTransition();
  }
  EXPECT_TRUE(scene_.shuffle);
  EXPECT_EQ(scene_.steps, (std::vector<std::int32_t>{29, 29}));

  scene_.steps.clear();
  // Set by hand as if a clan had been chosen, so that the cancel has something to clear.
  scene_.setup.clanChosen = true;
  panel->Open(false);
  panel->Cancel();
  panel->FinishTransition();
  EXPECT_EQ(scene_.steps, (std::vector<std::int32_t>{30}));
  EXPECT_FALSE(scene_.setup.clanChosen);
}

TEST_F(NewGamePanelsTest, TheEditorModeDisablesTheTwoPaths) {
  // The first argument, 1, selects the editor mode. The panel is never opened here, so the button
  // states must already be right after Initialize.
  auto* panel = MakePanel<CDaimyouSelectCtrl>(1, nullptr);
  EXPECT_TRUE(panel->PanelButton(daimyou_select::kListViewButton)->IsEnabled());
  EXPECT_FALSE(panel->PanelButton(daimyou_select::kShuffleButton)->IsEnabled());
  EXPECT_FALSE(panel->PanelButton(daimyou_select::kNewDaimyouButton)->IsEnabled());
}

// ---- the officer selection and the confirmation -----------------------------------------

class StartupOfficerChoiceTest : public NewGamePanelsTest {
 protected:
  // The officers of the player's clan, its lord first.
  std::vector<CBushou*> ClanOfficers() {
    const CSeiryoku* clan = world_.World().GetSeiryoku(fixtures::kPlayableClanPlayer);
    std::vector<CBushou*> officers;
    for (auto it = clan->BushouBegin(0), end = clan->BushouEnd(0); it != end; ++it)
      officers.push_back(*it);
    // Moves the lord to index 0 and keeps the others in their order, so tests can use officers[0]
    // as the lord and later indices as other officers.
    std::stable_partition(officers.begin(), officers.end(),
                          [clan](const CBushou* b) { return b == clan->GetDaimyou(); });
    return officers;
  }
  // Runs the top dialog: at its first step the officer is chosen (null: nothing), and it
  // ends by itself or after a few steps.
  void ChooseInDialog(CBushou* officer) {
    // The hook acts on exact step numbers, so the count has to restart for each dialog; otherwise
    // step 1 would never come and no officer would be picked.
    host_.steps = 0;
    host_.onStep = [this, officer](int32_t step) {
      // Time moves 50 ms with each step, so that fades measured on the test clock can progress
      // inside the dialog's loop.
      plat::os::AdvanceTestClockMs(50);
      auto* dialog = dynamic_cast<CBushouSelectDlg*>(GetTopModalWindow());
      if (dialog == nullptr) return;
      // Noted at every step the dialog is on top, so the test can read the row count after the
      // dialog has gone.
      seenCandidates_ = dialog->List()->GetCurrentList()->GetRowCount();
      if (step == 1 && officer != nullptr) {
        const std::vector<CBushou*> one = {officer};
        dialog->List()->FocusRecords(one.begin(), one.end(), true);
      } else if (step > 5) {
        dialog->modal_window::EndModal(0);
      }
    };
  }
  // Starts at -1 so that a dialog that never opened differs from one that opened with an empty
  // list, which gives 0.
  int32_t seenCandidates_ = -1;
};

TEST_F(StartupOfficerChoiceTest, ASingleChoiceEndsWithTheOfficerAndRightClickNeedsOption43) {
  const std::vector<CBushou*> officers = ClanOfficers();
  ASSERT_GE(officers.size(), 2u);
  {
    CBushouSelectDlg dialog(config_check::kLordSelectMode, config_check::kLordSelectTitle, 0);
    dialog.SetCandidates(officers, 1, true, "");
    ChooseInDialog(officers[1]);
    EXPECT_EQ(dialog.DoModal(), 1);
    host_.onStep = nullptr;
    EXPECT_EQ(dialog.GetChosen(), std::set<CBushou*>{officers[1]});
  }
  // The same right click is tried with the option off and on. Off, the dialog must survive until
  // step 40 ends it with 7; on, it must end earlier with 0.
  for (const int32_t option : {0, 1}) {
    CSystemConfig::GetInstance().GetOptions().Set(bushou_select::kRightClickCancelOption, option);
    CBushouSelectDlg dialog(config_check::kLordSelectMode, config_check::kLordSelectTitle, 0);
    dialog.SetCandidates(officers, 1, true, "");
    bool endedByRightClick = false;
    host_.steps = 0;
    host_.onStep = [&](int32_t step) {
      plat::os::AdvanceTestClockMs(50);
      // After the fade in, which holds the input.
      if (step == 6) {
        PostMouse(win::WM_RBUTTONDOWN, 5, 5, win::MK_RBUTTON);
        PostMouse(win::WM_RBUTTONUP, 5, 5);
      } else if (step == 40) {
        // Seven differs from the 0 of a cancel, so the result alone tells which way the dialog
        // ended. This also keeps the loop from running forever when the click is ignored.
        dialog.modal_window::EndModal(7);
      }
      // Overwritten at each step, so it ends up describing the last step: true only if the dialog
      // was gone before step 40.
      endedByRightClick = step < 40;
    };
    const int32_t result = dialog.DoModal();
    host_.onStep = nullptr;
    EXPECT_EQ(result, option != 0 ? 0 : 7) << option;
    EXPECT_EQ(endedByRightClick, option != 0) << option;
  }
}

TEST_F(StartupOfficerChoiceTest, TheConfirmationShowsTheScenarioAndTheTenSettings) {
  scene_.setup.scenario = 4;
  auto* panel = MakePanel<CConfigCheckCtrl>();
  panel->Open(false);
  EXPECT_STREQ(panel->YearText()->GetText(), "1560");
  EXPECT_STREQ(panel->MonthText()->GetText(), "APR.");
  EXPECT_STREQ(panel->ScenarioNameText()->GetText(), "Order 4");
  const char* const labels[] = {
      "Difficulty",   "Lifespan",     "Fictional Maiden", "Created Officers", "Officer Name",
      "In-Game Edit", "Battle Death", "Quests",           "Events",           "Maiden Officers"};
  // Maps each row to the setting whose text it shows, since the rows do not follow the settings'
  // numbering: row 1, Lifespan, shows setting 3. The -1 marks the difficulty row, which is checked
  // separately below.
  const int32_t settings[] = {-1, 3, 5, 0, 6, 8, 4, 1, 2, 7};
  for (int32_t i = 0; i < config_check::kSettingRowCount; ++i) {
    EXPECT_STREQ(panel->SettingRow(i)->Label()->GetText(), labels[i]) << i;
    if (settings[i] >= 0)
      EXPECT_STREQ(panel->SettingRow(i)->Value()->GetText(),
                   GetGameSettingText(CSystemConfig::GetInstance().GetOptions(), settings[i]))
          << i;
  }
  EXPECT_STREQ(panel->SettingRow(0)->Value()->GetText(), "Easy");
  // Without a chosen lord neither the card nor the change button shows.
  EXPECT_TRUE(panel->ChangeButton()->HasState(widget_state::kHidden));
  EXPECT_TRUE(panel->LordCard()->HasState(widget_state::kHidden));
}

TEST_F(StartupOfficerChoiceTest, TheChangeOfLordIsRefusedWhileEventsAreOnAndBackRestoresIt) {
  const std::vector<CBushou*> officers = ClanOfficers();
  ASSERT_GE(officers.size(), 3u);
  CSeiryoku* clan = world_.World().GetSeiryoku(fixtures::kPlayableClanPlayer);
  scene_.setup.scenario = 1;
  scene_.setup.clan = clan;
  scene_.setup.lord = clan->GetDaimyou();
  // The set-up keeps two lords: lord is the clan's own, startLord the one to begin with. Only
  // startLord changes below, which is what lets back restore it.
  scene_.setup.startLord = scene_.setup.lord;
  auto* panel = MakePanel<CConfigCheckCtrl>();

  CSystemConfig::GetInstance().GetOptions().Set(config_check::kEventsOption, 1);
  panel->Open(false);
  EXPECT_FALSE(panel->ChangeButton()->IsEnabled());
  AnswerBoxes();
  // Called directly although the button is disabled, to show that the method checks the events
  // option itself: it opens one box and leaves the starting lord alone.
  panel->ChangeLord();
  host_.onStep = nullptr;
  EXPECT_EQ(boxes_, 1);
  EXPECT_EQ(scene_.setup.startLord, officers[0]);
  EXPECT_STREQ(panel->ChangeButton()->GetLabelText(), "Change Daimy\xAA");

  CSystemConfig::GetInstance().GetOptions().Set(config_check::kEventsOption, 0);
  // The panel is opened again after the option changes, and the button's state is read only after
  // that.
  panel->Open(false);
  ASSERT_TRUE(panel->ChangeButton()->IsEnabled());
  ChooseInDialog(officers[1]);
  panel->ChangeLord();
  EXPECT_EQ(scene_.setup.startLord, officers[1]);
  // The list leaves out the lord to start with.
  EXPECT_EQ(seenCandidates_, int32_t(officers.size()) - 1);
  ChooseInDialog(officers[2]);
  panel->ChangeLord();
  host_.onStep = nullptr;
  EXPECT_EQ(scene_.setup.startLord, officers[2]);
  EXPECT_STREQ(panel->CardName()->GetText(), officers[2]->GetName());
  // A cancelled selection keeps him.
  ChooseInDialog(nullptr);
  panel->ChangeLord();
  host_.onStep = nullptr;
  EXPECT_EQ(scene_.setup.startLord, officers[2]);

  panel->Back(false);
  panel->FinishTransition();
  EXPECT_EQ(scene_.setup.startLord, officers[0]);
  EXPECT_EQ(scene_.steps, (std::vector<std::int32_t>{30}));
  panel->Open(false);
  panel->Decide();
  panel->FinishTransition();
  // The steps were not cleared, so the 30 from back comes before the 29 from decide.
  EXPECT_EQ(scene_.steps, (std::vector<std::int32_t>{30, 29}));
}

TEST_F(StartupOfficerChoiceTest, AClanOfOneOfficerOpensAnEmptySelection) {
  // ClanOfficers returns its own vector, so taking officers out of the bases below does not
  // disturb the loop that walks them.
  CSeiryoku* clan = world_.World().GetSeiryoku(fixtures::kPlayableClanPlayer);
  // The others leave the clan's bases' lists.
  for (CBushou* officer : ClanOfficers())
    if (officer != clan->GetDaimyou()) officer->GetLocationKyoten()->RemoveResident(0, officer);
  scene_.setup.scenario = 1;
  scene_.setup.clan = clan;
  scene_.setup.lord = clan->GetDaimyou();
  scene_.setup.startLord = scene_.setup.lord;
  CSystemConfig::GetInstance().GetOptions().Set(config_check::kEventsOption, 0);
  auto* panel = MakePanel<CConfigCheckCtrl>();
  panel->Open(false);
  ChooseInDialog(nullptr);
  panel->ChangeLord();
  host_.onStep = nullptr;
  // Zero rather than -1 proves that the selection did open and simply had nobody to offer.
  EXPECT_EQ(seenCandidates_, 0);
  EXPECT_EQ(scene_.setup.startLord, clan->GetDaimyou());
}

}  // namespace
