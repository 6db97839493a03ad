// Quest file formats: record size tables, validation and the deadline arithmetic.
#include "game/world/quest/quest_format.h"

#include <array>
#include <utility>

namespace quest {

namespace {

using SizeEntry = std::pair<std::int32_t, std::int32_t>;  // code, bytes

// Sorted by code.
constexpr std::array kCommandSizes = std::to_array<SizeEntry>({
    {0, 12},    {10, 16},   {20, 12},   {30, 8},    {100, 8},   {110, 8},   {200, 12},  {400, 12},
    {420, 16},  {430, 12},  {470, 16},  {480, 16},  {490, 16},  {500, 16},  {510, 12},  {520, 12},
    {530, 12},  {600, 12},  {610, 12},  {620, 12},  {630, 12},  {640, 12},  {650, 12},  {660, 12},
    {670, 20},  {680, 16},  {690, 12},  {700, 8},   {710, 36},  {720, 36},  {730, 12},  {740, 12},
    {750, 16},  {760, 16},  {770, 12},  {780, 16},  {790, 16},  {800, 8},   {810, 16},  {820, 12},
    {830, 12},  {840, 12},  {850, 12},  {860, 12},  {870, 12},  {900, 12},  {910, 12},  {920, 16},
    {940, 12},  {970, 12},  {980, 8},   {1100, 16}, {1110, 8},  {1120, 8},  {1130, 8},  {1140, 12},
    {1150, 16}, {1155, 12}, {1160, 12}, {1170, 12}, {1180, 8},  {1200, 20}, {1210, 20}, {1220, 20},
    {1230, 24}, {1240, 20}, {1245, 16}, {1250, 16}, {1260, 16}, {1265, 16}, {1270, 12}, {1280, 12},
    {1290, 20}, {1292, 20}, {1294, 12}, {1295, 4},  {1296, 8},  {1310, 12}, {1320, 16}, {1330, 16},
    {1340, 12}, {1350, 12}, {1360, 12}, {1400, 8},  {1410, 8},  {1440, 12}, {1450, 12}, {1460, 8},
    {1470, 8},  {1480, 8},  {1490, 8},
});
// Pins the number of rows, so adding or losing one by accident stops the build; change it together
// with the table.
static_assert(kCommandSizes.size() == 91);

constexpr std::array kConditionSizes = std::to_array<SizeEntry>({
    {0, 20},    {10, 20},   {20, 20},   {30, 12},   {40, 12},   {200, 16},  {300, 20},  {310, 12},
    {320, 8},   {330, 16},  {340, 8},   {400, 20},  {410, 16},  {420, 24},  {430, 16},  {440, 16},
    {450, 24},  {455, 12},  {460, 16},  {470, 12},  {480, 20},  {490, 16},  {500, 20},  {510, 20},
    {520, 24},  {530, 24},  {540, 24},  {550, 28},  {560, 28},  {600, 20},  {610, 16},  {630, 16},
    {640, 12},  {650, 12},  {670, 12},  {680, 16},  {710, 12},  {720, 16},  {730, 24},  {740, 12},
    {750, 16},  {760, 12},  {770, 16},  {780, 16},  {800, 20},  {810, 16},  {820, 16},  {900, 16},
    {910, 16},  {920, 20},  {930, 24},  {940, 16},  {950, 20},  {960, 24},  {970, 20},  {980, 16},
    {990, 16},  {1000, 16}, {1010, 24}, {1020, 12}, {1100, 12}, {1110, 16}, {1120, 12}, {1130, 16},
    {1140, 28}, {1150, 20}, {1160, 16}, {1200, 20}, {1210, 20}, {1220, 16}, {1230, 16}, {1400, 24},
    {1420, 12}, {1430, 20}, {1440, 16},
});
static_assert(kConditionSizes.size() == 75);

// The comparison is strict, so it refuses duplicates as well as disorder. A duplicate code would
// otherwise let the later row silently replace the earlier one in the lookup.
constexpr bool IsSorted(std::span<const SizeEntry> table) {
  for (std::size_t i = 1; i < table.size(); ++i)
    if (table[i - 1].first >= table[i].first) return false;
  return true;
}
static_assert(IsSorted(kCommandSizes));
static_assert(IsSorted(kConditionSizes));

// Direct lookup by code for the codes below 1,500 (all but the compound ones), since every
// record of every evaluated condition and executed command asks for its size.
constexpr std::int32_t kSizeLookupCodes = 1500;
// Codes without a row keep size 0, which the callers take as unknown. Sizes are stored in one
// byte: the largest now is 36, and one above 255 would be cut by the cast.
constexpr std::array<std::uint8_t, kSizeLookupCodes> SizeLookup(std::span<const SizeEntry> table) {
  std::array<std::uint8_t, kSizeLookupCodes> sizes{};
  for (const SizeEntry& e : table)
    sizes[static_cast<std::size_t>(e.first)] = static_cast<std::uint8_t>(e.second);
  return sizes;
}
// The last row holds the highest code only because the table is sorted, so this check leans on the
// IsSorted one.
static_assert(kCommandSizes.back().first < kSizeLookupCodes);
static_assert(kConditionSizes.back().first < kSizeLookupCodes);
constexpr auto kCommandSizeLookup = SizeLookup(kCommandSizes);
constexpr auto kConditionSizeLookup = SizeLookup(kConditionSizes);

// Keeps the table's order, so the resulting code lists are ascending too.
template <std::size_t N>
constexpr std::array<std::int32_t, N> CodesOf(const std::array<SizeEntry, N>& table) {
  std::array<std::int32_t, N> codes{};
  for (std::size_t i = 0; i < N; ++i) codes[i] = table[i].first;
  return codes;
}
constexpr auto kCommandCodeList = CodesOf(kCommandSizes);
constexpr auto kConditionCodeList = CodesOf(kConditionSizes);

// Compound groups nest far less deeply in real data; the bound keeps a hostile file from
// exhausting the stack during validation or evaluation.
constexpr int kMaxConditionDepth = 32;

// Walks one script file held in memory without changing or copying it. Run is the entry: it checks
// the header and sets the end of the offset table, which the block checks of the later steps
// depend on.
class ScriptValidator {
 public:
  explicit ScriptValidator(std::span<const std::byte> file) : file_(file) {}

  // The size is compared with what remains after the offset, because adding offset and bytes could
  // wrap around and pass.
  bool Fits(std::size_t offset, std::size_t bytes) const {
    return offset <= file_.size() && bytes <= file_.size() - offset;
  }
  // A reference into the file: non-zero, past the offset table, 4-byte aligned.
  bool IsBlockOffset(std::int32_t offset, std::size_t minBytes) const {
    // The signed comparison turns away negative offsets before the cast to an unsigned size could
    // make them huge. Zero fails as well, since the table end is never below 24.
    return offset >= static_cast<std::int32_t>(tableEnd_) && offset % 4 == 0 &&
           Fits(static_cast<std::size_t>(offset), minBytes);
  }
  // Does no bounds check of its own; callers establish first that the four bytes are there.
  std::int32_t Word(std::size_t offset) const { return WordAt(file_.data(), offset); }

  // One condition record at offset that must end by limit; its end in end.
  bool Condition(std::size_t offset, std::size_t limit, int depth, std::size_t& end) const {
    // Both leading words must be present before the code is read, whatever the record turns out to
    // be.
    if (offset + 8 > limit) return false;
    const std::int32_t code = Word(offset);
    if (code == kAllOf || code == kAnyOf) {
      // The outermost record has depth 0, so groups may nest 32 deep, at depths 0 to 31. The
      // header must fit before its count and length words are read.
      if (depth >= kMaxConditionDepth || offset + kCompoundHeaderSize > limit) return false;
      const std::int32_t count = Word(offset + 8);
      const std::int32_t words = Word(offset + 12);
      if (count < 0 || words < 0) return false;
      const std::size_t inner = offset + kCompoundHeaderSize;
      // Dividing the room left avoids multiplying an unchecked length. The subtraction cannot
      // wrap, because the header was just shown to end by the limit.
      if (static_cast<std::size_t>(words) > (limit - inner) / 4) return false;
      // The end comes from the length word, not from where the nested records stop, so a group may
      // have unused words at its tail. A group at offset 100 with 10 words has its records from
      // 116 and ends at 156; it may hold at most 5.
      end = inner + static_cast<std::size_t>(words) * 4;
      // Each nested record takes at least two words, so a longer count could only be met
      // by evaluating a record that does not advance, over and over.
      if (count > words / 2) return false;
      std::size_t at = inner;
      for (std::int32_t i = 0; i < count; ++i) {
        std::size_t next = 0;
        // The group's own end is the limit for its members, so a nested record cannot reach into
        // whatever follows the group.
        if (!Condition(at, end, depth + 1, next)) return false;
        at = next;
      }
      return true;
    }
    const std::size_t size = ConditionSize(code);
    // An unknown code reads false and does not advance: its two words must be there.
    end = offset + (size == 0 ? 8 : size);
    return end <= limit;
  }

  bool Script(std::int32_t length, std::int32_t offset) const {
    if (length < 0) return false;
    // An empty script passes whatever its offset says, since nothing will be read from it.
    if (length == 0) return true;
    if (!IsBlockOffset(offset, 4)) return false;
    std::size_t at = static_cast<std::size_t>(offset);
    // The runner steps once per record; a count beyond one word per record is not a script.
    if (static_cast<std::size_t>(length) > (file_.size() - at) / 4) return false;
    for (std::int32_t i = 0; i < length; ++i) {
      // The code word is checked on its own first, because the record's full size is known only
      // after reading it.
      if (!Fits(at, 4)) return false;
      const std::size_t size = CommandSize(Word(at));
      // An unknown code stays in place for the rest of the script's steps.
      if (size == 0) return true;
      if (!Fits(at, size)) return false;
      at += size;
    }
    return true;
  }

  std::optional<ScriptHeader> Run() {
    if (file_.size() < kScriptHeaderSize) return std::nullopt;
    // The size check above guarantees the four bytes compared here, the closing zero included.
    if (std::memcmp(file_.data(), kScriptMagic, sizeof kScriptMagic) != 0) return std::nullopt;
    ScriptHeader header;
    header.version = Word(kScriptVersionAt);
    header.index = Word(kScriptIndexAt);
    header.houseCode = Word(kScriptHouseAt);
    header.eventCount = Word(kScriptEventCountAt);
    // Bounding the count before the multiplication keeps the table end between 24 and 1048.
    if (header.eventCount < 0 || header.eventCount > kMaxEvents) return std::nullopt;
    // Must be set before the first IsBlockOffset call. With 3 events the table ends at 36, and no
    // event, condition or script may start below that.
    tableEnd_ = kScriptHeaderSize + 4 * static_cast<std::size_t>(header.eventCount);
    if (!Fits(0, tableEnd_)) return std::nullopt;
    for (std::int32_t k = 0; k < header.eventCount; ++k) {
      const std::int32_t at = Word(kScriptHeaderSize + 4 * static_cast<std::size_t>(k));
      // The whole 40-byte record is proved present here, which is what lets the field lambda read
      // its ten words unchecked.
      if (!IsBlockOffset(at, kEventRecordSize)) return std::nullopt;
      const auto event = static_cast<std::size_t>(at);
      auto field = [&](EventWord w) { return Word(event + 4 * static_cast<std::size_t>(w)); };
      // Since a record carries one number, this also keeps two table entries from sharing a
      // record.
      if (field(kEventNumber) != k) return std::nullopt;
      for (const EventWord w : {kEventConditionA, kEventConditionB}) {
        const std::int32_t condition = field(w);
        // Offset 0 means the event has no such condition, which is valid.
        if (condition == 0) continue;
        std::size_t end = 0;
        // A top-level condition may run up to the end of the file; only nested ones have a tighter
        // limit.
        if (!IsBlockOffset(condition, 8) ||
            !Condition(static_cast<std::size_t>(condition), file_.size(), 0, end))
          return std::nullopt;
      }
      if (!Script(field(kEventScript0Length), field(kEventScript0)) ||
          !Script(field(kEventScript1Length), field(kEventScript1)))
        return std::nullopt;
    }
    return header;
  }

 private:
  std::span<const std::byte> file_;
  std::size_t tableEnd_ = kScriptHeaderSize;
};

}  // namespace

std::size_t CommandSize(std::int32_t code) {
  // The range test keeps negative codes and codes of 1500 or more out of the array; they get 0,
  // like a gap in the table.
  return code >= 0 && code < kSizeLookupCodes ? kCommandSizeLookup[static_cast<std::size_t>(code)]
                                              : 0;
}

std::size_t ConditionSize(std::int32_t code) {
  // The compound codes fall outside the lookup and give 0 like unknown ones, so a caller has to
  // test for them first, as the validator does.
  return code >= 0 && code < kSizeLookupCodes ? kConditionSizeLookup[static_cast<std::size_t>(code)]
                                              : 0;
}

std::span<const std::int32_t> CommandCodes() { return kCommandCodeList; }

std::span<const std::int32_t> ConditionCodes() { return kConditionCodeList; }

QuestInfoRecord ClearedInfoRecord() {
  // Zeroing the whole record makes the four texts empty; the numbers are then set to -1, because 0
  // is a possible quest id.
  QuestInfoRecord record{};
  record.questId = -1;
  record.category = -1;
  record.parentQuest = -1;
  record.deadlineYear = -1;
  record.deadlineMonthOrDays = -1;
  record.targetKind = -1;
  record.targetId = -1;
  return record;
}

void TerminateInfoTexts(QuestInfoRecord& record) {
  // The last byte is overwritten whatever it held, so a title keeps at most 75 characters.
  record.title[kInfoTitleSize - 1] = '\0';
  record.description[kInfoDescriptionSize - 1] = '\0';
  record.lineA[kInfoLineSize - 1] = '\0';
  record.lineB[kInfoLineSize - 1] = '\0';
}

std::optional<ScriptHeader> ValidateScriptFile(std::span<const std::byte> file) {
  return ScriptValidator(file).Run();
}

std::optional<QuestMonth> QuestDeadline(std::int32_t startYear, std::int32_t startMonth,
                                        std::int32_t deadlineYear, std::int32_t monthOrDays) {
  // With a deadline year the start date is ignored and monthOrDays is taken as the month.
  if (deadlineYear != -1) return QuestMonth{deadlineYear, monthOrDays};
  if (monthOrDays == -1) return std::nullopt;
  // Counts months from January of the start year, beginning at 0. Month 11 with 90 days gives 11 +
  // 3 - 1 = 13, which is month 2 of the next year. The division drops part months, so a limit of
  // 29 days ends in the start month.
  const std::int32_t index = startMonth + monthOrDays / 30 - 1;
  return QuestMonth{startYear + index / 12, index % 12 + 1};
}

}  // namespace quest
