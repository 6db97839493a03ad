// Small read-only answers about bases, districts, facilities, roads and map objects that the
// information pages, the hover tracker and the tooltips show: district yields and grades,
// the defence grades, the popularity limit and growth with the clans' live policy effects,
// and the marks of roads and facilities.
#pragma once

#include <cstdint>
#include <vector>

class CKaidou;
class CKyoten;
class CMapObject;
class CSeiryoku;
class CShisetsuObj;

// Yield kinds of a district (also the cell categories).
enum class YieldKind : std::int32_t { Crops = 0, Crafts = 1, Conscripts = 2 };

// Defence kinds of a base: the blockade (stat 0) and the storm (stat 1) resistance.
enum class DefenceKind : std::int32_t { Blockade = 0, Storm = 1 };

// The yield of a district of the grade over its cells: (grade + 1) x the cell threshold
// parameter x cells.
std::int32_t CalcDistrictYield(std::int32_t grade, std::int32_t cells);

// The letter of a yield grade 0..18 ("F" to "S"); " - " outside.
const char* GetYieldGradeLetter(std::int32_t grade);

// The defence grade 0..4 ("D".."S") of the base's designs against the four thresholds of the
// kind; 0 for a null base.
std::int32_t GetDefenceGrade(const CKyoten* base, DefenceKind kind);
const char* GetDefenceGradeText(const CKyoten* base, DefenceKind kind);

// The popularity limit the player sees: the base's limit before clan effects plus the owning
// clan's live effect 13 less its stored effect 13, clamped to 0..100; 0 for a null base.
std::int32_t GetEffectivePopularityLimit(const CKyoten* base);
// The same with the clan's effect-13 difference given (for passes over many bases that sum
// the policies once per clan).
std::int32_t GetEffectivePopularityLimit(const CKyoten* base, std::int32_t policyDelta);
// The clan's live policy sum of an effect less its stored value; 0 for an invalid clan.
std::int32_t GetLivePolicyEffectDelta(const CSeiryoku* clan, std::int32_t effect);
// The same for every clan at once, indexed by clan id: the policies that carry the effect
// are found once, then summed per clan.
std::vector<std::int32_t> GetLivePolicyEffectDeltas(std::int32_t effect);
inline constexpr std::int32_t kPopularityLimitEffect = 13;
inline constexpr std::int32_t kPopulationGrowthEffect = 10;
// The monthly population growth the player sees: the base's growth with the stored effects,
// plus the owning clan's live effect 10 less its stored effect 10; 0 for a null or inactive
// base.
std::int32_t GetEffectivePopulationGrowth(const CKyoten* base);

// A road is marked when it is closed for good (flag 0x10) or closed (flag 0x02).
bool IsRoadMarked(const CKaidou& road);

// A facility that the tracker and the tooltips treat as an ordinary building: not null, not
// of kinds 53..57 and not of a facility kind of class 7.
bool IsPlainFacility(const CShisetsuObj* facility);

// The crest picture of the map object's clan (variant 0); -1 without an object or a clan.
std::int32_t GetMapObjectCrestId(const CMapObject* object);
