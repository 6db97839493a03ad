// Think module 3: provisions for units in the field. A unit whose provisions will not last
// until it can reach a friendly base, with a margin, is either sent back to a supply base
// (operation 3) or led on toward its goal by way of a friendly base on the road. Once a
// unit's soldiers exceed the corps' rice, that unit and every later one of the run go back.
#include "game/ai/analysis/clan_alert.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/think/field_routes.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The alert level at which a base is never used for supply.
constexpr std::int32_t kHyourouBarredAlert = 5;
// Occupants at a relief goal's element that make the relief unit look for supply first.
constexpr std::int32_t kHyourouCrowdedGoal = 3;
// Mode of the soldier recovery the home-base test reads: the recruiting rate.
constexpr std::int32_t kHyourouRecoveryMode = 1;
// The corps-slot permissions of the player's corps: leave to send castle lords, and other
// officers, on to a base other than their own.
constexpr std::int32_t kHyourouPermissionCastleLord = 0;
constexpr std::int32_t kHyourouPermissionOfficer = 1;

struct HyourouRun {
  CGundan* corps = nullptr;
  const BaseValueMap* alert = nullptr;
  // The alert levels of other clans' bases, each a walk over every unit, kept while the
  // run only looks (no unit has been given new orders); null while it plans.
  std::map<const CKyoten*, std::int32_t>* friendAlerts = nullptr;
};

std::int32_t HyourouBaseAlert(const HyourouRun& run, CKyoten* base) {
  if (run.friendAlerts == nullptr || base->GetSeiryoku() == run.corps->GetSeiryoku())
    return BaseAlertForCorps(run.corps, base, *run.alert);
  const auto [at, added] = run.friendAlerts->try_emplace(base, 0);
  if (added) at->second = BaseAlertForCorps(run.corps, base, *run.alert);
  return at->second;
}

// The owner of the base may supply the clan's units: the clan itself, a marriage partner,
// an agreement of two months or more, a suzerain or vassal, or a coalition partner.
bool IsHyourouFriend(const CSeiryoku* clan, const CSeiryoku* owner) {
  return owner == clan || IsEngumi(clan, owner) || clan->GetDoumeiMonths(owner) >= 2 ||
         IsSuzerain(clan, owner) || IsSuzerain(owner, clan) || IsSameRengou(clan, owner);
}

// The unit's candidate supply bases, in the order of the world's base list: its home base
// and the bases of its province and the neighbouring provinces that pass the tests.
void ListHyourouKyoten(HyourouRun& run, CButai* unit, std::vector<CKyoten*>& out) {
  out.clear();
  const CGundan* corps = unit->GetGundan();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const CKuni* province = unit->GetKuni();
  if (!IsValidRecord(corps) || !IsValidRecord(clan) || !IsValidRecord(province)) return;
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  // Few units per run ask, so one walk over the world's bases (in its order) serves.
  const CKyoten* home = unit->GetHomeKyoten();
  const auto& neighbours = province->Neighbours();
  const CMapObject* routedTo = unit->Destination().GetMapObject();
  for (CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr) continue;
    if (base != home) {
      const CKuni* at = base->GetKuni();
      if (at != province && std::find(neighbours.begin(), neighbours.end(), at) == neighbours.end())
        continue;
    }
    const CSeiryoku* owner = base->GetSeiryoku();
    if (!IsValidRecord(owner) || !IsHyourouFriend(clan, owner)) continue;
    if (HyourouBaseAlert(run, base) >= kHyourouBarredAlert) continue;
    if (GetOperation(unit) == kOpHold && base == routedTo) continue;
    out.push_back(base);
  }
}

std::int64_t HyourouSquaredDistance(const CMapObject* a, const CMapObject* b) {
  const std::int64_t dx = std::int64_t{a->GetPosition().x} - b->GetPosition().x;
  const std::int64_t dy = std::int64_t{a->GetPosition().y} - b->GetPosition().y;
  return dx * dx + dy * dy;
}

std::int32_t HyourouRouteDays(CButai* unit, const CMapObject* to, bool option) {
  CEntityRef from;
  from.SetButai(unit);
  CEntityRef target;
  target.SetMapObject(const_cast<CMapObject*>(to));
  return CalcButaiRouteDays(from, target, GetParam(ParamId::ALGO_H07_MAX_DISTANCE_DAY), nullptr,
                            option, nullptr);
}

bool IsHyourouUnitOutOfReach(const CButai* unit) {
  const std::uint8_t op = GetOperation(unit);
  return op == kOpIntercept || op == kOpSupply || op == kOpRetreat || op == kOpGuard ||
         unit->HasFlags(kThinkBusyMask) ||
         HasAiState(unit, kAiState1 | kAiState2 | kAiStateExcluded);
}

// Objects at the element that are not of a tribe: bases and clan units.
std::int32_t CountHyourouOccupants(const CMapGraphElement* element) {
  std::vector<CMapObject*> occupants;
  ListElementOccupants(element, occupants);
  return static_cast<std::int32_t>(std::count_if(
      occupants.begin(), occupants.end(), [](const CMapObject* o) { return !o->IsKokujinSide(); }));
}

// A relief unit goes for supply only when its goal is farther than the supply base, is
// under the highest alert, is crowded, or the unit is held up on its road.
bool IsHyourouReliefShort(const HyourouRun& run, CButai* unit, const CKyoten* nearest) {
  const CMapObject* goal = unit->UnitGoal().GetMapObject();
  if (IsActiveMapObject(goal) &&
      HyourouSquaredDistance(unit, nearest) < HyourouSquaredDistance(unit, goal))
    return true;
  if (CKyoten* base = GoalKyoten(unit);
      IsActiveMapObject(base) && HyourouBaseAlert(run, base) >= kHyourouBarredAlert)
    return true;
  if (CountHyourouOccupants(unit->UnitGoal().GetNetworkElement()) >= kHyourouCrowdedGoal)
    return true;
  return unit->IsBlockedByFriend();
}

bool CollectHyourouButai(HyourouRun& run, std::vector<CButai*>& out) {
  out.clear();
  if (!IsValidRecord(run.corps->GetSeiryoku())) return false;
  GameList<CButai*> units;
  ListCorpsUnits(run.corps, units);
  const std::int32_t margin =
      GetParam(ParamId::ALGO_H07_KOME_BUFFER) + GetParam(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL);
  std::vector<CKyoten*> candidates;
  std::map<const CKyoten*, std::int32_t> friendAlerts;
  run.friendAlerts = &friendAlerts;
  for (CButai* unit : units) {
    if (!IsActiveMapObject(unit) || IsHyourouUnitOutOfReach(unit)) continue;
    if (FindKaisenOf(unit, true) != nullptr) continue;
    if (FindKaisenOf(unit, false) != nullptr && !IsSideOutnumbered(unit, nullptr, nullptr))
      continue;
    ListHyourouKyoten(run, unit, candidates);
    if (candidates.empty()) continue;
    const CKyoten* nearest = candidates.front();
    for (const CKyoten* base : candidates) {
      if (HyourouSquaredDistance(unit, base) < HyourouSquaredDistance(unit, nearest))
        nearest = base;
    }
    if (!IsActiveMapObject(nearest)) continue;
    const std::int32_t days = HyourouRouteDays(unit, nearest, false);
    if (days == -1 || unit->GetProvisions() >= margin + days) continue;
    if (!unit->IsBlockedByFriend()) {
      const CMapObject* goal = unit->UnitGoal().GetMapObject();
      if (IsActiveMapObject(goal) && HyourouRouteDays(unit, goal, false) <= days) continue;
    }
    if (GetOperation(unit) != kOpHold || IsHyourouReliefShort(run, unit, nearest))
      out.push_back(unit);
  }
  run.friendAlerts = nullptr;
  return !out.empty();
}

// The unit's officers hold a post for which the player has not given the corps leave to
// send units back on its own.
bool IsHyourouHomeForced(const CGundan* corps, const CButai* unit) {
  if (!corps->IsPlayerClan() || !corps->IsComputerRun()) return false;
  for (const CBushou* officer : unit->Officers()) {
    if (officer == nullptr) continue;
    const bool castleLord = officer->IsJoushu();
    if (castleLord && !corps->IsDelegated(kHyourouPermissionCastleLord)) return true;
    if (!castleLord && !corps->IsDelegated(kHyourouPermissionOfficer)) return true;
  }
  return false;
}

void PlanHyourouUnit(HyourouRun& run, CButai* unit, bool& shortage) {
  std::vector<CKyoten*> candidates;
  ListHyourouKyoten(run, unit, candidates);
  if (candidates.empty()) return;
  CKyoten* home = unit->GetHomeKyoten();
  std::int32_t homeDays = -1;
  std::map<const CKyoten*, std::int32_t> days;
  std::vector<CKyoten*> reachable;
  for (CKyoten* base : candidates) {
    const std::int32_t d = HyourouRouteDays(unit, base, true);
    if (base == home) homeDays = d;
    if (d == -1) continue;
    days[base] = d;
    reachable.push_back(base);
  }
  if (reachable.empty()) return;
  bool preferHome = false;
  if (homeDays != -1) {
    if (IsHyourouHomeForced(run.corps, unit)) {
      preferHome = true;
    } else {
      if (unit->GetSoldiers() > GetRiceStock(run.corps)) shortage = true;
      if (shortage) {
        // What the home base regains in one recovery step; nothing when it is not active.
        std::int32_t regained = 0;
        CalcSoldierChange(&regained, nullptr, home, kHyourouRecoveryMode);
        const std::int64_t shortfall = std::max(homeDays - std::int32_t{unit->GetProvisions()}, 0);
        preferHome = unit->GetSoldiers() - shortfall * GetParam(ParamId::COMSUMPTION_FOOD_PARAM) >
                     std::int64_t{regained} * homeDays;
      }
    }
  }
  std::stable_sort(reachable.begin(), reachable.end(), [&](const CKyoten* a, const CKyoten* b) {
    if (preferHome && (a == home) != (b == home)) return a == home;
    if (days.at(a) != days.at(b)) return days.at(a) < days.at(b);
    return LessKyotenId(a, b);
  });
  CKyoten* supply = reachable.front();
  CEntityRef supplyRef;
  supplyRef.SetKyoten(supply);
  if (!shortage && supply != home) {
    // A stop at the supply base on the way to the goal.
    const GameList<CEntityRef> kept = ViaPoints(unit);
    const CEntityRef goal = unit->UnitGoal();
    ClearViaPoints(unit);
    unit->RequestedDestination() = goal;
    AddViaPoint(unit, supplyRef);
    for (const CEntityRef& ref : kept) AddViaPoint(unit, ref);
    unit->SetFlags(unit->GetFlags() | CButai::kFlagMarchOption);
    ChangeAiState(unit, kAiState1, 0);
  } else {
    // The march home for rice ends in the base.
    ClearViaPoints(unit);
    unit->OrderMarch(supplyRef);
    unit->SetGoal(supplyRef);
    SetOperation(unit, kOpSupply);
  }
  ChangeAiState(unit, kAiState4 | kAiState8, 0);
}

}  // namespace

void AiThinkHyourou(CGundan* corps) {
  if (corps == nullptr) return;
  AiClanAnalysis* analysis = ThinkAnalysisFor(corps);
  if (analysis == nullptr) return;
  HyourouRun run;
  run.corps = corps;
  run.alert = &analysis->alertBases;
  std::vector<CButai*> units;
  if (!CollectHyourouButai(run, units)) return;
  bool shortage = false;
  for (CButai* unit : units) PlanHyourouUnit(run, unit, shortage);
}
