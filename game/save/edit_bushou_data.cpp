/*
 * Implements the editor's officer record: two starting states, the repair of bad values, and the
 * transfer to and from an archive. Serialize uses one field order for both directions. A load then
 * goes on through RangeCheck, the archive's health and the year test, and derives the lifespan
 * only when all have passed. Out-of-range references and choices are replaced by defaults, whereas
 * years out of range refuse the whole record.
 */
#include "game/save/edit_bushou_data.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/save/archive.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/kao_picture.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/tactics/senpou.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/process_log.h"

namespace {

constexpr std::int32_t kNewBirthYear = 1519;
constexpr std::int32_t kNewLifespan = 60;
// The same year ResetToNew works out, 1519 + 60 - 1, but used by ResetToEmpty, where the birth
// year is -1.
constexpr std::int32_t kUnsetDeathYear = 1578;
constexpr std::int32_t kServingStatus = 7;
constexpr std::int32_t kDefaultBase = 39;
constexpr std::int32_t kDefaultVoice = 6;
constexpr std::int32_t kVoiceTypes = 22;
constexpr std::int32_t kIdealsCount = 8;
constexpr std::int32_t kMaxTier = 3;
constexpr std::int32_t kDefaultGrowthType = 8;
constexpr std::int32_t kStatusCount = 9;
constexpr std::int32_t kMaleDefaultKao = 8000;
constexpr std::int32_t kFemaleDefaultKao = 8024;
// Written before version 8 for the officer now numbered 1855.
constexpr std::int32_t kOldSpecialFather = 1217;
constexpr std::int32_t kNewSpecialFather = 1855;
constexpr std::uint16_t kNoSenpouId = 0xFFFF;

std::int32_t BaseCountForEditData() { return GetRecordTableCount(RecordTable::Kyoten); }

// -1 stands for no officer; otherwise the number must belong to a world officer or an edited one,
// and kEditIdFull itself is already outside.
bool IsEditOfficerRef(std::int32_t ref) {
  return ref == -1 || (ref >= 0 && ref <= kLastWorldOfficerId) ||
         (ref >= kFirstEditId && ref < kEditIdFull);
}

// A status of an officer slot: -1 (none) or 0..8.
std::int32_t CheckedEditStatus(std::int32_t status) {
  // -1 is kept as it is, while 9 or -2 becomes the serving status 7.
  return status >= -1 && status < kStatusCount ? status : kServingStatus;
}

std::int32_t CheckedEditBase(std::int32_t base) {
  return base >= -1 && base < BaseCountForEditData() ? base : kDefaultBase;
}

// A list of int32 references: uint32 count, then the elements.
void TransferEditList(CArchive& archive, std::vector<std::int32_t>& list) {
  if (!archive.IsLoading()) {
    TransferBoundedCount(archive, static_cast<std::int32_t>(list.size()), 0, 4);
    for (std::int32_t& value : list) archive.Transfer(value);
    return;
  }
  // Emptied before the count is read, so a count of zero or less leaves an empty list and not the
  // earlier elements.
  list.clear();
  const std::int32_t count = TransferBoundedCount(archive, 0, kEditListLimit, 4);
  if (count <= 0) return;
  list.resize(static_cast<std::size_t>(count));
  for (std::int32_t& value : list) archive.Transfer(value);
}

}  // namespace

// The archive holds the tactic's index in 16 bits, with 0xFFFF for none, never the pointer. A load
// looks the index up again, and one beyond the tactic table gives null; a save leaves the pointer
// alone.
void TransferSenpouId(CArchive& archive, CSenpou*& senpou) {
  std::uint16_t id = kNoSenpouId;
  if (!archive.IsLoading() && senpou != nullptr)
    id = static_cast<std::uint16_t>(senpou->GetIndex());
  archive.Transfer(id);
  if (!archive.IsLoading()) return;
  senpou =
      id != kNoSenpouId && id < GetRecordTableCount(RecordTable::Senpou) ? GetSenpou(id) : nullptr;
}

// The field is cleared whole, because Serialize transfers the full array and old characters behind
// a shorter text would go with it. At most size - 1 bytes are copied, so the last zero stays; size
// must be at least 1.
void CEditBushouData::SetText(char* field, std::size_t size, std::string_view text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

std::string CEditBushouData::JoinedName() const {
  return std::string(familyName) + std::string(givenName);
}

std::uint16_t CEditBushouData::GetSenpouId() const {
  return senpou != nullptr ? static_cast<std::uint16_t>(senpou->GetIndex()) : kNoSenpouId;
}

// Only the best ability counts: 90, 10, 10, 10 gives tier 3, and four times 79 gives tier 1.
std::int32_t CEditBushouData::CalcTier(std::int32_t lea, std::int32_t val, std::int32_t intel,
                                       std::int32_t pol) {
  const std::int32_t best = std::max({lea, val, intel, pol});
  if (best >= 90) return 3;
  if (best >= 80) return 2;
  if (best >= 60) return 1;
  return 0;
}

// Takes the lowest-numbered traits that fit until the slots are full; slots left over stay -1. The
// choice depends on growthType and male, so both must be set before the call.
void CEditBushouData::SetDefaultTokusei() {
  tokusei.fill(-1);
  std::size_t filled = 0;
  for (std::int32_t t = 0; t < kTokuseiCount && filled < tokusei.size(); ++t) {
    if (TokuseiFitsProfile(t, growthType, male == 0, true)) tokusei[filled++] = t;
  }
}

void CEditBushouData::ResetToNew() {
  sourceId = -1;
  std::memset(familyName, 0, sizeof familyName);
  std::memset(givenName, 0, sizeof givenName);
  std::memset(familyReading, 0, sizeof familyReading);
  std::memset(givenReading, 0, sizeof givenReading);
  std::memset(biography, 0, sizeof biography);
  male = 1;
  kaoId = kMaleDefaultKao;
  birthYear = kNewBirthYear;
  lifespan = kNewLifespan;
  debutYear = birthYear + 15;
  // The lifespan counts the birth year too, hence the -1: 1519 with 60 years ends in 1578.
  // Serialize turns this round after a load.
  deathYear = birthYear + lifespan - 1;
  attributeA = 0;
  attributeB = 0;
  currentStatus = kServingStatus;
  attributeC = -1;
  father = -1;
  tenet = 50;
  tousotsu = buyuu = chiryaku = seiji = 50;
  senpou = GetSenpou(0);
  attributeD = 338;
  list1.clear();
  list2.clear();
  list3.clear();
  attributeE = 50;
  currentLocation = kDefaultBase;
  voiceType = kDefaultVoice;
  ideals = 0;
  reqLoyalty = 8;
  growthType = kDefaultGrowthType;
  editId = -1;
  attributeF = 0;
  enabled = 1;
  tier = 1;
  relative = -1;
  scenarioStatus.fill(kServingStatus);
  scenarioLocation.fill(kDefaultBase);
  tokuseiChosen = false;
  // Comes last because it reads the male and growthType values set above.
  SetDefaultTokusei();
}

// Unlike ResetToNew this leaves enabled at 0 and gives most numbers -1. RangeCheck lets those
// markers stand in the references, statuses, bases, ideals, tier and reqLoyalty, and it skips the
// portrait test for a kaoId of 0.
void CEditBushouData::ResetToEmpty() {
  sourceId = -1;
  std::memset(familyName, 0, sizeof familyName);
  std::memset(givenName, 0, sizeof givenName);
  std::memset(familyReading, 0, sizeof familyReading);
  std::memset(givenReading, 0, sizeof givenReading);
  std::memset(biography, 0, sizeof biography);
  male = 1;
  kaoId = 0;
  birthYear = -1;
  debutYear = -1;
  deathYear = kUnsetDeathYear;
  attributeA = -1;
  attributeB = 0;
  currentStatus = -1;
  attributeC = -1;
  father = -1;
  tenet = -1;
  tousotsu = buyuu = chiryaku = seiji = -1;
  senpou = GetSenpou(0);
  attributeD = -1;
  list1.clear();
  list2.clear();
  list3.clear();
  attributeE = -1;
  currentLocation = -1;
  voiceType = kDefaultVoice;
  ideals = -1;
  reqLoyalty = -1;
  growthType = 0;
  lifespan = -1;
  editId = -1;
  attributeF = 0;
  enabled = 0;
  tier = -1;
  relative = -1;
  scenarioStatus.fill(-1);
  scenarioLocation.fill(-1);
  tokusei.fill(-1);
}

// Every occurrence of the id goes from both lists, duplicates included; comparing the total size
// before and after tells whether anything was removed. list3 is not touched.
bool CEditBushouData::RemoveFromLists(std::int32_t id) {
  const std::size_t before = list1.size() + list2.size();
  std::erase(list1, id);
  std::erase(list2, id);
  return list1.size() + list2.size() != before;
}

void CEditBushouData::RangeCheck() {
  // The texts arrive as raw bytes, so an end is forced on each before JoinedName reads them as C
  // strings.
  familyName[sizeof familyName - 1] = '\0';
  givenName[sizeof givenName - 1] = '\0';
  familyReading[sizeof familyReading - 1] = '\0';
  givenReading[sizeof givenReading - 1] = '\0';
  biography[sizeof biography - 1] = '\0';
  male = male != 0 ? 1 : 0;
  if (sourceId < -1 || sourceId > kLastWorldOfficerId) sourceId = -1;
  if (editId != -1 && (editId < kFirstEditId || editId >= kEditIdFull)) editId = -1;
  if (!IsEditOfficerRef(father)) father = -1;
  if (!IsEditOfficerRef(relative)) relative = -1;
  currentStatus = CheckedEditStatus(currentStatus);
  currentLocation = CheckedEditBase(currentLocation);
  for (std::int32_t& status : scenarioStatus) status = CheckedEditStatus(status);
  for (std::int32_t& base : scenarioLocation) base = CheckedEditBase(base);
  if (voiceType < 0 || voiceType >= kVoiceTypes) voiceType = kDefaultVoice;
  if (ideals < -1 || ideals >= kIdealsCount) ideals = 0;
  // A tier outside -1..3 is worked out again from the four abilities.
  if (tier < -1 || tier > kMaxTier) tier = CalcTier(tousotsu, buyuu, chiryaku, seiji);
  // -1 stays as the unset marker; other values are pulled into 1..15, so 0 becomes 1 and 20
  // becomes 15.
  if (reqLoyalty != -1) reqLoyalty = std::clamp(reqLoyalty, 1, 15);
  if (growthType < 0 || growthType >= GetRecordTableCount(RecordTable::TokuseiProfile)) {
    growthType = kDefaultGrowthType;
  }
  for (std::int32_t& trait : tokusei) {
    if (trait < -1 || trait >= kTokuseiCount) trait = -1;
  }
  // A portrait number whose picture lookup comes back negative is replaced by the default of the
  // officer's sex, which is why male is reduced to 0 or 1 earlier.
  if (kaoId != 0 && GetKaoPictureId(kaoId, 2) < 0) {
    kaoId = male != 0 ? kMaleDefaultKao : kFemaleDefaultKao;
  }
}

bool CEditBushouData::Serialize(CArchive& archive) {
  const std::int32_t version = archive.GetVersion();
  const bool loading = archive.IsLoading();
  // The order and sizes of these transfers are the file layout. Moving, adding or dropping one
  // shifts everything behind it, so a change needs a version test like the two below.
  archive.Transfer(familyName, sizeof familyName);
  archive.Transfer(familyReading, sizeof familyReading);
  archive.Transfer(givenName, sizeof givenName);
  archive.Transfer(givenReading, sizeof givenReading);
  archive.Transfer(biography, sizeof biography);
  archive.Transfer(male);
  archive.Transfer(kaoId);
  archive.Transfer(birthYear);
  archive.Transfer(deathYear);
  archive.Transfer(attributeA);
  archive.Transfer(attributeB);
  archive.Transfer(father);
  archive.Transfer(attributeD);
  archive.Transfer(tousotsu);
  archive.Transfer(buyuu);
  archive.Transfer(chiryaku);
  archive.Transfer(seiji);
  TransferEditList(archive, list3);
  TransferEditList(archive, list1);
  TransferEditList(archive, list2);
  archive.Transfer(attributeE);
  archive.Transfer(currentLocation);
  archive.Transfer(currentStatus);
  archive.Transfer(editId);
  archive.Transfer(enabled);
  archive.Transfer(voiceType);
  TransferSenpouId(archive, senpou);
  archive.Transfer(sourceId);
  archive.Transfer(attributeC);
  if (loading && version < edit_data_version::kStoredTier) {
    // Older files hold a different value in this place. It is read and dropped to keep the
    // position right, and the tier comes from the abilities, which have been read by now.
    std::int32_t skipped = 0;
    archive.Transfer(skipped);
    tier = CalcTier(tousotsu, buyuu, chiryaku, seiji);
  } else {
    archive.Transfer(tier);
  }
  archive.Transfer(tenet);
  archive.Transfer(reqLoyalty);
  archive.Transfer(ideals);
  archive.Transfer(debutYear);
  archive.Transfer(attributeF);
  archive.Transfer(growthType);
  // Files below this version lack these fields, so a load leaves them as the object had them
  // before the call. Saving always writes them.
  if (!loading || version >= edit_data_version::kScenarioFields) {
    archive.Transfer(relative);
    for (std::size_t n = 0; n < scenarioLocation.size(); ++n) {
      archive.Transfer(scenarioLocation[n]);
      archive.Transfer(scenarioStatus[n]);
    }
    for (std::int32_t& trait : tokusei) archive.Transfer(trait);
  } else if (father == kOldSpecialFather) {
    // Only a load of an older file gets here, so 1217 in a newer one keeps its meaning. The change
    // comes before RangeCheck, which then tests the new number.
    father = kNewSpecialFather;
  }
  if (!loading) return archive.IsHealthy();
  // Runs even when the archive has failed, so a refused record still has ended texts and bounded
  // references.
  RangeCheck();
  if (!archive.IsHealthy()) return false;
  if (!AcceptEditYears(JoinedName(), birthYear, deathYear, debutYear)) {
    // The -1 marks the lifespan as not worked out; the other fields keep what was loaded.
    lifespan = -1;
    return false;
  }
  // Lifespan is not in the file and is derived here: born 1500, died 1559 gives 60.
  lifespan = deathYear - birthYear + 1;
  return true;
}

// All three years must lie within the limits, both ends included; one outside is enough to log the
// officer and return false.
bool AcceptEditYears(std::string_view officer, std::int32_t birthYear, std::int32_t deathYear,
                     std::int32_t debutYear) {
  const auto held = [](std::int32_t year) { return year >= kEditYearMin && year <= kEditYearMax; };
  if (held(birthYear) && held(deathYear) && held(debutYear)) return true;
  // The name is printed with an explicit length, since a string_view need not end in a zero.
  CProcessLog::Instance().Printf(
      "edit data: officer \"%.*s\" refused: born %d, died %d, active from %d; years lie in "
      "%d..%d\n",
      static_cast<int>(officer.size()), officer.data(), static_cast<int>(birthYear),
      static_cast<int>(deathYear), static_cast<int>(debutYear), static_cast<int>(kEditYearMin),
      static_cast<int>(kEditYearMax));
  return false;
}
