// CEditBushouData: the editable description of one registered officer (the player's own
// officers, and the content and special officers the edit store stands for). The store keeps
// one per registered officer, the editor works on copies, and the edit-data files carry it
// as the record block that an entry block wraps (edit_bushou_entry.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class CArchive;
class CBushou;
class CSenpou;

// Record block versions the reader branches on.
namespace edit_data_version {
// The version written for every entry block.
inline constexpr std::int32_t kCurrent = 9;
// Below this the stored tier is skipped and computed from the abilities.
inline constexpr std::int32_t kStoredTier = 9;
// Below this the block ends after the growth type: no relative, scenario arrays or traits,
// and a father of 1217 names the officer now numbered 1855.
inline constexpr std::int32_t kScenarioFields = 8;
}  // namespace edit_data_version

inline constexpr std::int32_t kEditScenarioSlots = 40;
inline constexpr std::int32_t kEditTraitSlots = 20;
// Lists read from a file hold at most this many elements.
inline constexpr std::int32_t kEditListLimit = 1000;
// Edit ids of registered officers; kEditIdFull says that no id is free.
inline constexpr std::int32_t kFirstEditId = 10000;
inline constexpr std::int32_t kEditSlotCount = 1000;
inline constexpr std::int32_t kEditIdFull = kFirstEditId + kEditSlotCount;
// World officer ids a reference may name besides edit ids.
inline constexpr std::int32_t kLastWorldOfficerId = 3621;
// The years a record may hold: a world officer keeps his birth, active and death years in 16
// bits, and an imported officer's active year is his birth year + 15.
inline constexpr std::int32_t kEditYearMin = -32768;
inline constexpr std::int32_t kEditYearMax = 32767 - 15;

// True when every year lies in kEditYearMin..kEditYearMax; otherwise the process log says
// which officer's years are refused.
bool AcceptEditYears(std::string_view officer, std::int32_t birthYear, std::int32_t deathYear,
                     std::int32_t debutYear);

class CEditBushouData {
 public:
  // Sizes of the text fields, NUL included.
  static constexpr std::size_t kFamilyNameSize = 15;
  static constexpr std::size_t kGivenNameSize = 19;
  static constexpr std::size_t kReadingSize = 15;
  static constexpr std::size_t kBiographySize = 206;

  // A record in the new-officer state.
  CEditBushouData() { ResetToNew(); }

  // The new-officer state: birth 1519, lifespan 60, traits from growth type 8.
  void ResetToNew();
  // The unset state of the filler entries; the death year becomes 1578.
  void ResetToEmpty();

  // Transfers the record block under the archive's version. Reading recomputes the lifespan,
  // the tier below version 9, father 1217 -> 1855 below version 8, and brings every value
  // that a hostile file could put out of range back into range (RangeCheck). Lists longer than
  // the bytes left or than kEditListLimit fail the block (archive error counted). True unless
  // the archive counted an error, or the years lie outside kEditYearMin..kEditYearMax (the
  // block is read whole, the archive stays healthy, and the log names the officer).
  bool Serialize(CArchive& archive);

  // Values that do not fit their fields are refused or clamped: ids and references outside
  // their ranges become -1, statuses, locations, voice, ideals, tier and loyalty are
  // clamped or reset to their new-officer values, traits outside 0..246 become empty, a
  // portrait id outside 0..32767 becomes the default portrait of the record's sex. Text
  // fields always end in NUL.
  void RangeCheck();

  // The four abilities give the tier: highest >= 90 -> 3, >= 80 -> 2, >= 60 -> 1, else 0.
  static std::int32_t CalcTier(std::int32_t lea, std::int32_t val, std::int32_t intel,
                               std::int32_t pol);

  // First 20 traits the growth type grants to an officer of the record's sex.
  void SetDefaultTokusei();
  // Death year from the birth year and n.
  void SetLifespan(std::int32_t n) {
    lifespan = n;
    deathYear = birthYear + n - 1;
  }
  // Copies at most the field size minus one bytes and clears the rest.
  static void SetText(char* field, std::size_t size, std::string_view text);
  void SetFamilyName(std::string_view text) { SetText(familyName, sizeof familyName, text); }
  void SetGivenName(std::string_view text) { SetText(givenName, sizeof givenName, text); }
  void SetBiography(std::string_view text) { SetText(biography, sizeof biography, text); }
  // Family and given name joined without a separator.
  std::string JoinedName() const;
  bool HasName() const { return familyName[0] != '\0' || givenName[0] != '\0'; }
  bool IsYearsHidden() const {
    return birthYear == 1400 && deathYear == 1700 && sourceId >= 1855 && sourceId <= 1929;
  }
  // The tactic's id, 0xFFFF for none.
  std::uint16_t GetSenpouId() const;
  // Removes every element equal to id from list 1 and list 2; true when any went.
  bool RemoveFromLists(std::int32_t id);

  // Fields in the order of the in-memory record.
  std::int32_t sourceId = -1;
  char familyName[kFamilyNameSize] = {};
  char givenName[kGivenNameSize] = {};
  char familyReading[kReadingSize] = {};
  char givenReading[kReadingSize] = {};
  std::int32_t male = 1;
  std::int32_t kaoId = 8000;
  std::int32_t birthYear = 1519;
  std::int32_t debutYear = 1534;
  std::int32_t deathYear = 1578;
  std::int32_t attributeA = 0;
  std::int32_t attributeB = 0;
  std::int32_t currentStatus = 7;
  std::int32_t attributeC = -1;
  std::int32_t father = -1;
  std::int32_t tenet = 50;
  std::int32_t tousotsu = 50;
  std::int32_t buyuu = 50;
  std::int32_t chiryaku = 50;
  std::int32_t seiji = 50;
  CSenpou* senpou = nullptr;
  std::int32_t attributeD = 338;
  std::vector<std::int32_t> list1;
  std::vector<std::int32_t> list2;
  std::int32_t attributeE = 50;
  std::int32_t currentLocation = 39;
  std::int32_t voiceType = 6;
  std::int32_t ideals = 0;
  std::int32_t reqLoyalty = 8;
  std::int32_t growthType = 8;
  std::int32_t lifespan = 60;
  char biography[kBiographySize] = {};
  std::int32_t editId = -1;
  std::int32_t attributeF = 0;
  std::int32_t enabled = 1;
  std::vector<std::int32_t> list3;
  std::int32_t tier = 1;
  std::int32_t relative = -1;
  std::array<std::int32_t, kEditScenarioSlots> scenarioStatus{};
  std::array<std::int32_t, kEditScenarioSlots> scenarioLocation{};
  std::array<std::int32_t, kEditTraitSlots> tokusei{};
  // Set when the player picked the traits; never stored.
  bool tokuseiChosen = false;

  bool operator==(const CEditBushouData&) const = default;
};

// The names the other editor code uses for the same record.
using CBushouEditData = CEditBushouData;

// Tactic id transfer of the edit-data records: a uint16 id, 0xFFFF for none; ids outside the
// tactic table read as none.
void TransferSenpouId(CArchive& archive, CSenpou*& senpou);
