// The information lists' cell colour functions: which style a cell gets by its column's
// caption, the record and the row's display state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/hist_edit_store.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/column_row.h"
#include "game/ui/lists/list_cell_styles.h"
#include "game/world/bases/kyoten.h"
#include "game/world/info/base_info.h"
#include "game/world/officers/bushou.h"

namespace {

// These tests call the cell colour functions directly: Style wraps a record in a temporary row and
// returns the style number chosen for one column and one display state, with -1 for a cell that
// keeps its ordinary look. Records are changed step by step within a test, so each expectation
// depends on the changes above it. Two of the functions also read a globally active edit store,
// which the tests point at local stores and TearDown clears again.
class ListCellStylesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clan_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clan_);
  }
  void TearDown() override {
    // The stores are locals of the test bodies and are already destroyed when this runs. Without
    // the reset the globals would keep pointing at them, and the next test that styles an edited
    // officer would read freed stack memory.
    g_activeEditBushouStore = nullptr;
    ActiveHistEditStore = nullptr;
  }
  // A list with the marker column, then one column per caption.
  column_list_widget& MakeList(const std::vector<std::string>& captions) {
    lists_.push_back(std::make_unique<column_list_widget>(nullptr, 0, 0, 600, 300, 0));
    column_list_widget& list = *lists_.back();
    // The marker column is always made here, so caption i is column i + 1 and column numbers in
    // the tests start at 1 for the first caption.
    list.SetColumnSimple(0, 0x100000, 0, "", 26, nullptr, nullptr, nullptr, nullptr);
    for (size_t i = 0; i < captions.size(); ++i)
      list.SetColumnSimple(int32_t(i + 1), 1, 0, captions[i].c_str(), 60, nullptr, nullptr, nullptr,
                           nullptr);
    return list;
  }
  template <class Function>
  static int32_t Style(Function function, column_list_widget& list, void* record, int32_t column,
                       int32_t state) {
    // The row itself gets no selection or other mark; the display state reaches the function only
    // through its last argument.
    column_row_record row(0, record, &list);
    return function(&list, &row, column, state);
  }

  fixtures::TestWorld world_;
  CSeiryoku* clan_ = nullptr;
  std::vector<std::unique_ptr<column_list_widget>> lists_;
};

TEST_F(ListCellStylesTest, CompleteGrowthUsesSetBAndSlowedGrowthSetAInTheAbilityCells) {
  column_list_widget& list = MakeList({"LEA", "LEA+", "LEA XP", "VAL", "POL+"});
  CBushou& officer = world_.Bushou(30);
  // The two values lie on either side of the limit: 2000 counts as complete growth and 1999 does
  // not. The columns are LEA 1, LEA+ 2, LEA XP 3, VAL 4 and POL+ 5.
  officer.tousotsuExp = 2000;
  officer.seijiExp = 1999;
  // Selected row: style 16 of set B; disabled 45; a state outside 0..4 none.
  EXPECT_EQ(Style(&StyleOfficerCell, list, &officer, 1, 3), 16);
  EXPECT_EQ(Style(&StyleOfficerCell, list, &officer, 1, 1), 45);
  EXPECT_EQ(Style(&StyleOfficerCell, list, &officer, 1, 5), -1);
  EXPECT_EQ(Style(&StyleOfficerCell, list, &officer, 2, 0), 14);
  // A caption that only contains "LEA" gets nothing.
  EXPECT_EQ(Style(&StyleOfficerCell, list, &officer, 3, 0), -1);
  // Valour's growth is not complete; politics at 1999 neither.
  EXPECT_EQ(Style(&StyleOfficerCell, list, &officer, 4, 0), -1);
  EXPECT_EQ(Style(&StyleOfficerCell, list, &officer, 5, 0), -1);
  // Slowed growth (health bits 0x3800): the ability cell in set A, the "+" cell still B.
  officer.SetCondition(2);
  EXPECT_EQ(Style(&StyleOfficerCell, list, &officer, 1, 0), 2);
  EXPECT_EQ(Style(&StyleOfficerCell, list, &officer, 4, 2), 3);
  EXPECT_EQ(Style(&StyleOfficerCell, list, &officer, 2, 0), 14);
  // The marker column and a column past the list give nothing.
  EXPECT_EQ(Style(&StyleOfficerCell, list, &officer, 0, 0), -1);
  EXPECT_EQ(Style(&StyleOfficerCell, list, &officer, 9, 0), -1);
  EXPECT_EQ(Style(&StyleOfficerCell, list, nullptr, 1, 0), -1);
}

TEST_F(ListCellStylesTest, PopularityBelow40IsLowAndAtItsCeilingFull) {
  column_list_widget& list = MakeList({"Base", "Popularity"});
  CKyoten* base = world_.PlaceKyoten(6, clan_);
  const int32_t ceiling = GetEffectivePopularityLimit(base);
  // The last steps need a value just under the ceiling that is not low as well. With a ceiling of
  // 40, ceiling - 1 would be 39 and get the low style 2 instead of -1.
  ASSERT_GE(ceiling, 41);
  base->SetTamichuu(39);
  EXPECT_EQ(Style(&StyleBaseCell, list, base, 2, 0), 2);
  base->SetTamichuu(ceiling);
  EXPECT_EQ(Style(&StyleBaseCell, list, base, 2, 0), 14);
  EXPECT_EQ(Style(&StyleBaseCell, list, base, 2, 3), 16);
  base->SetTamichuu(ceiling - 1);
  EXPECT_EQ(Style(&StyleBaseCell, list, base, 2, 0), -1);
  EXPECT_EQ(Style(&StyleBaseCell, list, base, 1, 0), -1);
}

TEST_F(ListCellStylesTest, TheEditorsFieldsLoseTheirStyleOnceTheStoreIsFull) {
  column_list_widget& list = MakeList({"Entry", "Officer", "LEA", "Rank"});
  CBushou& officer = world_.Bushou(31);
  CEditBushouStore store;
  g_activeEditBushouStore = &store;
  // Only listed officers (low three state bits set) are styled.
  officer.revealMask = 0;
  EXPECT_EQ(Style(&StyleEditOfficerCell, list, &officer, 1, 0), -1);
  officer.revealMask = 0xFFFF;
  EXPECT_EQ(Style(&StyleEditOfficerCell, list, &officer, 2, 0), 10);
  EXPECT_EQ(Style(&StyleEditOfficerCell, list, &officer, 3, 3), 12);
  EXPECT_EQ(Style(&StyleEditOfficerCell, list, &officer, 4, 0), -1);
  // The entry column: set E while the entry is not active, D once it is.
  EXPECT_EQ(Style(&StyleEditOfficerCell, list, &officer, 1, 2), 94);
  // An active entry changes two cells: the entry column moves from 94 to 98, and the officer
  // column loses its style although the store still has room.
  officer.SetFlag3(1);
  EXPECT_EQ(Style(&StyleEditOfficerCell, list, &officer, 1, 2), 98);
  EXPECT_EQ(Style(&StyleEditOfficerCell, list, &officer, 2, 0), -1);
  officer.SetFlag3(0);
  // The loop ends because each added entry raises the registered count. Once the store is full,
  // the officer's fields lose their style while the entry column keeps one, so the two must be
  // decided separately.
  while (store.GetRegisteredCount() < store.GetCapacity())
    store.AddEntry(std::make_unique<CEditBushouEntry>(std::make_unique<CEditBushouData>()));
  EXPECT_EQ(Style(&StyleEditOfficerCell, list, &officer, 2, 0), -1);
  EXPECT_EQ(Style(&StyleEditOfficerCell, list, &officer, 1, 0), 6);
  g_activeEditBushouStore = nullptr;
  EXPECT_EQ(Style(&StyleEditOfficerCell, list, &officer, 2, 0), -1);
}

TEST_F(ListCellStylesTest, TheConditionCellFollowsTheOfficersHistoricalEdit) {
  column_list_widget& list = MakeList({"Condition", "Officer"});
  CBushou& officer = world_.Bushou(32);
  EditDataFolders folders;
  HistEditStore store(folders);
  EXPECT_EQ(Style(&StyleEditConditionCell, list, &officer, 1, 0), -1);
  ActiveHistEditStore = &store;
  // The record is filed under the officer's own number, 32. Each change to it is passed through
  // SetRecord again, and the style appears only once Edited is set; a record with neither mark
  // counts like no record.
  HistEditRecord edit;
  edit.BushouId = 32;
  store.SetRecord(32, edit);
  EXPECT_EQ(Style(&StyleEditConditionCell, list, &officer, 1, 0), -1);
  edit.Edited = 1;
  store.SetRecord(32, edit);
  EXPECT_EQ(Style(&StyleEditConditionCell, list, &officer, 1, 0), 6);
  edit.Enabled = 1;
  store.SetRecord(32, edit);
  EXPECT_EQ(Style(&StyleEditConditionCell, list, &officer, 1, 3), 4);
  EXPECT_EQ(Style(&StyleEditConditionCell, list, &officer, 2, 0), -1);
}

TEST_F(ListCellStylesTest, AnotherClansHiddenProvisionsAreAnEstimate) {
  column_list_widget& list = MakeList({"Unit", "Provisions"});
  CButai* unit = world_.PlaceButai(4, clan_);
  // The estimate needs both the flag and a clan that is not the player's. The steps take away one
  // condition at a time: first the flag is cleared, then it is set again with the clan made the
  // player's. Only bit 0x100 is touched, so the unit's other flags stay as placed.
  unit->SetFlags(unit->GetFlags() | 0x100);
  EXPECT_EQ(Style(&StyleUnitCell, list, unit, 2, 0), 10);
  unit->SetFlags(unit->GetFlags() & ~0x100U);
  EXPECT_EQ(Style(&StyleUnitCell, list, unit, 2, 0), -1);
  clan_->SetPlayer(true);
  unit->SetFlags(unit->GetFlags() | 0x100);
  EXPECT_EQ(Style(&StyleUnitCell, list, unit, 2, 0), -1);
}

}  // namespace
