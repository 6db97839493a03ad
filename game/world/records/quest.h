// CQuest: the world's 2,048 quest slots, so that quests can be referenced, listed and
// named like other records. A slot holds nothing but its identity; every property comes
// from the quest data loaded by the quest manager, and a quest's running state lives in
// the game state. Nothing of a slot is saved.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

// One target of a quest: kind 0 a map node, kind 1 an officer (-1: the player clan's main
// base node, or its leader).
struct QuestTarget {
  std::int32_t kind = 0;
  std::int32_t id = -1;
};

// What the quest slots and the game state read of the quest data, per quest id. The quest
// manager installs it; without one no quest has data. Texts are already expanded.
class IQuestData {
 public:
  // The step slots the data holds for the quest (0 without data).
  virtual std::int32_t GetStepCount(std::int32_t quest) const = 0;
  // The value of a step; -1 ends the quest's steps.
  virtual std::int32_t GetStepValue(std::int32_t quest, std::int32_t step) const = 0;
  virtual const char* GetStepText(std::int32_t quest, std::int32_t step) const = 0;
  virtual const char* GetStepResultText(std::int32_t quest, std::int32_t step) const = 0;
  virtual const char* GetTitle(std::int32_t quest) const = 0;
  virtual const char* GetSummary(std::int32_t quest) const = 0;
  // The kind, the two values and the second column value (-1 when unset or without data).
  virtual std::int32_t GetKind(std::int32_t quest) const = 0;
  virtual std::int32_t GetValueA(std::int32_t quest) const = 0;
  virtual std::int32_t GetValueB(std::int32_t quest) const = 0;
  virtual std::int32_t GetDataValue(std::int32_t quest) const = 0;
  // The parent quest, -1 for none.
  virtual std::int32_t GetParent(std::int32_t quest) const = 0;
  // The quest's targets; at most max are written to out, the count is returned.
  virtual std::int32_t GetTargets(std::int32_t quest, QuestTarget* out, std::int32_t max) const = 0;

 protected:
  ~IQuestData() = default;
};

// Installs the quest data (null removes it); returns the previous one.
const IQuestData* SetQuestData(const IQuestData* data);
const IQuestData* GetQuestData();

class CQuest : public CBasicRecord {
 public:
  static constexpr int kType = 15;
  static constexpr std::int32_t kCount = 2048;

  int GetType() const override { return kType; }
  // The quest data holds at least one step for this id.
  bool IsValid() const override { return CountSteps() > 0; }
  // The seventh operation of a quest slot does nothing.
  void Refresh() override {}
  // The quest's title; "" without data.
  const char* GetName() const override;
  void Reset() {}
  std::int32_t GetIndex() const;

  const char* GetSummaryText() const;
  const char* GetStepText(std::int32_t step) const;
  const char* GetStepResultText(std::int32_t step) const;
  // Leading steps whose text (result text) is not empty.
  std::int32_t CountStepTexts() const;
  std::int32_t CountStepResultTexts() const;
  // Leading steps before the first whose value is -1.
  std::int32_t CountSteps() const;
  std::int32_t GetQuestValueA() const;
  std::int32_t GetQuestValueB() const;
  std::int32_t GetDataValue() const;
  bool IsDataValueUnset() const { return GetDataValue() == -1; }
  std::int32_t GetQuestKind() const;
  std::int32_t GetParentQuest() const;
  const IQuestData* GetData() const { return GetQuestData(); }
};

// Packed quest dates: the low 12 bits the year, the high 4 bits the month. True when b's
// order key (year x 12 + month) is less than a's, so that a sort lists the most recent
// first.
bool CompareQuestDates(std::int16_t a, std::int16_t b);
