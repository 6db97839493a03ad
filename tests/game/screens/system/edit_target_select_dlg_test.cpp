// The edit target selection run modally on the null window driver, its map reached through
// the data list's map recorder: the modes and buttons each kind opens with, the officers it
// lists, the base it returns in pick mode from the list and from the map, a map click on
// nothing, the list kept across a visit to the map, the camera pushed and popped once per
// opening, and the clan and base edit dialogs its default editors open.
#include "game/screens/system/edit_target_select_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/world/doubles/view_doubles.h"
#include "game/screens/data_list_seams.h"
#include "game/screens/editor/edit_kyoten_dlg.h"
#include "game/screens/editor/edit_seiryoku_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/data_list_query.h"
#include "game/world/decisions/edit_targets.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/world_accessors.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

namespace et = edit_target;

// The editors a target opens: what each was asked, answering `edited`.
class EditTargetEditorsRecorder final : public IEditTargetEditors {
 public:
  // Writes the kind and the index, so a clan with index 3 gives "clan 3". Tests compare whole
  // strings, which checks both which editor ran and on which record.
  std::int32_t EditClan(CSeiryoku& clan) override {
    journal.push_back("clan " + std::to_string(clan.GetIndex()));
    return edited;
  }
  std::int32_t EditBase(CKyoten& base) override {
    journal.push_back("base " + std::to_string(base.GetIndex()));
    return edited;
  }
  std::int32_t EditOfficer(CBushou& officer) override {
    journal.push_back("officer " + std::to_string(officer.GetIndex()));
    return edited;
  }
  std::vector<std::string> journal;
  // What every editor returns. It starts at 0, and tests that expect an edit to give the dialog a
  // result of 1 set it to 1 before the run.
  std::int32_t edited = 0;
};

// Replaces the data list seams, the map camera and the player view HUD with recording doubles, and
// drives the modal dialog from the host's step callback. Scripts set what the map reports as
// hovered, click, and read the doubles' records.
class EditTargetSelectTest : public dialog_test::DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Each setter hands back the object it replaced. These are kept so that TearDown can reinstall
    // them before the doubles, which are members of this fixture, are destroyed.
    previousSeams_ = SetDataListSeams(&map_);
    previousCamera_ = SetMapCamera(&camera_);
    previousHud_ = SetPlayerViewHud(&topBar_);
    // The last mode of each kind outlives the dialog, so one left on the map by an earlier test
    // would make the next dialog of that kind open there instead of in its list.
    ResetEditTargetLastModes();
    MakeRoot();
    data_list_test::BuildDataListWorld(world_);
  }
  void TearDown() override {
    ResetEditTargetLastModes();
    // Put back in the reverse of the order in which SetUp installed them.
    SetPlayerViewHud(previousHud_);
    SetMapCamera(previousCamera_);
    SetDataListSeams(previousSeams_);
    DialogFrameTest::TearDown();
  }

  // Each main-loop step moves the clock past a fade; step i of the script runs at step
  // i + kOpenSteps, once the open fade is over; the dialog ends after the last.
  static constexpr std::int32_t kOpenSteps = 2;
  // DoModal blocks, so the script runs from inside it through onStep. Steps up to 2 only move the
  // clock, and step 3 gives at = 1 and runs script[0]. With two entries, step 5 gives at = 3 and
  // ends the dialog.
  void RunModal(CEditTargetSelectDlg& dlg, std::vector<std::function<void()>> script) {
    dlg.editors = &editors_;
    // The host is shared by all dialogs of a test, so its count must restart for the script to
    // line up with each new run.
    host_.steps = 0;
    host_.onStep = [&](std::int32_t step) {
      AdvanceMs(kDialogFadeMs + 50);
      const std::int32_t at = step - kOpenSteps;
      if (at < 1) return;
      if (at <= std::int32_t(script.size()))
        script[std::size_t(at - 1)]();
      else if (dlg.HasState(widget_state::kModalRunning))
        dlg.modal_window::EndModal();
    };
    dlg.DoModal();
    // The callback refers to this function's parameters and must not outlive the call.
    host_.onStep = nullptr;
  }
  void ClickOn(const widget* w) {
    // Clicks the widget's centre: one at (588, 599) measuring 100 x 40 is clicked at (638, 619).
    const CPoint at = w->GetAbsolutePosition();
    Click(at.x + w->width / 2, at.y + w->height / 2);
  }
  void ClickFirstRow(const column_list_widget* list) {
    const CPoint at = list->GetAbsolutePosition();
    // Aims 20 pixels in from the left and 14 below the header. With the list at (152, 122) and a
    // header 30 high, that is (172, 166). The first row must be tall enough to contain that point.
    Click(at.x + 20, at.y + list->GetHeaderHeight() + 14);
  }
  // A click on the map, away from the dialog's bar and back button.
  void ClickMap() { Click(900, 400); }
  // Gives an empty vector when the dialog has no list, so callers that use front() need a dialog
  // in list mode with rows. The pointers are untyped and must be cast back to the record type of
  // the dialog's kind.
  static std::vector<void*> Rows(const CEditTargetSelectDlg& dlg) {
    std::vector<void*> rows;
    if (dlg.GetList() != nullptr && dlg.GetList()->GetCurrentList() != nullptr)
      dlg.GetList()->GetCurrentList()->CollectAllItems(rows);
    return rows;
  }
  // A button counts as offered only if it is both enabled and visible; either one alone is not
  // enough.
  static bool Offered(const image_button* button) {
    return button->IsEnabled() && !button->HasState(widget_state::kHidden);
  }
  // The first base in the world's list that belongs to the player's clan, or null if there is
  // none, which the caller has to check.
  CKyoten* PlayerBase() {
    for (CKyoten* base : world_.World().GetKyotenList())
      if (base->GetSeiryoku() == GetPlayerSeiryoku()) return base;
    return nullptr;
  }

  fixtures::TestWorld world_;
  CDataListSeamRecorder map_;
  EditTargetEditorsRecorder editors_;
  fixtures::RecordingMapCamera camera_;
  fixtures::RecordingTopBar topBar_;

 private:
  IDataListSeams* previousSeams_ = nullptr;
  IMapCamera* previousCamera_ = nullptr;
  IPlayerViewHud* previousHud_ = nullptr;
};

TEST_F(EditTargetSelectTest, OfficersOpenInAListWithoutAMapButtonAndKindTwoOnTheMapWithoutAList) {
  {
    CEditTargetSelectDlg dlg(et::kOfficers);
    RunModal(dlg, {[&] {
               EXPECT_EQ(CEditTargetSelectDlg::GetOpen(), &dlg);
               EXPECT_EQ(dlg.GetMode(), et::kListMode);
               EXPECT_TRUE(map_.hud_disabled);
               EXPECT_FALSE(Offered(dlg.GetButton(et::kMapButton)));
               EXPECT_FALSE(Offered(dlg.GetButton(et::kListButton)));
               EXPECT_TRUE(Offered(dlg.GetButton(et::kBackButton)));
               const std::vector<CBushou*> editable = CollectEditableOfficers();
               // Inside a script step a failed ASSERT leaves only the lambda. The modal run goes
               // on and still ends normally.
               ASSERT_FALSE(editable.empty());
               // Vector equality also checks the order, so the list must show the officers in the
               // order in which they were collected.
               EXPECT_EQ(Rows(dlg), std::vector<void*>(editable.begin(), editable.end()));
               // The centred 1004 x 515 frame with its list, the back button below.
               const widget* frame = dlg.GetMainFrame();
               // The frame is centred across a width of 1280: 138 + 1004 + 138. Its bottom edge is
               // at 73 + 515 = 588, which puts the back button at 599 just 11 pixels below it.
               EXPECT_EQ(frame->GetAbsolutePosition(), CPoint(138, 73));
               EXPECT_EQ(CPoint(frame->width, frame->height), CPoint(1004, 515));
               EXPECT_EQ(dlg.GetList()->GetAbsolutePosition(), CPoint(152, 122));
               EXPECT_FALSE(dlg.GetInnerFrame()->HasState(widget_state::kHidden));
               EXPECT_EQ(dlg.GetButton(et::kBackButton)->GetAbsolutePosition(), CPoint(588, 599));
             }});
    // The dialog object is still in scope here, so the open pointer and the HUD flag must be reset
    // by the end of the modal run, not by the destructor.
    EXPECT_EQ(CEditTargetSelectDlg::GetOpen(), nullptr);
    EXPECT_FALSE(map_.hud_disabled);
  }
  CEditTargetSelectDlg dlg(et::kMapOnly);
  RunModal(dlg, {[&] {
             EXPECT_EQ(dlg.GetMode(), et::kMapMode);
             EXPECT_EQ(dlg.GetList(), nullptr);
             EXPECT_FALSE(Offered(dlg.GetButton(et::kListButton)));
             EXPECT_FALSE(Offered(dlg.GetButton(et::kMapButton)));
             EXPECT_EQ(map_.active_panel, dlg.GetPickPanel());
             EXPECT_EQ(dlg.GetMainFrame()->GetAbsolutePosition(), CPoint(46, 46));
             EXPECT_EQ(CPoint(dlg.GetMainFrame()->width, dlg.GetMainFrame()->height),
                       CPoint(330, 53));
             EXPECT_TRUE(dlg.GetInnerFrame()->HasState(widget_state::kHidden));
             // On the map the button is placed from the bottom of the 720-pixel screen, at y =
             // 582.
             EXPECT_EQ(dlg.GetButton(et::kBackButton)->GetAbsolutePosition().y, 720 - 138);
           }});
  EXPECT_EQ(map_.active_panel, nullptr);
}

TEST_F(EditTargetSelectTest, BasePickReturnsTheBaseChosenInTheListOrOnTheMap) {
  for (const bool onMap : {false, true}) {
    SCOPED_TRACE(onMap ? "on the map" : "in the list");
    // The camera double belongs to the fixture and keeps its moves between the two rounds, while
    // the check at the end counts those of one round.
    camera_.moves.clear();
    CKyoten* base = PlayerBase();
    ASSERT_NE(base, nullptr);
    void* firstRow = nullptr;
    CEditTargetSelectDlg dlg(et::kBasePick);
    RunModal(dlg, {[&] {
                     EXPECT_EQ(dlg.GetTitle()->width, 368);
                     if (onMap) {
                       ClickOn(dlg.GetButton(et::kMapButton));
                     } else {
                       // Read before the click, because choosing a row ends the dialog and this
                       // pointer is what the result is compared with.
                       firstRow = Rows(dlg).front();
                       ClickFirstRow(dlg.GetList()->GetCurrentList());
                     }
                   },
                   [&] {
                     if (!onMap) return;
                     EXPECT_EQ(world_.GameState().GetCameraDepth(), 1);
                     // Only sets what the map reports under the pointer. The panel takes it up in
                     // the following loop step, so GetPicked is checked in the next entry.
                     map_.hovered = base;
                   },
                   [&] {
                     if (!onMap) return;
                     EXPECT_EQ(dlg.GetPickPanel()->GetPicked(), base);
                     EXPECT_EQ(host_.GetCursorKind(), 0);
                     // Drops the sounds of opening and changing mode, so that the comparison sees
                     // only the one made by the map click.
                     host_.sounds.clear();
                     ClickMap();
                     EXPECT_EQ(host_.sounds, std::vector<std::int32_t>{et::kPickSound});
                   },
                   [] {}});
    EXPECT_EQ(dlg.result, 1);
    EXPECT_EQ(dlg.GetChosenBase(), onMap ? base : static_cast<CKyoten*>(firstRow));
    // A base pick returns the base to the caller and opens no editor.
    EXPECT_TRUE(editors_.journal.empty());
    // The camera went out once and came back once, on the map only.
    EXPECT_EQ(camera_.moves.size(), onMap ? 1u : 0u);
    EXPECT_EQ(world_.GameState().GetCameraDepth(), 0);
  }
}

TEST_F(EditTargetSelectTest, AMapClickOnNothingPlaysFortyOneAndALordsBaseOpensItsClan) {
  CSeiryoku* player = GetPlayerSeiryoku();
  ASSERT_NE(player, nullptr);
  CKyoten* lordBase = AsKyoten(player->GetDaimyouLocation());
  ASSERT_NE(lordBase, nullptr);
  // Makes the clan's editor report a change, which the dialog's result must then show.
  editors_.edited = 1;
  CEditTargetSelectDlg dlg(et::kClans);
  RunModal(dlg, {[&] { ClickOn(dlg.GetButton(et::kMapButton)); },
                 [&] {
                   EXPECT_EQ(dlg.GetMode(), et::kMapMode);
                   EXPECT_EQ(topBar_.states, std::vector<std::int32_t>{2});
                   map_.hovered = nullptr;
                 },
                 [&] {
                   host_.sounds.clear();
                   ClickMap();
                   EXPECT_EQ(host_.sounds, std::vector<std::int32_t>{et::kRefusedSound});
                   map_.hovered = lordBase;
                 },
                 [&] {
                   // Checked one step after the refused click, so an editor opened late by that
                   // click would be caught here before the lord's base is clicked.
                   EXPECT_TRUE(editors_.journal.empty());
                   EXPECT_EQ(dlg.result, 0);
                   ClickMap();
                 },
                 [&] {
                   // The clan's editor ran; the dialog is back on the map.
                   EXPECT_EQ(editors_.journal, std::vector<std::string>{
                                                   "clan " + std::to_string(player->GetIndex())});
                   EXPECT_EQ(dlg.GetMode(), et::kMapMode);
                   EXPECT_EQ(map_.active_panel, dlg.GetPickPanel());
                 }});
  // The result was 0 before the editor ran. The editor's 1 must survive both the return to the map
  // and the forced end of the run.
  EXPECT_EQ(dlg.result, 1);
  // The kind opens on the map next time.
  EXPECT_EQ(GetEditTargetLastMode(et::kClans), et::kMapMode);
  EXPECT_EQ(camera_.moves.size(), 1u);
}

TEST_F(EditTargetSelectTest, TheMapAndBackKeepTheListsRowsTabAndOffsetAndPushTheCameraOnce) {
  CEditTargetSelectDlg dlg(et::kBases);
  std::vector<void*> before;
  std::int32_t tab = -1;
  RunModal(dlg, {[&] {
                   ASSERT_NE(dlg.GetList(), nullptr);
                   EXPECT_EQ(Rows(dlg), GatherDataListRecords(0, {}));
                   dlg.GetList()->GetTabWidget()->SelectTab(1);
                 },
                 [&] {
                   // The rows and the tab are read one step after SelectTab, once the list has had
                   // a loop step to show the new tab.
                   before = Rows(dlg);
                   tab = dlg.GetList()->GetCurrentTab();
                   ClickOn(dlg.GetButton(et::kMapButton));
                 },
                 [&] {
                   EXPECT_EQ(dlg.GetMode(), et::kMapMode);
                   EXPECT_EQ(host_.blur.back(), "off");
                   ClickOn(dlg.GetButton(et::kListButton));
                 },
                 [&] {
                   EXPECT_EQ(dlg.GetMode(), et::kListMode);
                   EXPECT_EQ(map_.active_panel, nullptr);
                   EXPECT_EQ(dlg.GetList()->GetCurrentTab(), tab);
                   EXPECT_EQ(Rows(dlg), before);
                   ClickOn(dlg.GetButton(et::kMapButton));
                 },
                 [&] {
                   // This is the second visit to the map, yet the depth is still 1: going back to
                   // the list neither pops the camera nor lets the next visit push it again.
                   EXPECT_EQ(world_.GameState().GetCameraDepth(), 1);
                   EXPECT_TRUE(camera_.moves.empty());
                   ClickOn(dlg.GetButton(et::kBackButton));
                 }});
  // The only camera move comes when the dialog closes, however often the map was visited.
  EXPECT_EQ(camera_.moves, (std::vector<std::pair<std::int32_t, bool>>{{500, false}}));
  EXPECT_EQ(world_.GameState().GetCameraDepth(), 0);
  // The base pick's state at each visit to the map, then the bar's own state again.
  EXPECT_EQ(topBar_.states, (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(GetEditTargetLastMode(et::kBases), et::kMapMode);
}

TEST_F(EditTargetSelectTest, AChosenOfficerOpensHisEditorAndTheListComesBack) {
  editors_.edited = 1;
  CEditTargetSelectDlg dlg(et::kOfficers);
  void* first = nullptr;
  RunModal(dlg, {[&] {
                   // Kept from before the click, to check both that this officer was the one
                   // edited and that he still heads the list afterwards.
                   first = Rows(dlg).front();
                   ClickFirstRow(dlg.GetList()->GetCurrentList());
                 },
                 [&] {
                   ASSERT_EQ(editors_.journal.size(), 1u);
                   EXPECT_EQ(editors_.journal[0],
                             "officer " + std::to_string(static_cast<CBushou*>(first)->GetIndex()));
                   EXPECT_EQ(dlg.GetMode(), et::kListMode);
                   EXPECT_EQ(Rows(dlg).front(), first);
                 }});
  EXPECT_EQ(dlg.result, 1);
}

// Without editors of its own the selection opens the clan and base edit dialogs on the row
// chosen; each closed, the selection's list comes back.
TEST_F(EditTargetSelectTest, TheDefaultEditorsOfAClanAndABaseAreTheirEditDialogs) {
  for (const std::int32_t kind : {et::kClans, et::kBases}) {
    SCOPED_TRACE(kind);
    CEditTargetSelectDlg dlg(kind);
    bool opened = false;
    bool back = false;
    host_.steps = 0;
    // RunModal would install the recording editors, so this test drives the loop itself and leaves
    // the dialog's editors unset.
    host_.onStep = [&](std::int32_t step) {
      AdvanceMs(kDialogFadeMs + 50);
      const std::int32_t at = step - kOpenSteps;
      if (at < 1) return;
      if (at == 1) {
        ClickFirstRow(dlg.GetList()->GetCurrentList());
        return;
      }
      modal_window* top = GetTopModalWindow();
      // The type of the topmost modal window shows which dialog was opened. The cast gives null
      // for the selection itself, and also when there is no window at all.
      const bool editor = kind == et::kClans ? dynamic_cast<CEditSeiryokuDlg*>(top) != nullptr
                                             : dynamic_cast<CEditKyotenDlg*>(top) != nullptr;
      if (editor) {
        opened = true;
        // Closing the edit dialog hands control back to the selection, which is looked at in a
        // later step.
        if (top->HasState(widget_state::kModalRunning)) top->EndModal();
        return;
      }
      // The selection is on top both before the editor opens and after it closes, and `opened`
      // tells the two apart. The limit of 40 steps ends the run when no editor appears, so the
      // test fails instead of looping forever.
      if (top == &dlg && (opened || at > 40) && dlg.HasState(widget_state::kModalRunning)) {
        // Requires `opened`, so a run ended by the step limit leaves this false even though the
        // list is showing.
        back = opened && dlg.GetMode() == et::kListMode && !Rows(dlg).empty();
        dlg.modal_window::EndModal();
      }
    };
    dlg.DoModal();
    // The callback refers to locals of this loop round, so it is removed before they go out of
    // scope.
    host_.onStep = nullptr;
    EXPECT_TRUE(opened) << "no edit dialog opened";
    EXPECT_TRUE(back) << "the list did not come back";
  }
}

}  // namespace
