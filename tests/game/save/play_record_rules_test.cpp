// The play records' rules: grades and lists by record, the capped counters, the percent that
// never rounds a started collection down to 0, the collections counted over the world's
// tables, and the announcements of new items with the states they leave.
#include "game/save/play_record_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/save/achievement_record.h"
#include "game/world/officers/tokusei.h"

namespace {

TEST(PlayRecordRules, GradesAndItemListsFollowTheRecordTable) {
  // The cases sit on both sides of each change. The grade goes from 3 to 2 between 14 and 15 and
  // to 1 between 34 and 35; lists start at 11 and 36 and stop after 13 and 25. Numbers outside the
  // table, -1 and 39, get grade 3 and no list.
  const struct {
    int32_t record;
    int32_t grade;
    bool list;
  } cases[] = {{0, 0, false}, {1, 3, false},  {10, 3, false}, {11, 3, true},
               {13, 3, true}, {14, 3, false}, {15, 2, false}, {18, 2, true},
               {25, 2, true}, {26, 2, false}, {34, 2, false}, {35, 1, false},
               {36, 1, true}, {38, 1, true},  {-1, 3, false}, {39, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(GetPlayRecordGrade(c.record), c.grade);
    EXPECT_EQ(HasPlayRecordList(c.record), c.list);
  }
  // The block is no plain offset from the record: 21 gives 0 but 24 gives 6. A record without a
  // block, such as 37, gives -1.
  EXPECT_EQ(GetPlayRecordQuestBlock(21), 0);
  EXPECT_EQ(GetPlayRecordQuestBlock(24), 6);
  EXPECT_EQ(GetPlayRecordQuestBlock(25), 7);
  EXPECT_EQ(GetPlayRecordQuestBlock(37), -1);
}

TEST(PlayRecordRules, CountersAreCappedAndOnlyRecords10_15And16HaveOne) {
  CAchievementRecord record;
  // Two totals go past their caps and one stays below: 73 reads as 50, 6000 as 5000, and 123 of
  // 70000 as it is.
  record.AddTotalC(73);
  record.SetTotalA(123);
  record.AddTotalB(6000);
  const struct {
    int32_t n;
    int32_t value;
    int32_t cap;
  } cases[] = {{10, 50, 50}, {15, 123, 70000}, {16, 5000, 5000}};
  for (const auto& c : cases) {
    // Both start at -1, a value no case expects, so an output left unwritten would fail the check.
    int32_t value = -1;
    int32_t cap = -1;
    ASSERT_TRUE(GetPlayRecordCounter(record, c.n, &value, &cap));
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(cap, c.cap);
  }
  // A record without a counter returns false, and null outputs are accepted then.
  EXPECT_FALSE(GetPlayRecordCounter(record, 11, nullptr, nullptr));
}

TEST(PlayRecordRules, ThePercentRaisesAStartedCollectionToOne) {
  // A tally is the total, then the number done. 1 of 247 would truncate to 0 and is raised to 1,
  // while 2 of 3 truncates to 66. An empty collection gives 0 without dividing by its total.
  const struct {
    PlayRecordTally tally;
    int32_t percent;
  } cases[] = {{{247, 1}, 1}, {{247, 0}, 0}, {{247, 247}, 100}, {{0, 0}, 0}, {{3, 2}, 66}};
  for (const auto& c : cases) EXPECT_EQ(PlayRecordPercent(c.tally), c.percent);
}

TEST(PlayRecordRules, CollectionsCountTheWorldsValidItemsAndTheirBits) {
  fixtures::TestWorld world;
  // One flag set out of five endings gives 100 * 1 / 5 = 20 percent.
  CAchievementRecord record;
  // Endings and treasures need no world table.
  record.SetFlagByte(0, true);
  EXPECT_EQ(CountPlayRecordItems(nullptr, record, 38).total, 5);
  EXPECT_EQ(GetPlayRecordProgress(nullptr, record, 38), 20);
  for (int32_t t = 0; t < CAchievementRecord::kTreasures; ++t) record.SetTreasure(t, true);
  EXPECT_EQ(GetPlayRecordProgress(nullptr, record, 20), 100);
  // Without a world the table collections are empty.
  EXPECT_EQ(CountPlayRecordItems(nullptr, record, 19).total, 0);
  // A trait counts once it is valid and ordinary, and is done once its bit is set.
  CTokusei* trait = world.World().GetTokusei(3);
  ASSERT_NE(trait, nullptr);
  // An empty name makes the trait invalid and takes it out of the count. The checks compare with
  // this first tally, so they hold whatever number of valid traits the fixture's world has.
  trait->name[0] = '\0';
  const PlayRecordTally before = CountPlayRecordItems(&world.World(), record, 19);
  std::strcpy(trait->name, "Trait");
  ASSERT_TRUE(trait->IsOrdinary());
  const PlayRecordTally named = CountPlayRecordItems(&world.World(), record, 19);
  EXPECT_EQ(named.total, before.total + 1);
  EXPECT_EQ(named.done, before.done);
  // Naming the trait raised only the total; its bit now raises only the number done.
  record.SetTrait(3, true);
  EXPECT_EQ(CountPlayRecordItems(&world.World(), record, 19).done, before.done + 1);
}

// The announcements of the items set new, the messages they give and the states they leave.
TEST(PlayRecordRules, NewItemsAreAnnouncedOnceWithTheirCount) {
  struct Case {
    const char* name;
    // Items put in state 1 before the call. The officer expected is 1855 plus the first of them,
    // and the count is -1 when the message is the one for a single item.
    std::vector<int32_t> fresh;
    int32_t message;
    int32_t officer;
    int32_t count;
  };
  // In the last case item 1 comes first and counts five, while 52 and 53 then count one each: 5 +
  // 1 + 1 = 7.
  const Case cases[] = {
      {"one ordinary item", {7}, 17464, 1855 + 7, -1},
      {"three ordinary items", {3, 7, 9}, 17465, 1855 + 3, 3},
      {"item 52 alone counts five", {52}, 17465, 1855 + 52, 5},
      {"only the first of 1, 52, 53, 54 counts five", {1, 52, 53}, 17465, 1855 + 1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAchievementRecord record;
    // Item 20 is already in state 2, the state of an announced item, so it must neither be counted
    // nor change.
    record.SetItemState(20, 2);
    for (int32_t item : c.fresh) record.SetItemState(item, 1);
    // The call also moves each new item from state 1 to 2, which is why a second call returns
    // nothing.
    const std::vector<PlayRecordAnnouncement> shown = TakePlayRecordAnnouncements(record);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, c.message);
    EXPECT_EQ(shown[0].officer, c.officer);
    EXPECT_EQ(shown[0].count, c.count);
    EXPECT_TRUE(shown[0].followed);
    for (int32_t item : c.fresh) EXPECT_EQ(record.GetItemState(item), 2);
    EXPECT_EQ(record.GetItemState(20), 2);
    EXPECT_TRUE(TakePlayRecordAnnouncements(record).empty()) << "announced twice";
  }
}

TEST(PlayRecordRules, TheSpecialUnlockIsAnnouncedOnceAndTheSecondStateIsLeftAlone) {
  CAchievementRecord record;
  // Both values start at 1, but only the first gives an announcement and moves on to 2. The second
  // stays at 1 and still causes none on the next call. Unlike the item messages, this one is not
  // marked as followed.
  record.SetRecordInt(0, 1);
  record.SetRecordInt(1, 1);
  const std::vector<PlayRecordAnnouncement> shown = TakePlayRecordAnnouncements(record);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].message, 17543);
  EXPECT_FALSE(shown[0].followed);
  EXPECT_EQ(record.GetRecordInt(0), 2);
  EXPECT_EQ(record.GetRecordInt(1), 1);
  EXPECT_TRUE(TakePlayRecordAnnouncements(record).empty());
}

TEST(PlayRecordRules, UnlockedRecordsCountUnderTheirGrades) {
  CAchievementRecord record;
  // Record 0 has grade 0 and counts as completion; 35 and 36 fall under grade 1, 15 under grade 2,
  // and 1 and 2 under grade 3. The total includes the completion: 1 + 2 + 1 + 2 = 6.
  for (int32_t n : {0, 1, 2, 15, 35, 36}) record.Unlock(n);
  const PlayRecordCounts counts = CountUnlockedPlayRecords(record);
  EXPECT_EQ(counts.completion, 1);
  EXPECT_EQ(counts.grade1, 2);
  EXPECT_EQ(counts.grade2, 1);
  EXPECT_EQ(counts.grade3, 2);
  EXPECT_EQ(counts.Total(), 6);
}

}  // namespace
