// CSaveHeader: the plain header at the front of a save file, read by the save and load
// screens without expanding the body. 374 bytes, little-endian, in this order:
//   0 int32 data version (34)     4 magic[16] "HZ07ZVVERSION00"   20 leader name[34]
//  54 scenario title[28]          82 comment[71]                 153 crest strip[76]
// 229 reserved                   230 save time (eight int16)      246 int16 game year
// 248 slot, scenario number, game month, difficulty, player crest, scenario category,
//     header version (34), compressed (1), reserved, options 5, 6, 29, 9, 8
// 262 int16 leader face          264 options 39, 45, strategy-screen flag, reserved,
//     options 63, 60, game-state byte, reserved
// 272 int16 clan strength, years played, castles, other bases, clan figure
// 282 int32 clan totals 1..5     302 home base[30]              332 carried block[42]
// The data version is written by the save manager before the header; the header record
// carries the bytes from offset 4.
#pragma once

#include "game/save/world_file_names.h"

#include <cstdint>
#include <string>

class CArchive;

struct SaveHeaderSource {
  std::int32_t slot = 0;
  std::string comment;
  CarriedBlock carried{};
};

class CSaveHeader {
 public:
  static constexpr const char* kMagic = "HZ07ZVVERSION00";
  static constexpr std::int32_t kHeaderVersion = 34;
  // The first header version of a later program: the load screen's version test refuses it.
  static constexpr std::int32_t kLaterHeaderVersion = 35;
  static constexpr std::int32_t kBodyOffset = 374;
  static constexpr std::int32_t kCrestBases = 76;

  CSaveHeader() = default;

  // Fills every field from the current world, the active system options and the source
  // (slot, comment, carried block).
  void Build(const SaveHeaderSource& source);
  // Transfers the header in file order; true when the archive counted no error.
  bool Serialize(CArchive& archive);

  std::int32_t GetScenarioNumber() const { return scenarioNumber; }
  std::int32_t GetScenarioCategory() const { return scenarioCategory; }
  bool IsOldVersion() const { return headerVersion < kLaterHeaderVersion; }
  bool IsStrategyScreen() const { return strategyScreen != 0; }
  bool IsCompressed() const { return compressed != 0; }

  char magic[16] = {};
  char leaderName[34] = {};
  char scenarioTitle[28] = {};
  char comment[71] = {};
  std::uint8_t crests[kCrestBases] = {};
  std::uint8_t reserved229 = 0;
  std::int16_t saveTime[8] = {};
  std::int16_t gameYear = 0;
  std::uint8_t slot = 0;
  std::uint8_t scenarioNumber = 0;
  std::uint8_t gameMonth = 0;
  std::uint8_t difficulty = 0;
  std::uint8_t playerCrest = 255;
  std::uint8_t scenarioCategory = 0;
  std::uint8_t headerVersion = 0;
  std::uint8_t compressed = 0;
  std::uint8_t reserved256 = 0;
  std::uint8_t option5 = 0;
  std::uint8_t option6 = 0;
  std::uint8_t option29 = 0;
  std::uint8_t option9 = 0;
  std::uint8_t option8 = 0;
  std::int16_t leaderFace = -1;
  std::uint8_t option39 = 0;
  std::uint8_t option45 = 0;
  std::uint8_t strategyScreen = 0;
  std::uint8_t reserved267 = 0;
  std::uint8_t option63 = 0;
  std::uint8_t option60 = 0;
  std::uint8_t gameStateByte = 0;
  std::uint8_t reserved271 = 0;
  std::int16_t clanStrength = 0;
  std::int16_t yearsPlayed = 0;
  std::int16_t castles = 0;
  std::int16_t otherBases = 0;
  std::int16_t clanFigure = 0;
  std::int32_t clanTotals[5] = {};
  char homeBase[30] = {};
  CarriedBlock carried{};
  // Not stored: the file name while a screen lists the save, and why this program cannot load
  // it (empty for a save it loads): the slot shows as taken, with the reason.
  std::string fileName;
  std::string refusal;
};

// Why this program reads no body of the save whose data version and header were read: a
// save of a later version (a data version above the one this program writes, or a header
// that fails the header's version test), told with its versions and version text. Empty for
// a save this program reads.
std::string DescribeLaterSaveVersion(std::int32_t dataVersion, const CSaveHeader& header);
