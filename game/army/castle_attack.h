// A besieged base strikes back at its besiegers, and the two simulated engagement steps
// (a siege step and a field round) with which the forecasts estimate an engagement.
#pragma once

#include "game/army/combat_formulas.h"

#include <array>
#include <cstdint>

class CKyoten;

// The difficulty percentage of the damage a side receives: setting 8 when a unit of the
// side belongs to the player's clan, else 9; 100 for an empty side.
std::int32_t GetSideDamagePercent(const KaisenSideList& side);
// The officers of every unit of the side in order, and the side's soldier total.
void CollectSideOfficers(const KaisenSideList& side, BushouGroup& officers, std::int32_t& soldiers);
// The same over a soldier map: the officers of its units and the sum of its values.
void CollectSideOfficersFromMap(const ButaiSoldierMap& side, BushouGroup& officers,
                                std::int32_t& count);
// The damage the base does to the side in one step (attackers < 0: the side's total,
// garrison < 0: the base's soldiers); noBonus leaves out the tower bonus kinds.
std::int32_t CalcCastleAttack(const KaisenSideList& side, const CKyoten* base, std::int32_t percent,
                              std::int32_t attackers, std::int32_t garrison, bool noBonus);
// One simulated siege step on copies: baseSide indexes the base's total in totals; true
// when either total is 0 afterwards.
bool SimulateSiegeStep(const CKyoten* base, ButaiSoldierMap& attackers, std::int32_t baseSide,
                       std::array<std::int32_t, 2>& totals, std::int32_t& durability);
// One simulated unit-against-unit round on copies; true when either side's total is 0.
bool SimulateFieldRound(std::array<ButaiSoldierMap, 2>& sides);
