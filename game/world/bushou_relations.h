// How two officers get on, and whether an officer accepts service with a clan.
#pragma once

#include <cstdint>

class CBushou;
class CButai;
class CGundan;
class CSeiryoku;

// The clan and corps effect values and a unit's corps, which the clan records and army
// units provide; until they are installed every effect reads 0 and a unit has no corps.
struct BushouRuleHooks {
  std::int32_t (*clanEffect)(const CSeiryoku* clan, std::int32_t index) = nullptr;
  std::int32_t (*gundanEffect)(const CGundan* corps, std::int32_t index) = nullptr;
  CGundan* (*unitGundan)(const CButai* unit) = nullptr;
};
// Installs the hooks; returns the previous ones.
BushouRuleHooks SetBushouRuleHooks(const BushouRuleHooks& hooks);

// True for an invalid officer, a lord, an officer without a clan, and every status but
// prisoner, hostage and serving.
bool HasNoLoyalty(const CBushou* bushou);
// Message ids of the loyalty overview (-1 for none) and of the loyalty mark for a loyalty
// value (-1 for an invalid officer).
std::int32_t GetLoyaltyOverviewMessageId(const CBushou* bushou);
std::int32_t GetLoyaltyMarkMessageId(const CBushou* bushou, std::int32_t loyalty);
// The service correction of the officer's personality; the eight parameters are read at
// the first call and kept.
std::int32_t GetJuuzokuCorrection(const CBushou* bushou);

// The personality affinity of a toward b, -2..3.
std::int32_t GetPersonalityAffinity(const CBushou* a, const CBushou* b);
// Relation level 0 (closest) .. 4 from the compatibility ring distance, the affinity tables
// and the like and dislike lists; `distance` (may be null) receives the combined measure.
// 4 with a measure of 0 when either officer is invalid.
std::int32_t CalcRelationLevel(const CBushou* a, const CBushou* b, std::int32_t* distance = nullptr);
// A repeatable draw (same officer, same key period) against his readiness to serve.
bool IsWillingToServe(const CBushou* bushou, const CSeiryoku* clan);
