// Clan alert analysis: threat levels of units and the alert tables of bases and clans.
#include "game/ai/analysis/clan_alert.h"

#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/record_table.h"
#include "game/world/world.h"

#include <algorithm>
#include <limits>

namespace {

// Whether a unit of level L with nearest bases W counts, before its goal is looked at.
enum class AlertCount { No, Yes, ThroughGoal };

// Sorts a unit by kind before its level is weighed. A unit that is neither the player lord's nor a
// tribe's and has a mission kind other than 0 counts only at level 5. A tribe unit that passes the
// empty test counts at whatever level it has, even 0. ThroughGoal leaves the last word to the
// caller, which must compare the unit's goal with the base.
AlertCount AlertCountRule(const CButai& unit, std::int32_t level,
                          const std::vector<CKyoten*>& nearest) {
  // Every caller divides by the size of nearest after a Yes, so this exit also keeps a zero
  // divisor away from AlertShare.
  if (nearest.empty()) return AlertCount::No;
  const bool lordUnit = unit.IsPlayerLordUnit();
  const bool tribe = unit.IsKokujinSide();
  if (level != 5 && unit.GetMissionKind() != 0 && !lordUnit && !tribe) return AlertCount::No;
  if (tribe) return AlertCount::Yes;
  if (lordUnit)
    return level >= GetParam(ParamId::ALGO_H07_KEIKAI_USER_LEVEL) ? AlertCount::Yes
                                                                  : AlertCount::No;
  return level >= GetParam(ParamId::ALGO_H07_KEIKAI_MUST_LEVEL) ? AlertCount::Yes
                                                                : AlertCount::ThroughGoal;
}

// The alert holds: a unit at level 5, an AI unit among the counted, or threatening soldiers
// of at least "ALGO_H07_KEIKAI_PER" percent of the base's.
bool AlertHolds(const CKyoten* base, std::int32_t maxLevel, bool anyAiUnit, std::int32_t sum) {
  // The soldier test matters only when the player lord's units alone threaten the base below level
  // 5. With 2000 soldiers in the base and a percentage of 30, they need shares of 600 or more. The
  // product is taken in 64 bits so that a large garrison cannot overflow it.
  return maxLevel > 4 || anyAiUnit ||
         std::int64_t{sum} >=
             std::int64_t{base->GetSoldiers()} * GetParam(ParamId::ALGO_H07_KEIKAI_PER) / 100;
}

// The count must not be 0. The division drops the remainder: 1000 soldiers over three bases give
// 333 each, and one soldier is lost from the sums.
std::int32_t AlertShare(const CButai& unit, std::size_t count) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(unit.GetSoldiers()) /
                                   static_cast<std::uint32_t>(count));
}

// Decides in every lookup between the clan's tables and a fresh BaseAlert. The null test on the
// clan keeps a base without owner from matching a null clan.
bool AlertOwnBase(const CSeiryoku* clan, const CKyoten* base) {
  return base != nullptr && clan != nullptr && base->GetSeiryoku() == clan;
}

// A null corps yields a null clan, which owns no base in AlertOwnBase, so the corps lookups then
// work the answer out through BaseAlert.
const CSeiryoku* AlertClanOf(const CGundan* corps) {
  return corps != nullptr ? corps->GetSeiryoku() : nullptr;
}

// A unit counts for one base only when it stands on it or has it among its nearby bases:
// BaseAlert walks every unit of the world, and this rules out nearly all of them before the
// owners and hostility of the bases they stand on are read.
bool MayAlertBase(CButai& unit, CKyoten* base) {
  // These two tests mirror the two places from which UnitThreatLevel fills nearest: the base
  // underfoot and the nearby bases. If that function gains another source, this filter must gain
  // it too, or BaseAlert will miss units.
  const CMapGraphElement* element = unit.GetCurrentElement();
  if (element != nullptr && element->GetKyoten() == base) return true;
  return unit.NearbyBases().count(base) != 0;
}

}  // namespace

// Level 5 is a hostile unit standing on a base of the clan; 4 and 3 are distances 0 and 1; 2 and 1
// are the two parameter ranges. The result can be 0 while nearest is filled, when the clan's
// closest base lies beyond both ranges, so callers must not take a filled nearest for a threat.
std::int32_t UnitThreatLevel(const CMapObject* viewpoint, const CSeiryoku* clan, const CButai* unit,
                             std::vector<CKyoten*>& nearest) {
  const bool fromViewpoint = IsActiveMapObject(viewpoint);
  if (fromViewpoint) clan = viewpoint->GetSeiryoku();
  nearest.clear();
  if (unit == nullptr) return 0;
  if (const CMapGraphElement* element = unit->GetCurrentElement()) {
    // Every unit of the world is asked for each clan: the owner, cheaper to read, goes first
    // (most bases a unit stands on are another clan's).
    CKyoten* here = element->GetKyoten();
    // Standing on a base settles the matter: nearest holds that base alone, however many others
    // are close. With a viewpoint it may be another base of the same owner, which is why BaseAlert
    // still looks for its own base in nearest.
    if (here != nullptr && here->GetSeiryoku() == clan && here->IsOnMap() &&
        IsUnitHostileToBase(unit, here)) {
      nearest.push_back(here);
      return 5;
    }
  }
  // A unit that is not hostile to the base it stands on is still measured by its nearby bases from
  // here on.
  const auto& nearby = const_cast<CButai*>(unit)->NearbyBases();
  if (fromViewpoint && (!viewpoint->IsKyoten() || nearby.count(static_cast<CKyoten*>(
                                                      const_cast<CMapObject*>(viewpoint))) == 0))
    return 0;
  // Stays at the maximum when no nearby base belongs to the clan; the distance bands below then
  // all fail and the level is 0 with nearest empty.
  std::int32_t best = std::numeric_limits<std::int32_t>::max();
  for (const auto& [base, distance] : nearby) {
    // A base farther than the nearest of the clan's so far changes nothing: its owner is
    // not read.
    if (base == nullptr || distance > best || base->GetSeiryoku() != clan) continue;
    // A closer base discards the earlier ones and an equal one joins them. Distances 2, 1, 1 leave
    // the two bases at 1 in nearest and lead to level 3.
    if (distance < best) {
      best = distance;
      nearest.assign(1, base);
    } else if (distance == best) {
      nearest.push_back(base);
    }
  }
  if (!nearby.empty() && best < 1) return 4;
  if (!nearby.empty() && best < 2) return 3;
  // The parameter is an exclusive bound: with a value of 3, distance 2 still gives level 2 and
  // distance 3 does not.
  if (best <= GetParam(ParamId::ALGO_H07_ZENSENGEIGEKI_ENEMY_RANGE_NODE_2) - 1) return 2;
  if (best <= GetParam(ParamId::ALGO_H07_ZENSENGEIGEKI_ENEMY_RANGE_NODE_1) - 1) return 1;
  return 0;
}

// Walks all units of the world on each call, so it costs far more than a table lookup. The outputs
// are cleared before the validity test, and an inactive base therefore leaves them empty and
// returns 0.
std::int32_t BaseAlert(CKyoten* base, std::int32_t* level, GameList<CButai*>* units,
                       UnitValueMap* unitLevels) {
  if (level != nullptr) *level = 0;
  if (units != nullptr) units->clear();
  if (unitLevels != nullptr) unitLevels->clear();
  const CWorld* world = GetWorld();
  if (!IsActiveMapObject(base) || world == nullptr) return 0;
  std::int32_t sum = 0;
  std::int32_t maxLevel = 0;
  bool anyAiUnit = false;
  std::vector<CKyoten*> nearest;
  for (CButai* unit : world->GetButaiList()) {
    if (!IsActiveMapObject(unit) || !MayAlertBase(*unit, base)) continue;
    // The clan argument is null because the active base as viewpoint supplies its owner.
    const std::int32_t l = UnitThreatLevel(base, nullptr, unit, nearest);
    const AlertCount rule = AlertCountRule(*unit, l, nearest);
    if (rule == AlertCount::No) continue;
    // Below the must level a unit heading for another base is no threat to this one, however near
    // it is.
    if (rule == AlertCount::ThroughGoal && unit->UnitGoal().GetMapObject() != base) continue;
    if (std::find(nearest.begin(), nearest.end(), base) == nearest.end()) continue;
    // The share is split over all nearest bases, also for a unit that counts through its goal: 900
    // soldiers with three bases equally near add 300.
    sum += AlertShare(*unit, nearest.size());
    maxLevel = std::max(maxLevel, l);
    if (units != nullptr) units->push_back(unit);
    if (unitLevels != nullptr) (*unitLevels)[unit] = l;
    anyAiUnit = anyAiUnit || !unit->IsPlayerLordUnit();
  }
  // Only the level depends on the alert holding. The sum, the units and their levels are handed
  // out even when it does not.
  if (level != nullptr && AlertHolds(base, maxLevel, anyAiUnit, sum)) *level = maxLevel;
  return sum;
}

// Does in one walk over the units what BaseAlert does for a single base: each unit is rated
// against the whole clan, then credited to its nearest bases.
void ClanAlert(const CSeiryoku* clan, BaseValueMap* threatSoldiers, BaseValueMap* alertLevel,
               ThreatUnitLists* threatUnitLists, ThreatUnitsByBase* threatUnitsByBase,
               UnitValueMap* unitLevel) {
  if (threatSoldiers != nullptr) threatSoldiers->clear();
  if (alertLevel != nullptr) alertLevel->clear();
  if (threatUnitsByBase != nullptr) threatUnitsByBase->clear();
  if (unitLevel != nullptr) unitLevel->clear();
  if (threatUnitLists != nullptr)
    for (GameList<CButai*>& list : *threatUnitLists) list.clear();
  const CWorld* world = GetWorld();
  if (!IsValidRecord(clan) || world == nullptr) return;
  if (threatUnitsByBase != nullptr) {
    // The map holds only pointers into the lists, so without the lists there is nothing to point
    // at and the call ends with all tables empty.
    if (threatUnitLists == nullptr) return;
    std::vector<CKyoten*> bases;
    for (const CGundan* corps : clan->GetGundanList()) {
      if (corps == nullptr) continue;
      bases.insert(bases.end(), corps->MemberBases().begin(), corps->MemberBases().end());
    }
    // One list per base; the lists are sized before their addresses are taken.
    if (threatUnitLists->size() < bases.size()) threatUnitLists->resize(bases.size());
    // The pointers stay good only while the vector is not resized. It grows but never shrinks
    // here, and surplus lists stay empty after the clearing above.
    for (std::size_t i = 0; i < bases.size(); ++i)
      (*threatUnitsByBase)[bases[i]] = &(*threatUnitLists)[i];
  }
  // The alert test needs the sums even when the caller did not ask for them, so a local map takes
  // their place.
  BaseValueMap soldiersOwn;
  BaseValueMap& soldiers = threatSoldiers != nullptr ? *threatSoldiers : soldiersOwn;
  BaseValueMap maxLevel;
  GameMap<CKyoten*, bool> aiUnit;
  std::vector<CKyoten*> nearest;
  for (CButai* unit : world->GetButaiList()) {
    if (!IsActiveMapObject(unit)) continue;
    const std::int32_t l = UnitThreatLevel(nullptr, clan, unit, nearest);
    const AlertCount rule = AlertCountRule(*unit, l, nearest);
    if (rule == AlertCount::No) continue;
    if (rule == AlertCount::ThroughGoal) {
      // Below the must level an AI unit counts only for the base it heads for, with all of
      // its soldiers.
      CMapObject* goal = unit->UnitGoal().GetMapObject();
      // The goal must be one of the nearest bases; a unit heading for a more distant base of the
      // clan counts nowhere.
      const auto at = std::find(nearest.begin(), nearest.end(), goal);
      if (!IsActiveMapObject(goal) || at == nearest.end()) continue;
      nearest.assign(1, *at);
    }
    // One level per unit, shared by all its nearest bases.
    if (unitLevel != nullptr) (*unitLevel)[unit] = l;
    const std::int32_t share = AlertShare(*unit, nearest.size());
    const bool ai = !unit->IsPlayerLordUnit();
    for (CKyoten* base : nearest) {
      soldiers[base] += share;
      if (alertLevel != nullptr) {
        std::int32_t& m = maxLevel[base];
        m = std::max(m, l);
        if (ai) aiUnit[base] = true;
      }
      if (threatUnitsByBase != nullptr) {
        // A base that is in no corps' member list has no entry; its soldiers and level are still
        // counted, but its units are not listed.
        const auto list = threatUnitsByBase->find(base);
        if (list != threatUnitsByBase->end() && list->second != nullptr)
          list->second->push_back(unit);
      }
    }
  }
  if (alertLevel == nullptr) return;
  for (const auto& [base, level] : maxLevel) {
    // A tribe unit can count at level 0: its soldiers are in the sums, but it gives the base no
    // alert entry by itself.
    if (level != 0 && AlertHolds(base, level, aiUnit.count(base) != 0, soldiers[base]))
      (*alertLevel)[base] = level;
  }
}

// The map of units by base points into the list vector of the same analysis, so the two must be
// kept and replaced together.
void BuildClanAlertAnalysis(CSeiryoku& clan, AiClanAnalysis& analysis) {
  ClanAlert(&clan, &analysis.threatSoldiers, &analysis.alertBases, &analysis.threatUnitLists,
            &analysis.threatUnitsByBase, &analysis.unitAlertLevels);
}

// The table must be that of the same clan. A missing entry means that no alert holds, since
// ClanAlert stores no zero levels.
std::int32_t BaseAlertForClan(const CSeiryoku* clan, CKyoten* base,
                              const BaseValueMap& alertLevel) {
  if (AlertOwnBase(clan, base)) {
    const auto found = alertLevel.find(base);
    return found != alertLevel.end() ? found->second : 0;
  }
  std::int32_t level = 0;
  BaseAlert(base, &level, nullptr, nullptr);
  return level;
}

std::int32_t BaseAlertForCorps(const CGundan* corps, CKyoten* base,
                               const BaseValueMap& alertLevel) {
  return BaseAlertForClan(AlertClanOf(corps), base, alertLevel);
}

std::int32_t ThreatSoldiersAt(const CSeiryoku* clan, CKyoten* base,
                              const BaseValueMap& threatSoldiers) {
  if (AlertOwnBase(clan, base)) {
    const auto found = threatSoldiers.find(base);
    return found != threatSoldiers.end() ? found->second : 0;
  }
  return BaseAlert(base, nullptr, nullptr, nullptr);
}

std::int32_t ThreatSoldiersAt(const CGundan* corps, CKyoten* base,
                              const BaseValueMap& threatSoldiers) {
  return ThreatSoldiersAt(AlertClanOf(corps), base, threatSoldiers);
}

// For another clan's base, BaseAlert lists only the units that count against it, so any other unit
// yields 0.
std::int32_t UnitThreatLevelAt(const CSeiryoku* clan, CKyoten* base, CButai* unit,
                               const UnitValueMap& unitLevel) {
  if (AlertOwnBase(clan, base)) {
    const auto found = unitLevel.find(unit);
    return found != unitLevel.end() ? found->second : 0;
  }
  UnitValueMap levels;
  BaseAlert(base, nullptr, nullptr, &levels);
  const auto found = levels.find(unit);
  return found != levels.end() ? found->second : 0;
}

std::int32_t UnitThreatLevelAt(const CGundan* corps, CKyoten* base, CButai* unit,
                               const UnitValueMap& unitLevel) {
  return UnitThreatLevelAt(AlertClanOf(corps), base, unit, unitLevel);
}

void ThreatUnitsAt(const CSeiryoku* clan, CKyoten* base, const ThreatUnitsByBase& threatUnitsOf,
                   GameList<CButai*>& out) {
  if (AlertOwnBase(clan, base)) {
    const auto found = threatUnitsOf.find(base);
    // The caller may pass the table's own list as out; it then already holds the answer and is not
    // assigned to itself.
    if (found != threatUnitsOf.end() && found->second != nullptr && found->second != &out)
      out = *found->second;
    return;
  }
  BaseAlert(base, nullptr, &out, nullptr);
}

void ThreatUnitsAt(const CGundan* corps, CKyoten* base, const ThreatUnitsByBase& threatUnitsOf,
                   GameList<CButai*>& out) {
  ThreatUnitsAt(AlertClanOf(corps), base, threatUnitsOf, out);
}

// Picks the units with the highest level first and measures routes for those alone, so a weaker
// threat that is closer does not shorten the result.
std::int32_t EarliestThreatArrival(const CGundan* corps, CKyoten* base,
                                   const ThreatUnitsByBase& threatUnitsOf,
                                   const UnitValueMap& unitLevel) {
  const CSeiryoku* clan = AlertClanOf(corps);
  // Must start empty: ThreatUnitsAt leaves it untouched for an own base without entry, and that
  // has to read as no threat.
  GameList<CButai*> threats;
  ThreatUnitsAt(clan, base, threatUnitsOf, threats);
  if (threats.empty()) return -1;
  std::vector<CButai*> strongest;
  std::int32_t highest = 0;
  for (CButai* unit : threats) {
    const std::int32_t level = UnitThreatLevelAt(clan, base, unit, unitLevel);
    // A higher level throws out the units gathered so far. Levels 2, 4, 3, 4 end with the two
    // units at 4.
    if (level > highest) {
      highest = level;
      strongest.clear();
    }
    if (level == highest) strongest.push_back(unit);
  }
  std::int32_t best = GetParam(ParamId::ALGO_H07_MAX_DISTANCE_DAY);
  CEntityRef target;
  target.SetKyoten(base);
  for (CButai* unit : strongest) {
    CEntityRef from;
    from.SetButai(unit);
    const std::int32_t days =
        CalcRouteDistance(from, target, best, nullptr, true, false, nullptr, false);
    // A result of -1 is passed over. When no unit gives a shorter figure, the starting value, the
    // day limit, is returned, so the limit can also mean that no route was found.
    if (days != -1 && days < best) best = days;
  }
  return best;
}
