// CQuest: a quest slot over the quest data.
#include "game/world/records/quest.h"

#include "game/world/record_table.h"

namespace {

// Holds the one installed quest data pointer and answers every quest slot's questions through it.
// A slot passes its own record index to the installed data, so replacing the data changes what all
// slots report at once. Without data, texts are empty, counts are 0 and other values are -1. The
// pointer is not owned: nothing here deletes it, so whoever installs the data must keep it alive
// until it is replaced or removed.
const IQuestData*& InstalledQuestData() {
  static const IQuestData* data = nullptr;
  return data;
}

template <class Text>
std::int32_t CountLeadingQuestTexts(std::int32_t quest, Text text) {
  const IQuestData* data = GetQuestData();
  if (data == nullptr) return 0;
  const std::int32_t steps = data->GetStepCount(quest);
  std::int32_t n = 0;
  // Stops at the first gap instead of counting all filled texts: with texts at steps 0, 1 and 3
  // the result is 2.
  while (n < steps) {
    const char* t = text(*data, quest, n);
    if (t == nullptr || t[0] == '\0') break;
    ++n;
  }
  return n;
}

std::int32_t QuestOrderKey(std::int16_t packed) {
  // The month fills the top four bits, so months from 8 up make the packed value negative. Going
  // through unsigned keeps the right shift from bringing in sign bits.
  const auto bits = static_cast<std::uint16_t>(packed);
  // Puts the year ahead of the month: month 3 of 1560 gives 18723 and month 12 of 1559 gives
  // 18720, although the second has the larger packed bits.
  return (bits & 0x0FFF) * 12 + (bits >> 12);
}

}  // namespace

const IQuestData* SetQuestData(const IQuestData* data) {
  // Copied before the overwrite, since the accessor returns a reference to the same pointer; the
  // caller can use the result to restore the earlier data.
  const IQuestData* previous = InstalledQuestData();
  InstalledQuestData() = data;
  return previous;
}

const IQuestData* GetQuestData() { return InstalledQuestData(); }

std::int32_t CQuest::GetIndex() const { return RecordIdOf(this); }

const char* CQuest::GetName() const {
  const IQuestData* data = GetQuestData();
  // Unlike the other texts, the title also needs a valid slot, so a quest without steps has an
  // empty name even when data is installed.
  return data != nullptr && IsValid() ? data->GetTitle(GetIndex()) : "";
}

const char* CQuest::GetSummaryText() const {
  const IQuestData* data = GetQuestData();
  return data != nullptr ? data->GetSummary(GetIndex()) : "";
}

const char* CQuest::GetStepText(std::int32_t step) const {
  const IQuestData* data = GetQuestData();
  return data != nullptr ? data->GetStepText(GetIndex(), step) : "";
}

const char* CQuest::GetStepResultText(std::int32_t step) const {
  const IQuestData* data = GetQuestData();
  return data != nullptr ? data->GetStepResultText(GetIndex(), step) : "";
}

std::int32_t CQuest::CountStepTexts() const {
  return CountLeadingQuestTexts(GetIndex(), [](const IQuestData& d, std::int32_t q,
                                               std::int32_t s) { return d.GetStepText(q, s); });
}

std::int32_t CQuest::CountStepResultTexts() const {
  return CountLeadingQuestTexts(GetIndex(),
                                [](const IQuestData& d, std::int32_t q, std::int32_t s) {
                                  return d.GetStepResultText(q, s);
                                });
}

std::int32_t CQuest::CountSteps() const {
  const IQuestData* data = GetQuestData();
  if (data == nullptr) return 0;
  const std::int32_t quest = GetIndex();
  // The slot count bounds the scan in case no step holds -1. Values 7, 3, -1, 5 give 2, as steps
  // after the end mark do not count.
  const std::int32_t steps = data->GetStepCount(quest);
  std::int32_t n = 0;
  while (n < steps && data->GetStepValue(quest, n) != -1) ++n;
  return n;
}

std::int32_t CQuest::GetQuestValueA() const {
  const IQuestData* data = GetQuestData();
  return data != nullptr ? data->GetValueA(GetIndex()) : -1;
}

std::int32_t CQuest::GetQuestValueB() const {
  const IQuestData* data = GetQuestData();
  return data != nullptr ? data->GetValueB(GetIndex()) : -1;
}

std::int32_t CQuest::GetDataValue() const {
  const IQuestData* data = GetQuestData();
  return data != nullptr ? data->GetDataValue(GetIndex()) : -1;
}

std::int32_t CQuest::GetQuestKind() const {
  const IQuestData* data = GetQuestData();
  return data != nullptr ? data->GetKind(GetIndex()) : -1;
}

std::int32_t CQuest::GetParentQuest() const {
  const IQuestData* data = GetQuestData();
  return data != nullptr ? data->GetParent(GetIndex()) : -1;
}

bool CompareQuestDates(std::int16_t a, std::int16_t b) {
  // The strict comparison returns false for equal dates, as a sort's ordering requires.
  return QuestOrderKey(b) < QuestOrderKey(a);
}
