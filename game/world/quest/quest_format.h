// The quest file formats: script files (".bsf"), the quest information file
// ("QuestInfo.bqi") and the record sizes of script commands and conditions. One size table
// serves the executor, the condition evaluator, the load-time validator and the fixture
// writers, so that all of them walk records the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace quest {

inline constexpr std::int32_t kScriptFiles = 32;
inline constexpr std::int32_t kMaxEvents = 256;
inline constexpr std::int32_t kQuests = 2048;
inline constexpr std::int32_t kTriggerTypes = 3;

// ---- script file
inline constexpr std::size_t kScriptHeaderSize = 24;
inline constexpr std::size_t kEventRecordSize = 40;
inline constexpr char kScriptMagic[4] = {'H', '0', '7', '\0'};
inline constexpr std::int32_t kAnyHouse = -1;

// Header field offsets.
inline constexpr std::size_t kScriptVersionAt = 4;
inline constexpr std::size_t kScriptIndexAt = 8;
inline constexpr std::size_t kScriptHouseAt = 16;
inline constexpr std::size_t kScriptEventCountAt = 20;

// Event record word indexes.
enum EventWord : std::int32_t {
  kEventFile = 0,
  kEventNumber = 1,
  kEventTrigger = 2,
  kEventPriority = 3,
  kEventConditionA = 4,
  kEventConditionB = 5,
  kEventScript0Length = 6,
  kEventScript0 = 7,
  kEventScript1Length = 8,
  kEventScript1 = 9,
};

// ---- information file
inline constexpr std::size_t kInfoHeaderSize = 8;
inline constexpr std::size_t kInfoRecordSize = 536;
inline constexpr std::size_t kInfoTitleSize = 76;
inline constexpr std::size_t kInfoDescriptionSize = 248;
inline constexpr std::size_t kInfoLineSize = 92;

// The 536-byte information record, in the file's layout.
struct QuestInfoRecord {
  std::int32_t questId;
  std::int32_t category;
  char title[kInfoTitleSize];
  char description[kInfoDescriptionSize];
  std::int32_t parentQuest;
  char lineA[kInfoLineSize];
  char lineB[kInfoLineSize];
  std::int32_t deadlineYear;
  std::int32_t deadlineMonthOrDays;
  std::int32_t targetKind;
  std::int32_t targetId;
};
static_assert(sizeof(QuestInfoRecord) == kInfoRecordSize);
static_assert(offsetof(QuestInfoRecord, parentQuest) == 332);
static_assert(offsetof(QuestInfoRecord, lineA) == 336);
static_assert(offsetof(QuestInfoRecord, deadlineYear) == 520);
static_assert(offsetof(QuestInfoRecord, targetId) == 532);

// A record with quest id -1, every value -1 and empty texts.
QuestInfoRecord ClearedInfoRecord();
// Gives every text of the record a terminator in its last byte.
void TerminateInfoTexts(QuestInfoRecord& record);

// ---- record sizes
inline constexpr std::int32_t kAllOf = 99998;
inline constexpr std::int32_t kAnyOf = 99999;
inline constexpr std::size_t kCompoundHeaderSize = 16;

// The byte size of a command record of the code (word 0 included); 0 for a code that is
// not a command.
std::size_t CommandSize(std::int32_t code);
// The byte size of a condition record of the code (words 0 and 1 included); 0 for the
// compound codes (whose size follows from their length word) and for unknown codes.
std::size_t ConditionSize(std::int32_t code);
// Every command code and every plain condition code, ascending, for writers and tests.
std::span<const std::int32_t> CommandCodes();
std::span<const std::int32_t> ConditionCodes();

// Little-endian word i of a block (records are 4-byte aligned).
inline std::int32_t WordAt(const std::byte* block, std::size_t byteOffset) {
  std::int32_t value;
  std::memcpy(&value, block + byteOffset, sizeof value);
  return value;
}

// ---- validation
// What a script file says of itself once it has passed the structure checks.
struct ScriptHeader {
  std::int32_t version = -1;
  std::int32_t index = -1;
  std::int32_t houseCode = kAnyHouse;
  std::int32_t eventCount = 0;
};

// Checks a whole script file against its size: magic, event count at most 256, every event
// offset and record inside the file and 4-byte aligned with its number equal to its table
// position, every condition tree (compound lengths and counts included) and every script
// walk inside the file. The header when the file is sound.
std::optional<ScriptHeader> ValidateScriptFile(std::span<const std::byte> file);

// The deadline of a quest as a year and month: with a deadline year, that year and the
// month; without one, a limit of days counted in 30-day months from the start month; none
// for year -1 and days -1.
struct QuestMonth {
  std::int32_t year = 0;
  std::int32_t month = 0;
  bool operator==(const QuestMonth&) const = default;
};
std::optional<QuestMonth> QuestDeadline(std::int32_t startYear, std::int32_t startMonth,
                                        std::int32_t deadlineYear, std::int32_t monthOrDays);
// The packed start date of a quest: the year in the low 12 bits, the month in the high 4.
inline std::int16_t PackQuestDate(std::int32_t year, std::int32_t month) {
  return static_cast<std::int16_t>((year & 0x0FFF) | ((month & 0xF) << 12));
}
inline QuestMonth UnpackQuestDate(std::int16_t packed) {
  const auto bits = static_cast<std::uint16_t>(packed);
  return {bits & 0x0FFF, bits >> 12};
}

}  // namespace quest
