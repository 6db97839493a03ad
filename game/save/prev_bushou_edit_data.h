// PrevBushouEditData: a registered officer of the previous title of the series, as its
// officer files (".06P": file head, entry head, four skipped words, record) and entry files
// (".06B": entry head, record) hold it, and its conversion into this game's record.
#pragma once

#include <cstdint>
#include <vector>

#include "game/save/edit_bushou_data.h"

class CArchive;

class PrevBushouEditData {
 public:
  // Version from which the block ends in one more int32.
  static constexpr std::int32_t kExtraValueVersion = 7;

  // Officer file: both magics, the version (made the archive's), four skipped words, the
  // record. False when a magic does not match or the archive ran out.
  bool ReadFirstEntry(CArchive& archive);
  // Entry file: the entry magic, the version, the record.
  bool ReadEntry(CArchive& archive);
  // Reads the record block under the archive's version (every field reset first); lists are
  // bounded by the bytes left and by kEditListLimit, text fields end in NUL. False when the
  // archive ran out, or when the years lie outside kEditYearMin..kEditYearMax (the log names
  // the officer).
  bool Serialize(CArchive& archive);
  // True when family and given name together have fewer than 14 characters.
  bool IsNameShort() const;
  // The conversion into a new-officer record; the result is range-checked.
  void ConvertTo(CEditBushouData& target) const;

  char familyName[15] = {};
  char familyReading[15] = {};
  char givenName[19] = {};
  char givenReading[15] = {};
  char biography[206] = {};
  std::int32_t male = 1;
  std::int32_t kaoId = 0;
  std::int32_t birthYear = -1;
  std::int32_t deathYear = -1;
  std::int32_t lifespan = -1;
  // P1..P16 in file order: origin, religion, father, model officer, five grades, spare value,
  // location, status, slot id, in-play flag, fixed officer id, lineage.
  std::int32_t values[16] = {};
  std::int32_t tousotsu = -1;
  std::int32_t buyuu = -1;
  std::int32_t chiryaku = -1;
  std::int32_t seiji = -1;
  std::vector<std::int32_t> list1;
  std::vector<std::int32_t> list2;
  std::vector<std::int32_t> list3;
  std::int32_t voiceCode = 8;
  std::uint16_t senpouId = 0;
  std::int32_t extraValue = -1;
};

// Voice type of this game for a previous-title voice code; 6 for every code not listed.
std::int32_t MapPrevVoiceType(std::int32_t code);
