/*
 * Reads officer records stored in the layout of the previous title and turns them into this game's
 * own edit record. A read checks the magic numbers first, then takes the version from the entry
 * head and gives it to the archive, and only then reads the fields, because the last one is
 * present or absent by that version. Conversion is a separate step that uses the object's fields
 * alone, so it needs a read that returned true before it.
 */
#include "game/save/prev_bushou_edit_data.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "game/save/archive.h"
#include "game/save/edit_bushou_entry.h"
#include "game/world/record_transfer.h"
#include "game/world/world_accessors.h"

namespace {

// Index into PrevBushouEditData::values of the fields the conversion takes.
constexpr std::size_t kPrevOrigin = 0;
constexpr std::size_t kPrevReligion = 1;
constexpr std::size_t kPrevStatus = 11;
constexpr std::int32_t kPrevSkippedWords = 4;
constexpr std::int32_t kPrevFirstKao = 8000;
constexpr std::int32_t kPrevLastKao = 8178;
constexpr std::int32_t kPrevMaxAbility = 100;

struct PrevVoiceRow {
  std::int32_t code;
  std::int32_t voiceType;
};
constexpr std::array<PrevVoiceRow, 11> kPrevVoiceRows = {{
    {0, 14},
    {1, 13},
    {2, 10},
    {3, 7},
    {4, 11},
    {5, 3},
    {6, 9},
    {7, 0},
    {9, 5},
    {10, 15},
    {11, 16},
}};

void ReadPrevList(CArchive& archive, std::vector<std::int32_t>& list) {
  list.clear();
  // An element takes 4 bytes in the archive, which is the size given to the count check. A count
  // of zero or less leaves the list empty.
  const std::int32_t count = TransferBoundedCount(archive, 0, kEditListLimit, 4);
  if (count <= 0) return;
  list.resize(static_cast<std::size_t>(count));
  for (std::int32_t& value : list) archive.Transfer(value);
}

// Serialize decides by the archive's version whether a trailing value follows, so the version has
// to be set here, before the record is read.
bool ReadPrevEntryHead(CArchive& archive) {
  if (!ReadEditMagic(archive, edit_magic::kPrevEntryV6, edit_magic::kPrevEntryV7)) return false;
  std::int32_t version = 0;
  archive.Transfer(version);
  archive.SetVersion(version);
  return archive.IsHealthy();
}

}  // namespace

std::int32_t MapPrevVoiceType(std::int32_t code) {
  for (const PrevVoiceRow& row : kPrevVoiceRows) {
    if (row.code == code) return row.voiceType;
  }
  // Code 8, which voiceCode holds initially, has no row and ends here, while code 9 gives 5.
  return 6;
}

bool PrevBushouEditData::ReadFirstEntry(CArchive& archive) {
  if (!ReadEditMagic(archive, edit_magic::kPrevFileV6, edit_magic::kPrevFileV7)) return false;
  if (!ReadPrevEntryHead(archive)) return false;
  for (std::int32_t i = 0; i < kPrevSkippedWords; ++i) {
    std::int32_t skipped = 0;
    archive.Transfer(skipped);
  }
  return Serialize(archive);
}

bool PrevBushouEditData::ReadEntry(CArchive& archive) {
  return ReadPrevEntryHead(archive) && Serialize(archive);
}

bool PrevBushouEditData::Serialize(CArchive& archive) {
  *this = PrevBushouEditData{};
  archive.Transfer(familyName, sizeof familyName);
  archive.Transfer(familyReading, sizeof familyReading);
  archive.Transfer(givenName, sizeof givenName);
  archive.Transfer(givenReading, sizeof givenReading);
  archive.Transfer(biography, sizeof biography);
  // The texts arrive as raw bytes of fixed size, so the last byte is forced to NUL before they are
  // used as strings; familyName keeps at most 14 characters.
  familyName[sizeof familyName - 1] = '\0';
  familyReading[sizeof familyReading - 1] = '\0';
  givenName[sizeof givenName - 1] = '\0';
  givenReading[sizeof givenReading - 1] = '\0';
  biography[sizeof biography - 1] = '\0';
  archive.Transfer(male);
  archive.Transfer(kaoId);
  archive.Transfer(birthYear);
  archive.Transfer(deathYear);
  // The sixteen values are not stored in one run: 0 to 3 come here, 4 to 8 after the abilities, 9
  // to 13 after the lists, 14 and 15 after voice and senpou. Moving one of these reads shifts
  // everything behind it.
  for (std::size_t i = 0; i < 4; ++i) archive.Transfer(values[i]);
  archive.Transfer(tousotsu);
  archive.Transfer(buyuu);
  archive.Transfer(chiryaku);
  archive.Transfer(seiji);
  for (std::size_t i = 4; i < 9; ++i) archive.Transfer(values[i]);
  ReadPrevList(archive, list3);
  ReadPrevList(archive, list1);
  ReadPrevList(archive, list2);
  for (std::size_t i = 9; i < 14; ++i) archive.Transfer(values[i]);
  archive.Transfer(voiceCode);
  archive.Transfer(senpouId);
  archive.Transfer(values[14]);
  archive.Transfer(values[15]);
  // Below version 7 nothing is read here and extraValue keeps its -1.
  if (archive.GetVersion() >= kExtraValueVersion) archive.Transfer(extraValue);
  if (!archive.IsHealthy()) return false;
  // The active year of the converted record is the birth year + 15.
  const std::string name = std::string(familyName) + givenName;
  if (!AcceptEditYears(name, birthYear, deathYear, birthYear)) return false;
  // Both end years count, so 1534 to 1582 gives 49.
  lifespan = deathYear - birthYear + 1;
  return true;
}

bool PrevBushouEditData::IsNameShort() const {
  return std::strlen(familyName) + std::strlen(givenName) < 14;
}

void PrevBushouEditData::ConvertTo(CEditBushouData& target) const {
  target.ResetToNew();
  CEditBushouData::SetText(target.familyName, sizeof target.familyName, familyName);
  CEditBushouData::SetText(target.familyReading, sizeof target.familyReading, familyReading);
  CEditBushouData::SetText(target.givenName, sizeof target.givenName, givenName);
  CEditBushouData::SetText(target.givenReading, sizeof target.givenReading, givenReading);
  target.male = male != 0 ? 1 : 0;
  // A kaoId of 8178 is kept, while 8179 on a female officer becomes 8024. The fallback reads
  // target.male, so that field must be set first.
  target.kaoId = kaoId >= kPrevFirstKao && kaoId <= kPrevLastKao ? kaoId
                 : target.male != 0                              ? 8000
                                                                 : 8024;
  target.birthYear = birthYear;
  target.debutYear = birthYear + 15;
  target.deathYear = deathYear;
  target.SetLifespan(deathYear - birthYear + 1);
  target.attributeA = values[kPrevOrigin];
  target.attributeB = values[kPrevReligion];
  target.currentStatus = values[kPrevStatus];
  target.father = -1;
  // Only the upper end is capped here: 120 becomes 100, but a negative value passes on to
  // RangeCheck.
  target.tousotsu = std::min(tousotsu, kPrevMaxAbility);
  target.buyuu = std::min(buyuu, kPrevMaxAbility);
  target.chiryaku = std::min(chiryaku, kPrevMaxAbility);
  target.seiji = std::min(seiji, kPrevMaxAbility);
  target.senpou = GetSenpou(0);
  target.tenet = 50;
  target.ideals = 0;
  target.reqLoyalty = 8;
  target.attributeD = 338;
  target.currentLocation = 39;
  CEditBushouData::SetText(target.biography, sizeof target.biography, biography);
  target.voiceType = MapPrevVoiceType(voiceCode);
  target.enabled = 0;
  // This has to stay last, so that it sees the final value of the fields set above.
  target.RangeCheck();
}
