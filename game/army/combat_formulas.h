// The numeric rules with which army units and bases hurt each other on the strategy map:
// the simple and the base damage formulas, a besieging side's damage to a base's
// durability and garrison, a base's damage to its besiegers, the daily morale loss of a
// besieged base, the per-step loss cap, the provisions refill cost, a road's width class
// and the AI's forecasts of how an engagement goes.
//
// All arithmetic is 32-bit signed and truncates toward zero unless a rule says 64-bit; the
// order of multiplications and divisions is part of each rule.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <map>
#include <vector>

class CBushou;
class CButai;
class CGundan;
class CKaidou;
class CKaisen;
class CKyoten;
class CMapObject;

// Units ordered by id, so that every pass over a soldier map runs in the same order.
struct ButaiIdLess {
  bool operator()(const CButai* a, const CButai* b) const;
};
// Simulated (or committed) soldiers per unit of one side.
using ButaiSoldierMap = std::map<CButai*, std::int32_t, ButaiIdLess>;
// The damage one member of a side receives.
struct KaisenDamageEntry {
  CMapObject* target = nullptr;
  std::int32_t damage = 0;
};
using KaisenDamageList = std::vector<KaisenDamageEntry>;
// One side of an engagement as CKaisen::SplitSides gives it.
using KaisenSideList = GameList<CMapObject*>;
// An officer group: its first officer leads.
using BushouGroup = std::vector<const CBushou*>;

// The difficulty percentage of a 2-bit game setting (8, 9 damage; 10, 11 morale loss):
// value 0 the LESS parameter, 2 the MANY parameter, 1 and 3 give 100.
std::int32_t GetDifficultyPercent(std::int32_t setting);

// The officer-ability selection: the group's effective ability of the kind (0 leadership,
// 1 valor, 2 intelligence, 3 politics) with the trait effect kinds, the three extra lists
// and the four switches of the group ability (deputies, camp, pincer, side scale).
struct AbilityLists {
  std::vector<std::int32_t> effectKinds;
  std::vector<std::int32_t> extra1;
  std::vector<std::int32_t> extra2;
  std::vector<std::int32_t> extra3;
  bool traitFlag = false;
  bool sideFlag = false;
  bool thirdFlag = false;
  bool effectsFlag = false;
};
std::int32_t SelectBestBushou(const BushouGroup& officers, std::int32_t kind,
                              const AbilityLists& lists);

// ((A + N) × 16 / (D + N)) × (S + H1) / H2 × k + min(S, B).
std::int32_t CalcSimpleDamage(std::int32_t attack, std::int32_t soldiers, std::int32_t defence,
                              std::int32_t factor);
// The base formula: the ability ratio (with the gap bonus when gapOwn > gapOther) clamped to
// 25..200 over the soldiers, at most 3 × soldiers.
std::int32_t CalcBaseDamage(std::int32_t attack, std::int32_t soldiers, std::int32_t defence,
                            std::int32_t extraSoldiers, std::int32_t percent, std::int32_t gapOwn,
                            std::int32_t gapOther);

// The durability a besieging side takes from a base in one round (soldiers < 0: the
// side's total).
std::int32_t CalcCastleDurabilityDamage(const KaisenSideList& side, const CKyoten* base,
                                        std::int32_t soldiers = -1);
// The soldiers the besiegers kill in the garrison once the durability is 0 (garrison < 0:
// the base's soldiers).
std::int32_t CalcCastleGarrisonDamage(const KaisenSideList& side, const CKyoten* base,
                                      std::int32_t soldiers = -1, std::int32_t garrison = -1);
// A base's damage to a besieging side: with the tower bonus, and without it (towers only).
std::int32_t CalcCastleToUnitDamage(const KaisenSideList& side, const CKyoten* base,
                                    std::int32_t attackers, std::int32_t garrison);
std::int32_t CalcCastleToUnitDamageAlt(const KaisenSideList& side, const CKyoten* base,
                                       std::int32_t attackers, std::int32_t garrison);
// The daily morale loss of a besieged base; 0 when nobody besieges it or the besiegers
// have fewer soldiers than the main building's durability (attackerSoldiers < 0: counted).
std::int32_t CalcCastleMoraleDamage(const CKyoten* base, const CKaisen* kaisen,
                                    std::int32_t attackerSoldiers = -1);
// Takes one step's losses from the soldier map: no active unit loses more than 60 % of its
// full strength (at least 1) in one step; a map of one unit takes the first loss whatever
// unit it names.
void CapButaiLosses(ButaiSoldierMap& soldiers, const KaisenDamageList& losses);
// The provisions needed to refill the unit in the corps.
std::int32_t CalcFoodRefillCost(const CButai* unit, const CGundan* corps);
// 1, 2, 2, 3, 3 for road grades 0..4; 1 without a road.
std::int32_t GetKaidouWidthClass(const CKaidou* road);

// The days a siege engagement still lasts by simulated steps: -1 when the base holds (or
// the engagement is no siege, or a step changes nothing), 0 when no step ran.
std::int32_t ForecastKaisenDays(const CKaisen* kaisen);
// Simulated field rounds of the two sides over the days, from the engagement of the first
// participant; the maps receive the sides' units and their simulated soldiers.
void ForecastKaisenSteps(const KaisenSideList& sideA, const KaisenSideList& sideB,
                         std::int32_t days, ButaiSoldierMap& outA, ButaiSoldierMap& outB);
