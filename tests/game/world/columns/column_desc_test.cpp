// Column lookups: an id inside a table gives its descriptor; one outside gives the end record,
// which shows nothing, has no value and never orders, after a debug assertion. The marker
// column and the cell text a details panel shows through a descriptor.
#include <gtest/gtest.h>

#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/column_desc.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/select_column.h"

#include <vector>

namespace {

struct desc_test_item {
  std::int32_t value;
};

const char* DescTestText(void* record) {
  return ColumnNumberText(static_cast<desc_test_item*>(record)->value, 3);
}
std::int32_t DescTestValue(void* record) { return static_cast<desc_test_item*>(record)->value; }
bool DescTestLess(const list_row_state& a, const list_row_state& b) {
  return DescTestValue(a.data) < DescTestValue(b.data);
}

constexpr column_desc kDescTestTable[] = {
    {COLUMN_RIGHT, 40, "Value", DescTestText, DescTestLess, nullptr, DescTestValue, nullptr},
    {COLUMN_LEFT, 50, "Other", nullptr, DescTestLess, nullptr, DescTestValue, nullptr},
    COLUMN_END_RECORD,
};

void ExpectEndRecord(const column_desc* desc) {
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->width, -1);
  EXPECT_STREQ(desc->caption, "");
  desc_test_item item{5};
  EXPECT_STREQ(GetColumnCellText(*desc, &item), "");
  EXPECT_EQ(desc->value_getter(&item), COLUMN_NO_VALUE);
  const list_row_state a{0, &item, 1};
  const list_row_state b{0, &item, 1};
  EXPECT_FALSE(desc->less(a, b));
  EXPECT_FALSE(desc->less(b, a));
}

TEST(ColumnDescTest, AnIdInsideTheTableGivesItsDescriptor) {
  const column_desc* desc = LookupColumn(kDescTestTable, 2, 1);
  EXPECT_EQ(desc, &kDescTestTable[1]);
  EXPECT_STREQ(desc->caption, "Other");
}

TEST(ColumnDescTest, AnIdOutsideTheTableGivesTheEndRecordNotAReadPastIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (ColumnLookupsAssert()) {
    EXPECT_DEATH(LookupColumn(kDescTestTable, 2, 2), "");
    EXPECT_DEATH(GetBushouColumn(kBushouColumnCount), "");
    EXPECT_DEATH(GetOfficerColumn(-1), "");
  } else {
    ExpectEndRecord(LookupColumn(kDescTestTable, 2, 2));
    ExpectEndRecord(LookupColumn(kDescTestTable, 2, -7));
    ExpectEndRecord(GetBushouColumn(kBushouColumnCount));
    ExpectEndRecord(GetOfficerColumn(-1));
  }
}

TEST(ColumnDescTest, TheEndRecordShowsNothingAndNeverOrders) {
  ExpectEndRecord(&COLUMN_END_RECORD);
  ExpectEndRecord(&kDescTestTable[2]);
}

TEST(ColumnDescTest, ADetailsCellThroughADescriptorIsTheListCellText) {
  desc_test_item item{42};
  EXPECT_STREQ(GetColumnCellText(kDescTestTable[0], &item), " 42");
  // A descriptor without a text getter shows the empty text.
  EXPECT_STREQ(GetColumnCellText(kDescTestTable[1], &item), "");
}

TEST(ColumnDescTest, TheMarkerColumnHasAnImageHeaderAndOrdersSelectedRowsFirst) {
  const column_desc* marker = SelectColumn();
  EXPECT_EQ(marker->flags, COLUMN_IMAGE_HEADER);
  EXPECT_EQ(marker->width, 26);
  EXPECT_EQ(marker->less_desc, nullptr);
  EXPECT_EQ(marker->caption_getter, nullptr);
  desc_test_item item{1};
  EXPECT_STREQ(GetColumnCellText(*marker, &item), "");
  EXPECT_EQ(marker->value_getter(&item), -1);
  const list_row_state selected{list_row_state::kSelectedBit, &item, 1};
  const list_row_state other{0, &item, 1};
  EXPECT_TRUE(marker->less(selected, other));
  EXPECT_FALSE(marker->less(other, selected));
  EXPECT_FALSE(marker->less(selected, selected));
  EXPECT_FALSE(marker->less(other, other));
  // The table ends after the one column.
  EXPECT_EQ(marker[1].width, -1);
}

TEST(ColumnDescTest, TheOfficerTableHasARecordOfItsFamiliesForEveryIdAndTheEndRecord) {
  const auto table = BushouColumns();
  ASSERT_EQ(table.size(), static_cast<std::size_t>(kBushouColumnCount + 1));
  EXPECT_EQ(table.back().width, -1);
  // Every id 0..185 comes from one of the five families.
  EXPECT_EQ(FindMissingBushouColumns(), std::vector<std::int32_t>{});
  for (std::int32_t id = 0; id < kBushouColumnCount; ++id) {
    EXPECT_EQ(GetBushouColumn(id), &table[id]);
    EXPECT_EQ(GetOfficerColumn(id), GetBushouColumn(id));
    // Bit 31 is the column list's own mark.
    EXPECT_EQ(table[id].flags & 0x80000000u, 0u) << id;
  }
}

}  // namespace
