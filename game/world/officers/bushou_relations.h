// The small questions asked about one or two officers: how to show an officer's loyalty,
// how two officers get on, whether an officer accepts service with a clan, which traits of
// a category he holds, where a prisoner is held, where an officer who leaves service goes,
// and whether two officers fight in one engagement.
#pragma once

#include <cstdint>

class CBushou;
class CMapObject;
class CSeiryoku;
class CTokusei;

// True for an invalid officer, a lord, an officer without a clan, and every status but
// prisoner, hostage and serving.
bool HasNoLoyalty(const CBushou* bushou);
// Empty text for an invalid officer, "-" for one without loyalty, else his loyalty score
// in decimal (in a scratch text buffer).
const char* GetLoyaltyText(const CBushou* bushou);
// Message ids of the loyalty overview (-1 for none) and of the loyalty mark for a loyalty
// value (-1 for an invalid officer).
std::int32_t GetLoyaltyOverviewMessageId(const CBushou* bushou);
std::int32_t GetLoyaltyMarkMessageId(const CBushou* bushou, std::int32_t loyalty);
// The service correction of the officer's personality; the eight parameters are read at
// the first call and kept.
std::int32_t GetJuuzokuCorrection(const CBushou* bushou);

// The personality affinity of a toward b, -2..3; 0 (no relation) for a null officer or a
// personality outside the table.
std::int32_t GetPersonalityAffinity(const CBushou* a, const CBushou* b);
// Relation level 0 (closest) .. 4 from the compatibility ring distance, the affinity tables
// and the like and dislike lists; `distance` (may be null) receives the combined measure.
// An affinity value outside a table adds nothing (no relation).
// 4 with a measure of 0 when either officer is invalid.
std::int32_t CalcRelationLevel(const CBushou* a, const CBushou* b,
                               std::int32_t* distance = nullptr);
// A repeatable draw (same officer, same key period) against his readiness to serve, which
// the clan's effect 60 and that of the corps of the unit he stands in raise.
bool IsWillingToServe(const CBushou* bushou, const CSeiryoku* clan);

// Traits held (bit set) whose record is valid and of a category 0..9 (0 / false for a
// category above 9 or a null officer).
std::int32_t CountTokuseiOfCategory(const CBushou* bushou, std::int32_t category);
bool HasTokuseiOfCategory(const CBushou* bushou, std::int32_t category);
// Traits both valid officers hold; 0 unless both are valid.
std::int32_t CountCommonTokusei(const CBushou* a, const CBushou* b);
// The held trait of lowest id of category 6 (lord posts) or 7 (court ranks), or null.
CTokusei* FindTokuseiOfCategory6(const CBushou* bushou);
// Traits 95, 96 and 97 form a line of rising rank (held with a non-zero effect value 0).
// True when a holds 97, or 96 while b lacks 97, or 95 while b lacks 96 and 97; false
// unless both officers are valid.
bool OutranksByTraitLine(const CBushou* a, const CBushou* b);

// The officer's id lies in range 4 (1960..2099), 6 (2180..2279) or 7 (2280..2299).
bool IsInBushouIdRange4(const CBushou* bushou);
bool IsInBushouIdRange6(const CBushou* bushou);
bool IsInBushouIdRange7(const CBushou* bushou);

// Where the officer is held: the base his usable unit's holding object yields, else the
// base the unit reports, else the map object of his location; null for an invalid officer.
CMapObject* GetBushouHoldingObject(const CBushou* bushou);
// Where an officer who leaves service goes: one of the nearest active map objects that are
// not branch castles and not owned by `excluded` (may be null), drawn repeatably per
// officer and day among the GEYA_SHINSHOZAI_KOUHO_NUM nearest (never the farthest one); his
// location object for a hostage, an officer without a position, or when none qualifies.
CMapObject* PickGeyaDestination(const CBushou* bushou, const CSeiryoku* excluded);
// Both valid officers stand in active usable units that take part in one engagement.
bool AreBushouInSameKaisen(const CBushou* a, const CBushou* b);

// Fixed answers the lists and the AI ask through: a pair test, a clan value, an
// information-list column and a base filter.
constexpr bool BushouPairHook(const CBushou*, const CBushou*) { return false; }
constexpr std::int32_t BushouClanValueHook(const CBushou*, const CSeiryoku*) { return 0; }
constexpr std::int32_t BushouColumnHook(std::int32_t) { return -1; }
constexpr bool BushouFilterHook(const CBushou*) { return true; }
