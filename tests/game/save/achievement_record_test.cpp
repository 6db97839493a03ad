/*
 * Checks an achievement record inside a small test world: what its setters store, when record
 * blocking stops them, which collections grant items and achievements, and how the record lies in
 * a saved byte block. Unlock stamps come from a settable clock, installed in SetUp and taken out
 * in TearDown. The tests change the record through its setters, run its checks, and read the
 * result back through getters or from the archive bytes.
 */
#include "game/save/achievement_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/save/local_clock.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/records/quest.h"
#include "game/world/world.h"

namespace {

// Tests move this time by hand; SetUp writes it anew, so a change in one test doesn't reach the
// next.
LocalDateTime g_now;
LocalDateTime ManualNow() { return g_now; }

// Quest data in which the even events of 400..599 have a step and an unset data value, the
// odd ones a data value of their own.
class EvenEventsData final : public IQuestData {
 public:
  std::int32_t GetStepCount(std::int32_t) const override { return 1; }
  std::int32_t GetStepValue(std::int32_t, std::int32_t step) const override {
    return step == 0 ? 1 : -1;
  }
  const char* GetStepText(std::int32_t, std::int32_t) const override { return ""; }
  const char* GetStepResultText(std::int32_t, std::int32_t) const override { return ""; }
  const char* GetTitle(std::int32_t) const override { return ""; }
  const char* GetSummary(std::int32_t) const override { return ""; }
  std::int32_t GetKind(std::int32_t) const override { return -1; }
  std::int32_t GetValueA(std::int32_t) const override { return -1; }
  std::int32_t GetValueB(std::int32_t) const override { return -1; }
  std::int32_t GetDataValue(std::int32_t quest) const override { return quest % 2 == 0 ? -1 : 7; }
  std::int32_t GetParent(std::int32_t) const override { return -1; }
  std::int32_t GetTargets(std::int32_t, QuestTarget*, std::int32_t) const override { return 0; }
};

class AchievementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = {2026, 12, 17, 9, 0, 0, 0};
    SetLocalClockSource(&ManualNow);
  }
  void TearDown() override { SetLocalClockSource(nullptr); }
  // Records are blocked the way a game blocks them: by its game state's record-block flag.
  void SetRecordsAllowed(bool allowed) { m_game.GameState().SetRecordBlocked(!allowed); }

  fixtures::TestWorld m_game;
  CAchievementRecord m_record;
};

TEST_F(AchievementTest, UnlockKeepsFirstStampAndClearingAllowsANewOne) {
  m_record.Unlock(5);
  g_now.hour = 15;
  g_now.day = 18;
  m_record.Unlock(5);
  EXPECT_TRUE(m_record.IsUnlocked(5));
  EXPECT_EQ(m_record.GetUnlockStamp(5).year, 2026);
  EXPECT_EQ(m_record.GetUnlockStamp(5).day, 17);
  EXPECT_EQ(m_record.GetUnlockStamp(5).hour, 9);
  m_record.Unlock(5, false);
  EXPECT_FALSE(m_record.IsUnlocked(5));
  EXPECT_EQ(m_record.GetUnlockStamp(5).hour, 9);  // clearing keeps the stamp
  m_record.Unlock(5);
  EXPECT_EQ(m_record.GetUnlockStamp(5).hour, 15);
  EXPECT_EQ(m_record.GetUnlockStamp(5).day, 18);
  // Achievement numbers end at 38: 39 is ignored, and a stamp asked for with 99 has the same hour
  // as that of number 0.
  m_record.Unlock(39);
  EXPECT_FALSE(m_record.IsUnlocked(39));
  EXPECT_EQ(m_record.GetUnlockStamp(99).hour, m_record.GetUnlockStamp(0).hour);
}

// Number 0 stands for completion and needs 1 to 38. With 37 of them set the call does nothing;
// number 38 makes the same call succeed.
TEST_F(AchievementTest, CompletionNeedsAllOfOneToThirtyEight) {
  for (int32_t n = 1; n <= 37; ++n) m_record.Unlock(n);
  m_record.UnlockCompletion();
  EXPECT_FALSE(m_record.IsUnlocked(0));
  m_record.Unlock(38);
  m_record.UnlockCompletion();
  EXPECT_TRUE(m_record.IsUnlocked(0));
}

TEST_F(AchievementTest, BlockedRecordsChangeNothingButItems) {
  SetRecordsAllowed(false);
  m_record.SetDirty(false);
  m_record.Unlock(3);
  m_record.SetTreasure(3, true);
  m_record.SetEventState(3, 1);
  m_record.SetOfficerRegistered(3, true);
  EXPECT_FALSE(m_record.IsUnlocked(3));
  EXPECT_FALSE(m_record.HasTreasure(3));
  EXPECT_EQ(m_record.GetEventState(3), 0);
  EXPECT_FALSE(m_record.IsOfficerRegistered(3));
  EXPECT_FALSE(m_record.IsDirty());
  m_record.SetItemState(3, 1);
  EXPECT_EQ(m_record.GetItemState(3), 1);
  EXPECT_TRUE(m_record.IsDirty());
}

TEST_F(AchievementTest, StatesNeverGoDownExceptThroughZero) {
  struct Step {
    int32_t set;
    int32_t expect;
  };
  // The steps run on one slot, so each result builds on the step before. After 2, setting 1 is
  // refused; 0 resets, and from there 2 is reached directly. 3 and -1 are out of range and leave
  // 2.
  const Step steps[] = {{1, 1}, {2, 2}, {1, 2}, {0, 0}, {2, 2}, {3, 2}, {-1, 2}};
  for (const Step& s : steps) {
    m_record.SetItemState(54, s.set);
    EXPECT_EQ(m_record.GetItemState(54), s.expect) << s.set;
    m_record.SetEventState(2047, s.set);
    EXPECT_EQ(m_record.GetEventState(2047), s.expect) << s.set;
  }
  m_record.SetItemState(55, 1);
  EXPECT_EQ(m_record.GetItemState(55), 0);
  // The slot is id - 1855, so 1862 lands in slot 7. 1910 would be slot 55 and 1854 slot -1, both
  // just outside 0..54; those calls have to return without harm.
  m_record.SetItemStateById(1855 + 7, 1);
  EXPECT_EQ(m_record.GetItemState(7), 1);
  m_record.SetItemStateById(1910, 1);
  m_record.SetItemStateById(1854, 1);
}

TEST_F(AchievementTest, OfficerDirectoryMapsTheLateIds) {
  struct Case {
    int32_t id;
    bool stored;
  };
  // Ids 0..1854 use their own number as bit, and 1930..1959 follow directly at id - 75. The gap
  // 1855..1929 has no bit: setting it is ignored and reading it gives false.
  const Case cases[] = {{0, true},    {1854, true}, {1855, false}, {1900, false}, {1929, false},
                        {1930, true}, {1959, true}, {1960, false}, {-1, false}};
  for (const Case& c : cases) {
    m_record.SetOfficerRegistered(c.id, true);
    EXPECT_EQ(m_record.IsOfficerRegistered(c.id), c.stored) << c.id;
  }
  // 1930 lives in bit 1855: word 57, bit 31.
  std::vector<uint8_t> bytes(4096);
  CArchive ar(38);
  ar.OpenFixedBuffer(bytes.data(), 4096, CArchive::kModeSave, false);
  m_record.Transfer(ar);
  // 988 is where this record starts in the offsets used here, so its officer bits begin at byte
  // 223 of the buffer.
  const size_t officerOffset = 1211 - 988;
  // 1855 = 57 * 32 + 31. In little-endian order bit 31 is the top bit of the word's fourth byte,
  // hence + 3 and 0x80.
  EXPECT_EQ(bytes[officerOffset + 57 * 4 + 3] & 0x80, 0x80);
}

TEST_F(AchievementTest, CheckProgressGrantsItemsWhileBlockedButSetsNoBit) {
  for (int32_t t = 0; t < CAchievementRecord::kTreasures; ++t) m_record.SetTreasure(t, true);
  m_record.AddTotalC(50);
  SetRecordsAllowed(false);
  m_record.CheckProgress(true, true);
  EXPECT_EQ(m_record.GetItemState(24), 0);  // only when allowed: nothing runs
  // With false the check runs despite the block. Items 24 and 13 are granted because item states
  // ignore it, while achievements 20 and 10 stay locked until a later check runs with records
  // allowed.
  m_record.CheckProgress(false, true);
  EXPECT_EQ(m_record.GetItemState(24), 1);
  EXPECT_EQ(m_record.GetItemState(13), 1);
  EXPECT_FALSE(m_record.IsUnlocked(20));
  EXPECT_FALSE(m_record.IsUnlocked(10));
  SetRecordsAllowed(true);
  m_record.CheckProgress(true, false);
  EXPECT_TRUE(m_record.IsUnlocked(20));
  EXPECT_TRUE(m_record.IsUnlocked(10));
}

// The checks count what the world's fixed data holds: the valid facility kinds, and the
// quest events with data whose data value is unset.
TEST_F(AchievementTest, CollectionChecksFollowTheWorld) {
  for (int32_t k = 0; k < 41; ++k) std::strcpy(m_game.World().GetShisetsu(k)->Name, "Kind");
  for (int32_t k = 0; k < 40; ++k) m_record.SetFacility(k, true);
  EXPECT_FALSE(m_record.CheckFacilityCollection(true, false));  // kind 40 is missing
  m_record.SetFacility(40, true);                               // kind 41 is not valid
  EXPECT_TRUE(m_record.CheckFacilityCollection(true, false));
  EXPECT_TRUE(m_record.IsUnlocked(11));
  EXPECT_EQ(m_record.GetItemState(14), 1);

  EvenEventsData data;
  // The data object lives in this test's stack frame, so the previous pointer is put back at the
  // end. The checks between use EXPECT, which doesn't leave the test early.
  const IQuestData* previous = SetQuestData(&data);
  // Events 400..499: only the even ones count.
  for (int32_t e = 400; e <= 499; e += 2) m_record.SetEventState(e, 2);
  // Fifty even events at state 2 complete 400..499; the odd ones carry data value 7 and are not
  // missed. Events 500..599 are untouched, and achievement 22 stays locked.
  m_record.CheckProgress(true, false);
  EXPECT_TRUE(m_record.IsUnlocked(21));
  for (int32_t item : {21, 22, 23}) EXPECT_EQ(m_record.GetItemState(item), 1);
  EXPECT_FALSE(m_record.IsUnlocked(22));
  SetQuestData(previous);
}

// Without a world no world-dependent check holds.
TEST(AchievementWithoutWorld, NoCollectionCheckHolds) {
  // A plain TEST is used because the fixture would create a world. The assert stops the test if
  // one is still registered.
  ASSERT_EQ(GetWorld(), nullptr);
  CAchievementRecord fresh;
  EXPECT_FALSE(fresh.CheckFacilityCollection(false, false));
  EXPECT_FALSE(fresh.IsUnlocked(11));
}

TEST_F(AchievementTest, TransferRoundTripsAndWritesBlockTags) {
  m_record.Unlock(7);
  m_record.SetTrait(246, true);
  m_record.SetEventState(100, 2);
  m_record.SetItemState(54, 1);
  m_record.SetFlagByte(4, true);
  m_record.SetSingleByte(9);
  m_record.SetRecordInt(1, 77);
  m_record.SetTotalA(1234);
  std::vector<uint8_t> bytes(4096);
  {
    CArchive ar(38);
    ar.OpenFixedBuffer(bytes.data(), 4096, CArchive::kModeSave, false);
    m_record.Transfer(ar);
    ASSERT_EQ(ar.GetPosition(), 2153 - 988);
  }
  struct Tag {
    int32_t n;
    int32_t offset;
  };
  const Tag tags[] = {{1, 996},   {2, 1008},  {3, 1207},  {4, 1447},  {5, 1471},  {6, 1507},
                      {7, 1523},  {8, 1535},  {9, 1543},  {10, 1551}, {11, 1559}, {12, 1575},
                      {13, 1587}, {14, 2103}, {15, 2123}, {16, 2135}, {17, 2144}, {18, 2149}};
  for (const Tag& t : tags) {
    int32_t v = 0;
    // Tags aren't aligned: tag 3 sits at 1207 - 988 = 219, so the value is copied out rather than
    // read through an int pointer.
    std::memcpy(&v, &bytes[static_cast<size_t>(t.offset - 988)], 4);
    EXPECT_EQ(v, t.n) << "tag at " << t.offset;
  }
  CAchievementRecord back;
  CArchive ar(38);
  // The length is cut to the 1165 bytes written, so reading even one byte too many would count as
  // an error.
  ar.OpenFixedBuffer(bytes.data(), 2153 - 988, CArchive::kModeLoad, false);
  back.Transfer(ar);
  EXPECT_EQ(ar.GetErrorCount(), 0);
  EXPECT_TRUE(back.IsUnlocked(7));
  EXPECT_EQ(back.GetUnlockStamp(7).year, 2026);
  EXPECT_TRUE(back.HasTrait(246));
  EXPECT_EQ(back.GetEventState(100), 2);
  EXPECT_EQ(back.GetItemState(54), 1);
  EXPECT_TRUE(back.GetFlagByte(4));
  EXPECT_EQ(back.GetSingleByte(), 9);
  EXPECT_EQ(back.GetRecordInt(1), 77);
  EXPECT_EQ(back.GetTotalA(), 1234);
}

}  // namespace
