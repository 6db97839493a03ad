// A base's damage to its besiegers, and the simulated siege step and field round of the
// forecasts, which work on copies of the soldier counts.
#include "game/army/castle_attack.h"

#include "game/army/butai.h"
#include "game/army/kaisen_combat.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/kaisen/kaisen_round.h"
#include "game/world/map/map_object.h"

#include <algorithm>

namespace {

// True when no unit of the map that is not a tribe unit has soldiers left.
bool OnlyTribeUnitsStand(const ButaiSoldierMap& side) {
  // An empty map, or one whose counts are all 0, also gives true, so the result does not prove
  // that a tribe unit is present.
  return std::none_of(side.begin(), side.end(), [](const auto& entry) {
    return entry.second > 0 && !entry.first->IsKokujinButai();
  });
}

std::int32_t SumSoldierMap(const ButaiSoldierMap& side) {
  std::int32_t total = 0;
  for (const auto& entry : side) total += entry.second;
  return total;
}

}  // namespace

std::int32_t GetSideDamagePercent(const KaisenSideList& side) {
  if (side.empty()) return 100;
  // One unit of the player's clan puts the whole side on setting 8.
  const bool player =
      std::any_of(side.begin(), side.end(), [](const CMapObject* o) { return o->IsPlayerClan(); });
  return GetDifficultyPercent(player ? 8 : 9);
}

void CollectSideOfficers(const KaisenSideList& side, BushouGroup& officers,
                         std::int32_t& soldiers) {
  officers.clear();
  soldiers = 0;
  for (const CMapObject* object : side) {
    for (const CBushou* officer : object->GetResidents()) officers.push_back(officer);
    soldiers += object->GetSoldiers();
  }
}

void CollectSideOfficersFromMap(const ButaiSoldierMap& side, BushouGroup& officers,
                                std::int32_t& count) {
  officers.clear();
  count = 0;
  // The map is ordered by unit id, so the officers come out in id order, and the count uses the
  // simulated values instead of the units' own soldiers.
  for (const auto& [unit, soldiers] : side) {
    for (const CBushou* officer : unit->Officers()) officers.push_back(officer);
    count += soldiers;
  }
}

std::int32_t CalcCastleAttack(const KaisenSideList& side, const CKyoten* base, std::int32_t percent,
                              std::int32_t attackers, std::int32_t garrison, bool noBonus) {
  if (base == nullptr) return 0;
  BushouGroup officers;
  std::int32_t total = 0;
  CollectSideOfficers(side, officers, total);
  PickLeadBushou(officers, 1);

  BushouGroup lord;
  // Without a lord the group stays empty; CalcBaseDamage later raises any ability below 1 to 1.
  if (base->GetJoushu() != nullptr) lord.push_back(base->GetJoushu());
  AbilityLists castleLists;
  castleLists.effectKinds = {13};
  if (!noBonus) castleLists.extra1 = {1};
  const std::int32_t castle = SelectBestBushou(lord, 0, castleLists);

  AbilityLists sideLists;
  sideLists.effectKinds = {5};
  if (!noBonus) sideLists.extra1 = {1};
  sideLists.traitFlag = true;
  const std::int32_t defence = SelectBestBushou(officers, 0, sideLists);

  // A garrison of 0 is a real value and is kept: the cap of 3 × soldiers in CalcBaseDamage then
  // leaves the base no damage to deal.
  if (garrison < 0) garrison = base->GetSoldiers();
  // The base is the striking party here, so its garrison is the soldiers argument and the
  // besiegers are the extra soldiers. Equal gaps of 0 mean no gap bonus.
  return CalcBaseDamage(castle, garrison, defence, attackers >= 0 ? attackers : total, percent, 0,
                        0);
}

bool SimulateSiegeStep(const CKyoten* base, ButaiSoldierMap& attackers, std::int32_t baseSide,
                       std::array<std::int32_t, 2>& totals, std::int32_t& durability) {
  const auto b = static_cast<std::size_t>(baseSide != 0 ? 1 : 0);
  const std::size_t a = 1 - b;
  KaisenSideList attackerList;
  for (const auto& entry : attackers) attackerList.push_back(entry.first);

  // Both directions of damage are computed from the totals before the step, and applied
  // afterwards, so neither side gains from striking first.
  const std::int32_t baseDamage =
      durability <= 0 ? CalcCastleGarrisonDamage(attackerList, base, totals[a], totals[b])
                      : CalcCastleDurabilityDamage(attackerList, base, totals[a]);
  KaisenDamageList losses;
  // Each unit is struck as if alone, with its own officers but the whole side's total, and takes
  // an equal fraction: with 3 units, a result of 900 costs that unit 300. Units at 0 soldiers stay
  // in the map and still count in the divisor.
  const auto count = static_cast<std::int32_t>(std::max<std::size_t>(attackers.size(), 1));
  for (const auto& entry : attackers) {
    const KaisenSideList alone{entry.first};
    const std::int32_t percent =
        GetSideDamagePercent(alone) * GetParam(ParamId::DAMAGE_CASTLE_TO_UNIT_PARAM) / 100;
    losses.push_back(
        {entry.first, CalcCastleAttack(alone, base, percent, totals[a], totals[b], false) / count});
  }

  // Damage beyond the remaining durability is not passed on: durability 50 against damage 80
  // becomes 0, and the garrison is first hurt in the next step.
  if (durability > 0)
    durability = std::max(durability - baseDamage, 0);
  else
    totals[b] = std::max(totals[b] - baseDamage, 0);
  CapButaiLosses(attackers, losses);
  // The total is rebuilt from the capped map, so it must follow CapButaiLosses.
  totals[a] = attackers.empty() || OnlyTribeUnitsStand(attackers) ? 0 : SumSoldierMap(attackers);
  return totals[a] == 0 || totals[b] == 0;
}

bool SimulateFieldRound(std::array<ButaiSoldierMap, 2>& sides) {
  KaisenDamageList lossA;
  KaisenDamageList lossB;
  // The round yields both loss lists before either is applied, so both sides fight at their
  // strength from before the round.
  ResolveKaisenRound(sides, lossA, lossB, false, nullptr);
  CapButaiLosses(sides[0], lossA);
  CapButaiLosses(sides[1], lossB);
  bool ended = false;
  for (ButaiSoldierMap& side : sides) {
    // Tribe units leave a fight their allies have lost.
    if (OnlyTribeUnitsStand(side))
      for (auto& entry : side)
        if (entry.first->IsKokujinButai()) entry.second = 0;
    if (SumSoldierMap(side) == 0) ended = true;
  }
  return ended;
}
