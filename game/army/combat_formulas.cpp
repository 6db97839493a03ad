// The damage formulas of units and bases, the per-step loss cap, the provisions refill
// cost, the road width class and the siege and field forecasts.
#include "game/army/combat_formulas.h"

#include "game/army/butai.h"
#include "game/army/castle_attack.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/kaisen/kaisen_round.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou_group_ability.h"
#include "game/world/officers/succession.h"

#include <algorithm>
#include <array>

namespace {

// A missing base or main building counts as durability 0, which lets the forecast go straight to
// garrison damage and lets the morale rule's soldier threshold pass.
std::int32_t MainBuildingTaikyuu(const CKyoten* base) {
  const CShisetsuObj* building = base != nullptr ? base->GetMainBuilding() : nullptr;
  return building != nullptr ? building->GetTaikyuu() : 0;
}

BushouGroup CombatOfficersOf(const CMapObject* object) {
  BushouGroup group;
  if (object == nullptr) return group;
  for (const CBushou* officer : object->GetResidents()) group.push_back(officer);
  return group;
}

// Valor of the attacking side (best by valor first) and leadership of the base's
// residents; also the side's soldier total.
struct SiegeAbilities {
  std::int32_t attack = 0;
  std::int32_t defence = 0;
  std::int32_t soldiers = 0;
  // Stays at 100 when the side is empty.
  std::int32_t percent = 100;
};

// Shared by the durability and garrison formulas. It dereferences the base, so both callers test
// IsActiveMapObject first.
SiegeAbilities SiegeAbilitiesOf(const KaisenSideList& side, const CKyoten* base) {
  SiegeAbilities out;
  BushouGroup officers;
  CollectSideOfficers(side, officers, out.soldiers);
  PickLeadBushou(officers, 0);
  AbilityLists attackLists;
  attackLists.effectKinds = {4};
  attackLists.extra1 = {26, 27};
  attackLists.traitFlag = true;
  out.attack = SelectBestBushou(officers, 1, attackLists);
  AbilityLists defenceLists;
  defenceLists.effectKinds = {5};
  out.defence = SelectBestBushou(CombatOfficersOf(base), 0, defenceLists);
  // The base receives this damage, so its owner selects the setting, not the owner of the
  // attacking units.
  if (!side.empty()) out.percent = GetDifficultyPercent(base->IsPlayerClan() ? 8 : 9);
  return out;
}

std::int32_t CastleToUnitDamage(const KaisenSideList& side, const CKyoten* base,
                                std::int32_t attackers, std::int32_t garrison, ParamId param,
                                bool noBonus) {
  if (!IsActiveMapObject(base)) return 0;
  // The difficulty percentage scales the parameter first and the product is truncated, so the
  // order of these operations affects the result.
  const std::int32_t percent = GetSideDamagePercent(side) * GetParam(param) / 100;
  return CalcCastleAttack(side, base, percent, attackers, garrison, noBonus);
}

}  // namespace

bool ButaiIdLess::operator()(const CButai* a, const CButai* b) const {
  // Both pointers are dereferenced, so a null unit must never be used as a key. Two units with the
  // same index would share one entry.
  return a->GetIndex() < b->GetIndex();
}

std::int32_t GetDifficultyPercent(std::int32_t setting) {
  // Settings 10 and 11 read the morale parameters; every other setting reads the damage
  // parameters.
  const bool morale = setting == 10 || setting == 11;
  switch (CSystemConfig::GetInstance().GetOptions().GetSetting2(setting)) {
    case 0:
      return GetParam(morale ? ParamId::CUSTOMIZE_H07ZV_MORALE_LESS
                             : ParamId::CUSTOMIZE_H07ZV_DAMAGE_LESS);
    case 2:
      return GetParam(morale ? ParamId::CUSTOMIZE_H07ZV_MORALE_MANY
                             : ParamId::CUSTOMIZE_H07ZV_DAMAGE_MANY);
    default:
      return 100;
  }
}

std::int32_t SelectBestBushou(const BushouGroup& officers, std::int32_t kind,
                              const AbilityLists& lists) {
  const GroupAbilityLists group{lists.effectKinds, lists.extra1, lists.extra2, lists.extra3};
  return CalcGroupAbility(officers, kind, group, lists.traitFlag, lists.sideFlag, lists.thirdFlag,
                          lists.effectsFlag);
}

std::int32_t CalcSimpleDamage(std::int32_t attack, std::int32_t soldiers, std::int32_t defence,
                              std::int32_t factor) {
  const std::int32_t n = GetParam(ParamId::DAMAGE_NOURYOKU_PARAM);
  const std::int32_t h1 = GetParam(ParamId::DAMAGE_HEISUU_PARAM1);
  const std::int32_t h2 = std::max(GetParam(ParamId::DAMAGE_HEISUU_PARAM2), 1);
  // The factor 16 keeps part of the fraction through the integer division: attack 80, defence 60
  // and N = 20 give 100 × 16 / 80 = 20, which stands for a ratio of 1.25. The divisors are held at
  // 1 or more so that parameters or abilities of 0 cannot divide by zero.
  std::int32_t q = (attack + n) * 16 / std::max(defence + n, 1);
  q = q * (soldiers + h1) / h2;
  // The small base term is added after the factor, so neither difficulty nor the damage parameter
  // scales it.
  return q * factor + std::min(soldiers, GetParam(ParamId::DAMEGE_BASE_PARAM));
}

std::int32_t CalcBaseDamage(std::int32_t attack, std::int32_t soldiers, std::int32_t defence,
                            std::int32_t extraSoldiers, std::int32_t percent, std::int32_t gapOwn,
                            std::int32_t gapOther) {
  // Abilities are raised to at least 1, which keeps d * d from being zero. The 64-bit types give
  // the products below room that 32 bits would not.
  const std::int64_t a = std::max(attack, 1);
  const std::int64_t d = std::max(defence, 1);
  const std::int64_t h2 = std::max(GetParam(ParamId::DAMAGE_HEISUU_PARAM2), 1);
  std::int64_t gap = 0;
  if (gapOwn > gapOther) {
    const std::int32_t diff = gapOwn - gapOther;
    // The bonus is half the difference plus the parameter, but never less than the difference
    // itself: gaps 30 and 10 with a parameter of 15 give max(15 + 10, 20) = 25.
    gap = std::max(GetParam(ParamId::NOURYOKUSA_BONUS_PARAM) + diff / 2, diff);
  }
  // Equal abilities without a gap give 100. Attack 50 against 100 gives 37, attack 100 against 50
  // gives 300 and is clamped to 200, and attack 20 against 100 gives 12 and is raised to 25.
  const std::int64_t ratio = std::clamp((gap + a) * (gap + a + d) * 100 / 2 / (d * d),
                                        std::int64_t{25}, std::int64_t{200});
  const std::int64_t h1 = GetParam(ParamId::DAMAGE_HEISUU_PARAM1);
  // The soldiers of both parties add to the damage, so a larger target also loses more.
  std::int64_t t = (h1 + soldiers + extraSoldiers) * ratio;
  t = t * percent * 12 / h2 / 100;
  // Narrowing keeps the low 32 bits; the cap below works on that narrowed value.
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(t));
  // A third of the striking soldiers, up to the base parameter, is added whatever the ratio and
  // percentage are.
  const std::int32_t floorTerm = std::min(soldiers / 3, GetParam(ParamId::DAMEGE_BASE_PARAM));
  // The cap counts the striking soldiers alone: 100 soldiers facing 5000 deal at most 300, and 0
  // soldiers deal nothing.
  return std::min(3 * soldiers, low + floorTerm);
}

std::int32_t CalcCastleDurabilityDamage(const KaisenSideList& side, const CKyoten* base,
                                        std::int32_t soldiers) {
  if (!IsActiveMapObject(base)) return 0;
  const SiegeAbilities s = SiegeAbilitiesOf(side, base);
  const std::int32_t k = s.percent * GetParam(ParamId::DAMAGE_UNIT_TO_CASTLE_TAIKYU_PARAM) / 100;
  // The simple formula does not know the remaining durability, so the result may exceed it;
  // SimulateSiegeStep clamps the durability at 0.
  return CalcSimpleDamage(s.attack, soldiers < 0 ? s.soldiers : soldiers, s.defence, k);
}

std::int32_t CalcCastleGarrisonDamage(const KaisenSideList& side, const CKyoten* base,
                                      std::int32_t soldiers, std::int32_t garrison) {
  if (!IsActiveMapObject(base)) return 0;
  const SiegeAbilities s = SiegeAbilitiesOf(side, base);
  const std::int32_t m = s.percent * GetParam(ParamId::DAMAGE_UNIT_TO_CASTLE_HEISUU_PARAM) / 100;
  // The garrison is passed as the extra soldiers: it raises its own losses but does not lift the
  // cap of 3 × the besiegers.
  return CalcBaseDamage(s.attack, soldiers < 0 ? s.soldiers : soldiers, s.defence,
                        garrison < 0 ? base->GetSoldiers() : garrison, m, 0, 0);
}

std::int32_t CalcCastleToUnitDamage(const KaisenSideList& side, const CKyoten* base,
                                    std::int32_t attackers, std::int32_t garrison) {
  return CastleToUnitDamage(side, base, attackers, garrison, ParamId::DAMAGE_CASTLE_TO_UNIT_PARAM,
                            false);
}

std::int32_t CalcCastleToUnitDamageAlt(const KaisenSideList& side, const CKyoten* base,
                                       std::int32_t attackers, std::int32_t garrison) {
  // Differs from the function above in two ways: it reads the second damage parameter and leaves
  // out the bonus kinds.
  return CastleToUnitDamage(side, base, attackers, garrison, ParamId::DAMAGE_CASTLE_TO_UNIT_PARAM2,
                            true);
}

std::int32_t CalcCastleMoraleDamage(const CKyoten* base, const CKaisen* kaisen,
                                    std::int32_t attackerSoldiers) {
  if (!IsActiveMapObject(base) || kaisen == nullptr) return 0;
  KaisenSideList own;
  KaisenSideList opponents;
  // Splitting by the base's clan puts its allies in own and the besiegers in opponents.
  kaisen->SplitSides(own, opponents, base->GetSeiryoku());
  if (opponents.empty()) return 0;
  std::int32_t total = 0;
  // This total feeds the final formula even when the caller passes attackerSoldiers; that argument
  // affects just the durability threshold.
  for (const CMapObject* o : opponents) total += o->GetSoldiers();
  if (attackerSoldiers < 0) {
    attackerSoldiers = 0;
    // The counted threshold value takes active opponents alone, while the total above includes all
    // of them.
    for (const CMapObject* o : opponents)
      if (IsActiveMapObject(o)) attackerSoldiers += o->GetSoldiers();
  }
  const std::int32_t durability = MainBuildingTaikyuu(base);
  // A count equal to the durability is enough to cause a loss.
  if (attackerSoldiers < durability) return 0;

  GameList<CBushou*> ownOfficers;
  GameList<CBushou*> attackerOfficers;
  kaisen->SplitSideOfficers(ownOfficers, attackerOfficers, base->GetSeiryoku());
  BushouGroup defenders(ownOfficers.begin(), ownOfficers.end());
  // The defence is judged by this one officer when one is found; otherwise the whole group stays
  // in place.
  if (const CBushou* lead = FindSeiryokuNearestBushou(defenders, false); lead != nullptr)
    defenders = {lead};
  BushouGroup attackers(attackerOfficers.begin(), attackerOfficers.end());
  PickLeadBushou(attackers, 2);
  AbilityLists attackLists;
  attackLists.effectKinds = {8};
  attackLists.extra1 = {41, 42};
  attackLists.traitFlag = true;
  const std::int32_t l = SelectBestBushou(attackers, 2, attackLists);
  AbilityLists defenceLists;
  defenceLists.effectKinds = {14};
  defenceLists.extra2 = {0};
  const std::int32_t k = SelectBestBushou(defenders, 0, defenceLists);

  const std::int32_t percent = GetDifficultyPercent(base->IsPlayerClan() ? 10 : 11);
  // Equal abilities give 50, and a much stronger defender still leaves 10. Attack 80 against
  // defence 60 gives 70, which adds 70 × 16 / 50 = 22 below, while the minimum of 10 adds 3.
  const std::int32_t x = std::max(l - k + 50, 10);
  // The 100 added to the durability prevents a division by zero and limits the effect of numbers:
  // 5000 soldiers against durability 900 add 5. With the 22 from above, 27 is then multiplied by
  // the parameter and the percentage.
  return (total / (durability + 100) + x * 16 / 50) * GetParam(ParamId::MORAL_DAMAGE_PARAM) *
         percent / 100;
}

void CapButaiLosses(ButaiSoldierMap& soldiers, const KaisenDamageList& losses) {
  if (losses.empty()) return;
  const auto capOf = [](const CButai* unit, std::int32_t count) {
    // A unit that is not active has no 60 % limit and can lose everything it has.
    if (!IsActiveMapObject(unit)) return count;
    // The limit comes from the initial strength, not the present one: a unit of initially 1000
    // with 800 left that is dealt 900 loses 600 and keeps 200. The minimum of 1 matters where 60 %
    // truncates to 0, as with an initial strength of 1.
    return std::min(count, std::max(unit->GetInitialSoldiers() * 60 / 100, 1));
  };
  const auto take = [&](ButaiSoldierMap::iterator it, std::int32_t loss) {
    const std::int32_t lost = std::min(loss, capOf(it->first, it->second));
    it->second = std::max(it->second - lost, 0);
  };
  if (soldiers.size() == 1) {
    // Any further entries of the list are ignored in this case.
    take(soldiers.begin(), losses.front().damage);
    return;
  }
  // Each unit's cap is taken against the soldiers it had before the step.
  std::vector<std::pair<ButaiSoldierMap::iterator, std::int32_t>> booked;
  // Entries for the same unit are summed before the cap is applied. With an initial strength of
  // 1000, two losses of 400 become 800 and are cut to 600; taken one by one, both would pass the
  // cap and cost 800. The stored iterators stay valid because nothing is inserted into or erased
  // from the map here.
  for (const KaisenDamageEntry& entry : losses) {
    CButai* unit = AsButai(entry.target);
    if (unit == nullptr) continue;
    const auto it = soldiers.find(unit);
    if (it == soldiers.end()) continue;  // an absent unit has no soldiers to lose
    auto same =
        std::find_if(booked.begin(), booked.end(), [&](const auto& b) { return b.first == it; });
    if (same == booked.end())
      booked.emplace_back(it, entry.damage);
    else
      same->second += entry.damage;
  }
  for (const auto& [it, loss] : booked) take(it, loss);
}

std::int32_t CalcFoodRefillCost(const CButai* unit, const CGundan* corps) {
  if (unit == nullptr) return 0;
  const std::int32_t full = std::max(GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM), 1);
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const std::int32_t clanEffect = IsValidRecord(clan) ? clan->GetEffect(51) : 0;
  const std::int32_t corpsEffect = corps != nullptr ? corps->GetPolicyEffect(51) : 0;
  // Provisions are a level per unit, which the soldier count turns into an amount. With full =
  // 100, provisions 40 and 500 soldiers the need is 60 × 500 / 100 = 300; effects of 10 and 15
  // points leave 75 %, so the cost is 225. Without a corps there is no reduction.
  return (100 - clanEffect - corpsEffect) *
         ((full - unit->GetProvisions()) * unit->GetSoldiers() / full) / 100;
}

std::int32_t GetKaidouWidthClass(const CKaidou* road) {
  static constexpr std::array<std::int32_t, 5> kWidthOfGrade = {1, 2, 2, 3, 3};
  if (road == nullptr || !road->IsValid()) return 1;
  const std::int32_t grade = road->GetGrade();
  // The range test keeps an unexpected grade from reading outside the table.
  return grade >= 0 && grade < 5 ? kWidthOfGrade[static_cast<std::size_t>(grade)] : 1;
}

std::int32_t ForecastKaisenDays(const CKaisen* kaisen) {
  if (kaisen == nullptr) return -1;
  std::array<KaisenSideList, 2> sides;
  // The lists are indexed below with the participants' side numbers, so this split must keep side
  // 0 first and side 1 second.
  kaisen->SplitSides(sides[0], sides[1], nullptr);
  CKyoten* base = nullptr;
  std::int32_t baseSide = 0;
  for (auto it = kaisen->ParticipantsBegin(); it != kaisen->ParticipantsEnd(); ++it) {
    if (it->object != nullptr && it->object->IsKyoten()) {
      base = static_cast<CKyoten*>(it->object);
      baseSide = it->side;
      // The first base among the participants decides which side is besieged.
      break;
    }
  }
  if (base == nullptr) return -1;
  const std::int32_t attackerSide = 1 - baseSide;
  std::array<std::int32_t, 2> totals{0, 0};
  ButaiSoldierMap attackers;
  for (std::int32_t s = 0; s < 2; ++s) {
    for (CMapObject* o : sides[static_cast<std::size_t>(s)]) {
      // Every member counts in its side's total, but just the attackers' units enter the map:
      // units helping the base add to its soldiers and are not tracked one by one.
      totals[static_cast<std::size_t>(s)] += o->GetSoldiers();
      if (CButai* unit = AsButai(o); unit != nullptr && s == attackerSide)
        attackers[unit] = unit->GetSoldiers();
    }
  }
  std::int32_t durability = MainBuildingTaikyuu(base);
  std::int32_t steps = 0;
  // A base side that starts with no soldiers skips the loop, which leaves steps at 0.
  while (totals[static_cast<std::size_t>(baseSide)] >= 1) {
    const std::array<std::int32_t, 2> before = totals;
    const std::int32_t durabilityBefore = durability;
    const bool ended = SimulateSiegeStep(base, attackers, baseSide, totals, durability);
    ++steps;
    if (ended || totals[static_cast<std::size_t>(attackerSide)] < 1) break;
    // A step that changes nothing would repeat forever: the siege never ends.
    if (totals == before && durability == durabilityBefore) return -1;
  }
  // Tested before the step count, so a siege without attackers gives -1 even when no step ran.
  if (totals[static_cast<std::size_t>(attackerSide)] == 0) return -1;
  if (steps == 0) return 0;
  const auto cycle = static_cast<std::int32_t>(GetKaisenManager().GetCycleLength());
  const auto phase =
      static_cast<std::int32_t>(kaisen->GetAge() % static_cast<std::uint32_t>(cycle));
  // One siege step comes every cycle of 2-hour game steps, and the part of the current cycle
  // already passed is deducted. With 10 steps, a cycle of 6 and a phase of 3 this is (120 - 6) /
  // 24 = 4 days; less than a full day gives 0.
  return (2 * steps * cycle - 2 * phase) / 24;
}

void ForecastKaisenSteps(const KaisenSideList& sideA, const KaisenSideList& sideB,
                         std::int32_t days, ButaiSoldierMap& outA, ButaiSoldierMap& outB) {
  std::array<ButaiSoldierMap, 2> maps;
  const std::array<const KaisenSideList*, 2> sides = {&sideA, &sideB};
  // Members that are not units, such as bases, are left out of both maps.
  for (std::size_t s = 0; s < 2; ++s)
    for (CMapObject* o : *sides[s])
      if (CButai* unit = AsButai(o); unit != nullptr) maps[s][unit] = unit->GetSoldiers();
  // The engagement is looked up through side A's first member alone. If there is none, no round is
  // simulated and the outputs hold the present soldier counts.
  const CMapObject* first = !sideA.empty() ? sideA.front() : nullptr;
  const CKaisen* kaisen = first != nullptr ? FindKaisenOf(first, false) : nullptr;
  if (kaisen != nullptr) {
    const std::uint32_t cycle = std::max(GetKaisenManager().GetCycleLength(), 1u);
    const std::uint32_t age = kaisen->GetAge();
    for (std::int32_t j = 0; j < days * 12; ++j) {
      // A day has 12 game steps, and a round falls where the age is a multiple of the cycle, the
      // current step included. With age 4, cycle 6 and one day, rounds run at j = 2 and j = 8.
      if ((age + static_cast<std::uint32_t>(j)) % cycle != 0) continue;
      if (SimulateFieldRound(maps)) break;
    }
  }
  outA = std::move(maps[0]);
  outB = std::move(maps[1]);
}
