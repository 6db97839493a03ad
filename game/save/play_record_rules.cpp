// The play records' grades, item counts, percents and announcements.
#include "game/save/play_record_rules.h"

#include <array>

#include "game/save/achievement_record.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seisaku.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/ending.h"
#include "game/world/records/quest.h"
#include "game/world/world.h"

namespace {

namespace pr = play_record;

// The grade of each record 0..38.
constexpr std::array<std::int8_t, pr::kRecords> kPrrPlayRecordGrades = {
    0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1};

// The quest blocks of records 21..25.
constexpr std::array<std::int32_t, 5> kPrrQuestRecordBlocks = {0, 1, 2, 6, 7};
// Record 21 is index 0 of the block table above.
constexpr std::int32_t kPrrFirstQuestRecord = 21;
constexpr std::int32_t kPrrAllQuestsRecord = 37;

// Facility kinds 9..50 use the collection bits 0..41.
constexpr std::int32_t kPrrFirstFacilityKind = 9;
constexpr std::int32_t kPrrLastFacilityKind = 50;
// A count, not a last id: the officers tallied are 0..1854.
constexpr std::int32_t kPrrHistoricalOfficers = 1855;
constexpr std::int32_t kPrrQuestCompleted = 2;

// The items that count 5 when the first new one is among them.
constexpr std::array<std::int32_t, 4> kPrrWeightedItems = {1, 52, 53, 54};
constexpr std::int32_t kPrrWeightedItemCount = 5;
// An item moves from new to announced once its message has been handed out, which keeps it from
// being reported again.
constexpr std::int32_t kPrrItemNew = 1;
constexpr std::int32_t kPrrItemAnnounced = 2;
constexpr std::int32_t kPrrSpecialState = 0;
constexpr std::int32_t kPrrSpecialNew = 1;
constexpr std::int32_t kPrrSpecialAnnounced = 2;

// Walks the ids from first to last, both included. An id is tested for done only after it was
// counted, so done never exceeds total and the percent stays within 100.
template <class Counted, class Done>
PlayRecordTally PrrTally(std::int32_t first, std::int32_t last, Counted counted, Done done) {
  PlayRecordTally tally;
  for (std::int32_t id = first; id <= last; ++id) {
    if (!counted(id)) continue;
    ++tally.total;
    if (done(id)) ++tally.done;
  }
  return tally;
}

// The world's quest table decides which quests count, and the achievement record decides which are
// completed. A completed state on a quest that does not count is ignored.
PlayRecordTally PrrTallyQuests(const CWorld& world, const CAchievementRecord& record,
                               std::int32_t first, std::int32_t last) {
  return PrrTally(
      first, last,
      [&](std::int32_t id) {
        const CQuest* quest = world.GetQuest(id);
        return quest != nullptr && quest->IsValid() && quest->IsDataValueUnset();
      },
      [&](std::int32_t id) { return record.GetQuestState(id) == kPrrQuestCompleted; });
}

}  // namespace

std::int32_t GetPlayRecordGrade(std::int32_t record) {
  if (record < 0 || record >= pr::kRecords) return pr::kNoGrade;
  return kPrrPlayRecordGrades[std::size_t(record)];
}

bool HasPlayRecordList(std::int32_t record) {
  return record == 11 || record == 13 || (record >= 18 && record <= 25) ||
         (record >= 36 && record <= 38);
}

// Record 24 gives index 3 and so block 6, which holds quests 1000..1099.
std::int32_t GetPlayRecordQuestBlock(std::int32_t record) {
  const std::int32_t index = record - kPrrFirstQuestRecord;
  if (index < 0 || index >= std::int32_t(kPrrQuestRecordBlocks.size())) return -1;
  return kPrrQuestRecordBlocks[std::size_t(index)];
}

PlayRecordTally CountPlayRecordItems(const CWorld* world, const CAchievementRecord& record,
                                     std::int32_t n) {
  // Records 20 and 38 are tallied before the world test because they need only the achievement
  // record, so they give real totals even without a world.
  if (n == 20) {
    return PrrTally(
        0, CAchievementRecord::kTreasures - 1, [](std::int32_t) { return true; },
        [&](std::int32_t id) { return record.HasTreasure(id); });
  }
  if (n == 38) {
    return PrrTally(
        0, CEnding::kCount - 1, [](std::int32_t) { return true; },
        [&](std::int32_t id) { return record.HasEnding(id); });
  }
  // The remaining collections are filtered through world tables, so without a world they come out
  // as 0/0.
  if (world == nullptr) return {};
  const CWorld& w = *world;
  switch (n) {
    case 11:
      // The world table takes the kind id itself, but the achievement record takes it less 9: kind
      // 9 is tested as facility 0 and kind 50 as 41.
      return PrrTally(
          kPrrFirstFacilityKind, kPrrLastFacilityKind,
          [&](std::int32_t id) {
            const CShisetsu* kind = w.GetShisetsu(id);
            return kind != nullptr && kind->IsValid();
          },
          [&](std::int32_t id) { return record.HasFacility(id - kPrrFirstFacilityKind); });
    case 13:
      return PrrTally(
          0, CAchievementRecord::kDesigns - 1,
          [&](std::int32_t id) {
            const CKaishuuDesign* design = w.GetKaishuuDesign(id);
            return design != nullptr && design->IsChoosable();
          },
          [&](std::int32_t id) { return record.HasDesign(id) != 0; });
    case 18:
      return PrrTally(
          0, CAchievementRecord::kPolicies - 1,
          [&](std::int32_t id) {
            const CSeisaku* policy = w.GetSeisaku(id);
            return policy != nullptr && policy->IsValid();
          },
          [&](std::int32_t id) { return record.HasPolicy(id); });
    case 19:
      return PrrTally(
          0, CAchievementRecord::kTraits - 1,
          [&](std::int32_t id) {
            const CTokusei* trait = w.GetTokusei(id);
            return trait != nullptr && trait->IsOrdinary();
          },
          [&](std::int32_t id) { return record.HasTrait(id); });
    case 36:
      return PrrTally(
          0, kPrrHistoricalOfficers - 1,
          [&](std::int32_t id) {
            const CBushou* officer = w.GetBushou(id);
            return officer != nullptr && officer->IsValid() && !officer->IsPlaceholder();
          },
          [&](std::int32_t id) { return record.IsOfficerRegistered(id); });
    // Spans all ten blocks, quests 400..1399, including those that no single record lists.
    case kPrrAllQuestsRecord:
      return PrrTallyQuests(w, record, pr::kFirstQuest,
                            pr::kFirstQuest + pr::kQuestBlocks * pr::kQuestBlockSize - 1);
    default:
      break;
  }
  // Records without a case above arrive here. Record 22 gives block 1 and quests 500..599, while a
  // record outside 21..25 gives 0/0.
  const std::int32_t block = GetPlayRecordQuestBlock(n);
  if (block < 0) return {};
  const std::int32_t first = pr::kFirstQuest + block * pr::kQuestBlockSize;
  return PrrTallyQuests(w, record, first, first + pr::kQuestBlockSize - 1);
}

std::int32_t PlayRecordPercent(const PlayRecordTally& tally) {
  const std::int32_t total = tally.total < 1 ? 1 : tally.total;
  // The division rounds down, so 199 of 200 gives 99 and a tally reaches 100 only when everything
  // is done.
  const std::int32_t percent = tally.done * 100 / total;
  // 1 of 300 would round down to 0, which would look like no progress.
  return percent == 0 && tally.done > 0 ? 1 : percent;
}

std::int32_t GetPlayRecordProgress(const CWorld* world, const CAchievementRecord& record,
                                   std::int32_t n) {
  return PlayRecordPercent(CountPlayRecordItems(world, record, n));
}

// Either pointer may be null when the caller does not need that value. Neither is written when the
// result is false.
bool GetPlayRecordCounter(const CAchievementRecord& record, std::int32_t n, std::int32_t* value,
                          std::int32_t* cap) {
  std::int32_t counter = 0;
  std::int32_t limit = 0;
  switch (n) {
    case pr::kCounterCRecord:
      counter = record.GetCounterC();
      limit = pr::kCounterCCap;
      break;
    case pr::kCounterARecord:
      counter = record.GetCounterA();
      limit = pr::kCounterACap;
      break;
    case pr::kCounterBRecord:
      counter = record.GetCounterB();
      limit = pr::kCounterBCap;
      break;
    default:
      return false;
  }
  if (value != nullptr) *value = counter < limit ? counter : limit;
  if (cap != nullptr) *cap = limit;
  return true;
}

PlayRecordCounts CountUnlockedPlayRecords(const CAchievementRecord& record) {
  PlayRecordCounts counts;
  for (std::int32_t n = 0; n < pr::kRecords; ++n) {
    if (!record.IsUnlocked(n)) continue;
    // The completion record is forced into case 0 whatever the grade table holds for it.
    switch (n == CAchievementRecord::kCompletion ? 0 : GetPlayRecordGrade(n)) {
      case 0:
        ++counts.completion;
        break;
      case 1:
        ++counts.grade1;
        break;
      case 2:
        ++counts.grade2;
        break;
      default:
        ++counts.grade3;
        break;
    }
  }
  return counts;
}

// Reading the announcements also marks them as announced, so the caller has to show what it gets:
// the same news is not returned by the next call.
std::vector<PlayRecordAnnouncement> TakePlayRecordAnnouncements(CAchievementRecord& record) {
  std::vector<PlayRecordAnnouncement> out;
  // Handled apart from the items and added first, so it is returned even when no item is new.
  if (record.GetRecordInt(kPrrSpecialState) == kPrrSpecialNew) {
    out.push_back({pr::kSpecialUnlockMsg, -1, -1, false});
    record.SetRecordInt(kPrrSpecialState, kPrrSpecialAnnounced);
  }
  std::int32_t first = -1;
  std::int32_t count = 0;
  bool weighted = false;
  for (std::int32_t item = 0; item < CAchievementRecord::kItems; ++item) {
    if (record.GetItemState(item) != kPrrItemNew) continue;
    if (first < 0) first = item;
    bool isWeighted = false;
    for (std::int32_t w : kPrrWeightedItems) isWeighted = isWeighted || w == item;
    // Only the first new weighted item counts 5. With items 1, 7 and 52 new, the count is 5 + 1 +
    // 1 = 7.
    if (isWeighted && !weighted) {
      weighted = true;
      count += kPrrWeightedItemCount;
    } else {
      ++count;
    }
  }
  if (count == 0) return out;
  // At least one item is new here, so first is a valid index; adding the base turns it into an
  // officer id.
  const std::int32_t officer = CAchievementRecord::kFirstItemOfficer + first;
  // A count of 1 means one new unweighted item. A weighted item alone already counts 5 and takes
  // the count message below.
  if (count == 1) {
    out.push_back({pr::kOneItemMsg, officer, -1, true});
    record.SetItemState(first, kPrrItemAnnounced);
    return out;
  }
  out.push_back({pr::kItemsMsg, officer, count, true});
  // The states change only after counting, and a second pass is needed because only the first new
  // item's index was kept.
  for (std::int32_t item = 0; item < CAchievementRecord::kItems; ++item)
    if (record.GetItemState(item) == kPrrItemNew) record.SetItemState(item, kPrrItemAnnounced);
  return out;
}
