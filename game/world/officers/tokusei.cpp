// CTokusei, CTokuseiJouken and CTokuseiProfile, and the list builders over the traits.
#include "game/world/officers/tokusei.h"

#include "game/resource/wrap_text.h"
#include "game/save/archive.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_names.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"
#include "game/world/world_contract.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

namespace {

// The first data version whose traits and growth types carry their sort order.
constexpr std::int32_t kFirstVersionWithTokuseiSortOrder = 25;
// Growth-type names wrap to this width, at this text size.
constexpr std::int32_t kProfileNameWrapWidth = 90;
constexpr std::int32_t kProfileNameTextSize = 13;
// Traits kept out of ordinary use.
constexpr std::int32_t kTokuseiKeptOutOfOrdinaryUse[] = {113, 114, 116, 117, 119,
                                                         120, 122, 123, 125};
// Offices the court never grants.
constexpr std::int32_t kFirstUngrantableOffice = 95;
constexpr std::int32_t kLastUngrantableOffice = 97;

bool IsUngrantableOffice(std::int32_t id) {
  return id >= kFirstUngrantableOffice && id <= kLastUngrantableOffice;
}

// A trait link as its 16-bit id (0xFFFF for none); an id naming no trait loads as none.
void TransferTokuseiLink(CArchive& archive, CTokusei*& link) { TransferRecordRef(archive, link); }

}  // namespace

// ---- CTokusei ----------------------------------------------------------------------------

const char* CTokusei::GetName() const { return JoinNameParts(name, name2, ' '); }
const char* CTokusei::GetTwoLineName() const { return JoinNameParts(name, name2, '\n'); }
const char* CTokusei::GetFirstName() const { return FieldText(name); }

void CTokusei::Reset() {
  // An empty name makes the record invalid, since IsValid looks at its first byte.
  std::memset(name, 0, sizeof name);
  std::memset(name2, 0, sizeof name2);
  std::memset(description, 0, sizeof description);
  std::memset(description2, 0, sizeof description2);
  next = nullptr;
  previous = nullptr;
  tier = category = worth = skipWorth = activationClass = threshold = 0;
  condition = chance = duration = kind = grade = 0;
  sortOrder = 0;
  std::fill(std::begin(values), std::end(values), std::int16_t{0});
}

std::int32_t CTokusei::GetIndex() const { return RecordIdOf(this); }

bool CTokusei::IsOrdinary() const {
  if (!IsValid() || category == kCategoryNeverOffered) return false;
  const std::int32_t id = GetIndex();
  return std::find(std::begin(kTokuseiKeptOutOfOrdinaryUse), std::end(kTokuseiKeptOutOfOrdinaryUse),
                   id) == std::end(kTokuseiKeptOutOfOrdinaryUse);
}

bool CTokusei::SerializeFixed(CArchive& archive) {
  // The order of the transfers is the layout of the record in the fixed-data file. It differs from
  // the field order of the class: kind and grade come before the sort order and the values, and
  // condition, chance and duration come last, so a change here must be matched by the data.
  TransferBytes(archive, name);
  TransferBytes(archive, name2);
  TransferBytes(archive, description);
  TransferBytes(archive, description2);
  TransferTokuseiLink(archive, next);
  TransferTokuseiLink(archive, previous);
  archive.Transfer(tier);
  archive.Transfer(category);
  archive.Transfer(worth);
  archive.Transfer(skipWorth);
  archive.Transfer(activationClass);
  archive.Transfer(threshold);
  archive.Transfer(kind);
  archive.Transfer(grade);
  // Data of version 24 and below has no such byte. Reading it anyway would shift the values and
  // every field after them by one byte; when skipped, sortOrder keeps what it held.
  if (archive.GetVersion() >= kFirstVersionWithTokuseiSortOrder) archive.Transfer(sortOrder);
  for (std::int16_t& value : values) archive.Transfer(value);
  archive.Transfer(condition);
  archive.Transfer(chance);
  archive.Transfer(duration);
  return archive.IsHealthy();
}

// ---- CTokuseiJouken ----------------------------------------------------------------------

void CTokuseiJouken::Reset() {
  // Minus 1 is the unset state and makes IsMet refuse everyone, whereas 0 sets no bar at all.
  minLea = minVal = minInt = minPol = -1;
  femaleOnly = 0;
}

std::int32_t CTokuseiJouken::GetIndex() const { return RecordIdOf(this); }

bool CTokuseiJouken::SerializeFixed(CArchive& archive) {
  archive.Transfer(minLea);
  archive.Transfer(minVal);
  archive.Transfer(minInt);
  archive.Transfer(minPol);
  archive.Transfer(femaleOnly);
  return archive.IsHealthy();
}

bool CTokuseiJouken::IsMet(std::int32_t lea, std::int32_t val, std::int32_t intel, std::int32_t pol,
                           bool isFemale) const {
  if (femaleOnly != 0 && !isFemale) return false;
  // A single negative minimum blocks the whole requirement. Without this test -1 would be passed
  // by any ability of 0 or more.
  if (minLea < 0 || minVal < 0 || minInt < 0 || minPol < 0) return false;
  // All four must hold, and an equal value is enough: with minimums 70, 0, 55, 0, abilities 70,
  // 40, 55, 30 pass and 69, 90, 90, 90 do not.
  return lea >= minLea && val >= minVal && intel >= minInt && pol >= minPol;
}

const char* CTokuseiJouken::GetText() const {
  std::string line;
  // Needs all four at exactly 0; an unset requirement with -1 throughout gets no label, and its
  // line stays empty unless femaleOnly is set.
  if (minLea == 0 && minVal == 0 && minInt == 0 && minPol == 0) line = "Default Traits ";
  const std::pair<const char*, std::int32_t> minimums[] = {
      {"LEA", minLea}, {"VAL", minVal}, {"INT", minInt}, {"POL", minPol}};
  for (const auto& [word, minimum] : minimums) {
    if (minimum <= 0) continue;
    char part[16];
    // The number takes at least two places, so a minLea of 5 gives "LEA+ 5 ". A signed byte above
    // 0 has at most three digits, so a part needs no more than 9 of the 16 bytes with its
    // terminator. Minimums of 70 for LEA and 80 for INT with femaleOnly set build "LEA+70 INT+80
    // Female".
    StrPrintfN(part, sizeof part, "%s+%2d ", word, static_cast<int>(minimum));
    line += part;
  }
  if (femaleOnly != 0) line += "Female";
  // The string is gone when the method returns, so the text is copied to a scratch buffer, which
  // the caller does not own.
  char* text = GetScratchText();
  StrPrintfN(text, TextBufferRing::kChars, "%s", line.c_str());
  return text;
}

// ---- CTokuseiProfile ---------------------------------------------------------------------

CTokuseiProfile::CTokuseiProfile() {
  // Needs 255 and not 0, because 0 is itself a requirement id: zeroed entries would put each trait
  // into the growth type under requirement 0.
  std::fill(std::begin(requirement), std::end(requirement), kNotInProfile);
}

const char* CTokuseiProfile::GetName() const { return FieldText(name); }

void CTokuseiProfile::Reset() {
  std::memset(name, 0, sizeof name);
  std::fill(std::begin(requirement), std::end(requirement), kNotInProfile);
  sortOrder = 0;
}

std::int32_t CTokuseiProfile::GetIndex() const { return RecordIdOf(this); }

bool CTokuseiProfile::SerializeFixed(CArchive& archive) {
  TransferBytes(archive, name);
  // One byte per trait, indexed by trait id. The array size is part of the file layout, so
  // kTraitCount cannot change without the data.
  TransferBytes(archive, requirement);
  if (archive.GetVersion() >= kFirstVersionWithTokuseiSortOrder) archive.Transfer(sortOrder);
  return archive.IsHealthy();
}

CTokuseiJouken* CTokuseiProfile::GetRequirement(const CTokusei* trait) const {
  if (!IsValidRecord(trait)) return nullptr;
  return GetRequirement(trait->GetIndex());
}

CTokuseiJouken* CTokuseiProfile::GetRequirement(std::int32_t traitId) const {
  if (traitId < 0 || traitId >= kTraitCount) return nullptr;
  if (!IsValidRecord(LookupRecord<CTokusei>(traitId))) return nullptr;
  const std::uint8_t entry = requirement[traitId];
  // The entry is itself a record id: 3 at index 12 means that trait 12 needs requirement 3. The
  // marker 255 is never looked up.
  return entry == kNotInProfile ? nullptr : LookupRecord<CTokuseiJouken>(entry);
}

const char* CTokuseiProfile::GetNameText() const {
  return WrapTextToScratch(GetName(), kProfileNameWrapWidth, kProfileNameTextSize);
}

// ---- list builders -----------------------------------------------------------------------

std::int32_t GetClanTokuseiEntry(const CSeiryoku* clan, std::int32_t id) {
  // The cast makes a stored 255 read as -1, which fails the above-0 test in ListTeachableTokusei.
  // A null clan reads as 0, the same as an entry of 0.
  return clan != nullptr ? static_cast<std::int8_t>(clan->GetTokuseiValue(id)) : 0;
}

GameList<CTokusei*>& ListGrantableTokusei(const CSeiryoku* clan, GameList<CTokusei*>& outList,
                                          std::int32_t flag, std::int32_t context) {
  // Emptied before the contract is checked, so an early return leaves no entries of an earlier
  // call.
  outList.clear();
  IWorldContract* contract = GetWorldContract();
  if (contract == nullptr) return outList;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    if (IsUngrantableOffice(id)) continue;
    CTokusei* trait = LookupRecord<CTokusei>(id);
    if (trait == nullptr) continue;
    // The contract alone decides for the remaining ids: no category is tested here, and clan is
    // passed on unchecked, even when null.
    if (contract->CanGrantOffice(clan, id, flag, context)) outList.push_back(trait);
  }
  return outList;
}

std::int32_t ListTeachableTokusei(const CSeiryoku* clan, GameList<CTokusei*>& outList) {
  outList.clear();
  IWorldContract* contract = GetWorldContract();
  if (!IsValidRecord(clan) || contract == nullptr) return 0;
  const std::int32_t officers = RecordCountOf<CBushou>();
  std::int32_t appended = 0;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    CTokusei* trait = LookupRecord<CTokusei>(id);
    // The cheap tests come before the officer scan, which may walk the whole officer table for
    // each trait left.
    if (trait == nullptr || GetClanTokuseiEntry(clan, id) <= 0) continue;
    const std::int32_t category = trait->GetCategory();
    if (category == CTokusei::kCategoryRank || category == CTokusei::kCategoryOffice) continue;
    bool anyCan = false;
    for (std::int32_t b = 0; b < officers && !anyCan; ++b) {
      const CBushou* officer = LookupRecord<CBushou>(b);
      if (!IsValidRecord(officer) || officer->GetSeiryoku() != clan) continue;
      anyCan = contract->CanLearnTokusei(officer, id, 0);
    }
    if (!anyCan) continue;
    outList.push_back(trait);
    ++appended;
  }
  return appended;
}

void ListOrdinaryTokusei(GameList<CTokusei*>& outList) {
  outList.clear();
  const std::int32_t count = RecordCountOf<CTokusei>();
  for (std::int32_t id = 0; id < count; ++id) {
    CTokusei* trait = LookupRecord<CTokusei>(id);
    // Category alone is tested. Unlike IsOrdinary, this applies neither the name test nor the
    // kept-out ids, so trait 113 is listed when its category is 5 or less.
    if (trait != nullptr && trait->GetCategory() <= CTokusei::kLastOrdinaryCategory)
      outList.push_back(trait);
  }
}
