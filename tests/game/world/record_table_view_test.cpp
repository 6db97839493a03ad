// A table view's id of an address: the record whose first byte it is, and -1 for every other
// address (inside a record, beyond the count, null).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/world/record_table.h"

namespace {

struct RecordTableViewCase {
  std::size_t stride;
  std::int32_t count;
};

// Odd, even and power-of-two record sizes, as the tables have them.
constexpr RecordTableViewCase kRecordTableViewCases[] = {
    {1, 40}, {3, 40}, {8, 40}, {12, 30}, {24, 20}, {40, 10}, {112, 6}, {1000, 5}, {4096, 3},
};

TEST(RecordTableViewTest, TheIdOfAnAddressIsTheRecordItStartsAndNoneElsewhere) {
  for (const RecordTableViewCase& c : kRecordTableViewCases) {
    SCOPED_TRACE(c.stride);
    std::vector<std::byte> records(c.stride * static_cast<std::size_t>(c.count + 2));
    const RecordTableView view(records.data(), c.stride, c.count);
    for (std::size_t offset = 0; offset < records.size(); ++offset) {
      const std::int32_t expected =
          offset % c.stride == 0 && offset / c.stride < static_cast<std::size_t>(c.count)
              ? static_cast<std::int32_t>(offset / c.stride)
              : -1;
      ASSERT_EQ(view.IdOf(records.data() + offset), expected) << offset;
    }
    EXPECT_EQ(view.IdOf(nullptr), -1);
    EXPECT_EQ(view.IdOf(view.At(c.count - 1)), c.count - 1);
  }
}

TEST(RecordTableViewTest, AnEmptyViewHasNoIds) {
  std::byte record{};
  EXPECT_EQ(RecordTableView{}.IdOf(&record), -1);
  EXPECT_EQ(RecordTableView(nullptr, 8, 4).IdOf(&record), -1);
  EXPECT_EQ(RecordTableView(&record, 0, 4).IdOf(&record), -1);
}

}  // namespace
