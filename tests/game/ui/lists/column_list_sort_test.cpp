// The column list's sorting: header clicks and their directions, rows kept out of sorting,
// stability in both directions, lists with nothing shown, and large random lists against the
// standard library's stable sort of the same keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "game/ui/controls/image_button.h"
#include "game/ui/lists/column_list_widget.h"
#include "tests/game/ui/lists/column_list_test_rows.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
using namespace column_list_test;

// Sorts small hand-made lists and one large random list, by header click or by direct call, and
// compares the ids of the rows shown with the expected order. MakeList copies the items into
// items_ and gives the list pointers into that vector, so items_ must not grow or be replaced
// while a list still shows its rows. Clicks need a drawn frame first, which MakeList supplies, and
// Shown flushes pending work before it reads the order.
class ColumnListSortTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    root_ = MakeRoot();
  }
  // Columns: 0 "Name" (text order), 1 "Key" (key order, no greater function), 2 "Down" (key
  // order, descending first, with a greater function); every column keys rows by sort_key.
  column_list_widget* MakeList(const std::vector<sort_item>& items) {
    items_ = items;
    auto* list = new column_list_widget(root_, 0, 0, 400, 400, 0);
    list->SetColumnSimple(0, 0, 0, "Name", 100, &ItemSortKey, &ItemText, &ItemTextLess, nullptr);
    list->SetColumnSimple(1, 0, 0, "Key", 100, &ItemSortKey, &ItemText, &ItemKeyLess, nullptr);
    list->SetColumn(2, column_flag::kDefaultDescending, 0, "Down", 100, &ItemSortKey, &ItemText,
                    &ItemKeyLess, &ItemKeyGreater, nullptr);
    list->Setup(0, row_style::kSingleSelect);
    for (sort_item& item : items_) list->AddRow(&item, 0);
    list->Initialize();
    Frame();
    return list;
  }
  void Frame() {
    UpdateWidgets(0);
    DrawWidgets();
  }
  void ClickHeader(int32_t column) {
    // Aims at the middle of a 100-pixel column, half way down the 26-pixel header bar: column 2 is
    // clicked at (250, 13). This holds only for a list at (0, 0) without a horizontal offset.
    Click(column * 100 + 50, 13);
    Frame();
  }
  static std::vector<int32_t> Shown(column_list_widget& list) {
    list.FlushPending();
    return DisplayedIds(list);
  }

  widget* root_ = nullptr;
  std::vector<sort_item> items_;
};

// Items {key, text, sort key, id = index}.
std::vector<sort_item> ColumnSortItems(std::initializer_list<std::pair<int32_t, int32_t>> keys) {
  std::vector<sort_item> items;
  // The id is the vector's size before the push, so the first item gets 0. With one-digit keys the
  // text "t3" sorts the same way as the key 3.
  for (const auto& [key, sortKey] : keys)
    items.push_back({key, "t" + std::to_string(key), sortKey, int32_t(items.size())});
  return items;
}

TEST_F(ColumnListSortTest, HeaderClicksSortByTheDefaultDirectionThenReverse) {
  column_list_widget* list = MakeList(ColumnSortItems({{3, 0}, {1, 0}, {2, 0}, {5, 0}, {4, 0}}));
  host_.sounds.clear();
  ClickHeader(1);
  EXPECT_EQ(list->GetSortColumn(), 1);
  EXPECT_TRUE(list->IsSortAscending());
  // Keys 3, 1, 2, 5, 4 belong to ids 0 to 4, so the keys 1 to 5 in order read as ids 1, 2, 0, 4,
  // 3.
  EXPECT_EQ(Shown(*list), (std::vector<int32_t>{1, 2, 0, 4, 3}));
  EXPECT_EQ(std::count(host_.sounds.begin(), host_.sounds.end(), kColumnHeaderSound), 1);
  ClickHeader(1);
  EXPECT_FALSE(list->IsSortAscending());
  EXPECT_EQ(Shown(*list), (std::vector<int32_t>{3, 4, 0, 2, 1}));
  // Another column starts at its own default: descending first.
  ClickHeader(2);
  EXPECT_EQ(list->GetSortColumn(), 2);
  EXPECT_FALSE(list->IsSortAscending());
  EXPECT_EQ(Shown(*list), (std::vector<int32_t>{3, 4, 0, 2, 1}));
  ClickHeader(2);
  EXPECT_TRUE(list->IsSortAscending());
  EXPECT_EQ(Shown(*list), (std::vector<int32_t>{1, 2, 0, 4, 3}));
  // Back on the first column: ascending again.
  ClickHeader(1);
  // Column 1 was descending when it was last left, so the direction is not remembered per column.
  EXPECT_TRUE(list->IsSortAscending());
}

TEST_F(ColumnListSortTest, RowsKeyedMinusTwoStayLastInTheirOrderBothWays) {
  column_list_widget* list =
      MakeList(ColumnSortItems({{9, -2}, {3, 0}, {1, -2}, {2, 0}, {7, -2}, {5, 0}}));
  // Ids 0, 2 and 4 carry the keys 9, 1 and 7, which would spread them among the others if they
  // were compared. Only ids 1, 3 and 5 change places.
  list->SortByColumn(1);
  EXPECT_EQ(Shown(*list), (std::vector<int32_t>{3, 1, 5, 0, 2, 4}));
  list->SortByColumn(1);
  EXPECT_EQ(Shown(*list), (std::vector<int32_t>{5, 1, 3, 0, 2, 4}));
}

TEST_F(ColumnListSortTest, EqualKeysKeepTheirOrderInBothDirectionsWithoutAGreaterFunction) {
  column_list_widget* list = MakeList(ColumnSortItems({{2, 0}, {1, 0}, {2, 0}, {1, 0}, {2, 0}}));
  list->SortByColumn(1);
  EXPECT_EQ(Shown(*list), (std::vector<int32_t>{1, 3, 0, 2, 4}));
  list->SortByColumn(1);
  // Ids still rise within each run of equal keys. Reversing the ascending result would give 4, 2,
  // 0, 3, 1 instead, so that shortcut fails here.
  EXPECT_EQ(Shown(*list), (std::vector<int32_t>{0, 2, 4, 1, 3}));
}

TEST_F(ColumnListSortTest, AListShowingNoRowsIgnoresHeaderClicks) {
  column_list_widget* empty = MakeList({});
  ClickHeader(1);
  EXPECT_EQ(empty->GetSortColumn(), -1);
  delete empty;
  column_list_widget* filtered = MakeList(ColumnSortItems({{1, 0}, {2, 0}}));
  filtered->SetFilterText("no such cell");
  Frame();
  ASSERT_EQ(filtered->GetRowCount(), 0);
  ClickHeader(1);
  EXPECT_EQ(filtered->GetSortColumn(), -1);
  EXPECT_FALSE(filtered->IsSortAscending());
}

TEST_F(ColumnListSortTest, AnUnknownColumnChangesNothing) {
  column_list_widget* list = MakeList(ColumnSortItems({{2, 0}, {1, 0}}));
  list->SortByColumn(1);
  // Just below, just past and far past the columns 0 to 2. The direction is checked too, because a
  // repeated sort by column 1 would flip it to descending.
  for (int32_t column : {-1, 3, 99}) {
    list->SortByColumn(column);
    EXPECT_EQ(list->GetSortColumn(), 1);
    EXPECT_TRUE(list->IsSortAscending());
  }
}

// The reference: the same partition and stable sorts on the spelled-out keys.
void ColumnSortReference(std::vector<sort_item*>& order, bool ascending, bool byText) {
  // Works on the order left by the previous call, so ties carry over from one step to the next.
  const auto mid = std::stable_partition(order.begin(), order.end(), [](const sort_item* i) {
    return i->sort_key != kUnsortedRowKey;
  });
  std::stable_sort(order.begin(), mid, [&](const sort_item* a, const sort_item* b) {
    // Swapping the operands keeps equal keys equal, so the sort stays stable. Negating the result
    // would make equal keys less than each other, which std::stable_sort does not allow.
    if (!ascending) std::swap(a, b);
    return byText ? a->text < b->text : a->key < b->key;
  });
}

TEST_F(ColumnListSortTest, TenThousandRandomRowsEqualTheReferenceOrderInBothDirections) {
  // A fixed seed gives the same rows on every run. With 200 keys over 10000 rows about 50 rows
  // share a key, so an unstable sort would show up.
  std::mt19937 random(85);
  std::vector<sort_item> items(10000);
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].key = int32_t(random() % 200);
    items[i].text = "n" + std::to_string(random() % 500);
    items[i].sort_key = random() % 10 == 0 ? kUnsortedRowKey : 0;
    items[i].id = int32_t(i);
  }
  column_list_widget* list = MakeList(items);
  std::vector<sort_item*> reference;
  for (sort_item& item : items_) reference.push_back(&item);
  auto ids = [](const std::vector<sort_item*>& order) {
    std::vector<int32_t> out;
    for (const sort_item* i : order) out.push_back(i->id);
    return out;
  };
  // Text ascending, then key ascending (ties in text order), key descending, text descending.
  struct Step {
    int32_t column;
    bool ascending;
  };
  for (const Step step :
       {Step{0, true}, Step{1, true}, Step{1, false}, Step{0, true}, Step{0, false}}) {
    list->SortByColumn(step.column);
    ASSERT_EQ(list->IsSortAscending(), step.ascending);
    ColumnSortReference(reference, step.ascending, step.column == 0);
    EXPECT_EQ(Shown(*list), ids(reference)) << step.column << " " << step.ascending;
  }
}

TEST_F(ColumnListSortTest, TheBoundLinesShowTheSortedRowsAfterTheNextFrame) {
  column_list_widget* list = MakeList(ColumnSortItems({{3, 0}, {1, 0}, {2, 0}}));
  ClickHeader(1);
  std::vector<int32_t> drawn;
  for (int32_t line = 0; line < 3; ++line) {
    // Renderer index and line agree here because the list is not scrolled.
    const row_renderer* r = list->GetRenderer(line);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->GetRow(), nullptr);
    drawn.push_back(ItemOf(*r->GetRow()).id);
  }
  EXPECT_EQ(drawn, (std::vector<int32_t>{1, 2, 0}));
}

TEST_F(ColumnListSortTest, ItemsAreAddedAndCollectedInRowOrder) {
  std::vector<sort_item> items = ColumnSortItems({{3, 0}, {1, 0}, {2, 0}});
  auto* list = new column_list_widget(root_, 0, 0, 400, 400, 0);
  list->SetColumnSimple(0, 0, 0, "Key", 100, nullptr, &ItemText, &ItemKeyLess, nullptr);
  list->Setup(3, 0);
  std::vector<sort_item*> pointers{&items[0], &items[1], &items[2]};
  list->AddRowsOfItems(pointers.begin(), pointers.end());
  list->FlushPending();
  EXPECT_EQ(list->GetRowFlags(0), 1U);
  list->SortByColumn(0);
  // Selection goes by displayed position: after the sort row 0 is the item with key 1 and row 2
  // the one with key 3.
  list->SelectRow(0, true, false);
  list->SelectRow(2, true, false);
  std::vector<void*> all;
  list->CollectAllItems(all);
  EXPECT_EQ(all, (std::vector<void*>{&items[1], &items[2], &items[0]}));
  std::vector<void*> selected;
  list->CollectSelectedItems(selected);
  EXPECT_EQ(selected, (std::vector<void*>{&items[1], &items[0]}));
}

}  // namespace
