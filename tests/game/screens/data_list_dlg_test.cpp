// The data-list browser run modally on the null window driver, driven by posted clicks and
// watched through its seams' recorder: the HUD and blur calls around its life, the menu's
// buttons in watch mode, the guide texts over empty modes, the officer list in its default
// order, the record view with its name column, the links and the way back through them.
#include "game/screens/data_list_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/world/doubles/view_doubles.h"
#include "game/army/butai.h"
#include "game/screens/data_list_seams.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/info_list_dialogs.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/kahou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/world_accessors.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

namespace db = data_list_button;
using toolkit_test::win::WM_MOUSEMOVE;

// The dialog reaches the HUD, the map view and the details panel through its seams, so the
// recorder both notes those calls and plays the map's answers, such as the base under the cursor.
class DataListDlgTest : public dialog_test::DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Installed before a test makes its dialog, so that the opening calls are recorded too.
    previous_ = SetDataListSeams(&seams_);
    MakeRoot();
  }
  void TearDown() override {
    // The recorder is a member of this fixture, so it is taken out before the fixture goes.
    SetDataListSeams(previous_);
    DialogFrameTest::TearDown();
  }

  // Runs the dialog modally: step i of the script runs at main-loop step i, after the frame
  // of the step before; the dialog ends after the last.
  void RunModal(CDataListDlg& dlg, std::vector<std::function<void()>> script) {
    // A test may run more than one dialog; resetting the count makes each script start at step 1
    // again.
    host_.steps = 0;
    // Steps count from 1, so step 1 runs script[0]. With two entries, steps 1 and 2 run them and
    // step 3 ends the dialog; an empty script ends it at step 1.
    host_.onStep = [&](int32_t step) {
      if (step <= int32_t(script.size()))
        script[size_t(step - 1)]();
      else
        dlg.modal_window::EndModal();
    };
    // Returns only after EndModal, so checks placed after RunModal see the closed dialog.
    dlg.DoModal();
    // The callback holds references to the script and the dialog, which do not outlive the caller.
    host_.onStep = nullptr;
  }
  static CPoint Centre(const widget* w) {
    // Taken when called, since buttons move between states; Back, for one, stands elsewhere on the
    // map.
    const CPoint at = w->GetAbsolutePosition();
    return CPoint(at.x + w->width / 2, at.y + w->height / 2);
  }
  void ClickOn(const widget* w) {
    const CPoint c = Centre(w);
    Click(c.x, c.y);
  }
  void HoverOn(const widget* w) {
    const CPoint c = Centre(w);
    PostMouse(WM_MOUSEMOVE, c.x, c.y);
    // Handles the move at once, so the guide text can be read in the same script step.
    Pump();
  }
  // A click on the first row of a column list (below its header).
  void ClickFirstRow(const column_list_widget* list) {
    // This hits the row now standing under the header, which is the first record only while the
    // list is unscrolled.
    const CPoint at = list->GetAbsolutePosition();
    Click(at.x + 20, at.y + list->GetHeaderHeight() + 14);
  }
  // The records of a list's rows in row order.
  static std::vector<void*> Rows(column_list_widget* list) {
    std::vector<void*> rows;
    // A missing list gives no rows, so a comparison fails rather than reading through null.
    if (list != nullptr) list->CollectAllItems(rows);
    return rows;
  }
  // The index of the first entry of the journal equal to what, at or after from; -1 if none.
  int32_t Find(const std::string& what, size_t from = 0) const {
    // Starting from a given entry lets tests check order: look for the second call from the first
    // one's index on.
    for (size_t i = from; i < seams_.journal.size(); ++i)
      if (seams_.journal[i] == what) return int32_t(i);
    return -1;
  }

  fixtures::TestWorld world_;
  // Its journal holds the calls in order as text; the other members hold the last values set or
  // the answers a test wants given.
  CDataListSeamRecorder seams_;

 private:
  // Whatever seams stood before the test, put back by TearDown.
  IDataListSeams* previous_ = nullptr;
};

TEST_F(DataListDlgTest, OpensWithTheHudDisabledAndClosesWithItOnAndTheBlurOff) {
  data_list_test::BuildDataListWorld(world_);
  CDataListDlg dlg;
  RunModal(dlg, {[&] {
             EXPECT_EQ(CDataListDlg::GetCurrent(), &dlg);
             EXPECT_TRUE(seams_.hud_disabled);
             // Drops the opening calls, so the exact comparison after the run covers the closing
             // calls alone.
             seams_.journal.clear();
             host_.blur.clear();
           }});
  EXPECT_EQ(CDataListDlg::GetCurrent(), nullptr);
  EXPECT_FALSE(seams_.hud_disabled);
  EXPECT_EQ(seams_.journal, (std::vector<std::string>{"hud enable", "hud refresh"}));
  EXPECT_EQ(host_.blur, (std::vector<std::string>{"off"}));
  // Opening: the panel context cleared, the details panel made, the menu, then the HUD.
  CDataListDlg again;
  // The first dialog's closing calls go, so the positions found below belong to the second
  // opening.
  seams_.journal.clear();
  // The empty script closes the dialog at its first step, leaving opening and closing calls in one
  // journal. Find returns the first match, which is the opening one.
  RunModal(again, {});
  const int32_t create = Find("details create 14 49 976 38");
  const int32_t disable = Find("hud disable");
  ASSERT_GE(create, 0);
  EXPECT_GE(Find("details context clear", size_t(create)), 0);
  EXPECT_GT(disable, create);
  // Closing writes a refresh as well, so this one is searched from the disable on and must be the
  // very next entry.
  EXPECT_EQ(Find("hud refresh", size_t(disable)), disable + 1);
}

TEST_F(DataListDlgTest, TheMenuEnablesModesWithRecordsAndWatchModeNoOwnClanMode) {
  data_list_test::BuildDataListWorld(world_);
  // Both passes use the same world. The second takes the player's clan away before its dialog is
  // made, so only the modes of the player's own records may change.
  for (const bool watch : {false, true}) {
    SCOPED_TRACE(watch ? "watch mode" : "with a player");
    if (watch) SetPlayerSeiryoku(&world_.Seiryoku(fixtures::kPlayableClanPlayer), false);
    CDataListDlg dlg;
    RunModal(dlg, {[&] {
               EXPECT_EQ(dlg.GetState(), data_list_state::kMenu);
               for (const int32_t all : {0, 4, int32_t(db::kClan)})
                 EXPECT_TRUE(dlg.GetButton(all)->IsEnabled()) << all;
               // The player's bases, officers and corps; no unit, maiden, treasure or tribe
               // is the player's.
               for (const int32_t own : {1, 5, int32_t(db::kProvince)})
                 EXPECT_EQ(dlg.GetButton(own)->IsEnabled(), !watch) << own;
               // Disabled in both passes: with a player because the player has no such records, in
               // watch mode because there is no player.
               for (const int32_t own : {3, 7, 9, 11})
                 EXPECT_FALSE(dlg.GetButton(own)->IsEnabled()) << own;
               EXPECT_TRUE(dlg.GetButton(db::kLog)->IsEnabled());
               EXPECT_TRUE(dlg.GetButton(db::kBack)->IsEnabled());
               // A click on a disabled mode button changes nothing.
               ClickOn(dlg.GetButton(7));
               // Still the menu, so a disabled mode button does not open an empty list.
               EXPECT_EQ(dlg.GetState(), data_list_state::kMenu);
             }});
  }
}

TEST_F(DataListDlgTest, HoveringAnEmptyModeShowsItsMessageAndLeavingRestoresTheGuide) {
  struct Case {
    int32_t mode;
    int32_t message;
  };
  // The messages differ by mode, except that modes 1 and 5 share 17376.
  constexpr Case kCases[] = {{2, 17377},  {3, 17671}, {4, 17378}, {6, 17379},
                             {7, 17672},  {8, 17380}, {9, 17673}, {10, 17529},
                             {11, 17674}, {5, 17376}, {1, 17376}};
  // An empty world: every mode lists nothing.
  CDataListDlg dlg;
  RunModal(dlg, {[&] {
             for (const Case& c : kCases) {
               HoverOn(dlg.GetButton(c.mode));
               EXPECT_EQ(dlg.GetGuideMessage(), c.message) << c.mode;
               // Resting on the log button between cases brings the default guide back, so a
               // message left over from the case before cannot pass for the next one.
               HoverOn(dlg.GetButton(db::kLog));
               EXPECT_EQ(dlg.GetGuideMessage(), kDataListGuideMessage);
             }
             // While this is set, the modes of the player's own records give one common message
             // instead of their own texts.
             world_.GameState().SetRecordBlocked(true);
             for (const int32_t own : {1, 3, 5, 7, 9, 11}) {
               HoverOn(dlg.GetButton(own));
               EXPECT_EQ(dlg.GetGuideMessage(), kDataListRecordBlockedMessage) << own;
             }
             // Mode 2 is not limited to the player's records, so the block leaves its message as
             // it was.
             HoverOn(dlg.GetButton(2));
             EXPECT_EQ(dlg.GetGuideMessage(), 17377);
             world_.GameState().SetRecordBlocked(false);
           }});
}

TEST_F(DataListDlgTest, OfficersListInTheirOrderAndARowOpensTheRecordBesideItsNameColumn) {
  data_list_test::BuildDataListWorld(world_);
  CDataListDlg dlg;
  void* first = nullptr;
  RunModal(dlg, {[&] { ClickOn(dlg.GetButton(4)); },
                 [&] {
                   ASSERT_EQ(dlg.GetState(), data_list_state::kList);
                   ASSERT_NE(dlg.GetList(), nullptr);
                   // The same query with no filters gives the expected rows, and the comparison
                   // covers their order as well as their content.
                   const std::vector<void*> expected = GatherDataListRecords(4, {});
                   EXPECT_EQ(Rows(dlg.GetList()->GetCurrentList()), expected);
                   EXPECT_EQ(dlg.GetList()->x, 14);
                   EXPECT_EQ(dlg.GetList()->y, 49);
                   EXPECT_EQ(dlg.GetList()->width, 976);
                   EXPECT_EQ(dlg.GetList()->height, 444);
                   EXPECT_EQ(dlg.GetList()->GetListCount(), 7);
                   EXPECT_TRUE(dlg.GetButton(db::kTraitSort)->IsEnabled());
                   // The second tab, then a click on the first row.
                   dlg.GetList()->GetTabWidget()->SelectTab(1);
                 },
                 [&] {
                   // Noted before the click, because the list is hidden once the record shows and
                   // the checks below need the record that was clicked.
                   first = Rows(dlg.GetList()->GetCurrentList()).front();
                   ClickFirstRow(dlg.GetList()->GetCurrentList());
                 },
                 [&] {
                   ASSERT_EQ(dlg.GetState(), data_list_state::kRecord);
                   EXPECT_EQ(seams_.details_kind, 4);
                   EXPECT_EQ(seams_.details_record, first);
                   column_list_widget* names = dlg.GetNameColumn();
                   ASSERT_NE(names, nullptr);
                   // Tab 1 is the current one, yet the name column is built from the first column
                   // of the first page, so names stay visible whatever tab the record was opened
                   // from.
                   const column_desc& name =
                       *GetBushouColumn(GetBushouListLayout(1)[0].column_ids[0]);
                   // The list stands at (14, 49) and its page at (2, 32) inside it, which gives
                   // (16, 81); the height is 444 - 32 = 412. The names thus line up with the rows
                   // they replace.
                   EXPECT_EQ(names->x, 16);
                   EXPECT_EQ(names->y, 81);
                   EXPECT_EQ(names->width, name.width + 20);
                   EXPECT_EQ(names->height, 412);
                   EXPECT_EQ(names->GetColumnCount(), 1);
                   EXPECT_STREQ(names->GetColumn(0)->GetCaption(), name.caption);
                   EXPECT_EQ(names->GetColumn(0)->text_getter, name.text_getter);
                   EXPECT_EQ(names->GetMaxSelectionWeight(), 1);
                   EXPECT_EQ(names->GetStyleFlags() & row_style::kSingleSelect,
                             row_style::kSingleSelect);
                   // The record opened is the row selected in the name column.
                   EXPECT_EQ(names->GetCurrentData(), first);
                   // The first column's decorations and styles are the main list's.
                   const column_list_widget* page = dlg.GetList()->GetList(0);
                   EXPECT_EQ(names->cell_builder, page->cell_builder);
                   EXPECT_EQ(names->cell_badge_builder, page->cell_badge_builder);
                   EXPECT_EQ(names->cell_style, page->cell_style);
                   EXPECT_EQ(names->row_style, nullptr);
                   // Hidden but kept, which is how the list can come back on tab 1 in the last
                   // step.
                   EXPECT_TRUE(dlg.GetList()->HasState(widget_state::kHidden));
                   ClickOn(dlg.GetButton(db::kBack));
                 },
                 [&] {
                   EXPECT_EQ(dlg.GetState(), data_list_state::kList);
                   EXPECT_EQ(dlg.GetList()->GetCurrentTab(), 1);
                 }});
}

TEST_F(DataListDlgTest, TwoModeSwitchesLeaveOneListAndOneNameColumn) {
  data_list_test::BuildDataListWorld(world_);
  CDataListDlg dlg;
  // Counts the direct children of the content by type, so a list or name column left behind by an
  // earlier mode would show as a second one.
  auto count = [&](int32_t kind) {
    int32_t n = 0;
    for (widget* c = dlg.GetContent()->FirstChild(); c != nullptr; c = c->NextSibling())
      n += c->GetTypeId() == kind ? 1 : 0;
    return n;
  };
  // Goes from 4 to 5 and back to 4, so returning to a mode shown before is covered too.
  RunModal(dlg, {[&] { dlg.ShowList(4); }, [&] { dlg.ShowList(5); }, [&] { dlg.ShowList(4); },
                 [&] {
                   EXPECT_EQ(count(widget_type::kListCtrl), 1);
                   EXPECT_EQ(count(widget_type::kColumnListWidget), 1);
                 }});
}

TEST_F(DataListDlgTest, OwnOfficersLinkToOwnTreasuresAndBackRefocusesTheOfficer) {
  data_list_test::BuildDataListWorld(world_);
  CBushou* officer = &world_.Bushou(0);
  // Mode 5 lists the player's officers, so the test needs this one to be the player's.
  ASSERT_EQ(officer->GetSeiryoku(), GetPlayerSeiryoku());
  CKahou* treasure = world_.World().GetKahou(0);
  treasure->SetNameHead("Tea Bowl");
  treasure->SetState(CKahou::kStateOwned);
  treasure->SetOwnerClan(GetPlayerSeiryoku());
  // The holder is what the link follows: the treasure list is filtered by the officer, not only by
  // the clan.
  treasure->SetHolder(officer);
  world_.World().AddKahou(treasure);
  CDataListDlg dlg;
  RunModal(dlg, {[&] { dlg.ShowList(5); },
                 [&] {
                   // Outside the record state there is no panel and so no link.
                   dlg.DrillDown(3);
                   // The mode is unchanged, so the link was refused in the list state.
                   EXPECT_EQ(dlg.GetMode(), 5);
                   dlg.ShowRecord(officer);
                 },
                 [&] {
                   // The officer holds a treasure, so link 3 is offered while link 0 is not.
                   EXPECT_TRUE(seams_.links[3]);
                   EXPECT_FALSE(seams_.links[0]);
                   dlg.DrillDown(3);
                 },
                 [&] {
                   EXPECT_EQ(dlg.GetMode(), 9);
                   EXPECT_EQ(dlg.GetState(), data_list_state::kList);
                   ASSERT_EQ(dlg.GetFilters().size(), 1u);
                   // The one filter is the officer the link was followed from, and it cuts mode 9
                   // down to the treasure he holds.
                   EXPECT_EQ(dlg.GetFilters()[0].GetBushouRaw(), officer);
                   EXPECT_EQ(Rows(dlg.GetList()->GetCurrentList()), std::vector<void*>{treasure});
                   // Goes back along the link rather than to the menu, so it has to restore the
                   // mode, the record and the empty filter list.
                   dlg.Back();
                 },
                 [&] {
                   EXPECT_EQ(dlg.GetMode(), 5);
                   EXPECT_EQ(dlg.GetState(), data_list_state::kRecord);
                   EXPECT_TRUE(dlg.GetFilters().empty());
                   EXPECT_EQ(dlg.GetNameColumn()->GetCurrentData(), officer);
                   // Links are refused where the mode offers none.
                   dlg.ShowList(7);
                 },
                 [&] {
                   // A different refusal from the first: here it is checked against mode 7, and
                   // the mode again stays as it was.
                   dlg.DrillDown(3);
                   EXPECT_EQ(dlg.GetMode(), 7);
                 }});
}

TEST_F(DataListDlgTest, TheMapTakesOnlyTheHighlightedClansBasesAndLeavingItPopsTheCameraOnce) {
  data_list_test::BuildDataListWorld(world_);
  CSeiryoku* player = GetPlayerSeiryoku();
  CKyoten* own = nullptr;
  CKyoten* other = nullptr;
  // Sorts every base into one of two pointers, the last of each kind winning. The asserts below
  // stop the test if the world lacks either kind.
  for (CKyoten* base : world_.World().GetKyotenList())
    (base->GetSeiryoku() == player ? own : other) = base;
  ASSERT_NE(own, nullptr);
  ASSERT_NE(other, nullptr);
  fixtures::RecordingMapCamera camera;
  // The doubles are locals of the test, so the former camera and HUD are put back at the end.
  IMapCamera* previousCamera = SetMapCamera(&camera);
  fixtures::RecordingTopBar topBar;
  IPlayerViewHud* previousHud = SetPlayerViewHud(&topBar);
  CDataListDlg dlg;
  // The point only has to miss the dialog's controls. Which base it hits is decided by
  // seams_.hovered.
  auto clickMap = [&] { Click(900, 600); };
  RunModal(dlg, {[&] { dlg.ShowList(1); },
                 [&] {
                   EXPECT_TRUE(dlg.GetButton(db::kMap)->IsEnabled());
                   host_.blur.clear();
                   ClickOn(dlg.GetButton(db::kMap));
                 },
                 [&] {
                   ASSERT_EQ(dlg.GetState(), data_list_state::kMap);
                   // The dialog puts its own pick panel into the map view, so map input reaches
                   // the pick while the map shows.
                   EXPECT_EQ(seams_.GetMapActivePanel(), dlg.GetMapPick());
                   EXPECT_TRUE(dlg.GetMapPick()->IsActive());
                   // In mode 1 the player's clan is highlighted, and the pick accepts only bases
                   // of the highlighted clan.
                   EXPECT_EQ(seams_.highlighted_clan, player);
                   EXPECT_TRUE(seams_.overlay);
                   // Entering the map saves one camera state; leaving it must release that one
                   // exactly once.
                   EXPECT_EQ(world_.GameState().GetCameraDepth(), 1);
                   EXPECT_EQ(topBar.states, std::vector<int32_t>{0});
                   EXPECT_EQ(host_.blur, std::vector<std::string>{"off"});
                   EXPECT_TRUE(dlg.GetButton(db::kList)->IsEnabled());
                   // On the map, Back moves near the bottom of the screen, at y = 582.
                   EXPECT_EQ(dlg.GetButton(db::kBack)->y, 720 - 138);
                   // Read by the pick during its update, so the effect is checked in the next
                   // step.
                   seams_.hovered = other;
                 },
                 [&] {
                   // The other clan's base is not taken: the cursor shows kind 14 and the click
                   // gives the refused sound.
                   EXPECT_EQ(dlg.GetMapPick()->GetTaken(), nullptr);
                   EXPECT_EQ(host_.GetCursorKind(), 14);
                   host_.sounds.clear();
                   clickMap();
                   EXPECT_EQ(host_.sounds, std::vector<int32_t>{kDataListRefusedPickSound});
                   seams_.hovered = own;
                 },
                 [&] {
                   EXPECT_EQ(dlg.GetMapPick()->GetTaken(), own);
                   EXPECT_EQ(host_.GetCursorKind(), 0);
                   host_.sounds.clear();
                   clickMap();
                   EXPECT_EQ(host_.sounds, std::vector<int32_t>{kDataListPickSound});
                   // The pick clears the highlight, gives up the map's active panel and turns the
                   // blur on again at once, before the next frame.
                   EXPECT_EQ(seams_.highlighted_clan, nullptr);
                   EXPECT_EQ(seams_.GetMapActivePanel(), nullptr);
                   EXPECT_EQ(host_.blur.back(), "on");
                 },
                 [&] {
                   EXPECT_EQ(dlg.GetState(), data_list_state::kRecord);
                   // Details kinds are numbered apart from list modes: a base is kind 2 here,
                   // although its list is mode 1.
                   EXPECT_EQ(seams_.details_kind, 2);
                   EXPECT_EQ(seams_.details_record, own);
                   // A state change made in an update holds Back off until the next one.
                   dlg.Back();
                   // The pick changed the state during this update, so Back is ignored for now;
                   // otherwise one input could leave two states.
                   EXPECT_EQ(dlg.GetState(), data_list_state::kRecord);
                 },
                 // Back from the record returns to the map, which it entered already.
                 [&] { dlg.Back(); },
                 [&] {
                   EXPECT_EQ(dlg.GetState(), data_list_state::kMap);
                   // Still 1 and not 2: coming back to the map does not save the camera a second
                   // time, so a single release is enough.
                   EXPECT_EQ(world_.GameState().GetCameraDepth(), 1);
                   dlg.Back();
                 },
                 [&] {
                   EXPECT_EQ(dlg.GetState(), data_list_state::kMenu);
                   EXPECT_FALSE(seams_.overlay);
                 }});
  // The camera moved once over the whole visit, record included, and that was on leaving the map.
  EXPECT_EQ(camera.moves, (std::vector<std::pair<int32_t, bool>>{{500, false}}));
  EXPECT_EQ(world_.GameState().GetCameraDepth(), 0);
  SetPlayerViewHud(previousHud);
  SetMapCamera(previousCamera);
}

TEST_F(DataListDlgTest, InTheMapStateTheInputGoesToTheMapViewAndTheRightReleaseOnlyThere) {
  data_list_test::BuildDataListWorld(world_);
  CDataListDlg dlg;
  RunModal(dlg, {[&] { dlg.ShowMap(0); },
                 [&] {
                   // Opening the map may have passed input on already, so the list is emptied to
                   // leave only the click and the key below.
                   seams_.map_inputs.clear();
                   RightClick(900, 600);
                   PressKey('A');
                 },
                 [&] {
                   EXPECT_EQ(dlg.GetState(), data_list_state::kMap);
                   // A right click arrives as move, press and release, and the key as press and
                   // release, all in the order posted.
                   const std::vector<map_view_input> want = {
                       map_view_input::kMouseMove, map_view_input::kRButtonDown,
                       map_view_input::kRButtonUp, map_view_input::kKeyDown,
                       map_view_input::kKeyUp};
                   EXPECT_EQ(seams_.map_inputs, want);
                   // Out of the map, the right release goes back (to the menu).
                   ClickOn(dlg.GetButton(db::kBack));
                 },
                 [&] {
                   EXPECT_EQ(dlg.GetState(), data_list_state::kMenu);
                   seams_.map_inputs.clear();
                   dlg.ShowList(4);
                 },
                 [&] {
                   host_.sounds.clear();
                   // In the list state the same click acts as Back: it returns to the menu with
                   // sound 37.
                   RightClick(900, 600);
                   EXPECT_EQ(dlg.GetState(), data_list_state::kMenu);
                   EXPECT_EQ(host_.sounds, std::vector<int32_t>{37});
                   // The click's move, press and release all stayed with the dialog once the map
                   // was gone.
                   EXPECT_TRUE(seams_.map_inputs.empty());
                 }});
}

// Clan X's link 0 lists exactly X's bases; Back gives the clan list again on the tab and at the
// scroll offset it was left with, X selected in the name column.
TEST_F(DataListDlgTest, AClansBaseLinkListsItsBasesAndBackRestoresTheClanList) {
  // The small world's list may be too short to scroll this far; the assert on the offset below
  // makes sure it was not cut back.
  fixtures::BuildFullSizeWorld(world_);
  fixtures::PutFullSizeClansInPlay(world_);
  constexpr int32_t kTab = 2;
  constexpr int32_t kOffset = 560;
  CDataListDlg dlg;
  CSeiryoku* clan = nullptr;
  RunModal(dlg, {[&] { dlg.ShowList(kDataListClanMode); },
                 [&] { dlg.GetList()->GetTabWidget()->SelectTab(kTab); },
                 [&] {
                   column_list_widget* page = dlg.GetList()->GetCurrentList();
                   page->SetScrollOffset(kOffset);
                   // Checked here because a clamped offset would make the later comparison with
                   // kOffset fail for the wrong reason.
                   ASSERT_EQ(page->GetScrollOffset(), kOffset);
                 },
                 [&] { ClickFirstRow(dlg.GetList()->GetCurrentList()); },
                 [&] {
                   ASSERT_EQ(dlg.GetState(), data_list_state::kRecord);
                   // The record comes as an untyped pointer; the kind of 0 checked below is what
                   // says it is a clan.
                   clan = static_cast<CSeiryoku*>(seams_.details_record);
                   ASSERT_NE(clan, nullptr);
                   EXPECT_EQ(seams_.details_kind, 0);
                   // The name column takes over the list's scroll offset, so the clicked row stays
                   // at the same height.
                   EXPECT_EQ(dlg.GetNameColumn()->GetScrollOffset(), kOffset);
                   EXPECT_TRUE(seams_.links[0]);
                   // Link 0 of a clan leads to mode 0, the base list.
                   dlg.DrillDown(0);
                 },
                 [&] {
                   ASSERT_EQ(dlg.GetMode(), 0);
                   const std::vector<void*> bases = Rows(dlg.GetList()->GetCurrentList());
                   // An empty list would pass the ownership loop without checking anything.
                   ASSERT_FALSE(bases.empty());
                   for (void* base : bases)
                     EXPECT_EQ(static_cast<CKyoten*>(base)->GetSeiryoku(), clan);
                   // One filter entry holding the clan. The rows must equal the query with this
                   // filter, order included, so a missing base fails as well as a foreign one.
                   DataListFilters filter(1);
                   filter[0].SetSeiryoku(clan);
                   EXPECT_EQ(bases, GatherDataListRecords(0, filter));
                   // The linked list starts on its own first tab instead of taking over tab 2,
                   // while Back below has to bring tab 2 back.
                   EXPECT_EQ(dlg.GetList()->GetCurrentTab(), 0);
                   ClickOn(dlg.GetButton(db::kBack));
                 },
                 [&] {
                   ASSERT_EQ(dlg.GetMode(), kDataListClanMode);
                   EXPECT_EQ(dlg.GetState(), data_list_state::kRecord);
                   EXPECT_EQ(dlg.GetList()->GetCurrentTab(), kTab);
                   EXPECT_EQ(dlg.GetNameColumn()->GetScrollOffset(), kOffset);
                   std::vector<void*> selected;
                   // Collects the whole selection, so a second selected row would fail the
                   // comparison.
                   dlg.GetNameColumn()->CollectSelectedItems(selected);
                   EXPECT_EQ(selected, std::vector<void*>{clan});
                   EXPECT_EQ(seams_.details_record, clan);
                 }});
}

TEST_F(DataListDlgTest, TheClanMapTakesALordsBaseAndShowsItsClan) {
  data_list_test::BuildDataListWorld(world_);
  CKyoten* lordBase = nullptr;
  CKyoten* otherBase = nullptr;
  // A base counts as the lord's when its owner's GetDaimyouLocation is that very base. Bases
  // without an owner fall to the other pointer.
  for (CKyoten* base : world_.World().GetKyotenList()) {
    const CSeiryoku* owner = base->GetSeiryoku();
    (owner != nullptr && owner->GetDaimyouLocation() == base ? lordBase : otherBase) = base;
  }
  ASSERT_NE(lordBase, nullptr);
  ASSERT_NE(otherBase, nullptr);
  fixtures::RecordingTopBar topBar;
  IPlayerViewHud* previousHud = SetPlayerViewHud(&topBar);
  CDataListDlg dlg;
  RunModal(dlg, {[&] { dlg.ShowMap(kDataListClanMode); },
                 [&] {
                   // The clan map sets top bar state 2, where the base map sets 0.
                   EXPECT_EQ(topBar.states, std::vector<int32_t>{2});
                   // With no clan highlighted the pick cannot go by clan; it takes a base only if
                   // the lord is there.
                   EXPECT_EQ(seams_.highlighted_clan, nullptr);
                   seams_.hovered = otherBase;
                 },
                 [&] {
                   // A base without its lord is not taken, even if a clan owns it.
                   EXPECT_EQ(dlg.GetMapPick()->GetTaken(), nullptr);
                   seams_.hovered = lordBase;
                 },
                 [&] {
                   host_.sounds.clear();
                   Click(900, 600);
                   EXPECT_EQ(host_.sounds, std::vector<int32_t>{kDataListPickSound});
                 },
                 [&] {
                   EXPECT_EQ(dlg.GetState(), data_list_state::kRecord);
                   EXPECT_EQ(seams_.details_kind, 0);
                   // The base only stands for its clan: the record shown is the owner, as kind 0.
                   EXPECT_EQ(seams_.details_record, lordBase->GetSeiryoku());
                 }});
  SetPlayerViewHud(previousHud);
}

// Every mode shows its records in the query's default order, on the tabs of its kind's table,
// its title picture by kind.
TEST_F(DataListDlgTest, EveryModeListsItsRecordsInTheirDefaultOrder) {
  data_list_test::BuildDataListWorld(world_);
  CWorld& w = world_.World();
  CSeiryoku* player = GetPlayerSeiryoku();
  // From here to the unit below, the world gets a maiden, a treasure, tribes and a unit of the
  // player's, so that no mode is left with an empty list.
  CBushou* maiden = w.GetBushou(9);
  maiden->SetStatus(BushouStatus::Hime);
  player->AddHime(maiden);
  CKahou* treasure = w.GetKahou(0);
  treasure->SetNameHead("Tea Bowl");
  treasure->SetState(CKahou::kStateOwned);
  treasure->SetOwnerClan(player);
  w.AddKahou(treasure);
  w.GetKokujinList().front()->SetHead(w.GetBushou(10));
  world_.PlaceKokujin(1, player)->SetHead(w.GetBushou(8));
  CButai* unit = world_.PlaceButai(0, player);
  unit->Officers().push_back(w.GetBushou(11));
  struct Case {
    int32_t mode;
    int32_t title;
  };
  // The first twelve modes go in pairs that share a title, such as 4 and 5 with 29160; modes 12
  // and 13 have one each.
  constexpr Case kCases[] = {{0, 29168},  {1, 29168},  {2, 29161},  {3, 29161}, {4, 29160},
                             {5, 29160},  {6, 29164},  {7, 29164},  {8, 29166}, {9, 29166},
                             {10, 29167}, {11, 29167}, {12, 29171}, {13, 29163}};
  CDataListDlg dlg;
  std::vector<std::function<void()>> script;
  // Two steps per mode: one shows the list, and the next checks it after a frame has passed.
  for (const Case& c : kCases) {
    script.push_back([&dlg, c] { dlg.ShowList(c.mode); });
    // The case is captured by value because the script runs after this loop has ended.
    script.push_back([&dlg, c] {
      SCOPED_TRACE(c.mode);
      ASSERT_NE(dlg.GetList(), nullptr);
      const std::vector<void*> expected = GatherDataListRecords(c.mode, {});
      // Two empty lists would compare equal, so each mode must have records for the next check to
      // mean something.
      EXPECT_FALSE(expected.empty());
      EXPECT_EQ(Rows(dlg.GetList()->GetCurrentList()), expected);
      EXPECT_EQ(dlg.GetTitleImage(), c.title);
    });
  }
  RunModal(dlg, script);
}

// A close on the map (the program ending under the dialog) gives the map view its panel,
// selection flags and highlight back and returns the camera.
TEST_F(DataListDlgTest, ClosingOnTheMapGivesTheMapViewBackWhatItTook) {
  data_list_test::BuildDataListWorld(world_);
  fixtures::RecordingMapCamera camera;
  IMapCamera* previousCamera = SetMapCamera(&camera);
  CGameViewSubPanel before;
  // Stands for a panel the map view had in use before the dialog, with a flag value the dialog
  // must also give back.
  seams_.SetMapActivePanel(&before);
  seams_.selection_flags = 0x10;
  CDataListDlg dlg;
  // The script ends while the map shows, so the dialog is closed straight from the map state
  // without Back.
  RunModal(dlg, {[&] { dlg.ShowMap(1); },
                 [&] {
                   EXPECT_EQ(seams_.GetMapActivePanel(), dlg.GetMapPick());
                   EXPECT_NE(seams_.highlighted_clan, nullptr);
                 }});
  // The earlier panel is back, not null, so the dialog remembered what it replaced.
  EXPECT_EQ(seams_.GetMapActivePanel(), &before);
  EXPECT_EQ(seams_.selection_flags, 0x10u);
  EXPECT_EQ(seams_.highlighted_clan, nullptr);
  EXPECT_FALSE(seams_.overlay);
  // Closing returns the camera once, just as leaving by Back does.
  EXPECT_EQ(camera.moves.size(), 1u);
  EXPECT_EQ(world_.GameState().GetCameraDepth(), 0);
  // The panel is a local, so the recorder is not left pointing at it.
  seams_.SetMapActivePanel(nullptr);
  SetMapCamera(previousCamera);
}

// A list left for the menu on a later tab: the next mode starts on its first tab at its top.
TEST_F(DataListDlgTest, AModeFromTheMenuStartsOnItsFirstTabAtItsTop) {
  data_list_test::BuildDataListWorld(world_);
  // Gives mode 8 a record, since a mode without records cannot be opened from the menu.
  CKahou* treasure = world_.World().GetKahou(0);
  treasure->SetNameHead("Tea Bowl");
  treasure->SetState(CKahou::kStateOwned);
  treasure->SetOwnerClan(GetPlayerSeiryoku());
  world_.World().AddKahou(treasure);
  CDataListDlg dlg;
  // Leaves tab 5 selected and opens a record from it, so both the tab and the row are there to be
  // carried over by mistake.
  RunModal(dlg, {[&] { dlg.ShowList(4); }, [&] { dlg.GetList()->GetTabWidget()->SelectTab(5); },
                 [&] { ClickFirstRow(dlg.GetList()->GetCurrentList()); },
                 [&] { ASSERT_EQ(dlg.GetState(), data_list_state::kRecord); }, [&] { dlg.Back(); },
                 [&] {
                   // Back from the record keeps the tab; only the way through the menu drops it.
                   EXPECT_EQ(dlg.GetList()->GetCurrentTab(), 5);
                   dlg.Back();
                 },
                 [&] {
                   ASSERT_EQ(dlg.GetState(), data_list_state::kMenu);
                   ClickOn(dlg.GetButton(8));
                 },
                 [&] {
                   ASSERT_EQ(dlg.GetMode(), 8);
                   // Tab 5 belonged to the officer list and must not be applied to another mode's
                   // list.
                   EXPECT_EQ(dlg.GetList()->GetCurrentTab(), 0);
                   EXPECT_EQ(dlg.GetList()->GetCurrentList()->GetScrollOffset(), 0);
                   EXPECT_EQ(Rows(dlg.GetList()->GetCurrentList()), std::vector<void*>{treasure});
                 }});
}

TEST_F(DataListDlgTest, TheLogButtonShowsTheLogPanelAndTheTraitSortRunsWithTheScreenHidden) {
  data_list_test::BuildDataListWorld(world_);
  CInfoListDialogRecorder dialogs;
  IInfoListDialogs* previousDialogs = SetInfoListDialogs(&dialogs);
  CDataListDlg dlg;
  // Starts false, so the test also fails if the trait sort is never run.
  bool hiddenMeanwhile = false;
  // Called while the settings dialog runs, the only time at which the browser's hidden state can
  // be seen.
  dialogs.on_trait_sort = [&] { hiddenMeanwhile = dlg.HasState(widget_state::kHidden); };
  RunModal(dlg,
           {[&] { ClickOn(dlg.GetButton(db::kLog)); },
            [&] {
              EXPECT_EQ(dlg.GetState(), data_list_state::kLog);
              EXPECT_EQ(seams_.log_shows, 1);
              EXPECT_EQ(dlg.GetTitleImage(), 29165);
              // The content frame changes size with the state: 652 wide for the log and 388 for
              // the menu.
              EXPECT_EQ(dlg.GetContent()->width, 652);
              ClickOn(dlg.GetButton(db::kBack));
            },
            [&] {
              EXPECT_EQ(dlg.GetState(), data_list_state::kMenu);
              EXPECT_EQ(dlg.GetContent()->width, 388);
              // Emptied so that the panel's creation on the second press is the first entry.
              seams_.journal.clear();
              ClickOn(dlg.GetButton(db::kLog));
            },
            [&] {
              // The panel went with the menu: the second press makes a new one.
              EXPECT_EQ(Find("log create"), 0);
              EXPECT_EQ(seams_.log_shows, 2);
              dlg.Back();
            },
            [&] { ClickOn(dlg.GetButton(4)); }, [&] { ClickOn(dlg.GetButton(db::kTraitSort)); },
            [&] {
              EXPECT_EQ(dialogs.journal, std::vector<std::string>{"trait sort settings"});
              EXPECT_TRUE(hiddenMeanwhile);
              // Shown again once the settings are closed, so the hiding lasts only as long as that
              // dialog.
              EXPECT_FALSE(dlg.HasState(widget_state::kHidden));
            }});
  SetInfoListDialogs(previousDialogs);
}

}  // namespace
