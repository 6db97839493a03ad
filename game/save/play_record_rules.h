// The play records' rules the record list shows: each record's grade and whether it has an
// item list, the progress percent of the records that count a collection, the capped
// counter values, and the announcement of newly obtained extras and officers that the list
// makes at every opening (the only change it makes to the achievement record).
#pragma once

#include <cstdint>
#include <vector>

class CAchievementRecord;
class CWorld;

namespace play_record {
inline constexpr std::int32_t kRecords = 39;
// The grade of an index outside 0..38.
inline constexpr std::int32_t kNoGrade = 3;
// The records whose row shows a counter, and their caps.
inline constexpr std::int32_t kCounterCRecord = 10;
inline constexpr std::int32_t kCounterARecord = 15;
inline constexpr std::int32_t kCounterBRecord = 16;
inline constexpr std::int32_t kCounterCCap = 50;
inline constexpr std::int32_t kCounterACap = 70000;
inline constexpr std::int32_t kCounterBCap = 5000;
// Quest block b holds the quests 400 + 100 b .. 499 + 100 b.
inline constexpr std::int32_t kQuestBlocks = 10;
inline constexpr std::int32_t kFirstQuest = 400;
inline constexpr std::int32_t kQuestBlockSize = 100;
// The announcement messages and their sound.
inline constexpr std::int32_t kSpecialUnlockMsg = 17543;
inline constexpr std::int32_t kOneItemMsg = 17464;
inline constexpr std::int32_t kItemsMsg = 17465;
inline constexpr std::int32_t kItemsAfterMsg = 17625;
inline constexpr std::int32_t kAnnounceSound = 15;
}  // namespace play_record

// 0 (completion) for record 0, 1 for 35..38, 2 for 15..34, 3 for 1..14 and outside 0..38.
std::int32_t GetPlayRecordGrade(std::int32_t record);
// Records 11, 13, 18 to 25 and 36 to 38.
bool HasPlayRecordList(std::int32_t record);
// The quest block a quest record lists (records 21..25: blocks 0, 1, 2, 6, 7); -1 otherwise.
std::int32_t GetPlayRecordQuestBlock(std::int32_t record);

// A record's collection: the items it counts and how many of them are done.
struct PlayRecordTally {
  std::int32_t total = 0;
  std::int32_t done = 0;
};
// Over the world's fixed tables (none without a world); records without a list give 0/0.
PlayRecordTally CountPlayRecordItems(const CWorld* world, const CAchievementRecord& record,
                                     std::int32_t n);
// done x 100 / total (a total below 1 counts as 1), raised to 1 when it comes out 0 while
// something is done.
std::int32_t PlayRecordPercent(const PlayRecordTally& tally);
std::int32_t GetPlayRecordProgress(const CWorld* world, const CAchievementRecord& record,
                                   std::int32_t n);
// The counter a record shows, capped, and its cap (record 10: C/50, 15: A/70000, 16: B/5000);
// false for other records.
bool GetPlayRecordCounter(const CAchievementRecord& record, std::int32_t n, std::int32_t* value,
                          std::int32_t* cap);

// The unlocked records: completion, grades 1, 2 and 3, and their total.
struct PlayRecordCounts {
  std::int32_t completion = 0;
  std::int32_t grade1 = 0;
  std::int32_t grade2 = 0;
  std::int32_t grade3 = 0;
  std::int32_t Total() const { return completion + grade1 + grade2 + grade3; }
};
PlayRecordCounts CountUnlockedPlayRecords(const CAchievementRecord& record);

// One message the opening shows: its id, the officer id of its first argument (-1 none), its
// number argument (-1 none), and whether message 17625 follows it.
struct PlayRecordAnnouncement {
  std::int32_t message = 0;
  std::int32_t officer = -1;
  std::int32_t count = -1;
  bool followed = false;
};
// The announcements of the special unlock (its state 1 becomes 2) and of the collection items
// in state 1 (new): one new item gives the single-item message and that item alone becomes
// state 2; more give the count message (the first new item among 1, 52, 53 and 54 counting 5)
// and all new items become state 2. Empty when nothing is new.
std::vector<PlayRecordAnnouncement> TakePlayRecordAnnouncements(CAchievementRecord& record);
