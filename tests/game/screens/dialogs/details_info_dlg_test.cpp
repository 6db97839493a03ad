// The details information dialog and the data view menu run modally on the null window driver with
// posted clicks and keys: the caller's officers in their order under the officer panel, which
// follows the list's cursor, the caller's scroll offset clamped to the list, every live officer
// without a caller's list, the facility kinds' two ranges, a kind the dialog does not list, the
// tribe dialog's close button, the help key, the cancel rule, the data view's buttons and the
// program's answers to the information lists.
#include "game/screens/dialogs/details_info_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/world/screens/unit_details_world.h"
#include "game/screens/details/details_info_bushou.h"
#include "game/screens/details/details_info_castle.h"
#include "game/screens/details/details_info_host.h"
#include "game/screens/dialogs/data_view_dlg.h"
#include "game/screens/guide/main_menu_help_dlg.h"
#include "game/screens/hud/jump/jump_lists.h"
#include "game/screens/hud/trays/tray_actions.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/info_list_dialogs.h"
#include "game/ui/pages/details_info_base.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/record_column_shapes.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/tactics/senpou.h"
#include "game/world/tribes/kokujin.h"
#include "tests/game/screens/dialogs/decision_dialogs_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

using dialogs_test::DecisionDialogsTest;

// The crowd takes officer ids 100 to 123, the first id plus each index below the count.
constexpr int32_t kDetailsCrowdFirstId = 100;
constexpr int32_t kDetailsCrowdCount = 24;
constexpr int32_t kDetailsBackspaceKey = 8;

// The common fixture of the dialog's tests. It adds the data list world to the decision dialogs'
// setup and has two ways of running a dialog. Run takes a dialog the test built itself, while
// RunOpenedDetails is for code that builds and runs its own, which the test can reach only as the
// top modal window.
class DetailsInfoDlgTest : public DecisionDialogsTest {
 protected:
  void SetUp() override {
    DecisionDialogsTest::SetUp();
    // A fatal assertion or a skip in the base SetUp returns from that function alone, so the state
    // has to be asked for here before the world is built on it.
    if (IsSkipped() || HasFatalFailure()) return;
    data_list_test::BuildDataListWorld(world_);
  }
  CSeiryoku& PlayerClan() { return world_.Seiryoku(fixtures::kPlayableClanPlayer); }
  // The player's officers with enough more at his first base for the list to scroll.
  std::vector<void*> CrowdOfOfficers() {
    // There is no break, so base ends as the front base of the last corps that has any. With no
    // such corps it stays null and the loop below places nobody.
    CKyoten* base = nullptr;
    for (CGundan* corps : PlayerClan().GetGundanList())
      if (!corps->MemberBases().empty()) base = corps->MemberBases().front();
    for (int32_t i = 0; base != nullptr && i < kDetailsCrowdCount; ++i)
      world_.PlaceStratagemOfficer(kDetailsCrowdFirstId + i, base, 0, 60);
    // The list is read back from the clan instead of being built from the ids placed, so it also
    // holds the officers the world already gave the clan, in the clan's own iteration order.
    std::vector<void*> officers;
    for (auto it = PlayerClan().BushouBegin(0), end = PlayerClan().BushouEnd(0); it != end; ++it)
      officers.push_back(*it);
    return officers;
  }
  // visibleRow counts from zero at the top of the list's visible part, so it equals a record's
  // index only while the list is scrolled to the top. The point is 20 pixels in from the left and
  // 14 below the row's upper edge: row 2 is clicked at the header's height plus two rows plus 14.
  void ClickRow(const column_list_widget& list, int32_t visibleRow) {
    const CPoint at = list.GetAbsolutePosition();
    Click(at.x + 20, at.y + list.GetHeaderHeight() + list.GetRowHeight() * visibleRow + 14);
  }
  // A null list gives no rows, so a dialog that shows no list can be asked as well.
  static std::vector<void*> Rows(column_list_widget* list) {
    std::vector<void*> rows;
    if (list != nullptr) list->CollectAllItems(rows);
    return rows;
  }
  // Null means either that there is no panel or that the panel has no record, so a test that needs
  // to tell these apart checks the panel itself too. The host must exist.
  static void* PanelRecord(const CDetailsInfoDlg& dialog) {
    const CDetailsInfoBase* panel = dialog.GetHost()->GetPanel();
    return panel != nullptr ? panel->GetRecord() : nullptr;
  }
  // Runs open, which runs a details dialog of its own; look is called with each dialog that comes
  // up, once it has opened, and the dialog is then closed with its button. Returns how many came
  // up.
  int32_t RunOpenedDetails(const std::function<void()>& open,
                           const std::function<void(CDetailsInfoDlg&)>& look) {
    int32_t opened = 0;
    // The step numbers below are compared with fixed values, so the count starts again before each
    // opening.
    host_.steps = 0;
    host_.onStep = [&](int32_t step) {
      plat::os::AdvanceTestClockMs(50);
      // The dialog belongs to the code under test, so it is looked up afresh at each step. While
      // another kind of window is on top, the cast gives null and the step does nothing more.
      auto* dialog = dynamic_cast<CDetailsInfoDlg*>(GetTopModalWindow());
      if (dialog == nullptr) return;
      // The wait until step 8 lets some 400 ms of test clock pass, at 50 ms a step, so that the
      // opening fade is over before look reads the dialog and the button is clicked.
      if (step == 8) {
        ++opened;
        look(*dialog);
        ClickOn(*dialog->GetCloseButton());
      }
      // Should the click not close the dialog, it is ended here after step 40 so that the test
      // cannot hang. Unlike the guard in Run, this records no failure of its own.
      if (step > 40) dialog->modal_window::EndModal();
    };
    open();
    // The callback holds references to this function's locals and parameters, so it must not
    // outlive the call.
    host_.onStep = nullptr;
    return opened;
  }
  // The right button and Backspace close the dialog only while option 43 allows the cancel rule.
  template <class Dialog>
  void ExpectCancelRuleUnderOption43(const std::function<widget&(Dialog&)>& closer,
                                     const std::function<std::unique_ptr<Dialog>()>& make) {
    // Each of the four pairs of option and input gets a dialog of its own, made after the option
    // is set. Callers have to name Dialog, since it cannot be deduced from a lambda passed as a
    // std::function.
    for (const bool option : {false, true}) {
      for (const bool backspace : {false, true}) {
        SCOPED_TRACE(testing::Message() << "option " << option << " backspace " << backspace);
        SetCancelOption(option);
        std::unique_ptr<Dialog> dialog = make();
        bool open = false;
        Run(*dialog, [&](int32_t step) {
          if (step == 8) {
            if (backspace)
              PressKey(kDetailsBackspaceKey);
            else
              RightClick(5, 5);
          }
          // The input goes in at step 8 and its effect is read one step later, from the fade
          // state. With the option off the dialog is not fading, open becomes true, and the next
          // step clicks the closer so that Run's guard is not reached. With the option on the fade
          // has begun and no click follows.
          if (step == 9) open = dialog->GetFadeState() != fade_state::kFadingOut;
          if (step == 10 && open) ClickOn(closer(*dialog));
        });
        // open starts false, so a dialog that had already ended before step 9 also counts as
        // closed.
        EXPECT_EQ(open, !option);
      }
    }
  }
  // Only the first number of a recorded call, the sound's id, is compared. The calls pile up until
  // a test clears them, so clear them before the action in question.
  bool PlayedSound(int32_t id) const {
    return std::any_of(host_.soundCalls.begin(), host_.soundCalls.end(),
                       [id](const auto& call) { return call[0] == id; });
  }
};

TEST_F(DetailsInfoDlgTest, TheCallersOfficersKeepTheirOrderAndThePanelFollowsTheCursor) {
  std::vector<void*> officers = CrowdOfOfficers();
  ASSERT_GE(officers.size(), 20u);
  // Reversed, the officers no longer stand in the clan's own order, so a dialog that gathered or
  // sorted them itself would not match.
  std::reverse(officers.begin(), officers.end());
  CDetailsInfoDlg dialog(details_list_kind::kOfficers, 1);
  dialog.officers = officers;
  // An offset of 1048576 lies far beyond the end of the list, so the dialog has to bring it down
  // to the largest one allowed.
  dialog.initial_scroll = 1 << 20;
  std::vector<void*> rows;
  bool officerPanel = false;
  void* firstSubject = nullptr;
  void* clickedRow = nullptr;
  void* followed = nullptr;
  int32_t scroll = -1;
  int32_t maxScroll = 0;
  bool wide = false;
  host_.soundCalls.clear();
  Run(dialog, [&](int32_t step) {
    column_list_widget* list = dialog.GetList();
    // The opening state is read first and the scroll offset is set to 0 last: the offset read must
    // be the one the dialog chose, and the click at the next step needs row 2 to be record 2.
    if (step == 8 && list != nullptr) {
      rows = Rows(list);
      officerPanel = dynamic_cast<CDetailsInfoBushou*>(dialog.GetHost()->GetPanel()) != nullptr;
      firstSubject = PanelRecord(dialog);
      scroll = list->GetScrollOffset();
      maxScroll = list->GetMaxScrollOffset();
      wide = dialog.GetFrame()->width == 1004;
      list->SetScrollOffset(0);
    }
    if (step == 9 && list != nullptr) ClickRow(*list, 2);
    // The click was posted a step earlier, so the list and the panel have had time to take it in.
    // Both are read before the close button is clicked.
    if (step == 10 && list != nullptr) {
      clickedRow = list->GetCurrentData();
      followed = PanelRecord(dialog);
      ClickOn(*dialog.GetCloseButton());
    }
  });
  EXPECT_EQ(rows, officers);
  EXPECT_TRUE(officerPanel);
  // The panel starts on the first record although the list is scrolled to its end, so the starting
  // cursor does not follow the scroll offset.
  EXPECT_EQ(firstSubject, officers.front());
  // Without this the next check would also pass for a list too short to scroll, where both values
  // are 0.
  EXPECT_GT(maxScroll, 0);
  EXPECT_EQ(scroll, maxScroll);
  EXPECT_TRUE(wide);
  EXPECT_EQ(clickedRow, officers[2]);
  EXPECT_EQ(followed, officers[2]);
  EXPECT_EQ(dialog.GetCloseButton()->click_sound, 37);
  // The four state pictures are consecutive, 31023 to 31026. The tribe dialog's button has a set
  // of its own.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(dialog.GetCloseButton()->GetStateImage(i), 31023 + i);
  EXPECT_FALSE(dialog.HasState(widget_state::kModalRunning));
}

TEST_F(DetailsInfoDlgTest, GathersEveryLiveOfficerAndTheFacilityKindsOfEachRange) {
  // Built by walking the table in id order, so the comparison checks the order of the gathered
  // officers as well as their number.
  std::vector<void*> live;
  for (int32_t id = 0; id < RecordCountOf<CBushou>(); ++id)
    if (CBushou* officer = LookupRecord<CBushou>(id); IsValidRecord(officer))
      live.push_back(officer);
  ASSERT_FALSE(live.empty());
  // The empty second argument stands for a caller who brings no list of his own.
  EXPECT_EQ(GatherDetailsRecords(details_list_kind::kOfficers, {}), live);
  // Facility kinds named at both ends of both ranges and just outside them.
  for (const int32_t id : {8, 9, 50, 51, 65, 66, 74, 75})
    if (CShisetsu* kind = world_.Record<CShisetsu>(id)) std::strcpy(kind->Name, "Kind");
  // Reduces the records to the ids at the first range's edges and everything from 65 up, leaving
  // out 10 to 49 and 52 to 64. An id from the other range would therefore show up in either
  // result.
  const auto ids = [](const std::vector<void*>& records) {
    std::vector<int32_t> out;
    for (void* r : records) {
      const int32_t id = RecordIdOf(static_cast<CShisetsu*>(r));
      if (id == 8 || id == 9 || id == 50 || id == 51 || id >= 65) out.push_back(id);
    }
    return out;
  };
  // Of the eight named kinds 9 and 50 are in, 8 and 51 fall just outside, and nothing from 65 up
  // may appear.
  EXPECT_EQ(ids(GatherDetailsRecords(details_list_kind::kFacilities, {})),
            (std::vector<int32_t>{9, 50}));
  // Here 66 and 74 are the ends, with 65 and 75 just outside.
  EXPECT_EQ(ids(GatherDetailsRecords(details_list_kind::kResources, {})),
            (std::vector<int32_t>{66, 74}));
  // A kind the dialog does not list.
  EXPECT_TRUE(GatherDetailsRecords(details_kind::kBase, live).empty());
}

TEST_F(DetailsInfoDlgTest, GathersTacticsByNameButLevelThreeAndTheUnitsSpecialOnes) {
  fixtures::ShapeTactic(world_, 10, "Crane Wing", 1999);
  fixtures::ShapeTactic(world_, 11, "Arrow Storm", 5000);
  fixtures::ShapeTactic(world_, 12, "Banner Call", 3);  // level 3: never listed
  fixtures::ShapeTactic(world_, 13, "Banner Ax", 4);
  // These two names sort ahead of the other shaped ones, and their cost is not 3, so it is their
  // ids alone that must keep them out.
  fixtures::ShapeTactic(world_, 68, "Aaa Charge", 500);  // the units' special tactics
  fixtures::ShapeTactic(world_, 69, "Aab Charge", 500);
  world_.Record<CSenpou>(14)->Reset();  // no tactic
  const std::vector<void*> listed = GatherDetailsRecords(details_list_kind::kTactics, {});
  std::vector<std::string> names;
  std::vector<int32_t> shaped;
  for (void* r : listed) {
    const auto* tactic = static_cast<CSenpou*>(r);
    names.emplace_back(tactic->GetName());
    const int32_t id = tactic->GetIndex();
    EXPECT_TRUE(IsValidRecord(tactic)) << id;
    EXPECT_NE(tactic->GetCost(), 3) << id;
    // The span takes in 12 and 14 as well, so a tactic that should have been left out would spoil
    // the comparison below.
    if (id >= 10 && id <= 14) shaped.push_back(id);
    EXPECT_FALSE(id == 68 || id == 69);
  }
  // By name: Arrow Storm is 11, Banner Ax 13 and Crane Wing 10. The table order would have been
  // 10, 11, 13.
  EXPECT_EQ(shaped, (std::vector<int32_t>{11, 13, 10}));
  // The whole list is checked here, not just the shaped tactics. Equal names pass, since only a
  // later name that compares lower breaks the order.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return CompareRecordNames(a.c_str(), b.c_str(), false) < 0;
  }));
}

TEST_F(DetailsInfoDlgTest, GathersTheOrdinaryTraitsByTheirSortByte) {
  // Equal sort bytes keep table order; trait 113 is kept out of ordinary use, category 9 is
  // never offered.
  const struct {
    int32_t id;
    int32_t category;
    uint8_t sort;
  } kShapes[] = {{20, 1, 3}, {21, 2, 1}, {22, 3, 3}, {23, 9, 0}, {113, 1, 0}, {24, 6, 2}};
  // ShapeTrait has no parameter for the sort byte, so it is set through the record it returns.
  for (const auto& t : kShapes)
    fixtures::ShapeTrait(world_, t.id, "Trait", t.category, 1).sortOrder = t.sort;
  const std::vector<void*> listed = GatherDetailsRecords(details_list_kind::kTraits, {});
  std::vector<int32_t> shaped;
  uint8_t previous = 0;
  for (void* r : listed) {
    const auto* trait = static_cast<CTokusei*>(r);
    EXPECT_TRUE(trait->IsOrdinary()) << trait->GetIndex();
    // The bytes may repeat but not fall. previous starts at 0, the lowest value a byte can have,
    // so the first trait passes.
    EXPECT_GE(trait->GetSortOrder(), previous) << trait->GetIndex();
    previous = static_cast<uint8_t>(trait->GetSortOrder());
    if ((trait->GetIndex() >= 20 && trait->GetIndex() <= 24) || trait->GetIndex() == 113)
      shaped.push_back(trait->GetIndex());
  }
  // The sort bytes are 1 for 21, 2 for 24 and 3 for both 20 and 22, which stay in id order. Traits
  // 23 and 113 have byte 0 and would stand at the front if they were let in.
  EXPECT_EQ(shaped, (std::vector<int32_t>{21, 24, 20, 22}));
}

TEST_F(DetailsInfoDlgTest, GathersTheDesignsUpToFiftyEightOfARankAboveOneOrThatTakeSpace) {
  // Either condition is enough: design 1 has rank 2 and no space, design 2 rank 1 and space 1.
  // Designs 0 and 3 meet neither. Design 58 is the last id taken, while 59 and 84 meet both
  // conditions and are still left out for their ids.
  const struct {
    int32_t id;
    int32_t rank;
    int32_t space;
    bool listed;
  } kCases[] = {
      {0, 1, 0, false}, {1, 2, 0, true},  {2, 1, 1, true},   {3, 0, 0, false},
      {4, 7, 5, true},  {58, 2, 0, true}, {59, 2, 5, false}, {84, 3, 3, false},
  };
  for (const auto& c : kCases) {
    CKaishuuDesign& design = fixtures::ShapeDesign(world_, c.id, {.space = c.space});
    // The rank is written straight into the record after shaping, as the shape passed above sets
    // just the space.
    design.designClass = static_cast<int8_t>(c.rank);
  }
  const std::vector<void*> listed = GatherDetailsRecords(details_list_kind::kDesigns, {});
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(), [](void* a, void* b) {
    return static_cast<CKaishuuDesign*>(a)->GetIndex() <
           static_cast<CKaishuuDesign*>(b)->GetIndex();
  }));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    // Records are matched by address, so the list must hold the table's own records and not
    // copies.
    const bool found = std::find(listed.begin(), listed.end(),
                                 world_.Record<CKaishuuDesign>(c.id)) != listed.end();
    EXPECT_EQ(found, c.listed);
  }
}

TEST_F(DetailsInfoDlgTest, EachKindsListShowsTheNameColumnOfItsDetailsLists) {
  struct column_case {
    int32_t kind;
    const char* caption;
    int32_t width;
  };
  // Facilities and resources share a caption and a width; what separates them is their range of
  // ids and their title picture.
  constexpr column_case kCases[] = {
      {details_list_kind::kPolicies, "Policy", 104},
      {details_list_kind::kTactics, "Tactic", 93},
      {details_list_kind::kTraits, "Traits", 99},
      {details_list_kind::kOfficers, "Officer", 166},
      {details_list_kind::kFacilities, "Facility", 91},
      {details_list_kind::kTribes, "Tribe", 130},
      {details_list_kind::kResources, "Facility", 91},
      {details_list_kind::kDesigns, "Equipment", 88},
  };
  for (const column_case& c : kCases) {
    SCOPED_TRACE(c.kind);
    CDetailsInfoDlg dialog(c.kind, 0);
    std::string caption;
    int32_t width = 0;
    int32_t listWidth = 0;
    Run(dialog, [&](int32_t step) {
      if (step == 8) {
        // If a dialog came up without a list, the caption would stay empty and the checks fail.
        // The close click stands outside this test so that the dialog ends in that case too.
        if (column_list_widget* list = dialog.GetList()) {
          caption = list->GetColumn(0)->GetCaption();
          width = list->GetColumn(0)->GetWidth();
          listWidth = list->width;
        }
        ClickOn(*dialog.GetCloseButton());
      }
    });
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(width, c.width);
    // The list is 20 pixels wider than its one name column: 104 gives 124 for the policies.
    EXPECT_EQ(listWidth, c.width + 20);
  }
}

// The picture depends on the kind alone, so this runs without the fixture, its world or a window.
TEST(DetailsInfoDlgTitles, EachListedKindHasItsTitlePictureAndOtherKindsNone) {
  constexpr std::array<std::array<int32_t, 2>, 10> kTitles = {{
      {details_list_kind::kPolicies, 29153},
      {details_list_kind::kTactics, 29154},
      {details_list_kind::kTraits, 29158},
      {details_list_kind::kDesigns, 29155},
      {details_list_kind::kOfficers, 29160},
      {details_list_kind::kFacilities, 29157},
      {details_list_kind::kTribes, 29167},
      {details_list_kind::kResources, 29156},
      {details_kind::kBase, -1},
      {details_kind::kOfficer, -1},
  }};
  for (const auto& [kind, title] : kTitles) EXPECT_EQ(DetailsTitlePicture(kind), title) << kind;
}

TEST_F(DetailsInfoDlgTest, KindTwentyUsesShortRowsAndAKindWithoutAListShowsItsPanelEmpty) {
  // Two named kinds inside the range from 66 to 74 give the two rows expected below.
  for (const int32_t id : {66, 67}) std::strcpy(world_.Record<CShisetsu>(id)->Name, "Kind");
  CDetailsInfoDlg resources(details_list_kind::kResources, 0);
  // Starts at a value that is not the expected 0, so a step that did not run cannot pass for short
  // rows.
  int32_t large = -1;
  size_t rows = 0;
  int32_t listFrameWidth = 0;
  Run(resources, [&](int32_t step) {
    if (step == 8 && resources.GetList() != nullptr) {
      large = resources.GetList()->IsLarge();
      rows = Rows(resources.GetList()).size();
      listFrameWidth = resources.GetListFrame()->width - resources.GetList()->width;
      ClickOn(*resources.GetCloseButton());
    }
  });
  EXPECT_EQ(large, 0);
  EXPECT_EQ(rows, 2u);
  EXPECT_EQ(listFrameWidth, 2);

  // Bases are not a kind the dialog lists: no list, no title, the base panel without a base.
  CDetailsInfoDlg bases(details_kind::kBase, 0);
  bool basePanel = false;
  Run(bases, [&](int32_t step) {
    if (step == 8) {
      // The panel's type is checked while the dialog is open. Together with the null record below
      // it shows an empty base panel, since PanelRecord alone returns null for a missing panel
      // too.
      basePanel = dynamic_cast<CDetailsInfoCastle*>(bases.GetHost()->GetPanel()) != nullptr;
      ClickOn(*bases.GetCloseButton());
    }
  });
  EXPECT_EQ(bases.GetList(), nullptr);
  EXPECT_TRUE(basePanel);
  EXPECT_EQ(PanelRecord(bases), nullptr);
}

TEST_F(DetailsInfoDlgTest, TheTribeDialogShowsItsOneTribeWithItsOwnCloseButton) {
  CKokujin* tribe = world_.PlaceKokujin(3, &PlayerClan());
  ASSERT_NE(tribe, nullptr);
  CDetailsInfoDlg dialog(details_list_kind::kTribes, 1);
  dialog.tribes = {tribe};
  std::vector<void*> rows;
  // Cleared so that the sound 35 found later comes from this dialog's run.
  host_.soundCalls.clear();
  Run(dialog, [&](int32_t step) {
    if (step == 8) {
      rows = Rows(dialog.GetList());
      ClickOn(*dialog.GetCloseButton());
    }
  });
  EXPECT_EQ(rows, std::vector<void*>{tribe});
  EXPECT_EQ(dialog.GetCloseButton()->click_sound, 35);
  // The pictures run from 31031 to 31034, and the click sound is 35 where the officers' dialog has
  // 37.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(dialog.GetCloseButton()->GetStateImage(i), 31031 + i);
  EXPECT_TRUE(PlayedSound(35));
  EXPECT_EQ(dialog.GetFrame()->width, 1004);
}

TEST_F(DetailsInfoDlgTest, FOneOpensTheHelpOnlyWhenTheCallerEnabledIt) {
  const std::vector<void*> officers = CrowdOfOfficers();
  for (const int32_t enabled : {0, 1}) {
    SCOPED_TRACE(enabled);
    CDetailsInfoDlg dialog(details_list_kind::kOfficers, 1);
    dialog.officers = officers;
    dialog.help_enabled = enabled;
    host_.soundCalls.clear();
    bool helpOpen = false;
    bool hiddenMeanwhile = false;
    bool shownAfter = false;
    Run(dialog, [&](int32_t step) {
      // Help opens inside the dialog's own run, and the same step callback goes on being called
      // under it, so the later steps can look at both windows.
      if (step == 8) PressKey(CDetailsInfoDlg::kHelpKey);
      if (step == 10) {
        modal_window* top = GetTopModalWindow();
        helpOpen = dynamic_cast<CMainMenuHelpDlg*>(top) != nullptr;
        hiddenMeanwhile = dialog.HasState(widget_state::kHidden);
        // With the help disabled the top window is the details dialog itself, which must stay open
        // for step 14.
        if (helpOpen) top->modal_window::EndModal();
      }
      // Four steps are left for the help to close and the dialog to come back before it is read
      // and closed.
      if (step == 14) {
        shownAfter = !dialog.HasState(widget_state::kHidden);
        ClickOn(*dialog.GetCloseButton());
      }
    });
    EXPECT_EQ(helpOpen, enabled == 1);
    EXPECT_EQ(hiddenMeanwhile, enabled == 1);
    EXPECT_TRUE(shownAfter);
    // The whole recorded call is compared here, all three numbers, not just the id as in
    // PlayedSound.
    EXPECT_EQ(std::find(host_.soundCalls.begin(), host_.soundCalls.end(),
                        (std::array<int32_t, 3>{61, 0, 3})) != host_.soundCalls.end(),
              enabled == 1);
  }
}

TEST_F(DetailsInfoDlgTest, TheRightButtonAndBackspaceCloseItOnlyUnderOptionFortyThree) {
  // The return type is spelled out because a lambda would otherwise return the button by value,
  // and the click needs the widget that is in the dialog.
  ExpectCancelRuleUnderOption43<CDetailsInfoDlg>(
      [](CDetailsInfoDlg& d) -> widget& { return *d.GetCloseButton(); },
      [] { return std::make_unique<CDetailsInfoDlg>(details_list_kind::kPolicies, 0); });
}

TEST_F(DetailsInfoDlgTest, TheProgramsAnswersOpenTheDialogOnTheListsRecords) {
  const std::vector<void*> officers = CrowdOfOfficers();
  // The program's answers replace a setting shared by the whole process, so the earlier one is
  // kept and put back after the run.
  IInfoListDialogs* before = SetInfoListDialogs(&GetProgramInfoListDialogs());
  bool seen = false;
  const int32_t opened = RunOpenedDetails(
      [&] {
        GetInfoListDialogs().RunDetailsInfoDialog(details_list_kind::kOfficers, 1, officers, 64, 1);
      },
      [&](CDetailsInfoDlg& dialog) {
        // All this is read inside the callback because the dialog belongs to the function being
        // called. The offset of 64 is compared with the field holding the caller's value, not with
        // the list's clamped offset.
        seen = dialog.GetKind() == details_list_kind::kOfficers && dialog.help_enabled == 1 &&
               dialog.initial_scroll == 64 && Rows(dialog.GetList()) == officers &&
               dialog.GetFrame()->width == 1004;
      });
  SetInfoListDialogs(before);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(seen);
}

TEST_F(DetailsInfoDlgTest, TheTribeTrayOpensTheWideDialogOnAnActiveTribeOnly) {
  CKokujin* tribe = world_.PlaceKokujin(3, &PlayerClan());
  ASSERT_NE(tribe, nullptr);
  std::vector<void*> rows;
  int32_t kind = -1;
  int32_t frameWidth = 0;
  const auto look = [&](CDetailsInfoDlg& dialog) {
    kind = dialog.GetKind();
    rows = Rows(dialog.GetList());
    frameWidth = dialog.GetFrame()->width;
  };
  // Returns how many dialogs came up. When OpenList refuses the subject it opens nothing and the
  // count is 0; rows, kind and frameWidth then keep the values of the call before, so they are
  // checked straight after the first opening.
  const auto open = [&](CWorldRecord* subject) {
    return RunOpenedDetails(
        [&] { hud_jump::GetHudTrayActions().OpenList(TrayList::kDetails, subject, 1); }, look);
  };
  EXPECT_EQ(open(tribe), 1);
  EXPECT_EQ(kind, details_list_kind::kTribes);
  EXPECT_EQ(rows, std::vector<void*>{tribe});
  EXPECT_EQ(frameWidth, 1004);
  // Neither a record of another kind nor a tribe off the map opens it.
  EXPECT_EQ(open(&PlayerClan()), 0);
  // Made inactive last, as the first opening needs the same tribe active.
  world_.SetInactive(tribe);
  EXPECT_EQ(open(tribe), 0);
}

// Gives the menu's tests a suite name of their own while keeping the world and the helpers, among
// them the cancel rule check.
class DataViewDlgTest : public DetailsInfoDlgTest {};

TEST_F(DataViewDlgTest, EachButtonOpensItsKindOverTheHiddenMenuAndBackCloses) {
  // One tactic, one trait and one design are shaped so that their lists have something to show.
  fixtures::ShapeTactic(world_, 10, "Crane Wing", 1999);
  fixtures::ShapeTrait(world_, 20, "Valour", 1, 1);
  fixtures::ShapeDesign(world_, 1, {.space = 25});
  CDataViewDlg menu;
  std::vector<int32_t> kinds;
  // Per opened dialog: its rows and whether the panel shows the first row.
  std::vector<size_t> rowCounts;
  std::vector<bool> firstRowShown;
  std::vector<bool> hidden;
  std::vector<bool> shownAgain;
  int32_t button = 0;
  int32_t opened = -1;
  // One run goes through the menu and six dialogs on a single step count, so the guard is raised
  // from the usual 60 to 400.
  Run(
      menu,
      [&](int32_t step) {
        auto* details = dynamic_cast<CDetailsInfoDlg*>(GetTopModalWindow());
        if (details != nullptr) {
          // Remembers the step at which a dialog was first seen; the reading and the close click
          // come six steps later. One first seen at step 10 is read at step 16.
          if (opened < 0) opened = step;
          if (step == opened + 6) {
            kinds.push_back(details->GetKind());
            const std::vector<void*> rows = Rows(details->GetList());
            rowCounts.push_back(rows.size());
            firstRowShown.push_back(!rows.empty() && PanelRecord(*details) == rows.front());
            hidden.push_back(menu.HasState(widget_state::kHidden));
            ClickOn(*details->GetCloseButton());
          }
          // While a details dialog is on top the menu is hidden behind it and must not be clicked.
          return;
        }
        // opened is still set from the dialog that has just gone, so this is the first step with
        // the menu back on top. Resetting it to -1 arms the check for the next dialog, and button
        // moves on by one.
        if (opened >= 0) {
          shownAgain.push_back(!menu.HasState(widget_state::kHidden));
          opened = -1;
          ++button;
        }
        // Clicking on even steps leaves one between for the dialog to come up, and a click that
        // opened nothing is repeated two steps later. The bound lets button go one past the data
        // buttons, to the index whose click has to end the menu.
        if (step >= 8 && step % 2 == 0 && button <= CDataViewDlg::kDataButtonCount)
          ClickOn(*menu.GetButton(button));
      },
      400);
  EXPECT_EQ(kinds, (std::vector<int32_t>{10, 6, 14, 9, 20, 27}));
  // Fatal on purpose, as the loop below uses the index of one vector in the other.
  ASSERT_EQ(rowCounts.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(kinds[i]);
    // Gathering again without a caller's list must give as many rows, so the menu hands its
    // dialogs no records of its own.
    EXPECT_EQ(rowCounts[i], GatherDetailsRecords(kinds[i], {}).size());
  }
  // Traits, tactics and designs fill their lists; the trait and design panels show the first
  // row's record.
  EXPECT_GT(rowCounts[0], 0u);
  EXPECT_GT(rowCounts[3], 0u);
  EXPECT_GT(rowCounts[5], 0u);
  EXPECT_TRUE(firstRowShown[0]);
  EXPECT_TRUE(firstRowShown[5]);
  EXPECT_EQ(hidden, std::vector<bool>(6, true));
  EXPECT_EQ(shownAgain, std::vector<bool>(6, true));
  EXPECT_FALSE(menu.HasState(widget_state::kModalRunning));
  EXPECT_EQ(std::string(menu.GetButton(0)->GetLabelText()), "Traits");
  EXPECT_EQ(std::string(menu.GetButton(5)->GetLabelText()), "Equipment");
  EXPECT_EQ(menu.GetButton(2)->enter_sound, 57);
  EXPECT_EQ(menu.GetButton(CDataViewDlg::kBackButton)->click_sound, 37);
  // The data buttons have indices 0 to 5, so 6 has no kind and gives -1.
  EXPECT_EQ(CDataViewDlg::DetailsKindOf(6), -1);
}

TEST_F(DataViewDlgTest, TheRightButtonAndBackspaceCloseTheMenuUnderOptionFortyThree) {
  // Here the closer is the back button, clicked in the runs where the option is off and the menu
  // stays open.
  ExpectCancelRuleUnderOption43<CDataViewDlg>(
      [](CDataViewDlg& d) -> widget& { return *d.GetButton(CDataViewDlg::kBackButton); },
      [] { return std::make_unique<CDataViewDlg>(); });
}

}  // namespace
