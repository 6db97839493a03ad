// The targets of the corps instructions and the sending of their troops.
#include "game/command/military/sortie_dispatch.h"

#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/unit_officer_selection.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/army/butai.h"
#include "game/army/butai_create.h"
#include "game/command/military/sortie_rules.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <algorithm>
#include <cstdio>

namespace {

// A march of more days than this does not count as a route to the nearest source.
constexpr std::int32_t kDispatchRouteDays = 30;
// The officers of one raised unit.
constexpr std::int32_t kDispatchOfficers = 3;

// Each province is kept once, in the order first found, since a corps' bases and their neighbours
// often lead to the same one.
void AddKeyKuni(std::vector<CKuni*>& out, CKuni* kuni) {
  if (std::find(out.begin(), out.end(), kuni) == out.end()) out.push_back(kuni);
}

// An object without a valid province lies in no key province and is therefore never counted.
bool IsKeyKuniOf(const std::vector<CKuni*>& keys, const CMapObject* object) {
  const CKuni* kuni = object->GetKuni();
  return IsValidRecord(kuni) && std::find(keys.begin(), keys.end(), kuni) != keys.end();
}

// The status bit of a unit the corps instructions leave out: a tribe's unit.
bool IsDispatchExcluded(const CButai* unit) { return unit->IsKokujinButai(); }

bool KyotenHostileToClan(const CKyoten* base, const CSeiryoku* clan) {
  return IsKyotenHostileTo(base, clan);
}

std::vector<CBushou*> ToOfficerVector(const GameList<CBushou*>& list) {
  return {list.begin(), list.end()};
}

// The leader and deputies the shared officer choice picks from the base's serving officers;
// empty when none serves there.
GameList<CBushou*> ChooseDispatchOfficers(CKyoten* base) {
  GameList<CBushou*> chosen;
  const GameList<CBushou*>* residents = base->Residents(0);
  if (residents == nullptr || residents->empty()) return chosen;
  // The choice works on a copy, so the base's own list of residents is not handed to it.
  GameList<CBushou*> candidates(residents->begin(), residents->end());
  // The number asked for never exceeds the officers present: two residents give 2, eight give 3.
  const auto n =
      std::min<std::int32_t>(static_cast<std::int32_t>(candidates.size()), kDispatchOfficers);
  SelectUnitBushou(base, candidates, n, chosen);
  return chosen;
}

// Raises a unit of h soldiers at the base toward the target with the horses and guns the
// corps can give; null when none could be created.
CButai* RaiseDispatchUnit(const GameList<CBushou*>& officers, CKyoten* base, std::int32_t h,
                          const CEntityRef& target) {
  const CGundan* corps = base->GetGundan();
  return DispatchButaiFromKyoten(
      ToOfficerVector(officers), base, h, CalcDispatchHorses(h, corps), CalcSortieGuns(h, corps),
      GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM), target, true, true, false);
}

// A null object gives an empty reference.
CEntityRef RefOfObject(CMapObject* object) {
  CEntityRef ref;
  if (object != nullptr) ref.SetMapObject(object);
  return ref;
}

}  // namespace

// A base on the front line adds its own province; a honjou adds its own and all neighbouring ones.
// A corps with its honjou in A, next to B and C, and a front base in B gets A, B and C, with B
// listed once. The list is emptied first, even for a null corps.
void CollectGundanKeyKuni(const CGundan* corps, std::vector<CKuni*>& out) {
  out.clear();
  if (corps == nullptr) return;
  for (const CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    CKuni* kuni = base->GetKuni();
    if (!IsValidRecord(kuni)) continue;
    if (IsFrontLineCached(base, 0)) AddKeyKuni(out, kuni);
    if (base->IsHonjou()) {
      AddKeyKuni(out, kuni);
      for (CKuni* neighbour : kuni->Neighbours()) AddKeyKuni(out, neighbour);
    }
  }
}

bool IsKyotenHostileToGundan(const CKyoten* base, const CGundan* corps) {
  return IsValidRecord(corps) && KyotenHostileToClan(base, corps->GetSeiryoku());
}

// An inactive unit or an invalid corps gives false, and so does a unit covered by a pact, which is
// tested before the clans are compared.
bool IsButaiHostileToGundan(const CButai* unit, const CGundan* corps) {
  if (!IsActiveMapObject(unit) || !IsValidRecord(corps)) return false;
  const CSeiryoku* clan = corps->GetSeiryoku();
  if (IsButaiCoveredByPact(unit, clan)) return false;
  // A unit on the kokujin side is judged by the clan that GetKokujinHostilityClan names for it,
  // any other by its map clan. Without such a clan it is not hostile.
  const CSeiryoku* own =
      unit->IsKokujinSide() ? GetKokujinHostilityClan(unit) : GetMapObjectClan(unit);
  return own != nullptr && CheckSeiryokuHostility(own, clan, false, nullptr);
}

// The key provinces are those of the other corps, while the acting corps adds only its view of who
// is hostile. In the plain mode an object must be hostile to both clans. In rival mode the acting
// corps has to be valid but does not affect the result.
std::int32_t CountGundanThreats(const CGundan* acting, const CGundan* other,
                                GameList<CMapObject*>* out, bool rivals) {
  const CWorld* world = GetWorld();
  if (!IsValidRecord(acting) || !IsValidRecord(other) || world == nullptr) return 0;
  std::vector<CKuni*> keys;
  CollectGundanKeyKuni(other, keys);
  std::int32_t count = 0;
  // The count rises with or without a list, so a caller passing null gets the same number as one
  // collecting the objects.
  const auto take = [&](CMapObject* object) {
    if (!IsKeyKuniOf(keys, object)) return;
    ++count;
    if (out != nullptr) out->push_back(object);
  };
  for (CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr) continue;
    const bool counts = rivals ? IsRivalRengou(GetMapObjectClan(base), other->GetSeiryoku())
                               : KyotenHostileToClan(base, acting->GetSeiryoku()) &&
                                     KyotenHostileToClan(base, other->GetSeiryoku());
    if (counts) take(base);
  }
  // Units are no targets in rival mode.
  if (rivals) return count;
  for (CButai* unit : world->GetButaiList()) {
    if (unit == nullptr || IsDispatchExcluded(unit)) continue;
    if (IsButaiHostileToGundan(unit, acting) && IsButaiHostileToGundan(unit, other)) take(unit);
  }
  return count;
}

// Friendly means hostile to neither corps, so units of neutral clans count too. A unit hostile to
// just one of the two appears neither here nor in CountGundanThreats, which asks for hostility to
// both.
std::int32_t CountGundanFriendlyUnits(const CGundan* acting, const CGundan* other,
                                      GameList<CMapObject*>* out) {
  const CWorld* world = GetWorld();
  if (!IsValidRecord(acting) || !IsValidRecord(other) || world == nullptr) return 0;
  std::vector<CKuni*> keys;
  CollectGundanKeyKuni(other, keys);
  std::int32_t count = 0;
  for (CButai* unit : world->GetButaiList()) {
    if (unit == nullptr || IsDispatchExcluded(unit)) continue;
    if (IsButaiHostileToGundan(unit, acting) || IsButaiHostileToGundan(unit, other)) continue;
    if (!IsKeyKuniOf(keys, unit)) continue;
    ++count;
    if (out != nullptr) out->push_back(unit);
  }
  return count;
}

std::int32_t CountGundanFriendlyKyoten(const CGundan* acting, const CGundan* other,
                                       GameList<CMapObject*>* out) {
  const CWorld* world = GetWorld();
  if (!IsValidRecord(acting) || !IsValidRecord(other) || world == nullptr) return 0;
  std::vector<CKuni*> keys;
  CollectGundanKeyKuni(other, keys);
  std::int32_t count = 0;
  for (CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr) continue;
    // As with the units, hostility to either clan is enough to leave the base out.
    if (KyotenHostileToClan(base, acting->GetSeiryoku()) ||
        KyotenHostileToClan(base, other->GetSeiryoku()))
      continue;
    if (!IsKeyKuniOf(keys, base)) continue;
    ++count;
    if (out != nullptr) out->push_back(base);
  }
  return count;
}

// A base on the front line gets class 3, one behind it class 4. CalcFrontSortieTroops passes the
// class on to CalcSortieTroops.
std::int32_t GetSortieTroopClass(const CKyoten* base) { return IsFrontLineCached(base, 0) ? 3 : 4; }

std::int32_t CountKyotenIn(const GameList<CMapObject*>& list) {
  return static_cast<std::int32_t>(std::count_if(
      list.begin(), list.end(), [](const CMapObject* o) { return o != nullptr && o->IsKyoten(); }));
}

std::int32_t CountActiveButaiIn(const GameList<CMapObject*>& list) {
  return static_cast<std::int32_t>(std::count_if(list.begin(), list.end(), [](const CMapObject* o) {
    return o != nullptr && !o->IsKyoten() && IsActiveMapObject(o);
  }));
}

// Rounds down to whole thousands but never below 1000: 3700 gives 3000, while 400 and 0 both give
// 1000.
std::int32_t RoundTroops(std::int32_t soldiers) { return std::max(1000, soldiers / 1000 * 1000); }

std::int32_t CalcObjectTroopsRounded(const CMapObject* object) {
  if (object == nullptr) return 0;
  // A unit off the map counts as 0 soldiers, which RoundTroops still turns into 1000. Only a null
  // object yields 0.
  const std::int32_t soldiers =
      object->IsKyoten() || IsActiveMapObject(object) ? object->GetSoldiers() : 0;
  return RoundTroops(soldiers);
}

const char* FormatApproxTroops(std::int32_t soldiers) {
  // Sixteen characters hold any 32-bit number with its sign and terminator. The returned text
  // belongs to ScratchPrintf and not to this local array.
  char number[16];
  std::snprintf(number, sizeof number, "%d", soldiers);
  return ScratchPrintf("%s %s", "About", number);
}

// The base counts with its whole garrison, each source only with what it could send there. A
// garrison of 2400 and one source sending 1800 make 4200, given as 4000. The sum is kept in 64
// bits so that many sources cannot overflow it.
std::int32_t CalcAvailableTroops(const CKyoten* base, GameList<CKyoten*> sources) {
  if (base == nullptr) return 0;
  std::int64_t total = base->GetSoldiers();
  for (const CKyoten* source : sources) total += CalcKyotenSortieTroops(source, base, 3);
  const std::int64_t k = total / 1000;
  // Every total below 2000 gives 1000, even when there are no soldiers at all.
  return k <= 1 ? 1000 : static_cast<std::int32_t>(1000 * k);
}

std::int32_t CalcFrontSortieTroops(const CKyoten* base) {
  if (base == nullptr) return 0;
  return CalcSortieTroops(base->GetSoldiers(), nullptr, GetSortieTroopClass(base), -1);
}

// Takes the sources from the front, each for at most one unit, until the budget is used up. The
// last unit may exceed it: with a budget of 5000 and 3000 soldiers per base, the budget goes to
// 2000 and then to -1000, so two units leave with 6000. Sources not reached stay in the caller's
// list.
void DispatchToTarget(GameList<CKyoten*>& sources, CMapObject* target, std::int32_t budget,
                      GameList<CButai*>* out, bool returns, bool setGoal) {
  const CEntityRef targetRef = RefOfObject(target);
  while (budget > 0 && !sources.empty()) {
    CKyoten* source = sources.front();
    // The source leaves the list before it is tested, so one without officers or soldiers, or
    // whose unit could not be created, is used up and the loop still ends.
    sources.pop_front();
    if (source == nullptr) continue;
    const GameList<CBushou*> officers = ChooseDispatchOfficers(source);
    if (officers.empty()) continue;
    const std::int32_t h = CalcFrontSortieTroops(source);
    if (h == 0) continue;
    CButai* unit = RaiseDispatchUnit(officers, source, h, targetRef);
    if (unit == nullptr) continue;
    if (setGoal) unit->SetGoal(targetRef);
    if (returns) {
      // The flag is added to those already set. The cast is needed because the operation widens
      // the value to int.
      unit->SetAiFlags(static_cast<std::uint16_t>(unit->GetAiFlags() | kButaiAiFlagReturns));
      CEntityRef home;
      home.SetKyoten(source);
      // Earlier waypoints are dropped, leaving exactly two: the base the unit came from, then the
      // target.
      unit->Waypoints().clear();
      unit->Waypoints().push_back(home);
      unit->Waypoints().push_back(targetRef);
    }
    if (out != nullptr) out->push_back(unit);
    // Only a unit that was really created reduces the budget.
    budget -= h;
  }
}

// Handles the targets in list order and gives each the nearest remaining base. A base serves at
// most one target, so earlier targets have the first choice. Both lists are the caller's and come
// back empty.
void DispatchToNearest(GameList<CMapObject*>& targets, GameList<CKyoten*>& sources,
                       GameList<CButai*>* out) {
  while (!targets.empty() && !sources.empty()) {
    CMapObject* target = targets.front();
    const CEntityRef targetRef = RefOfObject(target);
    auto best = sources.end();
    std::int32_t bestCost = 0;
    for (auto it = sources.begin(); it != sources.end(); ++it) {
      if (*it == nullptr) continue;
      CEntityRef from;
      from.SetKyoten(*it);
      const std::int32_t cost = CalcRouteDistance(from, targetRef, kDispatchRouteDays, nullptr,
                                                  false, false, nullptr, false);
      // A cost of -1 means no route within the day limit. It must be skipped before the
      // comparison, where it would otherwise win as the smallest cost.
      if (cost == -1) continue;
      // The first reachable base is taken whatever its cost. After that only a strictly smaller
      // one replaces it, so on a tie the earlier base stays.
      if (best == sources.end() || cost < bestCost) {
        best = it;
        bestCost = cost;
      }
    }
    // No remaining base reaches this target, so only the target is dropped and the bases stay
    // available for the next one.
    if (best == sources.end()) {
      targets.pop_front();
      continue;
    }
    // The pointer is copied out because erasing the entry below makes the iterator unusable.
    CKyoten* source = *best;
    const GameList<CBushou*> officers = ChooseDispatchOfficers(source);
    if (!officers.empty()) {
      const std::int32_t h = CalcKyotenSortieTroops(source, target, 3);
      // Here the troops depend on the target as well, unlike in DispatchToTarget, where the base
      // alone decides.
      if (h == 0) {
        // Nothing to send from here: the target waits for the next nearest base.
        sources.erase(best);
        continue;
      }
      if (CButai* unit = RaiseDispatchUnit(officers, source, h, targetRef); unit != nullptr) {
        if (out != nullptr) out->push_back(unit);
      }
    }
    // Target and base are both used up here, also when the base had no officers or the unit could
    // not be created. Each round thus shortens at least one list, and the loop must end.
    targets.pop_front();
    sources.erase(best);
  }
  // One list is already empty at this point; what is left in the other is discarded.
  targets.clear();
  sources.clear();
}

// Sends the plan as it stands and then empties it, whether or not a unit was created, so the same
// plan cannot be sent twice. The caller learns of a failure only from the null result.
CButai* DispatchSortiePlan(CSortiePlan& plan, GameList<CButai*>* out) {
  CButai* unit = DispatchButaiFromKyoten(
      ToOfficerVector(plan.officers), plan.base, plan.soldiers, plan.horses, plan.guns,
      GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM), plan.goal, true, true, false);
  if (unit != nullptr) {
    // Empty waypoints are skipped, and the others follow in the plan's order. This has to happen
    // before the references are released below.
    for (const CEntityRef& waypoint : plan.waypoints)
      if (!waypoint.IsEmpty()) unit->Waypoints().push_back(waypoint);
    if (out != nullptr) out->push_back(unit);
  }
  plan.officers.clear();
  plan.base = nullptr;
  plan.soldiers = 0;
  plan.horses = 0;
  plan.guns = 0;
  plan.goal.Release();
  for (CEntityRef& waypoint : plan.waypoints) waypoint.Release();
  return unit;
}

void ClearHudMarkers(const GameList<CMapObject*>& list) {
  for (const CMapObject* object : list) {
    if (IsActiveMapObject(object)) GetSimPresentation().RemoveFromObjectTray(object);
  }
}

// Raises one unit of up to three officers toward the destination, with the troop number
// DispatchToTarget would also use for this base. Null comes back for a null base, for no
// residents, and when no officer is chosen or no soldiers can leave.
CButai* DispatchPlannedSortie(CKyoten* base, const CEntityRef& destination) {
  constexpr std::int32_t kPlannedSortieOfficers = 3;
  const GameList<CBushou*>* residents = base != nullptr ? base->Residents(0) : nullptr;
  if (residents == nullptr || residents->empty()) return nullptr;
  GameList<CBushou*> candidates(residents->begin(), residents->end());
  GameList<CBushou*> officers;
  SelectUnitBushou(
      base, candidates,
      std::min<std::int32_t>(static_cast<std::int32_t>(candidates.size()), kPlannedSortieOfficers),
      officers);
  // This call comes before CalcSortieHorses works out the horses further down and should keep that
  // place.
  AllowSortieHorses();
  const std::int32_t soldiers = CalcFrontSortieTroops(base);
  if (officers.empty() || soldiers <= 0) return nullptr;
  const CGundan* corps = base->GetGundan();
  return DispatchButaiFromKyoten(
      std::vector<CBushou*>(officers.begin(), officers.end()), base, soldiers,
      CalcSortieHorses(soldiers, corps), CalcSortieGuns(soldiers, corps),
      GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM), destination, true, true, false);
}

// A destination kept for the base takes precedence over the target and is removed when used, so a
// second call for the same base falls back to the target. With neither, the result is an empty
// reference.
CEntityRef TakeKeptDestination(std::map<const CKyoten*, CEntityRef>& kept, const CKyoten* base,
                               CMapObject* target) {
  CEntityRef destination;
  if (auto it = kept.find(base); it != kept.end()) {
    // The value is copied before the erase, which destroys the entry it comes from.
    destination = it->second;
    kept.erase(it);
  } else if (target != nullptr) {
    destination.SetMapObject(target);
  }
  return destination;
}
