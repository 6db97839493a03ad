// Force estimates, sortie troops and day budgets of the AI.
#include "game/ai/analysis/force_estimates.h"

#include "game/ai/analysis/ai_evaluation_peers.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/sortie_feasibility.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/army/butai.h"
#include "game/army/travel_cost.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin_soldiers.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_contract.h"

#include <algorithm>
#include <vector>

namespace {

// Estimates how many soldiers a base can send, how strongly it is held and what an attacker
// brings, and derives from these whether enough is on the way and how long a march may take.
// Sortie troops of single bases feed both the defence power, through reinforcing bases, and the
// attack power, through the listed sortie bases; the commitment checks then weigh attack against
// defence. The functions keep no state of their own and read the world, the parameters and the
// system settings afresh on each call. Sums run in 64 bits and are narrowed on return.
constexpr std::int32_t kForceNoCap = 9999;
// The province whose main castle the grace waiver of a watching game looks at.
constexpr std::int32_t kForceCentralProvince = 39;
// An alliance term of this many months is the permanent one and stops no walk.
constexpr std::int32_t kForcePermanentAlliance = 361;

std::int32_t ForceLevelSetting() { return CSystemConfig::GetInstance().GetOption4(); }
std::int32_t ForceSetting13() { return CSystemConfig::GetInstance().GetOptions().GetSetting2(13); }

// Integer division truncates toward zero, so 2,350 becomes 2,300 and -250 becomes -200; a negative
// amount stays negative or becomes 0.
std::int32_t ForceRoundDown(std::int32_t soldiers) { return soldiers / 100 * 100; }

// A class outside 1 to 3 has rate 0, so SortieTroopsByRate never yields a positive amount for it.
std::int32_t ForceClassRate(std::int32_t sortieClass) {
  switch (sortieClass) {
    case 1:
      return GetParam(ParamId::SHUTSUJIN_HEIRYOKU_RATE_1);
    case 2:
      return GetParam(ParamId::SHUTSUJIN_HEIRYOKU_RATE_2);
    case 3:
      return GetParam(ParamId::SHUTSUJIN_HEIRYOKU_RATE_3);
    default:
      return 0;
  }
}

// The soldiers of the tribes that can reinforce the clan at the base.
std::int32_t ForceTribeSoldiers(const CKyoten* base, const CSeiryoku* clan) {
  // Without a network vertex for the base or a valid clan there is nothing to search, and the
  // tribes count as 0.
  if (GetKyotenNetworkVertex(base) == nullptr || !IsValidRecord(clan)) return 0;
  std::vector<CKokujin*> tribes;
  std::vector<std::int32_t> soldiers;
  ListReinforcingTribes(base, clan, tribes, &soldiers);
  std::int64_t sum = 0;
  for (std::int32_t n : soldiers) sum += n;
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

// Whether a unit can come to the base within the days by road (and in a straight line).
bool ForceArrivesWithin(const CMapObject* unit, const CKyoten* base, std::int32_t days,
                        std::int32_t& cost) {
  // Both tests must pass. When the first one fails, cost keeps the caller's value, which is why
  // callers preset it to -1.
  CEntityRef from;
  from.SetMapObject(const_cast<CMapObject*>(unit));
  CEntityRef to;
  to.SetKyoten(const_cast<CKyoten*>(base));
  if (IsBeyondMarchDays(from, to, days)) return false;
  cost = GetAiEvaluationPeers().CalcRouteDistance(from, to, days);
  // A cost of -1 means no route was found; it needs its own test because -1 would otherwise pass
  // as within the days.
  return cost != -1 && cost <= days;
}

}  // namespace

std::int32_t MarchCostClass4(std::int64_t distance) {
  // Clamped before narrowing: a negative distance counts as 0 and one above INT32_MAX as
  // INT32_MAX, so the cast cannot wrap.
  const std::int64_t d = std::clamp<std::int64_t>(distance, 0, INT32_MAX);
  return RoadMoveCostByKind(static_cast<std::int32_t>(d), 4, 0, 0, 0, 0);
}

std::int32_t GetClanAiGrade(const CSeiryoku* clan) {
  if (clan == nullptr) return 0;
  // A clan without a lord starts at grade 0. The two later rules only ever raise the grade to 3,
  // so a higher grade of the lord survives them.
  std::int32_t grade = clan->GetDaimyou() != nullptr ? clan->GetDaimyou()->GetFlagGrade() : 0;
  if (clan->IsPlayer()) grade = std::max(grade, 3);
  const CWorld* world = GetWorld();
  if (world != nullptr && world->GetSeiryokuList().size() <= 2) grade = std::max(grade, 3);
  return grade;
}

std::int32_t GetAiLevel(const CGundan* corps, bool useSetting13) {
  std::int32_t level = useSetting13 ? ForceSetting13() : ForceLevelSetting();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  // The player's clan ignores the setting chosen above. With its grade of at least 3 its level is
  // therefore at least 2 + 3 = 5.
  if (IsValidRecord(clan) && clan->IsPlayer()) level = 2;
  return level + GetClanAiGrade(clan);
}

// Three independent grounds can waive the grace: the highest level setting with a clan grade above
// 1, the player as the only independent hostile clan, or, in a game without a player clan, a large
// clan that holds the central castle. Corps of the player's clan never get the waiver.
std::int32_t IsPlayerGraceWaived(const CGundan* corps) {
  if (!IsValidRecord(corps) || corps->IsPlayerClan()) return 0;
  const CSeiryoku* own = corps->GetSeiryoku();
  if (ForceLevelSetting() == 3 && GetClanAiGrade(own) > 1) return 1;
  const CWorld* world = GetWorld();
  if (world == nullptr) return 0;
  std::int32_t hostile = 0;
  const CSeiryoku* remembered = nullptr;
  bool stoppedOnAgreement = false;
  for (const CSeiryoku* other : world->GetSeiryokuList()) {
    if (other == nullptr || other == own) continue;
    // Only hostile clans without a suzerain are counted; a vassal does not add to the number of
    // enemies.
    if (CheckSeiryokuHostility(own, other, false, nullptr) && other->GetSuzerain() == nullptr) {
      ++hostile;
      remembered = other;
      if (hostile >= 2) break;
    }
    // A hostile clan is tested for agreements as well. Both ways of leaving the loop early rule
    // out the check that follows, so the order of the clan list does not change the result.
    const std::int32_t alliance = own->GetDoumeiMonths(other);
    if ((alliance > 0 && alliance != kForcePermanentAlliance) || own->GetTeisenMonths(other) > 0) {
      stoppedOnAgreement = true;
      break;
    }
  }
  // Reached with hostile at 1 or 0; remembered is null at 0, and IsValidRecord has to reject that
  // before IsPlayer is called.
  if (hostile < 2 && !stoppedOnAgreement && IsValidRecord(remembered) && remembered->IsPlayer() &&
      ForceSetting13() > 0)
    return 1;
  // Only for a game without a player clan: the clan needs the required number of bases and the
  // central province's main castle.
  if (GetPlayerSeiryoku() == nullptr &&
      own->CountKyoten(true) >= GetParam(ParamId::TOUITSU_H07_SOUBUJIREI_NUM)) {
    const CKuni* central = world->GetKuni(kForceCentralProvince);
    const CKyoten* castle = central != nullptr ? central->GetMainCastle() : nullptr;
    if (castle != nullptr && castle->GetSeiryoku() == own) return 1;
  }
  return 0;
}

// Takes the smaller of the class share and what lies above the reserve. With a rate of 50 and a
// reserve of 1,000, 2,550 soldiers give min(1,275, 1,550), rounded to 1,200, while 1,500 give
// min(750, 500) = 500. A stock below the reserve can give a negative result, so callers need their
// own minimum check.
std::int32_t SortieTroopsByRate(std::int32_t soldiers, std::int32_t sortieClass) {
  const std::int64_t byRate = std::int64_t{soldiers} * ForceClassRate(sortieClass) / 100;
  const std::int64_t aboveReserve =
      std::int64_t{soldiers} - GetParam(ParamId::SHUTSUJIN_TAIKI_HEIRYOKU_MIN);
  return ForceRoundDown(static_cast<std::int32_t>(std::min(byRate, aboveReserve)));
}

std::int32_t SortieTroopsAboveReserve(std::int32_t soldiers) {
  return ForceRoundDown(soldiers - GetParam(ParamId::SHUTSUJIN_TAIKI_HEIRYOKU_MIN));
}

// Works in three steps: find the largest class the corps' food can feed, limit it by largestClass
// where that applies, then let CalcSortieTroops turn class and soldiers into an amount that must
// still pass two minimums.
std::int32_t CalcKyotenSortieTroops(const CKyoten* base, const CMapObject*,
                                    std::int32_t largestClass) {
  if (base == nullptr || base->GetGundan() == nullptr) return 0;
  const CGundan* corps = base->GetGundan();
  const std::int32_t soldiers = base->GetSoldiers();
  const std::int32_t food = corps->GetSupplies();
  // largestClass binds only a front-line base outside the player lord's own corps; elsewhere the
  // limit is 4, which stands for everything above the reserve.
  const bool limited = IsFrontLineCached(base, 0) && !corps->IsPlayerLordCorps();
  const std::int32_t limit = limited ? largestClass : 4;
  std::int32_t foodClass = 0;
  // Food and soldiers must each cover the reserve plus the smallest sortie, or the food class
  // stays 0.
  if (food != -1 && std::min(food, soldiers) >= GetParam(ParamId::SHUTSUJIN_TAIKI_HEIRYOKU_MIN) +
                                                    GetParam(ParamId::SHUTSUJIN_HEIRYOKU_MIN)) {
    // Tested from the largest class down, so the first match is the best one the food covers. With
    // 5,000 soldiers, a reserve of 1,000 and a class 3 rate of 60, class 4 needs 4,000 food and
    // class 3 needs 3,000; 3,500 food gives class 3.
    if (food >= SortieTroopsAboveReserve(soldiers))
      foodClass = 4;
    else if (food >= SortieTroopsByRate(soldiers, 3))
      foodClass = 3;
    else if (food >= SortieTroopsByRate(soldiers, 2))
      foodClass = 2;
    else if (food >= SortieTroopsByRate(soldiers, 1))
      foodClass = 1;
  }
  std::int32_t level = -1;
  const std::int32_t n = CalcSortieTroops(soldiers, &level, std::min(foodClass, limit), -1);
  // A sortie must reach the absolute minimum and also a percentage of the base's maximum soldiers,
  // so a large base does not send a token force. The product is taken in 64 bits to avoid
  // overflow.
  if (n < GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN)) return 0;
  if (n < std::int64_t{CKyoten::CalcMaxSoldiers(base)} *
              GetParam(ParamId::ALGO_H07_SHUTSUJIN_MIN_PER) / 100)
    return 0;
  return n;
}

// Adds up three groups: the garrison, the base's own units when includeOwnUnits is set, and the
// accepted units nearby. checkArrival applies to the nearby units only; own units are tested for
// arrival in any case.
std::int32_t CalcKyotenStrength(const CKyoten* base, bool checkArrival, bool includeOwnUnits) {
  if (base == nullptr) return 0;
  std::int64_t own = 0;
  if (includeOwnUnits) {
    IWorldContract* contract = GetWorldContract();
    const std::int32_t maxDays = GetParam(ParamId::ALGO_H07_JISSHITSU_TIME_MAX);
    for (const CButai* unit : base->Units()) {
      if (unit == nullptr) continue;
      std::int32_t cost = -1;
      if (!ForceArrivesWithin(unit, base, maxDays, cost)) continue;
      const bool engaged = contract != nullptr && contract->IsInKaisen(unit);
      // A unit within the shorter time counts even while it is in a kaisen. Between the shorter
      // and the longer time it counts only when not engaged, and without a world contract no unit
      // is taken as engaged.
      if (cost <= GetParam(ParamId::ALGO_H07_JISSHITSU_TIME) || !engaged)
        own += unit->GetSoldiers();
    }
  }
  IAiEvaluationPeers& peers = GetAiEvaluationPeers();
  NearbyObjects nearObjects;
  peers.CollectNearbyObjects(base, nearObjects);
  std::int64_t nearby = 0;
  const std::int32_t arrivalDays = GetParam(ParamId::ALGO_H07_FUKIN_TIME_MAX);
  for (const CMapObject* object : nearObjects.near) {
    // Bases and the tribes' own objects are left out here; CalcDefencePower adds tribe soldiers
    // separately, so counting them here would count them twice.
    if (object == nullptr || object->IsKyoten() || IsKokujinProper(object)) continue;
    if (IsKyotenHostileToButai(base, object) ||
        !peers.IsUnitThreatToBase(base, object, nearObjects))
      continue;
    std::int32_t cost = -1;
    if (checkArrival && !ForceArrivesWithin(object, base, arrivalDays, cost)) continue;
    nearby += object->GetSoldiers();
  }
  // The maximum limits the garrison and its returning units together, while nearby units come on
  // top. With a maximum of 5,000, a garrison of 4,000, 2,000 returning and 1,000 nearby, the
  // result is 5,000 + 1,000 = 6,000.
  const std::int64_t held =
      std::min<std::int64_t>(base->GetSoldiers() + own, CKyoten::CalcMaxSoldiers(base));
  return static_cast<std::int32_t>(std::min<std::int64_t>(held + nearby, INT32_MAX));
}

std::int32_t CollectUnitsAimingAt(const CKyoten* base, GameList<CButai*>* out) {
  if (base == nullptr) return 0;
  std::int64_t soldiers = 0;
  for (CButai* unit : const_cast<CKyoten*>(base)->Units2()) {
    if (unit == nullptr) continue;
    soldiers += unit->GetSoldiers();
    // Units are appended; the list is not cleared first, so a caller that reuses one keeps its
    // earlier entries.
    if (out != nullptr) out->push_back(unit);
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(soldiers, INT32_MAX));
}

// Reinforcement is summed first, then limited by the corps' resources in most months, then joined
// by the base's own strength and the tribes. The building's durability is applied last, as a lower
// bound for the whole.
std::int32_t CalcDefencePower(const CKyoten* base, bool skipReinforcement,
                              GameList<CKyoten*>* reinforcingBases) {
  if (base == nullptr) return 0;
  std::int64_t reinforcement = 0;
  if (!skipReinforcement) {
    GameList<CKyoten*> bases;
    ListReinforcingBases(base, bases);
    // Written only when reinforcements are considered; with skipReinforcement set the caller's
    // list stays as it was.
    if (reinforcingBases != nullptr) *reinforcingBases = bases;
    for (const CKyoten* b : bases) reinforcement += CalcKyotenSortieTroops(b, base, 3);
  }
  const CWorld* world = GetWorld();
  const std::int32_t month = world != nullptr ? world->GetGameState()->GetCurrentDate().month : 0;
  const CGundan* corps = base->GetGundan();
  // Outside months 4, 5, 7 and 8 the reinforcement cannot exceed what the corps has in field
  // soldiers, supplies, gold and base value. Without a world the month is 0, so the limit applies
  // then too.
  if (month != 4 && month != 5 && month != 7 && month != 8 && IsValidRecord(corps)) {
    std::int64_t fieldSoldiers = 0;
    for (const CKyoten* member : corps->MemberBases()) {
      if (member == nullptr) continue;
      for (const CButai* unit : member->Units())
        if (unit != nullptr) fieldSoldiers += unit->GetInitialSoldiers();
    }
    const std::int64_t resources =
        fieldSoldiers + corps->GetSupplies() + corps->GetGold() + SumBaseValueEx(corps, -1, false);
    reinforcement = std::min(reinforcement, resources);
  }
  const std::int64_t strength = reinforcement + CalcKyotenStrength(base, false, false);
  const std::int64_t total = strength + ForceTribeSoldiers(base, base->GetSeiryoku());
  // Tribes can at most double the strength. With a strength of 3,000 and 5,000 tribe soldiers the
  // result is min(8,000, 6,000) = 6,000.
  std::int64_t power = std::min(total, 2 * strength);
  if (const CShisetsuObj* building = base->GetMainBuilding())
    power = std::max<std::int64_t>(power, building->GetTaikyuu());
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(power, INT32_MIN, INT32_MAX));
}

std::int32_t CalcAttackPower(const CGundan* corps, const CKyoten* target,
                             const GameList<CKyoten*>& sortieBases) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (target == nullptr || !IsValidRecord(clan)) return 0;
  std::vector<const CSeiryoku*> allies = {clan};
  if (const CWorld* world = GetWorld()) {
    for (const CSeiryoku* other : world->GetSeiryokuList()) {
      if (other == nullptr || other == clan) continue;
      // Support counts in either direction: the other clan is an ally here when it fights for this
      // clan at the target or this clan fights for it there.
      if (clan->GetEngunTarget(other->GetIndex()) == target ||
          other->GetEngunTarget(clan->GetIndex()) == target)
        allies.push_back(other);
    }
  }
  NearbyObjects nearObjects;
  GetAiEvaluationPeers().CollectNearbyObjects(target, nearObjects);
  std::int64_t attack = 0;
  for (const CMapObject* object : nearObjects.near) {
    if (object == nullptr || object->IsKyoten() || IsKokujinProper(object)) continue;
    if (std::find(allies.begin(), allies.end(), object->GetSeiryoku()) != allies.end())
      attack += object->GetSoldiers();
  }
  // Adds what the listed bases could still send, up to class 3 on the front line; an empty list
  // leaves only the units already near the target.
  for (const CKyoten* b : sortieBases) attack += CalcKyotenSortieTroops(b, target, 3);
  const std::int64_t total = attack + ForceTribeSoldiers(target, clan);
  // As in the defence, tribes can at most double the attack, so with no soldiers of the clan and
  // its allies the result is 0 however many tribes could help.
  return static_cast<std::int32_t>(std::min<std::int64_t>(std::min(total, 2 * attack), INT32_MAX));
}

namespace {

// Whether the attack and the units that carry it suffice against the defence: twice the
// defence, never counted below its floor, or two thirds of it with ten units.
bool CommittedForceSuffices(std::int64_t attack, std::int32_t units, std::int32_t defence) {
  // The floor keeps a nearly empty base from being judged covered by a handful of soldiers.
  const std::int64_t d = std::max(defence, GetParam(ParamId::ALGO_H07_SHUTSUJIN_MAX_POWER_PARAM_1));
  if (attack >= d * GetParam(ParamId::ALGO_H07_SHUTSUJIN_MAX_POWER_PARAM_2) / 100) return true;
  return attack >= d * GetParam(ParamId::ALGO_H07_SHUTSUJIN_MAX_POWER_PARAM_3) / 100 &&
         units >= GetParam(ParamId::ALGO_H07_SHUTSUJIN_MAX_BUTAI_NUM);
}

std::int32_t CommittedDefence(const CKyoten* target, bool skipReinforcement,
                              const std::int32_t* knownDefence) {
  // The known value stands in only for the full defence. With skipReinforcement set the defence is
  // computed anew, since the known one may contain reinforcements.
  return !skipReinforcement && knownDefence != nullptr
             ? *knownDefence
             : CalcDefencePower(target, skipReinforcement, nullptr);
}

// The clan's free units bound for the base: their count, and their soldiers when asked.
std::int32_t CountFreeUnitsBoundFor(const CSeiryoku* clan, const CKyoten* target,
                                    std::int64_t* soldiers) {
  std::int32_t units = 0;
  for (const CButai* unit : const_cast<CKyoten*>(target)->Units2()) {
    // Free means mission kind 0. Units of allied clans bound for the same base are not counted
    // here.
    if (unit == nullptr || unit->GetMissionKind() != 0 || unit->GetSeiryoku() != clan) continue;
    ++units;
    if (soldiers != nullptr) *soldiers += unit->GetSoldiers();
  }
  return units;
}

}  // namespace

std::int32_t IsAttackAlreadyCommitted(const CGundan* corps, const CKyoten* target,
                                      bool skipReinforcement, const std::int32_t* knownDefence) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan) || target == nullptr) return 0;
  // This count is a gate as well as the unit number for the lower threshold: with no free unit
  // under way, allied strength near the target alone never makes an attack committed.
  const std::int32_t attacking = CountFreeUnitsBoundFor(clan, target, nullptr);
  if (attacking == 0) return 0;
  // The empty list keeps troops still in their bases out, so only units already near the target,
  // plus tribes, are weighed.
  const std::int64_t attack = CalcAttackPower(corps, target, GameList<CKyoten*>());
  return CommittedForceSuffices(attack, attacking,
                                CommittedDefence(target, skipReinforcement, knownDefence))
             ? 1
             : 0;
}

bool IsSortieForceSufficient(const CGundan* corps, const CKyoten* target,
                             const std::int32_t* knownDefence) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan) || target == nullptr) return false;
  // Wherever they are on the way: a unit just raised at a distant source counts at once.
  std::int64_t soldiers = 0;
  const std::int32_t units = CountFreeUnitsBoundFor(clan, target, &soldiers);
  return units > 0 &&
         CommittedForceSuffices(soldiers, units, CommittedDefence(target, false, knownDefence));
}

std::int32_t SortieDayBudget(const CGundan* corps, const CMapObject* destination,
                             const CKyoten* base) {
  static constexpr ParamId kForceRangeDays[3][4] = {
      {ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_0, ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_1,
       ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_2, ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_3},
      {ParamId::ALGO_H07_KYUUEN_RANGE_DAY_1_0, ParamId::ALGO_H07_KYUUEN_RANGE_DAY_1_1,
       ParamId::ALGO_H07_KYUUEN_RANGE_DAY_1_2, ParamId::ALGO_H07_KYUUEN_RANGE_DAY_1_3},
      // Levels 2 and 3 share this row.
      {ParamId::ALGO_H07_KYUUEN_RANGE_DAY_2_0, ParamId::ALGO_H07_KYUUEN_RANGE_DAY_2_1,
       ParamId::ALGO_H07_KYUUEN_RANGE_DAY_2_2, ParamId::ALGO_H07_KYUUEN_RANGE_DAY},
  };
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const std::int32_t grade = GetClanAiGrade(clan);
  const std::int32_t level = ForceLevelSetting();
  // The table has entries for grades 0 to 3 only, so anything outside the ranges gets a budget of
  // one day before the lookup can go out of bounds.
  if (!IsValidRecord(clan) || grade > 3 || level > 3 || grade < 0 || level < 0) return 1;
  const std::int32_t days = GetParam(kForceRangeDays[std::min(level, 2)][grade]);
  const CGundanHoushin* policy = corps->GetPolicy();
  const std::int32_t policyIndex = policy != nullptr ? policy->GetIndex() : -1;
  // Policies 3 and 4 shorten the march; otherwise kForceNoCap is meant to lie above the table's
  // days and change nothing.
  const std::int32_t policyCap = policyIndex == 3 || policyIndex == 4
                                     ? GetParam(ParamId::ALGO_H07_KYUUEN_RANGE_DAY_JIMETSU)
                                     : kForceNoCap;
  // A destination of the own clan has no lower bound, so a policy cap can take full effect there.
  const bool own = destination != nullptr && destination->GetSeiryoku() == clan;
  const std::int32_t floor = own ? 0 : GetParam(ParamId::ALGO_H07_KYUUEN_RANGE_DAY);
  const std::int32_t frontCap = IsFrontLineCached(base, 0)
                                    ? GetParam(ParamId::ALGO_H07_SHUTSUJIN_SAIZENSEN_MAX_DAY)
                                    : kForceNoCap;
  // The order matters: the policy cap comes first, the floor can lift the result again, and the
  // front-line cap has the last word. With 30 days, a policy cap of 10, a floor of 15 and a front
  // cap of 12, the steps give 10, 15 and 12; toward an own destination they give 10 throughout.
  return std::min(std::max(floor, std::min(days, policyCap)), frontCap);
}
