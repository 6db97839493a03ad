// What the construction command's confirmation shows beside its costs: which two of the base's
// values a facility changes (the effect rows), each value now and once the facility stands,
// and whether the construction would depress a trading good's market price too far. The
// "after" values come from putting the facility into its district for the moment of the
// reading; the district records are restored exactly afterwards, so the world is unchanged.
// Also the officer list's Term measure of the construction command.
#pragma once

#include <array>
#include <cstdint>

class CBushou;
class CMapObject;
class CKyoten;
class CSeiryoku;
class CShisetsu;
class CWorldRecord;

namespace kenchiku_views {
// The base values a construction can change, in the order the rows are chosen.
enum EffectKind : std::int32_t {
  kMaxAgriculture = 0,
  kMaxCrafts = 1,
  kMaxConscripts = 2,
  kFacilityIncome = 3,
  kPopulationIncrease = 4,
  kInnovation = 5,
  kPopularityRestoration = 6,
  kMaxPopularity = 7,
  kNoEffect = 8,
};
inline constexpr std::array<const char*, 8> kEffectCaptions = {
    "Max Agriculture",     "Max Crafts", "Max Conscripts",         "Facility Income",
    "Population Increase", "Innovation", "Popularity Restoration", "Max Popularity"};
// Bounds of the shown values.
inline constexpr std::int32_t kMaxOutput = 9999;
inline constexpr std::int32_t kMaxIncome = 99'999'999;
inline constexpr std::int32_t kMaxInnovation = 1000;
// The facility word's bit of a district that earns gold, and the kinds that restore
// popularity each month.
inline constexpr std::int32_t kIncomeFacilityFlag = 0x20;
inline constexpr std::array<std::int32_t, 2> kRestorationKinds = {40, 49};

// The market: the kinds whose number depresses a good's price, each with the kind that shares
// its good (-1 none); a construction warns when the summed depression falls below the floor.
inline constexpr std::int32_t kPriceFloor = -4000;
inline constexpr std::int32_t kPriceWarningMsg = 15888;

struct EffectRows {
  std::array<std::int32_t, 2> kinds = {kNoEffect, kNoEffect};
  std::int32_t Count() const {
    return (kinds[0] != kNoEffect ? 1 : 0) + (kinds[1] != kNoEffect ? 1 : 0);
  }
};
struct EffectValue {
  std::int32_t now = 0;
  std::int32_t after = 0;
};
}  // namespace kenchiku_views

// The first two effects of the facility in the order of kenchiku_views::EffectKind (a kind
// that does not fit ends the choice); none for a null facility.
kenchiku_views::EffectRows ChooseKenchikuEffectRows(const CShisetsu* facility);

// The effect's value at the base now and with the facility standing in district d (complete,
// no work left); without a valid district both read the unchanged base. The world is left
// exactly as it was.
kenchiku_views::EffectValue GetKenchikuEffectValue(CKyoten* base, std::int32_t d,
                                                   const CShisetsu* facility, std::int32_t effect);

// The districts holding a new facility of the kind over all bases of the clan's corps.
std::int32_t CountClanDistrictsOfKind(const CSeiryoku* clan, std::int32_t kind);
// Whether building the kind depresses its good below the floor, with n(k) the districts of
// kind k counted at the base, or over the clan.
bool KenchikuDepressesBasePrice(const CKyoten* base, std::int32_t kind);
bool KenchikuDepressesClanPrice(const CSeiryoku* clan, std::int32_t kind);

// The Term column of the construction command: the days of the facility (the target) built by
// the officer alone.
std::int32_t KenchikuTermOfOfficer(const CBushou& officer, const CWorldRecord* target,
                                   const CMapObject* place, std::int32_t optionA,
                                   std::int32_t optionB);
