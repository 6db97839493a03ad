// The shared row operations over a list control: filling a tab page (and nothing for a tab
// past the pages), the ticked rows read back in row order, marking and ticking rows by their
// data with the select-all button following, and data that no row holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/ui/lists/list_row_operations.h"
#include "game/ui/lists/row_record.h"
#include "game/world/officers/bushou.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

// Fills a one-column list with six officers and checks the row operations against it through row
// counts, returned counts and row data pointers. Fill builds a control under the shared root, and
// Data picks expected pointers out of the same vector the rows were filled from, so comparisons
// are by identity. An officer's index serves as its sort value and its text.
std::int32_t RowOpsValue(void* record) { return static_cast<CBushou*>(record)->GetIndex(); }
const char* RowOpsText(void* record) {
  // The buffer is shared by all calls, so a returned text lasts only until the next one. Sixteen
  // bytes hold any 32-bit number: at most 11 characters plus the terminator.
  static char text[16];
  std::snprintf(text, sizeof text, "%d", RowOpsValue(record));
  return text;
}
bool RowOpsLess(const list_row_state& a, const list_row_state& b) {
  return RowOpsValue(a.data) < RowOpsValue(b.data);
}
constexpr column_desc kRowOpsColumns[] = {
    {COLUMN_RIGHT, 60, "Id", RowOpsText, RowOpsLess, nullptr, RowOpsValue, nullptr},
};
const column_desc* RowOpsColumn(std::int32_t) { return &kRowOpsColumns[0]; }
constexpr std::int32_t kRowOpsIds[] = {0, kColumnListEnd};
// The empty entry closes the table, leaving tabs 0 and 1 with pages and making 2 the first tab
// past them.
constexpr ListDefinition kRowOpsTabs[] = {
    {kRowOpsIds, "Main", list_cell_kind::kNoDecoration, 0},
    {kRowOpsIds, "Sub", list_cell_kind::kNoDecoration, 0},
    {},
};

class ListRowOperationsTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    ASSERT_TRUE(pictures_.Mount([](std::int32_t) { return 0xFF808080u; }));
    root_ = MakeRoot();
    for (std::int32_t i = 0; i < 6; ++i) data_.push_back(&world_.Bushou(i));
  }
  // Widgets go first because they use the mounted pictures, and the pictures go before the frame
  // fixture takes the device down.
  void TearDown() override {
    ShutdownWidgets();
    pictures_.Unmount();
    ToolkitFrameTest::TearDown();
  }
  // A multi-selection control over the data on the tab.
  CListCtrlBase* Fill(std::int32_t tab, bool withTabs = true) {
    auto* control = new CListCtrl<CBushou>(root_, 10, 10, 300, 400, 6, 0, nullptr);
    FillListRows(*control, kRowOpsTabs, data_, &RowOpsColumn, tab, withTabs, true);
    control->Initialize();
    UpdateWidgets(0);
    return control;
  }
  // Keeps the order of the indices given, so Data({4, 1, 3}) and Data({1, 3, 4}) compare unequal;
  // the row order test depends on that.
  std::vector<void*> Data(std::initializer_list<std::size_t> indices) const {
    std::vector<void*> out;
    for (std::size_t i : indices) out.push_back(data_[i]);
    return out;
  }

  list_pictures::mounted_list_pictures pictures_;
  widget* root_ = nullptr;
  fixtures::TestWorld world_;
  std::vector<void*> data_;
};

TEST_F(ListRowOperationsTest, FillPutsTheRowsOnTheTabPageAndNothingPastThePages) {
  struct Case {
    std::int32_t tab;
    bool withTabs;
    std::int32_t page0, page1;
  };
  // Tab 2 with tabs on leaves both pages at 0 rows. With tabs off the tab number has no effect, so
  // tab 5 still puts all six rows on page 0; -1 means page 1 is not looked at.
  for (const Case& c :
       {Case{0, true, 6, 0}, Case{1, true, 0, 6}, Case{2, true, 0, 0}, Case{5, false, 6, -1}}) {
    SCOPED_TRACE(testing::Message() << c.tab << " " << c.withTabs);
    CListCtrlBase* control = Fill(c.tab, c.withTabs);
    ASSERT_NE(control->GetList(0), nullptr);
    EXPECT_EQ(control->GetList(0)->GetRowCount(), c.page0);
    if (c.page1 >= 0) {
      ASSERT_NE(control->GetList(1), nullptr);
      EXPECT_EQ(control->GetList(1)->GetRowCount(), c.page1);
    }
    // The changed flag is masked out, as a fresh row may carry it; no other flag may be set.
    for (std::int32_t i = 0; i < control->GetList(0)->GetRowCount(); ++i)
      EXPECT_EQ(control->GetList(0)->GetRow(i)->flags & ~row_flag::kChanged, 0u) << i;
    DestroyWidget(control);
  }
}

TEST_F(ListRowOperationsTest, TickedRowsComeBackInRowOrder) {
  CListCtrlBase* control = Fill(0);
  // Ticked in another order than the rows'.
  const std::vector<void*> ticked = Data({4, 1, 3});
  EXPECT_EQ(TickRowsOfData(*control, ticked, true), 3);
  std::vector<void*> out;
  EXPECT_EQ(CollectTickedRowData(*control, out), 3);
  EXPECT_EQ(out, Data({1, 3, 4}));
  EXPECT_EQ(TickRowsOfData(*control, Data({3}), false), 1);
  // Emptied so that the comparison covers the second collection alone, whether or not the call
  // clears its output.
  out.clear();
  CollectTickedRowData(*control, out);
  EXPECT_EQ(out, Data({1, 4}));
}

TEST_F(ListRowOperationsTest, MarkingMakesRowsUnavailableAndDataInNoRowAddsNothing) {
  CListCtrlBase* control = Fill(0);
  ASSERT_NE(control->GetSelectAllButton(), nullptr);
  // The button selects while rows are left to tick, else it clears.
  const auto selectsAll = [control] {
    return control->GetSelectAllButton()->GetStateImage(0) == kSelectAllImages[0];
  };
  ASSERT_TRUE(selectsAll());
  // Rows hold officers 0 to 5, so officer 40 matches none of them.
  CBushou* stranger = &world_.Bushou(40);
  const std::vector<void*> none = {stranger};
  EXPECT_EQ(MarkRowsOfData(*control, none, true), 0);
  EXPECT_EQ(TickRowsOfData(*control, none, true), 0);
  EXPECT_EQ(MarkRowsOfData(*control, data_, true), 6);
  for (std::int32_t i = 0; i < 6; ++i) EXPECT_TRUE(control->GetList(0)->GetRow(i)->IsLocked());
  EXPECT_FALSE(selectsAll()) << "no row left to tick";
  // One unlocked row out of six is enough to turn the button back to selecting.
  EXPECT_EQ(MarkRowsOfData(*control, Data({2}), false), 1);
  EXPECT_FALSE(control->GetList(0)->GetRow(2)->IsLocked());
  EXPECT_TRUE(selectsAll());
}

}  // namespace
