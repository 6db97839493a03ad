// Think module 1: unit review and withdrawal. Every unit of the corps is reviewed; a unit
// whose operation has lost its point or whose survival is in danger gets a reason, and is
// then either given a new role on the spot (reasons 13, 14 and, where the corps may attack,
// 15) or sent back to the nearest suitable base of its corps, preferring its home base.
#include "game/ai/analysis/attack_judgement.h"
#include "game/ai/analysis/clan_alert.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/march_distances.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/corps/unit_goals.h"
#include "game/ai/think/field_routes.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/army/combat_formulas.h"
#include "game/army/route_pool.h"
#include "game/army/travel_cost.h"
#include "game/command/domestic/chikujou_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

// Reasons of a recall; the codes name them in the log of a run.
enum TettaiReason : std::int32_t {
  kTettaiEnemyOnRoad = 0,
  kTettaiHostileBaseOnRoute = 1,
  kTettaiTooWeak = 2,
  kTettaiGoalNotNeeded = 3,
  kTettaiRaidLost = 4,
  kTettaiNoFriendlyBase = 5,
  kTettaiBadOperation = 6,
  kTettaiGoalNotBase = 7,
  kTettaiGoalFriendly = 8,
  kTettaiGoalOtherCorps = 9,
  kTettaiGuardIdle = 11,
  kTettaiPostUseless = 12,
  kTettaiHold = 13,
  kTettaiGuard = 14,
  kTettaiGoalLost = 15,
  kTettaiStalled = 98,
  kTettaiIdle = 99,
};

// How the review reads a unit's movement: its target is the destination of the march in
// force (Destination), its destination the one an order set for the next state update
// (RequestedDestination, what SetDestination and OrderMarch write and ClearViaPoints
// releases), its goal the AI's goal (UnitGoal), its origin element the vertex it last
// stood on (GetCurrentNode), its planned route the route handle (empty while it holds no
// pool id), and it is halted while its top action is the plan (kind 1: it stands).
constexpr std::uint8_t kTettaiHaltedAction = 1;

bool IsTettaiHalted(const CButai* unit) {
  return unit->Actions().Top().GetKind() == kTettaiHaltedAction;
}

bool HasTettaiTarget(const CButai* unit) { return !unit->Destination().IsEmpty(); }

bool HasTettaiDestination(const CButai* unit) { return !unit->RequestedDestination().IsEmpty(); }

CEntityRef TettaiOriginRef(const CButai* unit) {
  CEntityRef ref;
  if (CMapGraphElement* origin = unit->GetCurrentNode()) ref.SetMapNetworkElement(origin);
  return ref;
}

CEntityRef TettaiSelfRef(CButai* unit) {
  CEntityRef ref;
  ref.SetButai(unit);
  return ref;
}

// The route to the unit's goal is planned again into its guide list.
void TettaiReplanGuide(const CGundan* corps, CButai* unit) {
  GameList<CEntityRef>& guide = unit->RouteConstraints();
  guide.clear();
  AssignButaiRoute(guide, corps, TettaiSelfRef(unit), unit->UnitGoal());
}

// A guard keeps its post while the building on its goal vertex is the clan's and a running
// castle-building order works on it.
bool IsTettaiGuardedWork(const CButai* unit, const CSeiryoku* clan) {
  const CMapGraphElement* goal = GoalElement(unit);
  if (goal == nullptr || !goal->IsVertex()) return false;
  const CShisetsuObj* building = GetActiveShisetsuObj(goal);
  if (building == nullptr || building->GetOwnerClan() != clan) return false;
  const CWorld* world = GetWorld();
  const IMeireiRegistry* registry = world != nullptr ? world->GetMeireiRegistry() : nullptr;
  if (registry == nullptr) return false;
  bool worked = false;
  registry->ForEach([&](CMeirei* order) {
    if (order != nullptr && order->GetKind() == CMeireiChikujou::kKind &&
        static_cast<const CMeireiChikujou*>(order)->GetShisetsuObj() == building)
      worked = true;
  });
  return worked;
}

// The movement-state reasons: a unit that halted with a target but neither destination nor
// planned route, and an idle unit away from its goal (or a returning one halted on it).
std::int32_t TettaiJudgeMovement(const CButai* unit, std::uint8_t op) {
  const bool target = HasTettaiTarget(unit);
  const bool destination = HasTettaiDestination(unit);
  if (target && !destination && IsTettaiHalted(unit) && unit->GetRoute().GetId() < 0)
    return kTettaiStalled;
  if (target || destination) return -1;
  const bool onGoal =
      GoalElement(unit) != nullptr && GoalElement(unit) == unit->GetCurrentElement();
  const bool returnedHalted = (op == kOpSupply || op == kOpRetreat) && IsTettaiHalted(unit);
  if ((onGoal && returnedHalted) || !onGoal) {
    if (op == kOpCapture && HasAiState(unit, kAiState2)) return -1;
    return kTettaiIdle;
  }
  return -1;
}

// What the remaining route of the unit meets.
struct TettaiRoute {
  bool enemyOnRoad = false;
  bool hostileBase = false;
  bool friendlyBase = false;
};

// The hostile base a unit marches on ends its route: only a hostile base passed on the way
// counts, or no capture unit could ever reach its target.
TettaiRoute TettaiWalkRoute(const CButai* unit, const CSeiryoku* clan) {
  TettaiRoute out;
  const CKyoten* goal = GoalKyoten(unit);
  const std::vector<CMapGraphElement*> elements = unit->GetRoute().Elements();
  for (CMapGraphElement* element : elements) {
    if (element == nullptr) continue;
    if (element->IsVertex()) {
      const CKyoten* base = element->GetKyoten();
      if (element == unit->GetCurrentElement() || !IsActiveMapObject(base)) continue;
      const CSeiryoku* owner = base->GetSeiryoku();
      if (IsValidRecord(owner) && CheckSeiryokuHostility(clan, owner, false, nullptr)) {
        if (base != goal) out.hostileBase = true;
      } else if (owner == clan || IsValidRecord(owner)) {
        out.friendlyBase = true;
      }
      continue;
    }
    std::vector<CMapObject*> standing;
    CollectObjectsNear(standing, element, 0, false, 0, false);
    for (const CMapObject* object : standing) {
      const CSeiryoku* owner = object->GetSeiryoku();
      if (object->IsButai() && IsValidRecord(owner) &&
          CheckSeiryokuHostility(clan, owner, false, nullptr))
        out.enemyOnRoad = true;
    }
  }
  return out;
}

// The floor below which a unit losing its fight is recalled.
std::int32_t TettaiFloor(const CButai* unit) {
  const std::int32_t share =
      unit->GetInitialSoldiers() * GetParam(ParamId::ALGO_H07_TETTAI_HEIRYOKU_PER_MIN) / 100;
  return std::min(std::max(share, GetParam(ParamId::ALGO_H07_TETTAI_HEIRYOKU)),
                  GetParam(ParamId::ALGO_H07_TETTAI_HEIRYOKU_MAX));
}

// The engagement a unit fights in: its fight in the field, else the siege it lays.
const CKaisen* TettaiEngagement(const CButai* unit) {
  const CKaisen* field = FindKaisenOf(unit, false);
  return field != nullptr ? field : FindKaisenOf(unit, true);
}

// A field fight played forward over the progress interval for one clan's side: what each
// of its units keeps; no forecast for fights with a base in them.
struct TettaiForecast {
  bool forecast = false;
  ButaiSoldierMap ownAfter;
};
// The review only reads the world: a fight's forecast for a clan holds for every unit of
// that clan in it, so it is played once per review.
using TettaiForecasts = std::map<std::pair<const CKaisen*, const CSeiryoku*>, TettaiForecast>;

const TettaiForecast& TettaiForecastOf(const CKaisen* engagement, const CSeiryoku* clan,
                                       TettaiForecasts& forecasts) {
  const auto [at, added] = forecasts.try_emplace({engagement, clan});
  if (!added) return at->second;
  KaisenSideList own;
  KaisenSideList other;
  engagement->SplitSides(own, other, clan);
  const auto fieldOnly = [](const KaisenSideList& side) {
    return !side.empty() && std::all_of(side.begin(), side.end(), [](const CMapObject* o) {
      return o != nullptr && o->IsButai();
    });
  };
  if (!fieldOnly(own) || !fieldOnly(other)) return at->second;
  ButaiSoldierMap otherAfter;
  ForecastKaisenSteps(own, other, GetParam(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL),
                      at->second.ownAfter, otherAfter);
  at->second.forecast = true;
  return at->second;
}

// A unit whose field fight, played forward over the progress interval, leaves it wiped out
// once its losses are weighted up; fights with a base in them are not forecast.
bool TettaiForecastWipedOut(const CButai* unit, TettaiForecasts& forecasts) {
  const CKaisen* engagement = FindKaisenOf(unit, false);
  if (engagement == nullptr) return false;
  const TettaiForecast& forecast = TettaiForecastOf(engagement, unit->GetSeiryoku(), forecasts);
  if (!forecast.forecast) return false;
  const auto it = forecast.ownAfter.find(const_cast<CButai*>(unit));
  if (it == forecast.ownAfter.end()) return false;
  const std::int64_t now = unit->GetSoldiers();
  const std::int64_t weightedLoss =
      (now - it->second) * GetParam(ParamId::ALGO_H07_TETTAI_HEIRYOKU_DAMAGE_PER) / 100;
  return now - weightedLoss < 1;
}

bool TettaiHostile(const CGundan* corps, const CKyoten* base) {
  const CSeiryoku* owner = base->GetSeiryoku();
  return IsValidRecord(owner) &&
         CheckSeiryokuHostility(corps->GetSeiryoku(), owner, false, nullptr);
}

// Reason 3 for a unit holding or intercepting at its goal base; -1 when it keeps it.
std::int32_t TettaiJudgeGoalBase(const CGundan* corps, CButai* unit, const AiClanAnalysis& analysis,
                                 const GameList<CKyoten*>& wards) {
  const std::uint8_t op = GetOperation(unit);
  CKyoten* goal = GoalKyoten(unit);
  if (!IsActiveMapObject(goal)) return kTettaiGoalNotNeeded;
  const CSeiryoku* clan = corps->GetSeiryoku();
  const bool ward = std::find(wards.begin(), wards.end(), goal) != wards.end();
  if (goal->GetSeiryoku() != clan && !TettaiHostile(corps, goal) && !ward)
    return kTettaiGoalNotNeeded;
  const std::int32_t level = BaseAlertForCorps(corps, goal, analysis.alertBases);
  if (level == 0) {
    if (ward) return kTettaiGoalNotNeeded;
    if (goal->GetSeiryoku() == clan) {
      if (std::int64_t{goal->GetSoldiers()} * 2 >= CKyoten::CalcMaxSoldiers(goal))
        return kTettaiGoalNotNeeded;
      for (const CButai* other : goal->Units()) {
        if (other != unit && GetOperation(other) == kOpHold &&
            other->GetSoldiers() > unit->GetSoldiers())
          return kTettaiGoalNotNeeded;
      }
    }
  }
  CKyoten* home = unit->GetHomeKyoten();
  const bool atHome = home != nullptr && unit->GetCurrentElement() == KyotenVertex(home);
  if (op == kOpIntercept || atHome) {
    const std::int32_t days = home != nullptr
                                  ? EarliestThreatArrival(corps, home, analysis.threatUnitsByBase,
                                                          analysis.unitAlertLevels)
                                  : -1;
    if (days == -1 || days > GetParam(ParamId::ALGO_H07_GEIGEKI_TIME_MIN) +
                                 GetParam(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL))
      return kTettaiGoalNotNeeded;
  }
  return -1;
}

std::int32_t TettaiJudge(const CGundan* corps, CButai* unit, const AiClanAnalysis& analysis,
                         const GameList<CKyoten*>& wards, TettaiForecasts& forecasts) {
  const std::uint8_t op = GetOperation(unit);
  const CSeiryoku* clan = corps->GetSeiryoku();
  TettaiRoute route;
  if (!IsThinkUnitHeld(unit)) {
    route = TettaiWalkRoute(unit, clan);
    if ((op == kOpSupply || op == kOpRetreat) && route.enemyOnRoad) return kTettaiEnemyOnRoad;
    if (route.hostileBase) return kTettaiHostileBaseOnRoute;
    if (op != kOpIntercept) {
      if (op != kOpSupply && unit->GetSoldiers() < GetParam(ParamId::ALGO_H07_GEIGEKI_HEIRYOKU_MIN))
        return kTettaiTooWeak;
      if (IsSideOutnumbered(unit, nullptr, nullptr, TettaiEngagement(unit)) &&
          unit->GetSoldiers() < TettaiFloor(unit))
        return kTettaiTooWeak;
      if (TettaiForecastWipedOut(unit, forecasts)) return kTettaiTooWeak;
    }
  }
  CKyoten* goalBase = GoalKyoten(unit);
  if ((op == kOpIntercept || op == kOpHold) && IsActiveMapObject(goalBase) &&
      TettaiHostile(corps, goalBase))
    return kTettaiGoalLost;
  if (IsThinkUnitHeld(unit) && op != kOpCapture) return -1;
  if (!IsThinkUnitHeld(unit)) {
    if (op == kOpIntercept || op == kOpHold) {
      const std::int32_t reason = TettaiJudgeGoalBase(corps, unit, analysis, wards);
      if (reason >= 0) return reason;
    }
    if (op == kOpRaid) {
      CMapGraphElement* site = GoalElement(unit);
      if (site == nullptr || !site->IsVertex() || GetActiveShisetsuObj(site) == nullptr ||
          HostileSoldiersOn(site, clan) > unit->GetSoldiers())
        return kTettaiRaidLost;
    }
    if (HasAiState(unit, kAiState1) && !route.friendlyBase) return kTettaiNoFriendlyBase;
    if (op > kOpFrontPost) return kTettaiBadOperation;
    if (op <= kOpRetreat && goalBase == nullptr &&
        !(op == kOpCapture && HasAiState(unit, kAiState2)))
      return kTettaiGoalNotBase;
    if ((op == kOpSupply || op == kOpRetreat) && IsActiveMapObject(goalBase) &&
        goalBase->GetGundan() != corps)
      return kTettaiGoalOtherCorps;
    if (op == kOpGuard && !IsTettaiGuardedWork(unit, clan)) return kTettaiGuardIdle;
    if (op == kOpFrontPost) {
      CMapGraphElement* post = GoalElement(unit);
      bool covers = false;
      for (std::int32_t i = 0; post != nullptr && i < post->GetNeighbourSlots(); ++i) {
        const CMapGraphElement* next = post->GetNeighbour(i);
        CKyoten* base = next != nullptr ? next->GetKyoten() : nullptr;
        if (!IsActiveMapObject(base)) continue;
        const bool ours = base->GetSeiryoku() == clan ||
                          std::find(wards.begin(), wards.end(), base) != wards.end();
        if (ours && BaseAlertForCorps(corps, base, analysis.alertBases) > 0) covers = true;
      }
      if (!covers) return kTettaiPostUseless;
    }
    if (op == kOpCapture && goalBase != nullptr && HasAiState(unit, kAiState1) &&
        IsActiveMapObject(goalBase) && !TettaiHostile(corps, goalBase))
      return kTettaiGoalFriendly;
  }
  if (const std::int32_t reason = TettaiJudgeMovement(unit, op); reason >= 0) return reason;
  if (op == kOpCapture) {
    const bool hostileGoal = IsActiveMapObject(goalBase) && TettaiHostile(corps, goalBase);
    if (!HasAiState(unit, kAiState1) && !HasAiState(unit, kAiState2) &&
        IsActiveMapObject(goalBase) && !hostileGoal)
      return kTettaiHold;
    if (!HasAiState(unit, kAiState1) && HasAiState(unit, kAiState2) && !hostileGoal)
      return kTettaiGuard;
  }
  return -1;
}

// Days of march from the unit to the base, or -1 (none within the days the recall looks
// at). A weak or supply-returning unit searches exactly; every reason but a stall expands
// the route, and plans its way to the base first so that the search keeps to it. A caller
// that has no use for more than `wanted` days (at most the limit) may also get -1 for a
// base the march to which takes more.
std::int32_t TettaiDays(const CGundan* corps, CButai* unit, CKyoten* base, std::int32_t reason,
                        std::int32_t wanted) {
  const CEntityRef from = TettaiSelfRef(unit);
  CEntityRef to;
  to.SetKyoten(base);
  const bool exact = reason == kTettaiTooWeak || GetOperation(unit) == kOpSupply;
  const bool expand = reason != kTettaiStalled;
  const std::int32_t limit = GetParam(ParamId::ALGO_H07_MAX_DISTANCE_DAY);
  GameList<CEntityRef> guide;
  if (reason != kTettaiStalled) {
    // The route search below answers -1 for a base beyond the limit in a straight line.
    if (IsBeyondMarchDays(from, to, limit)) return -1;
    // The guide is read off the cheapest route that keeps off nothing, and a route that keeps
    // off the guide's roads costs no less (taking the first way into each node only ever
    // costs more): an open route dearer than the limit, or than the days wanted, leaves no
    // route within them, so the guide's search gives up there (within it, it finds the same
    // route).
    std::int32_t bound = MarchCostClass4(std::int64_t{limit} * DayMarchDistance());
    if (wanted < limit && bound >= 0)
      bound = static_cast<std::int32_t>(
          std::min<std::int64_t>(bound, (std::int64_t{wanted} + 1) * kCostPerDay - 1));
    std::int32_t openDays = -1;
    CollectRouteBlockers(guide, corps, from, to, &openDays, bound);
    if (openDays == -1) return -1;
    // With nothing to keep off, an exact search is that same search (expanding a route to
    // its links changes no cost).
    if (exact && guide.empty()) return openDays;
  }
  return CalcRouteDistance(from, to, limit, nullptr, exact, expand,
                           guide.empty() ? nullptr : &guide, false);
}

// The home base's minimum garrison.
std::int32_t TettaiGarrison(const CKyoten* home) {
  const std::int32_t share =
      CKyoten::CalcMaxSoldiers(home) * GetParam(ParamId::ALGO_H07_SAISHOU_SENRYOKU_PER_MIN) / 100;
  return std::min(std::max(share, GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN)),
                  GetParam(ParamId::ALGO_H07_SAISHOU_SENRYOKU_HEIRYOKU_MAX));
}

// A unit of a corps of the player's clan that the computer runs goes straight home unless
// the player let the corps move the kind of officer it carries: a castle lord (slot flag 0)
// or another officer (slot flag 1).
bool IsTettaiReturnRestricted(const CGundan* corps, const CButai* unit) {
  if (!IsPlayerSideCorps(corps)) return false;
  return std::any_of(unit->Officers().begin(), unit->Officers().end(), [corps](const CBushou* o) {
    return o != nullptr && !corps->IsDelegated(o->IsJoushu() ? 0 : 1);
  });
}

// The bases a recalled unit may go back to: those of the province of the vertex it last
// stood on and of the provinces linked to it, then its home base when active and missing.
std::vector<CKyoten*> TettaiAreaBases(const CButai* unit) {
  std::vector<CKyoten*> out;
  if (const CKuni* province = GetObjectNodeKuni(unit->GetCurrentNode()); IsValidRecord(province)) {
    for (CKyoten* base : province->Bases()) out.push_back(base);
    for (const CKuni* next : province->Neighbours()) {
      if (next == nullptr) continue;
      for (CKyoten* base : next->Bases()) out.push_back(base);
    }
  }
  CKyoten* home = unit->GetHomeKyoten();
  if (IsActiveMapObject(home) && std::find(out.begin(), out.end(), home) == out.end())
    out.push_back(home);
  return out;
}

// The destination of a recalled unit (null when none is found), and whether it is the home
// base taken as the last resort of a weak unit.
struct TettaiDestination {
  CKyoten* base = nullptr;
  bool homeFallback = false;
};

TettaiDestination ChooseTettaiDestination(CGundan* corps, CButai* unit, std::int32_t reason,
                                          const AiClanAnalysis& analysis) {
  CKyoten* home = unit->GetHomeKyoten();
  if (IsActiveMapObject(home) && IsTettaiReturnRestricted(corps, unit)) return {home, false};
  std::vector<std::pair<CKyoten*, std::int32_t>> candidates;
  const std::int32_t limit = GetParam(ParamId::ALGO_H07_MAX_DISTANCE_DAY);
  // Only the first base of the order below is taken, and a base other than the home base
  // that needs more days than a candidate already found never comes first: its search may
  // give up past those days. The order the bases are weighed in is free, so the nearest in a
  // straight line come first and the searches to the others give up soonest.
  std::vector<std::pair<std::int64_t, CKyoten*>> open;
  const MapPoint at = unit->GetPosition();
  for (CKyoten* base : TettaiAreaBases(unit)) {
    if (base == nullptr || !IsActiveMapObject(base) || base->GetGundan() != corps) continue;
    if (BaseAlertForCorps(corps, base, analysis.alertBases) >= 5) continue;
    open.emplace_back(SquaredDistance(base->GetPosition(), at), base);
  }
  std::stable_sort(open.begin(), open.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::int32_t fewest = limit;
  for (const auto& [distance, base] : open) {
    const std::int32_t wanted = base == home ? limit : fewest;
    const std::int32_t days = TettaiDays(corps, unit, base, reason, wanted);
    if (days >= 0 && days <= wanted) {
      candidates.emplace_back(base, days);
      fewest = std::min(fewest, days);
    }
  }
  if (candidates.empty()) {
    if (!IsActiveMapObject(home) || IsTettaiHalted(unit) || reason != kTettaiTooWeak) return {};
    const std::int32_t days = TettaiDays(corps, unit, home, reason, limit);
    if (days < 0 || days > limit) return {};
    return {home, true};
  }
  // TettaiBaseOrder: the home base first when the unit's supplies reach it and it carries an
  // officer on a timed order or can garrison it; then fewer days, then the lower base id.
  const bool homeWanted =
      unit->GetSoldiers() >= (home != nullptr ? TettaiGarrison(home) : 0) ||
      std::any_of(unit->Officers().begin(), unit->Officers().end(), HasBlockingOrder);
  const auto homeFirst = [&](const std::pair<CKyoten*, std::int32_t>& c) {
    return c.first == home && c.second <= unit->GetProvisions() && homeWanted;
  };
  std::stable_sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
    if (homeFirst(a) != homeFirst(b)) return homeFirst(a);
    if (a.second != b.second) return a.second < b.second;
    return LessKyotenId(a.first, b.first);
  });
  return {candidates.front().first, false};
}

void TettaiReturn(CGundan* corps, CButai* unit, std::int32_t reason,
                  const AiClanAnalysis& analysis) {
  const TettaiDestination destination = ChooseTettaiDestination(corps, unit, reason, analysis);
  if (destination.base == nullptr) return;
  const std::uint8_t op = GetOperation(unit);
  const bool supply = op == kOpSupply || HasAiState(unit, kAiState1) || reason == kTettaiTooWeak;
  const bool stalled = reason == kTettaiStalled;
  CEntityRef goal;
  goal.SetKyoten(destination.base);
  SendThinkUnit(unit, goal, supply ? kOpSupply : kOpRetreat,
                static_cast<std::uint16_t>((stalled ? 0 : kAiState8) | (supply ? kAiState4 : 0)),
                static_cast<std::uint16_t>(kAiState1 | kAiState2 | (stalled ? kAiState8 : 0) |
                                           (supply ? 0 : kAiState4)),
                ThinkMarch::kDirect);
  if (!stalled && !destination.homeFallback) TettaiReplanGuide(corps, unit);
}

void TettaiExecute(CGundan* corps, std::vector<std::pair<CButai*, std::int32_t>>& recalls,
                   const AiClanAnalysis& analysis) {
  std::stable_sort(recalls.begin(), recalls.end(),
                   [](const auto& a, const auto& b) { return LessButaiId(a.first, b.first); });
  for (const auto& [unit, reason] : recalls) {
    bool onSpot = false;
    if (reason == kTettaiHold) {
      SetOperation(unit, kOpHold);
      onSpot = true;
    } else if (reason == kTettaiGuard) {
      SetOperation(unit, kOpGuard);
      if (HasTettaiTarget(unit)) unit->SetGoal(unit->Destination());
      if (HasTettaiDestination(unit)) unit->SetGoal(unit->RequestedDestination());
      if (!HasTettaiTarget(unit)) unit->SetGoal(TettaiOriginRef(unit));
      onSpot = true;
    } else if (reason == kTettaiGoalLost) {
      if (IsAttackTargetAllowed(corps, GoalKyoten(unit), nullptr, 0, true)) {
        SetOperation(unit, kOpCapture);
        onSpot = true;
      } else if (IsThinkUnitHeld(unit)) {
        continue;
      }
    }
    if (!onSpot) {
      TettaiReturn(corps, unit, reason, analysis);
      continue;
    }
    TettaiReplanGuide(corps, unit);
    const auto& officers = unit->Officers();
    if (IsPlayerSideCorps(corps) &&
        std::find(officers.begin(), officers.end(), corps->GetCommander()) == officers.end())
      PostThinkReport(corps, 16554, unit);
  }
}

}  // namespace

void AiThinkTettai(CGundan* corps) {
  if (corps == nullptr) return;
  AiClanAnalysis* analysis = ThinkAnalysisFor(corps);
  if (analysis == nullptr) return;
  GameList<CKyoten*> wards;
  ListEngunKyoten(corps->GetSeiryoku(), wards);
  GameList<CButai*> units;
  ListCorpsUnits(corps, units);
  std::vector<std::pair<CButai*, std::int32_t>> recalls;
  TettaiForecasts forecasts;
  for (CButai* unit : units) {
    if (unit == nullptr || !unit->IsOnMap()) continue;
    const std::int32_t reason = TettaiJudge(corps, unit, *analysis, wards, forecasts);
    if (reason >= 0) recalls.emplace_back(unit, reason);
  }
  if (!recalls.empty()) TettaiExecute(corps, recalls, *analysis);
}
