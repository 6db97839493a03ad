// The data-list browser's name column built from a small column table of its own: the first
// column's width plus the scroll bar, one selection, the static caption, both comparators,
// the definition's cell functions and one row per record.
#include "game/screens/data_list_name_column.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_cell_kinds.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

const char* NameColumnText(void*) { return "Name"; }
bool NameColumnLess(const list_row_state& a, const list_row_state& b) { return a.data < b.data; }
bool NameColumnGreater(const list_row_state& a, const list_row_state& b) { return a.data > b.data; }
std::int32_t NameColumnValue(void*) { return 1; }
const char* NameColumnCaption() { return "Asked"; }

// Column 0 is 60 wide with a caption getter and both comparators; column 1 is 90 wide.
constexpr std::array<column_desc, 2> kNameColumnTable = {{
    {COLUMN_LEFT, 60, "Name", NameColumnText, NameColumnLess, NameColumnGreater, NameColumnValue,
     NameColumnCaption},
    {COLUMN_RIGHT, 90, "Age", NameColumnText, NameColumnLess, nullptr, NameColumnValue, nullptr},
}};
const column_desc* NameColumnLookup(std::int32_t id) {
  return LookupColumn(kNameColumnTable.data(), std::int32_t(kNameColumnTable.size()), id);
}

constexpr std::int32_t kNameColumnIds[] = {0, 1, kColumnListEnd};
constexpr std::int32_t kNoColumnIds[] = {kColumnListEnd};

class DataListNameColumnTest : public toolkit_test::ToolkitFrameTest {};

TEST_F(DataListNameColumnTest, HoldsTheFirstColumnTwentyPixelsWiderWithOneSelection) {
  widget* content = MakeRoot();
  std::array<int, 3> records{};
  const std::vector<void*> rows = {&records[0], &records[1], &records[2]};
  int clicks = 0;
  const ListDefinition definition{kNameColumnIds, "Basic", list_cell_kind::kLordOfficer, 1};
  column_list_widget* list =
      AddNameColumnList(content, definition, rows, NameColumnLookup,
                        {[](void* user, widget*) { ++*static_cast<int*>(user); }, &clicks});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetParent(), content);
  EXPECT_EQ(list->x, 16);
  EXPECT_EQ(list->y, 81);
  EXPECT_EQ(list->width, 80);
  EXPECT_EQ(list->height, 412);
  EXPECT_EQ(list->IsLarge(), 1);
  ASSERT_EQ(list->GetColumnCount(), 1);
  const list_column* column = list->GetColumn(0);
  EXPECT_STREQ(column->GetCaption(), "Name");
  EXPECT_EQ(column->caption_getter, nullptr);
  EXPECT_EQ(column->less, &NameColumnLess);
  EXPECT_EQ(column->greater, &NameColumnGreater);
  EXPECT_EQ(column->key_getter, &NameColumnValue);
  EXPECT_EQ(list->GetMaxSelectionWeight(), 1);
  EXPECT_EQ(list->GetStyleFlags() & row_style::kSingleSelect, row_style::kSingleSelect);
  EXPECT_EQ(list->GetStyleFlags() & row_style::kFrozen1, 0u);
  const list_cell_functions cells = CellFunctionsOf(list_cell_kind::kLordOfficer);
  EXPECT_EQ(list->cell_builder, cells.cell_elements);
  EXPECT_EQ(list->cell_badge_builder, cells.row_elements);
  EXPECT_EQ(list->row_style, nullptr);
  std::vector<void*> listed;
  list->CollectAllItems(listed);
  EXPECT_EQ(listed, rows);
  list->cb_release.Call(list);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DataListNameColumnTest, ADefinitionWithoutColumnsBuildsNothing) {
  widget* content = MakeRoot();
  const ListDefinition definition{kNoColumnIds, "Basic", list_cell_kind::kDefault, 0};
  EXPECT_EQ(AddNameColumnList(content, definition, {}, NameColumnLookup, {}), nullptr);
  EXPECT_EQ(content->ChildCount(), 0);
}

}  // namespace
