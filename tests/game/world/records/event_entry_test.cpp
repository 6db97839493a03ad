// Event-viewer entries over a small event table, and the ending kinds beside them.
#include "game/world/records/event_entry.h"

#include <gtest/gtest.h>

#include <array>

#include "game/save/system_config.h"
#include "game/world/records/ending.h"

namespace {

// Viewer entries hold only an index into an event table installed statically, and read number,
// year and name from the row it selects. Whether an event was seen comes from the system options,
// looked up by the row's event number. Both table and options are shared state, so the fixture
// sets them up and puts them back around each test.
constexpr std::array<EventTableRow, 3> kEventRows = {{
    {12, 1560, "Battle at the Narrow Pass"},
    {601, -1, "A Meeting at the Temple"},
    {1024, 1600, "Beyond the Seen Set"},
}};

class EventEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A copy by value, so changes a test makes to the live options cannot alter what TearDown
    // restores.
    saved_ = CSystemConfig::GetInstance().GetOptions();
    CEventEntry::SetEventTable(kEventRows);
  }
  void TearDown() override {
    CEventEntry::SetEventTable({});
    CSystemConfig::GetInstance().SetOptions(saved_);
  }
  CSystemOptions saved_;
};

TEST_F(EventEntryTest, AnEntryReadsItsRowAndTheSeenSet) {
  CEventEntry entry;
  EXPECT_EQ(entry.GetType(), 38);
  EXPECT_FALSE(entry.IsValid());
  entry.SetIndex(1);
  EXPECT_TRUE(entry.IsValid());
  EXPECT_EQ(entry.GetEventNumber(), 601);
  EXPECT_EQ(entry.GetYear(), -1);
  EXPECT_STREQ(entry.GetName(), "A Meeting at the Temple");
  EXPECT_FALSE(entry.IsSeen());
  // The key is the event number 601 of row 1, not the index; the entry sees the change without
  // being set again.
  CSystemConfig::GetInstance().GetOptions().SetScenePlayed(601, true);
  EXPECT_TRUE(entry.IsSeen());
  entry.Clear();
  EXPECT_FALSE(entry.IsValid());
  EXPECT_EQ(entry.GetIndex(), CEventEntry::kNoEvent);
}

TEST_F(EventEntryTest, IndexesOutsideTheTableAndNumbersPastTheSeenSetGiveNothing) {
  CEventEntry entry;
  entry.SetIndex(2);  // event number 1,024: past the 1,024-bit set
  EXPECT_EQ(entry.GetEventNumber(), 1024);
  EXPECT_FALSE(entry.IsSeen());
  // Rows run from 0 to 2, so 3 is the first index past the end.
  for (const std::int32_t index : {3, -2, 1000}) {
    entry.SetIndex(index);
    EXPECT_EQ(entry.GetEventNumber(), -1) << index;
    EXPECT_EQ(entry.GetYear(), -1) << index;
    EXPECT_STREQ(entry.GetTitle(), "") << index;
    EXPECT_FALSE(entry.IsSeen()) << index;
  }
}

TEST(EndingTest, NamesByIndexAndNothingPastTheFifth) {
  EXPECT_STREQ(CEnding::GetEndingNameOf(0), "To Farther Horizons");
  // The hex escape ends at 'g', which is no hex digit, so \xAA stays one byte.
  EXPECT_STREQ(CEnding::GetEndingNameOf(3), "Create New Sh\xAAgunate");
  EXPECT_STREQ(CEnding::GetEndingNameOf(5), "");
  EXPECT_STREQ(CEnding::GetEndingNameOf(-1), "");
}

}  // namespace
