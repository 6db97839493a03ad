// The sort contract the column descriptors are written for, on the column list built from
// descriptor records: rows without a value stay last in their order, the first click follows
// the column's first direction, descending without less_desc reverses only distinct rows, and
// the marker column orders selected rows first.
#include <gtest/gtest.h>

#include <vector>

#include "game/ui/lists/column_list_widget.h"
#include "game/world/columns/column_desc.h"
#include "game/world/columns/select_column.h"
#include "tests/game/ui/lists/column_list_test_rows.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
using namespace column_list_test;

// Descriptors over sort_item: the value is the sort key, the comparators order by key.
const char* DescSortItemText(void* record) { return ItemText(record); }
std::int32_t DescSortItemValue(void* record) { return ItemSortKey(record); }
bool DescSortItemLess(const list_row_state& a, const list_row_state& b) {
  return ItemOf(a).sort_key < ItemOf(b).sort_key;
}
// A descending comparator that orders by key alone, as a descriptor's less_desc does.
bool DescSortItemLessDesc(const list_row_state& a, const list_row_state& b) {
  return ItemOf(a).sort_key > ItemOf(b).sort_key;
}

constexpr column_desc kDescSortColumns[] = {
    {COLUMN_RIGHT, 100, "Plain", DescSortItemText, DescSortItemLess, nullptr, DescSortItemValue,
     nullptr},
    {COLUMN_RIGHT | COLUMN_DESCENDING_FIRST, 100, "Down", DescSortItemText, DescSortItemLess,
     nullptr, DescSortItemValue, nullptr},
    {COLUMN_LEFT, 100, "Paired", DescSortItemText, DescSortItemLess, DescSortItemLessDesc,
     DescSortItemValue, nullptr},
    COLUMN_END_RECORD,
};

class ColumnDescSortTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    root_ = MakeRoot();
  }
  // Column 0 is the marker column, columns 1.. the descriptors, each set as the list control
  // sets a descriptor: SetColumn with less_desc, SetColumnSimple without.
  column_list_widget* MakeList(const std::vector<std::int32_t>& values) {
    items_.clear();
    for (std::int32_t v : values)
      items_.push_back({0, "v" + std::to_string(v), v, static_cast<std::int32_t>(items_.size())});
    auto* list = new column_list_widget(root_, 0, 0, 500, 400, 0);
    SetFromDesc(*list, 0, *SelectColumn());
    for (std::int32_t i = 0; i < 3; ++i) SetFromDesc(*list, i + 1, kDescSortColumns[i]);
    list->Setup(8, row_style::kSingleSelect);
    for (sort_item& item : items_) list->AddRow(&item, 0);
    list->Initialize();
    Frame();
    return list;
  }
  static void SetFromDesc(column_list_widget& list, std::int32_t index, const column_desc& d) {
    if (d.less_desc != nullptr)
      list.SetColumn(index, d.flags, 0, d.caption, d.width, d.value_getter, d.text_getter, d.less,
                     d.less_desc, d.caption_getter);
    else
      list.SetColumnSimple(index, d.flags, 0, d.caption, d.width, d.value_getter, d.text_getter,
                           d.less, d.caption_getter);
  }
  void Frame() {
    UpdateWidgets(0);
    DrawWidgets();
  }
  // A click on the column's header button.
  std::vector<std::int32_t> Sort(column_list_widget& list, std::int32_t column) {
    const list_column* c = list.GetColumn(column);
    Click((c->GetLeft() + c->GetRight()) / 2, 13);
    Frame();
    list.FlushPending();
    return DisplayedIds(list);
  }
  std::vector<std::int32_t> Values(const std::vector<std::int32_t>& ids) const {
    std::vector<std::int32_t> values;
    for (std::int32_t id : ids) values.push_back(items_[id].sort_key);
    return values;
  }

  widget* root_ = nullptr;
  std::vector<sort_item> items_;
};

TEST_F(ColumnDescSortTest, RowsWithoutAValueFollowInTheirOrderBothWays) {
  column_list_widget* list = MakeList({3, COLUMN_NO_VALUE, 1, COLUMN_NO_VALUE, 2, 1});
  const std::vector<std::int32_t> up = Sort(*list, 1);
  EXPECT_TRUE(list->IsSortAscending());
  EXPECT_EQ(up, (std::vector<std::int32_t>{2, 5, 4, 0, 1, 3}));
  const std::vector<std::int32_t> down = Sort(*list, 1);
  EXPECT_FALSE(list->IsSortAscending());
  EXPECT_EQ(Values(down), (std::vector<std::int32_t>{3, 2, 1, 1, -2, -2}));
  // The -2 rows keep the order they had before the click.
  EXPECT_EQ(down[4], 1);
  EXPECT_EQ(down[5], 3);
}

TEST_F(ColumnDescSortTest, DescendingWithoutLessDescReversesDistinctRowsAndKeepsTies) {
  column_list_widget* list = MakeList({3, COLUMN_NO_VALUE, 1, COLUMN_NO_VALUE, 2, 1});
  Sort(*list, 1);
  // Ascending put the two 1s in their first order (2 before 5); descending keeps it.
  EXPECT_EQ(Sort(*list, 1), (std::vector<std::int32_t>{0, 4, 2, 5, 1, 3}));
}

TEST_F(ColumnDescSortTest, ADescendingFirstColumnStartsDescendingThenFlips) {
  column_list_widget* list = MakeList({3, COLUMN_NO_VALUE, 1, COLUMN_NO_VALUE, 2, 1});
  EXPECT_EQ(Values(Sort(*list, 2)), (std::vector<std::int32_t>{3, 2, 1, 1, -2, -2}));
  EXPECT_FALSE(list->IsSortAscending());
  EXPECT_EQ(Values(Sort(*list, 2)), (std::vector<std::int32_t>{1, 1, 2, 3, -2, -2}));
  // Another column starts in its own first direction.
  Sort(*list, 3);
  EXPECT_TRUE(list->IsSortAscending());
}

TEST_F(ColumnDescSortTest, LessDescOrdersTheDescendingDirection) {
  column_list_widget* list = MakeList({3, COLUMN_NO_VALUE, 1, COLUMN_NO_VALUE, 2, 1});
  Sort(*list, 3);
  EXPECT_EQ(Sort(*list, 3), (std::vector<std::int32_t>{0, 4, 2, 5, 1, 3}));
}

TEST_F(ColumnDescSortTest, TheMarkerColumnPutsSelectedRowsFirstAscendingAndLastDescending) {
  column_list_widget* list = MakeList({10, 11, 12, 13, 14, 15});
  list->SetSingleSelect(false);
  list->SelectRow(1, true, false);
  list->SelectRow(4, true, false);
  EXPECT_EQ(Sort(*list, 0), (std::vector<std::int32_t>{1, 4, 0, 2, 3, 5}));
  EXPECT_EQ(Sort(*list, 0), (std::vector<std::int32_t>{0, 2, 3, 5, 1, 4}));
}

}  // namespace
