// CScenarioHeader: the header of a scenario file and of the fixed-data file, 1323 bytes
// (little-endian) before the world body:
//     0 int32 data version (34)          4 magic[24] "HZ07ZVSCENARIOVERSION00"
//    28 scenario block[513]            541 title[28]      569 province crests[76]
//   645 time stamp (eight int16)       661 province points (76 pairs of int32)
//  1269 int16 start year   1271 category, header version, compressed, start month,
//       scenario number    1276 carried block[42]   1318 reserved   1319 int32 game-state
// The data version is transferred by the reader before the header record.
//
// The scan lists the scenarios a new game may start from; the entry text is one line of
// that list.
#pragma once

#include "game/save/world_file_names.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CArchive;
class DiagLog;

class CScenarioHeader {
 public:
  static constexpr const char* kMagic = "HZ07ZVSCENARIOVERSION00";
  static constexpr std::int32_t kProvinces = 76;
  static constexpr std::int32_t kBodyOffset = 1323;
  // The scan reads no more than this of each file.
  static constexpr std::int32_t kScanBytes = 1388;

  // Transfers the header in file order; true when the archive counted no error.
  bool Serialize(CArchive& archive);

  std::int32_t GetScenarioNumber() const { return scenarioNumber; }
  bool IsCompressed() const { return compressed != 0; }
  // Categories 1, 2, 4, 5 and 6.
  bool IsPlayableCategory() const;
  bool IsCategory6() const { return category == 6; }

  char magic[24] = {};
  std::uint8_t scenarioBlock[513] = {};
  char title[28] = {};
  std::uint8_t provinceCrests[kProvinces] = {};
  std::int16_t timeStamp[8] = {};
  std::int32_t provincePoints[kProvinces * 2] = {};
  std::int16_t startYear = 0;
  std::uint8_t category = 0;
  std::uint8_t headerVersion = 0;
  std::uint8_t compressed = 0;
  std::uint8_t startMonth = 0;
  std::uint8_t scenarioNumber = 0;
  CarriedBlock carried{};
  std::uint8_t reserved = 0;
  std::int32_t gameStateValue = 0;
};

// Appends the headers of scenarios first .. last-1 whose file opens, whose header names
// its own number and whose category is in the filter (scenario 7 only once the first
// play-record value of the achievement record is set). Each skipped one writes a line to
// the diagnostic log (the program's unless another is given).
void ScanScenarioHeaders(std::vector<CScenarioHeader>& list, const std::set<std::int32_t>& filter,
                         std::int32_t first, std::int32_t last, DiagLog* log = nullptr);

// The header of the scenario file at a path (Windows form or native); false when the file
// cannot be read or is no scenario.
bool ReadScenarioHeaderFile(const std::string& path, CScenarioHeader& header);

// The scenario's name: the title field up to its terminator, never past its 28 bytes.
std::string GetScenarioName(const CScenarioHeader& header);
// The description (the scenario block, read up to its terminator and never past byte 512)
// with each backslash followed by n, N, r or R written as one line break. A double-byte
// character of the run-time code page is copied whole, so its second byte is never taken
// for a backslash.
std::string GetScenarioDescription(const CScenarioHeader& header);

// "month/year title" padded to a title of 12 characters; the title alone for category 6.
std::string GetScenarioEntryText(const CScenarioHeader& header);
