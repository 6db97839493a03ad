// The category data list run modally on the null window driver with posted clicks: the
// subject's records in their default order, a sorted and scrolled list that survives a visit
// to the detail level, the sort button's rule, the detail panels' first tabs at every opening
// and the unit tabs of a field battle.
#include "game/screens/dialogs/category_data_list_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/army/butai.h"
#include "game/army/unit_limits.h"
#include "game/battle/kaisen_scene.h"
#include "game/screens/details/details_info_bushou.h"
#include "game/screens/details/details_info_host.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/info_list_dialogs.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/butai_columns.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/world_cursors.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

// Ids 100 to 123 are taken by the officers that CrowdedBase places, so a test that adds officers
// of its own must stay clear of that range.
constexpr int32_t kExtraOfficerFirstId = 100;
constexpr int32_t kExtraOfficerCount = 24;

class CategoryDataListDlgTest : public dialog_test::DialogFrameTest {
 protected:
  // A fatal failure or a skip in the base SetUp returns to this method rather than ending it, so
  // the check stops the world from being built on a half-made fixture. The journal is reached
  // through a global accessor and would otherwise carry entries over from an earlier test.
  void SetUp() override {
    DialogFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    MakeRoot();
    data_list_test::BuildDataListWorld(world_);
    GetInfoListDialogRecorder().journal.clear();
  }
  CSeiryoku& PlayerClan() { return world_.Seiryoku(fixtures::kPlayableClanPlayer); }
  // Enough officers at the player's first base for the list to scroll.
  CKyoten* CrowdedBase() {
    CKyoten* base = nullptr;
    // A later corps that has bases replaces the earlier pick, so the result is the front base of
    // the last such corps. It stays null when no corps holds one, and the caller has to test for
    // that.
    for (CGundan* corps : PlayerClan().GetGundanList())
      if (!corps->MemberBases().empty()) base = corps->MemberBases().front();
    // Since 7 and 24 share no factor, the 24 officers get 24 different leadership values from 30
    // to 53: i = 0, 1, 2, 3, 4 gives 30, 37, 44, 51, 34. The values jump about in id order, so a
    // sort by leadership visibly rearranges the list.
    for (int32_t i = 0; base != nullptr && i < kExtraOfficerCount; ++i)
      if (CBushou* officer = world_.PlaceStratagemOfficer(kExtraOfficerFirstId + i, base, 0, 60))
        officer->SetTousotsu(30 + (i * 7) % kExtraOfficerCount);
    return base;
  }
  // Step i of the script runs once the opening fade is over, one a main-loop step; the
  // dialog is ended some steps after the last unless it closed.
  int32_t RunModal(CCategoryDataListDlg& dlg, std::vector<std::function<void()>> script) {
    // With 5 opening steps the first script entry runs at step 6, and a script of five entries
    // ends at step 10. If the dialog is still open once the index passes 25, at step 31, it is
    // ended by force, so a script that fails to close it cannot hang the test.
    constexpr int32_t kOpened = 5;
    host_.steps = 0;
    host_.onStep = [&](int32_t step) {
      AdvanceMs(50);
      const int32_t index = step - kOpened;
      if (index >= 1 && index <= int32_t(script.size()))
        script[size_t(index - 1)]();
      else if (index > int32_t(script.size()) + 20)
        dlg.modal_window::EndModal();
    };
    const int32_t answer = dlg.DoModal();
    // The callback holds references to this call's locals and to the script, so it must be gone
    // before they go out of scope.
    host_.onStep = nullptr;
    // Finalize runs here just for a dialog that has not already been finalized, so it is not done
    // twice.
    if (!dlg.HasState(widget_state::kFinalized)) dlg.Finalize();
    return answer;
  }
  void ClickOn(const widget* w) {
    const CPoint at = w->GetAbsolutePosition();
    Click(at.x + w->width / 2, at.y + w->height / 2);
  }
  // The row is counted from the top of the visible part, not from the start of the data: after
  // scrolling by three rows, row 0 here is the fourth record. The 20 and 14 pixel offsets move the
  // click inside the row, below the header.
  void ClickRow(const column_list_widget* list, int32_t visibleRow) {
    const CPoint at = list->GetAbsolutePosition();
    Click(at.x + 20, at.y + list->GetHeaderHeight() + list->GetRowHeight() * visibleRow + 14);
  }
  // A null list gives an empty vector, so a missing list shows up as a failed comparison and not
  // as a crash.
  static std::vector<void*> Rows(column_list_widget* list) {
    std::vector<void*> rows;
    if (list != nullptr) list->CollectAllItems(rows);
    return rows;
  }

  fixtures::TestWorld world_;
};

// The expected lists are built here by walking the clan and sorting with the list comparers, then
// compared pointer by pointer, so both the members and their order must match.
TEST_F(CategoryDataListDlgTest, GathersTheSubjectsRecordsInTheirDefaultOrder) {
  CSeiryoku& clan = PlayerClan();
  std::vector<void*> bases;
  for (CGundan* corps : clan.GetGundanList())
    for (CKyoten* base : corps->MemberBases()) bases.push_back(base);
  // The sort is stable, so bases that compare equal stay in corps order; the gathered list has to
  // break ties the same way.
  std::stable_sort(bases.begin(), bases.end(), [](void* a, void* b) {
    return CompareKyotenForList(static_cast<CKyoten*>(a), static_cast<CKyoten*>(b));
  });
  ASSERT_FALSE(bases.empty());
  EXPECT_EQ(GatherCategoryRecords(data_category::kBases, {.clan = &clan}), bases);

  std::vector<void*> officers;
  for (auto it = clan.BushouBegin(0), end = clan.BushouEnd(0); it != end; ++it)
    officers.push_back(*it);
  std::stable_sort(officers.begin(), officers.end(), [](void* a, void* b) {
    return CompareBushouStatus(static_cast<CBushou*>(a), static_cast<CBushou*>(b));
  });
  ASSERT_FALSE(officers.empty());
  EXPECT_EQ(GatherCategoryRecords(data_category::kOfficers, {.clan = &clan}), officers);

  // A base lists itself as a base and its own officers as officers.
  auto* base = static_cast<CKyoten*>(bases.front());
  EXPECT_EQ(GatherCategoryRecords(data_category::kBases, {.object = base}),
            std::vector<void*>{base});
  const std::vector<void*> own = GatherCategoryRecords(data_category::kOfficers, {.object = base});
  for (void* officer : own) EXPECT_EQ(static_cast<CBushou*>(officer)->GetLocationKyoten(), base);

  // The caller's officers keep the caller's order.
  ASSERT_GE(officers.size(), 2u);
  // The first two officers are passed in reverse of the default order, so a gatherer that sorted
  // them again would fail the comparison.
  std::vector<CBushou*> callers{static_cast<CBushou*>(officers[1]),
                                static_cast<CBushou*>(officers[0])};
  EXPECT_EQ(GatherCategoryRecords(data_category::kOfficers, {.officers = callers}),
            (std::vector<void*>{officers[1], officers[0]}));

  // Subjects that fail their tests list nothing; a category beyond 2 lists nothing.
  world_.SetInactive(base);
  EXPECT_TRUE(GatherCategoryRecords(data_category::kBases, {.object = base}).empty());
  // The base is put back at once, so that the empty results that follow come from the unused clan
  // and from category 3, not from this change.
  world_.SetActive(base);
  CSeiryoku& unused = world_.Seiryoku(40);
  EXPECT_TRUE(GatherCategoryRecords(data_category::kOfficers, {.clan = &unused}).empty());
  EXPECT_TRUE(GatherCategoryRecords(3, {.clan = &clan}).empty());
  EXPECT_EQ(GetCategoryView(3, false).title_image, -1);
  EXPECT_EQ(GetCategoryView(3, false).tabs, nullptr);
}

// The script goes from the list to the detail level and back: choose tab 1, sort and scroll, click
// a row, check the detail level and go back, then check that the list returned as it was. What one
// step records in sorted, scroll and chosen is compared in later ones. A failed ASSERT leaves just
// its own lambda; the later steps still run.
TEST_F(CategoryDataListDlgTest, ASortedScrolledListComesBackInItsOrderTabAndPlace) {
  CKyoten* base = CrowdedBase();
  ASSERT_NE(base, nullptr);
  CCategoryDataListDlg dlg(data_category::kOfficers, static_cast<CMapObject*>(base));
  std::vector<void*> sorted;
  int32_t scroll = 0;
  void* chosen = nullptr;
  const int32_t answer = RunModal(
      dlg, {[&] {
              ASSERT_EQ(dlg.GetLevel(), 0);
              ASSERT_NE(dlg.GetListCtrl(), nullptr);
              EXPECT_EQ(dlg.GetListCtrl()->GetListCount(), 7);
              EXPECT_EQ(dlg.GetChoiceBar()->GetMask(), CCategoryDataListDlg::kListLevelMask);
              EXPECT_EQ(dlg.GetInnerFrame()->width, 956);
              dlg.GetListCtrl()->GetTabWidget()->SelectTab(1);
            },
            [&] {
              column_list_widget* list = dlg.GetListCtrl()->GetCurrentList();
              const std::vector<void*> before = Rows(list);
              // Leadership.
              list->SortByColumn(1);
              sorted = Rows(list);
              ASSERT_EQ(sorted.size(), before.size());
              // Guards the test itself: if sorting changed nothing, the later checks that the
              // order survived would prove nothing.
              EXPECT_NE(sorted, before);
              list->SetScrollOffset(list->GetRowHeight() * 3);
              // The offset is read back instead of being assumed to be three rows, and must be
              // above 0, which shows that the crowded base really makes the list scroll.
              scroll = list->GetScrollOffset();
              EXPECT_GT(scroll, 0);
            },
            [&] {
              column_list_widget* list = dlg.GetListCtrl()->GetCurrentList();
              // Three rows are scrolled away, so the top visible row holds the record at index 3
              // of the sorted list.
              chosen = sorted[3];
              ClickRow(list, 0);
            },
            [&] {
              ASSERT_EQ(dlg.GetLevel(), 1);
              EXPECT_EQ(dlg.GetSavedTab(), 1);
              EXPECT_EQ(dlg.GetSavedScroll(), scroll);
              // The detail list takes over the sorted order, not the default one, with the clicked
              // record as its current row.
              EXPECT_EQ(Rows(dlg.GetDetailList()), sorted);
              EXPECT_EQ(dlg.GetDetailList()->GetCurrentData(), chosen);
              EXPECT_EQ(dlg.GetHost()->GetKind(), details_kind::kOfficer);
              EXPECT_EQ(dlg.GetChoiceBar()->GetMask(), CCategoryDataListDlg::kDetailLevelMask);
              EXPECT_EQ(dlg.GetInnerFrame()->width, dlg.GetDetailList()->width + 2);
              EXPECT_FALSE(dlg.GetSortButton()->IsEnabled());
              // Cleared so that the next step can demand exactly one sound, the one for going
              // back.
              host_.soundCalls.clear();
              // The right button goes back.
              RightClick(600, 300);
            },
            [&] {
              ASSERT_EQ(dlg.GetLevel(), 0);
              EXPECT_EQ(host_.soundCalls, (std::vector<std::array<int32_t, 3>>{{37, 0, 3}}));
              column_list_widget* list = dlg.GetListCtrl()->GetCurrentList();
              EXPECT_EQ(dlg.GetListCtrl()->GetCurrentTab(), 1);
              EXPECT_EQ(Rows(list), sorted);
              EXPECT_EQ(list->GetScrollOffset(), scroll);
              EXPECT_TRUE(dlg.GetSortButton()->IsEnabled());
              ClickOn(dlg.GetChoiceBar()->GetButton(CCategoryDataListDlg::kBackChoiceList));
            }});
  EXPECT_EQ(answer, 1);
}

TEST_F(CategoryDataListDlgTest, TheSortButtonServesOnlyOfficersAtTheListLevel) {
  for (const int32_t category : {0, 1, 2}) {
    SCOPED_TRACE(category);
    CCategoryDataListDlg dlg(category, &PlayerClan());
    // Cleared after the dialog is built, so the count below covers the click alone.
    GetInfoListDialogRecorder().journal.clear();
    RunModal(dlg, {[&] {
               const bool officers = category == data_category::kOfficers;
               EXPECT_EQ(dlg.GetSortButton()->IsEnabled(), officers);
               ClickOn(dlg.GetSortButton());
               // The journal is read in the same step as the click, so this relies on ClickOn
               // having taken effect by the time it returns. A disabled button must add no entry.
               EXPECT_EQ(GetInfoListDialogRecorder().journal.size(), officers ? 1u : 0u);
               EXPECT_FALSE(dlg.HasState(widget_state::kHidden));
               dlg.GoBack();
             }});
  }
}

// The remembered page is static and outlives a dialog. Building the dialog is enough to reset it,
// so no modal run is needed here.
TEST_F(CategoryDataListDlgTest, OpeningPutsTheOfficerPanelBackOnItsFirstTab) {
  CDetailsInfoBushou::SetRememberedPage(CDetailsInfoBushou::kTraits);
  CCategoryDataListDlg dlg(data_category::kOfficers, &PlayerClan());
  EXPECT_EQ(CDetailsInfoBushou::GetRememberedPage(), CDetailsInfoBushou::kBasic);
}

TEST_F(CategoryDataListDlgTest, UnitsOfAFieldBattleUseTheBattleTabs) {
  CButai* unit = world_.PlaceButai(5, &PlayerClan());
  ASSERT_NE(unit, nullptr);
  for (const bool battle : {false, true}) {
    SCOPED_TRACE(battle);
    // The scene is a shared singleton. Its state is set before the dialog is built and put back to
    // 0 at the end of the pass, so that no later test starts in a battle.
    CKaisenScene::Get().SetState(battle ? 1 : 0);
    CCategoryDataListDlg dlg(data_category::kUnits, unit);
    RunModal(dlg, {[&] {
               ASSERT_NE(dlg.GetListCtrl(), nullptr);
               // Tab set 1 is expected outside a battle and set 2 during one; the unit listed is
               // the same in both.
               EXPECT_EQ(dlg.GetListCtrl()->GetDefinitions(), GetButaiListTabs(battle ? 2 : 1));
               EXPECT_EQ(Rows(dlg.GetListCtrl()->GetCurrentList()), std::vector<void*>{unit});
               dlg.GoBack();
             }});
    CKaisenScene::Get().SetState(0);
  }
}

// The same right click is made twice: with the option off the dialog must still be open a step
// later, with it on the dialog closes and answers 1.
TEST_F(CategoryDataListDlgTest, AnEmptySubjectOpensAndClosesAndACancelWithoutOption43StaysOpen) {
  CCategoryDataListDlg dlg(data_category::kOfficers, &world_.Seiryoku(40));
  const int32_t answer =
      RunModal(dlg, {[&] {
                       EXPECT_TRUE(Rows(dlg.GetListCtrl()->GetCurrentList()).empty());
                       SetCancelOption(false);
                       RightClick(600, 300);
                     },
                     [&] {
                       EXPECT_FALSE(dlg.IsClosing());
                       SetCancelOption(true);
                       RightClick(600, 300);
                     }});
  EXPECT_EQ(answer, 1);
  ASSERT_FALSE(host_.soundCalls.empty());
  // Leaving from the list level ends on sound 35, while stepping back from the detail level plays
  // 37.
  EXPECT_EQ(host_.soundCalls.back(), (std::array<int32_t, 3>{35, 0, 3}));
}

}  // namespace
