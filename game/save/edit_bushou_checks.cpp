// The officer editor's checks.
#include "game/save/edit_bushou_checks.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "game/command/edit/bushou_edit_transfer.h"
#include "game/resource/text_measure.h"
#include "game/save/edit_bushou_data.h"
#include "game/save/edit_data_files.h"
#include "game/world/record_table.h"
#include "game/world/tactics/senpou.h"
#include "game/world/world.h"

namespace {

// An inclusive range for one value kind. A kind that is neither listed in the table below nor
// kRange leaves its text as typed.
struct EditValueRange {
  std::int32_t kind;
  std::int32_t low;
  std::int32_t high;
};

constexpr EditValueRange kEditValueRanges[] = {
    {edit_value::kLifespan, 1, 15},
    {edit_value::kYear, 1460, 1684},
    {edit_value::kAge, 16, 110},
    {8, 1, 100},
    {9, 1, 100},
    {10, 1, 100},
    {11, 1, 100},
};

std::string FormatEditNumber(std::int32_t value) { return std::to_string(value); }

bool HasEditFile(const std::string& folder, const char* pattern) {
  std::int32_t count = 0;
  bool found = false;
  // The answer comes from the callback having run; the count is only there for the call.
  ScanEditFolder(folder, pattern, 1, count,
                 [&found](const std::string&, const std::string&) { found = true; });
  return found;
}

}  // namespace

bool IsValidNameText(std::string_view text) {
  if (text.empty()) return false;
  // The text is read in byte pairs, so the position matters: "AB @" is refused because its space
  // is at offset 2, while "A @" passes with the space at offset 1. An odd last byte is not looked
  // at.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    if (text[i] == 0x20 && text[i + 1] == 0x40) return false;
  }
  return true;
}

// The order of the tests decides the result when several apply: names both too wide and too long
// give kTooWide, and both widths are measured before either length is looked at.
std::int32_t CheckEditName(std::string_view family, std::string_view given) {
  if (family.empty() || given.empty()) return edit_name::kEmpty;
  if (!IsValidNameText(family) || !IsValidNameText(given)) return edit_name::kBadPair;
  for (const std::string_view name : {family, given}) {
    // The measuring call takes a C string, and a string_view need not end in a zero, so each name
    // is copied first.
    const std::string text(name);
    if (MeasureTextWidth(text.c_str(), nullptr, true, edit_name::kMeasureSize) >
        edit_name::kMaxWidth)
      return edit_name::kTooWide;
  }
  const auto chars = static_cast<std::size_t>(edit_name::kMaxChars);
  if (family.size() > chars || given.size() > chars) return edit_name::kTooLong;
  return edit_name::kValid;
}

bool IsAllowedTextChar(unsigned char c) {
  return c == '\n' || (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xAA) ||
         (c >= 0xC5 && c <= 0xD7);
}

bool IsAllowedText(std::string_view text) {
  // An empty text passes here, unlike in IsValidNameText.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return IsAllowedTextChar(static_cast<unsigned char>(c)); });
}

std::int32_t ParseEditNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  // One sign at most is taken: "-12" gives -12, while "+-5" stops at the second sign and gives 0.
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  // Saturating: a run of digits too long for int32 gives its end of the range.
  std::int64_t value = 0;
  // The limit is 2147483648, one more than int32 can hold, so that a negative entry can reach the
  // lowest int32. A positive one is cut to 2147483647 at the end. Capping after each digit keeps
  // the product well inside int64.
  constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = std::min<std::int64_t>(value * 10 + (text[at] - '0'), kLimit);
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(std::min<std::int64_t>(value, kLimit - 1));
}

// An entry without digits parses as 0 and then takes the low end: "abc" as kAge becomes "16", and
// "250" as kind 9 becomes "100".
std::string FormatEditValue(std::string_view text, std::int32_t kind, std::int32_t low,
                            std::int32_t high) {
  if (kind == edit_value::kRange) {
    // std::clamp needs its bounds in order, so a box whose low and high are swapped is sorted
    // here.
    return FormatEditNumber(
        std::clamp(ParseEditNumber(text), std::min(low, high), std::max(low, high)));
  }
  for (const EditValueRange& range : kEditValueRanges) {
    if (range.kind == kind)
      return FormatEditNumber(std::clamp(ParseEditNumber(text), range.low, range.high));
  }
  return std::string(text);
}

std::int32_t EditTenetStance(std::int32_t tenet) {
  if (tenet >= 70) return 0;
  return tenet >= 40 ? 1 : 2;
}

bool IsEditSheetComplete(const CEditBushouData& record, const CEditBushouData* reference,
                         const CBushou* worldOfficer) {
  if (record.familyName[0] == '\0' || record.givenName[0] == '\0') return false;
  // The world officer takes precedence over the reference record; with neither, the sheet is
  // compared with a default-constructed record.
  if (worldOfficer != nullptr) return IsEditDataChangedFromBushou(record, *worldOfficer) != 0;
  if (reference != nullptr) return IsEditDataChanged(record, *reference) != 0;
  return IsEditDataChanged(record, CEditBushouData()) != 0;
}

bool HasOwnImportFile(const EditDataFolders& folders) {
  return HasEditFile(GetEditFolder(folders.user), "*.07P") ||
         (!folders.baseUser.empty() && HasEditFile(GetEditFolder(folders.baseUser), "*.07B"));
}

bool HasPrevTitleImportFile(const EditDataFolders& folders) {
  if (folders.documents.empty()) return false;
  const std::string folder = GetPrevTitleBushouFolder(folders.documents);
  return HasEditFile(folder, "*.06B") || HasEditFile(folder, "*.06P");
}

std::int32_t EditMinLifespan(std::int32_t age) { return std::max(edit_years::kMinLifespan, age); }

// The age counts the birth year as one: born 1519, a start in 1560 gives "42". Since 0 to 14 years
// read "Underage", the lowest number shown is 16. An officer whose death year is the start year
// still shows an age.
std::string EditAgeText(std::int32_t startYear, std::int32_t birthYear, std::int32_t deathYear) {
  if (deathYear < startYear) return "Dead";
  const std::int32_t years = startYear - birthYear;
  if (years < 0) return "Not Born";
  if (years < edit_years::kComingOfAge) return "Underage";
  return std::to_string(years + 1);
}

// The gap must be at least 16 years: a father born in 1500 fits a son born in 1516 but not in
// 1515. A birth in the father's death year still fits.
bool DoesEditFatherFit(std::int32_t fatherBirth, std::int32_t fatherDeath, std::int32_t birthYear) {
  return birthYear - fatherBirth > edit_years::kComingOfAge && fatherDeath >= birthYear;
}

// For a man this is the exact opposite of DoesEditFatherFit, so a change to one rule must be made
// in the other too.
bool IsEditChildConflict(bool male, std::int32_t birthYear, std::int32_t deathYear,
                         std::int32_t childBirth) {
  return !male || childBirth - birthYear <= edit_years::kComingOfAge || childBirth > deathYear;
}

void ListEditTactics(const CWorld& world, std::vector<CSenpou*>& out) {
  out.clear();
  const std::int32_t count = GetRecordTableCount(RecordTable::Senpou);
  for (std::int32_t id = 0; id < count; ++id) {
    CSenpou* tactic = world.GetSenpou(id);
    if (tactic == nullptr || !tactic->IsValid() || tactic->HasFlag()) continue;
    const std::int32_t kind = tactic->GetTacticType();
    if (kind >= 0 && kind <= 2) out.push_back(tactic);
  }
  std::sort(out.begin(), out.end(), [](const CSenpou* a, const CSenpou* b) {
    auto key = [](const CSenpou* t) {
      // std::sort does not keep the order of equal elements; the index as the last key settles
      // ties between tactics alike in type, duration and cost.
      return std::tuple(t->GetTacticType(), t->GetDuration(), t->GetCost(), t->GetIndex());
    };
    return key(a) < key(b);
  });
}
