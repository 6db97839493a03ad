// CQuestInfoTable: the descriptive data of quests 0..2047 from the quest information file.
// Only an index of the file stays in memory; a quest's records are read on first use into
// a cache of 200 records, evicting the oldest quests whole when it is full. The table is
// the quest data the world's quest slots read (IQuestData).
#pragma once

#include "game/world/quest/quest_files.h"
#include "game/world/quest/quest_format.h"
#include "game/world/records/quest.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CQuestInfoTable final : public IQuestData {
 public:
  static constexpr std::int32_t kCacheRecords = 200;
  static constexpr std::int32_t kContentSlots = 50;

  // Builds the table, makes it the instance and the world's quest data, and loads the
  // index from the files of the location. False when it cannot be made or already exists.
  static bool Create(quest::QuestFileLocation location = quest::DefaultQuestFileLocation());
  static void Destroy();
  static CQuestInfoTable* Instance();

  explicit CQuestInfoTable(quest::QuestFileLocation location);
  ~CQuestInfoTable();
  CQuestInfoTable(const CQuestInfoTable&) = delete;
  CQuestInfoTable& operator=(const CQuestInfoTable&) = delete;

  // Chooses the information file (base, then content slots 49..0 of higher versions) and
  // builds the index from it.
  void Load();

  // The quest's first cached record (its group follows in order), null without records.
  // A group too large for the cache, or one that cannot be read, gives a cleared record.
  // Reads fill the cache, which is why they change the table's hidden state.
  const quest::QuestInfoRecord* GetRecords(std::int32_t quest) const;

  const char* GetTitle(std::int32_t quest) const override;
  const char* GetDescription(std::int32_t quest) const;
  std::int32_t GetCategory(std::int32_t quest) const;
  std::int32_t GetDeadlineYear(std::int32_t quest) const;
  std::int32_t GetDeadlineMonthOrDays(std::int32_t quest) const;
  std::int32_t GetParentQuest(std::int32_t quest) const;
  const char* GetLineTextA(std::int32_t quest, std::int32_t line) const;
  const char* GetLineTextB(std::int32_t quest, std::int32_t line) const;
  std::int32_t GetTargetKind(std::int32_t quest, std::int32_t line) const;
  std::int32_t GetTargetId(std::int32_t quest, std::int32_t line) const;
  std::int32_t CountLineTextsA(std::int32_t quest) const;
  std::int32_t CountLineTextsB(std::int32_t quest) const;
  std::int32_t CountTargets(std::int32_t quest) const;
  std::int32_t GetRecordCount(std::int32_t quest) const;

  std::int32_t GetSource() const { return source_; }
  std::int32_t GetCachedCount() const { return cachedCount_; }
  // How often a record file has been opened for a group read (cache misses).
  std::int32_t GetGroupReads() const { return groupReads_; }

  // ---- IQuestData: the world's quest slots read the table through these.
  std::int32_t GetStepCount(std::int32_t quest) const override { return GetRecordCount(quest); }
  // The quest id of the step's record: never -1, so every record is a step.
  std::int32_t GetStepValue(std::int32_t quest, std::int32_t step) const override;
  const char* GetStepText(std::int32_t quest, std::int32_t step) const override {
    return GetLineTextA(quest, step);
  }
  const char* GetStepResultText(std::int32_t quest, std::int32_t step) const override {
    return GetLineTextB(quest, step);
  }
  const char* GetSummary(std::int32_t quest) const override { return GetDescription(quest); }
  std::int32_t GetKind(std::int32_t quest) const override { return GetCategory(quest); }
  std::int32_t GetValueA(std::int32_t quest) const override { return GetDeadlineYear(quest); }
  std::int32_t GetValueB(std::int32_t quest) const override {
    return GetDeadlineMonthOrDays(quest);
  }
  std::int32_t GetDataValue(std::int32_t quest) const override { return GetParentQuest(quest); }
  std::int32_t GetParent(std::int32_t quest) const override { return GetParentQuest(quest); }
  std::int32_t GetTargets(std::int32_t quest, QuestTarget* out, std::int32_t max) const override;

 private:
  struct Index {
    std::array<std::int32_t, quest::kQuests> firstRecord;
    std::array<std::int32_t, quest::kQuests> recordCount;
    std::array<std::int32_t, quest::kQuests> parentQuest;
  };

  bool HasQuest(std::int32_t quest) const;
  // Record line of the quest's group, or a cleared record when the group holds no such line.
  const quest::QuestInfoRecord& Line(std::int32_t quest, std::int32_t line) const;
  void BuildIndex(const quest::QuestInfoRecord* records, std::int32_t count);
  void EvictFor(std::int32_t records) const;
  bool ReadGroup(std::int32_t first, std::int32_t count, quest::QuestInfoRecord* out) const;
  template <class Test>
  std::int32_t CountLeading(std::int32_t quest, Test test) const;

  quest::QuestFileLocation location_;
  std::int32_t source_ = -1;
  std::string sourcePath_;
  std::uint32_t sourceKey_ = 0;
  mutable std::array<quest::QuestInfoRecord, kCacheRecords> cache_;
  mutable std::int32_t cachedCount_ = 0;
  Index index_;
  mutable std::array<std::int32_t, quest::kQuests> cacheSlot_;
  mutable std::int32_t groupReads_ = 0;
  const IQuestData* previousData_ = nullptr;
};
