// The handlers of the unit actions: for each kind its validity test, step handler and
// post-step handler, and the stack run that drives them once per unit step.
#include "game/army/unit_action_handlers.h"

#include "game/army/butai.h"
#include "game/army/butai_services.h"
#include "game/army/route_search.h"
#include "game/army/travel_cost.h"
#include "game/army/unit_encounter.h"
#include "game/army/unit_mode.h"
#include "game/core/param_table.h"
#include "game/save/first_time_help.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/map/unit_parts.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/sim_presentation.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// CButaiAction::Serialize writes these numbers into saves, so a kind must keep its number for a
// saved stack to mean the same after loading.
enum ButaiActionKindId : std::uint8_t {
  kActIdle = 0,
  kActPlan = 1,
  kActMarch = 2,
  kActOrderedMarch = 3,
  kActEngage = 4,
  kActEngageUntilSiege = 5,
  kActAssault = 6,
  kActHold = 7,
  kActModeDelay = 8,
  kActDone = 9,
};
// One past the highest kind; RunButaiAction resets a stack whose top entry has this kind or a
// higher one.
constexpr std::uint8_t kActActionKindCount = 10;
// Percent factors of CalcModeChangeDelay: a mode change on a road takes twice as long as one at a
// vertex.
constexpr std::int32_t kActDelayBaseAtVertex = 12;
constexpr std::int32_t kActDelayBaseOnRoad = 24;
constexpr std::uint8_t kActArrivalNotice = 19;
constexpr std::int32_t kActArrivalHelpPage = 49;
constexpr std::uint32_t kActModeRequestBits =
    CButai::kFlagPosture0 | CButai::kFlagPosture1 | CButai::kFlagPosture2;

CMapObject* ActTargetObject(const CButaiAction& action) {
  return action.Target().GetMapObjectOrNetwork();
}

// The may-attack test: both active, no pact covers them, the object's clan is hostile.
bool ButaiMayAttack(const CButai& unit, const CMapObject* object) {
  return IsActiveMapObject(object) && IsMapObjectHostile(&unit, object);
}

// Pushes onto the unit's stack; a full stack refuses and the refusal is logged once per
// unit until a push succeeds again.
bool PushButaiAction(CButai& unit, std::uint8_t kind, const CEntityRef& target) {
  // One flag per unit index, shared by all calls for the life of the program. A unit with an index
  // outside the range can still push, but its refusals are not logged.
  static std::vector<bool> refusalLogged(CButai::kCount, false);
  const std::int32_t id = unit.GetIndex();
  const bool inRange = id >= 0 && id < CButai::kCount;
  if (unit.Actions().Push(kind, target, 0)) {
    if (inRange) refusalLogged[static_cast<std::size_t>(id)] = false;
    return true;
  }
  if (inRange && !refusalLogged[static_cast<std::size_t>(id)]) {
    refusalLogged[static_cast<std::size_t>(id)] = true;
    std::fprintf(stderr, "unit %d: action stack full, kind %u refused\n", id,
                 static_cast<unsigned>(kind));
  }
  return false;
}

bool ActIsPlayerMainCorps(const CButai& unit) { return unit.IsPlayerDirect(); }

// The element an entry names: a base's or unit's place, or the network element itself.
CMapGraphElement* ActReferenceElement(const CEntityRef& reference) {
  return reference.GetNetworkElementRouted();
}

// Applies the mode found: request bits cleared, and on a change the previous mode kept,
// the mode changed, kind 8 pushed and the relation cache told. True when the mode changed.
bool ActApplyButaiMode(CButai& unit, std::int32_t mode) {
  // The request bits go even when the mode stays the same, so that one request is not answered
  // again on the next step.
  unit.SetFlags(unit.GetFlags() & ~kActModeRequestBits);
  if (mode == unit.GetPosture()) return false;
  // The previous mode has to be saved before SetPosture overwrites it.
  unit.SetPostureState(unit.GetPosture());
  unit.SetPosture(static_cast<std::uint8_t>(mode));
  // The delay lies over the action that asked for the change, which goes on only when the delay
  // has popped. The mode is changed even if a full stack refuses this push.
  PushButaiAction(unit, kActModeDelay, CEntityRef());
  if (IButaiServices* services = GetButaiServices()) services->NoteUnitMoved(&unit);
  unit.ReRegisterAtNode();
  return true;
}

// The route planning of a plan action and of the periodic re-route. The list is the
// waypoints followed by the current target, cut after its first unit entry.
GameList<CEntityRef> ActPlanTargets(CButai& unit) {
  GameList<CEntityRef> list = unit.Waypoints();
  list.push_back(unit.Destination());
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->GetKind() == EntityKind::Butai) {
      // The list is the function's own, so the unit keeps its waypoints. Waypoints A, unit U, B
      // with destination C give the plan A, U; what follows U is left for a later planning.
      list.erase(std::next(it), list.end());
      break;
    }
  }
  return list;
}

// The unit's route search from the element it stands on (a vertex or a link): the
// search of UnitRouteDays, exact and expanded, with the unit as the moving object.
std::int32_t PlanFromCurrentElement(const CButai& unit, CRoute& route,
                                    const GameList<CEntityRef>& targets, bool avoidUnits,
                                    bool avoidBases, const GameList<CEntityRef>* avoid) {
  CMapGraphElement* start = unit.GetCurrentElement();
  if (start == nullptr) return -1;
  const CSeiryoku* clan = unit.GetSeiryoku();
  // A single target closed to the clan fails the whole plan before the search is set up.
  if (IsValidRecord(clan)) {
    for (const CEntityRef& target : targets)
      if (IsElementClosedToClan(target.GetNetworkElementRouted(), clan)) return -1;
  }
  std::uint32_t flags = CRouteSearch::kCorridor;
  if (avoidUnits) flags |= CRouteSearch::kAvoidHostileUnits;
  if (avoidBases) flags |= CRouteSearch::kAvoidHostileBases;
  CRouteSearch& search = CRouteSearch::GetInstance();
  search.Setup(flags, &unit, avoid, -1, nullptr);
  const RouteCost cost = search.RouteThroughWaypoints(start, targets, route);
  // Whole days, rounded down: a trip shorter than a day answers 0, which is a success. Only a
  // negative answer means that no route was found.
  return cost < 0 ? -1 : static_cast<std::int32_t>(cost / kCostPerDay);
}

// One planning try into a scratch route; the unit's route changes only on success with a
// non-empty route.
bool TryPlanRoute(CButai& unit, const GameList<CEntityRef>& targets, bool avoidUnits,
                  bool avoidBases, bool withAvoidList) {
  CRoute planned;
  if (!planned.EnsureId()) return false;
  const std::int32_t days =
      PlanFromCurrentElement(unit, planned, targets, avoidUnits, avoidBases,
                             withAvoidList ? &unit.RouteConstraints() : nullptr);
  // A search that answers a cost but leaves the route empty (its pool ran out) failed.
  if (days < 0 || planned.IsEmpty()) return false;
  // The contacts are dropped only once a new route is certain; a failed search returns above and
  // leaves them and the old route as they were.
  unit.Contacts().clear();
  // Compacted to its first vertex hops as its save form holds it (CRoute::TakeSavedForm).
  planned.TakeSavedForm();
  unit.GetRoute().Clear();
  if (!unit.GetRoute().EnsureId()) return false;
  unit.GetRoute().CopyFrom(planned);
  return true;
}

// The avoid list applies unless the unit is of the player's main corps without bit 30.
bool ActUsesAvoidList(const CButai& unit) {
  return !ActIsPlayerMainCorps(unit) || unit.HasFlags(CButai::kFlagFallback);
}

// Sends the unit to its fallback element: the first waypoint's element, else its node.
void ActSendToFallback(CButai& unit) {
  CEntityRef fallback;
  // The element comes from GetCurrentNode alone; the waypoints are not looked at here. Without a
  // current node the destination becomes an empty reference.
  if (CMapGraphElement* node = unit.GetCurrentNode()) fallback.SetMapNetworkElement(node);
  unit.SetDestination(fallback);
}

// Planning of kind 1 step 3 and 4 (full retries) or of the re-route (only the retry with no
// avoidance). True when the unit's route was replaced.
bool PlanButaiRoute(CButai& unit, const GameList<CEntityRef>& targets, bool fullRetries) {
  // Both avoidances are read once, so the first try and the retry without the list work under the
  // same rules.
  const bool avoidUnits = ButaiAvoidsUnits(unit);
  const bool avoidBases = ButaiAvoidsKyoten(unit);
  const bool withList = ActUsesAvoidList(unit);
  if (TryPlanRoute(unit, targets, avoidUnits, avoidBases, withList)) return true;
  // A unit with the fallback flag gets no looser try. Its destination changes although the answer
  // is false, so false does not mean that nothing happened.
  if (unit.HasFlags(CButai::kFlagFallback)) {
    ActSendToFallback(unit);
    return false;
  }
  // This retry drops only the avoid list. It is skipped where it would repeat another try: without
  // a list it equals the first one, without any avoidance the last one.
  if (fullRetries && withList && (avoidUnits || avoidBases) &&
      TryPlanRoute(unit, targets, avoidUnits, avoidBases, false)) {
    return true;
  }
  return TryPlanRoute(unit, targets, false, false, false);
}

// Kind 1 step 6 without the push: when the unit already stands on the route's first
// element (or moves toward it), that element and the leading waypoints naming it go.
void DropReachedRouteHead(CButai& unit) {
  CRoute& route = unit.GetRoute();
  if (!route.IsValid()) return;
  CMapGraphElement* first = route.First();
  CMapGraphElement* resting = unit.GetCurrentElement();
  // Standing on the element is not enough: the unit's position must also be the element's map
  // point, otherwise the head of the route is still ahead of it.
  const bool onPoint =
      resting != nullptr && first == resting && resting->mapPoint == unit.GetPosition();
  // The second case is a unit on a road whose next node is already the route's first element.
  const bool towardIt = first != nullptr && first == unit.GetNextNode() && first != resting &&
                        unit.GetCurrentRoad() != nullptr;
  if (!onPoint && !towardIt) return;
  // Repeated waypoints go together: with first element A, the waypoints A, A, B shrink to B. A
  // later A behind B stays.
  while (!unit.Waypoints().empty() && ActReferenceElement(unit.Waypoints().front()) == first)
    unit.Waypoints().pop_front();
  route.RemoveFirst();
  // Its hops at link level are counted from the new head.
  route.TakeSavedForm();
}

// ---- kind 1: plan

void StepPlan(CButaiAction& action, CButai& unit) {
  // Tribe units never plan a route here; their plan entry only answers mode requests.
  if (unit.HasFlags(CButai::kFlagTribeUnit)) {
    RunRequestedModeSwitch(unit, false);
    return;
  }
  // Counter 0 also passes the test, so a new plan entry plans on its first step and then once in
  // every period. PostStepButaiAction advances the counter.
  const bool planTurn =
      action.GetCounter() % kPlanPeriodSteps == 0 && !unit.Destination().IsEmpty();
  if (planTurn) {
    GameList<CEntityRef> list = unit.Waypoints();
    list.push_back(unit.Destination());
    CMapGraphElement* resting = unit.GetCurrentElement();
    const bool allHere = std::all_of(list.begin(), list.end(), [resting](const CEntityRef& r) {
      return ActReferenceElement(r) == resting;
    });
    // When the whole trip is the element the unit stands on, an ordered march to a base of its own
    // clan needs no route: the base is handed over as pending and no march is pushed. Any other
    // case goes on to the planning below.
    if (allHere) {
      CKyoten* base = unit.Destination().GetKyotenRaw();
      if (unit.HasFlags(CButai::kFlagOrderedMarch) && base != nullptr &&
          base->GetSeiryoku() == unit.GetSeiryoku()) {
        unit.GetRoute().Clear();
        if (!unit.HasFlags(CButai::kFlagFixed)) unit.SetPendingAttack(base);
        return;
      }
    }
    PlanButaiRoute(unit, ActPlanTargets(unit), true);
    // The route itself decides, not the answer of PlanButaiRoute: a failed planning leaves an
    // older route in place, and the unit marches on that one.
    if (unit.GetRoute().IsValid()) {
      DropReachedRouteHead(unit);
      const bool ordered = unit.HasFlags(CButai::kFlagOrderedMarch);
      // The flag is used up by the push, so the same order does not start a second march. It must
      // stay set during the planning above, because ButaiAvoidsUnits reads it.
      unit.SetFlags(unit.GetFlags() &
                    ~(ordered ? CButai::kFlagOrderedMarch : CButai::kFlagPlanned));
      PushButaiAction(unit, ordered ? kActOrderedMarch : kActMarch, unit.Destination());
    }
    return;
  }
  // Steps between planning turns are for what is nearby: first encounters, then a requested mode,
  // and last, for a besieger without a route, the assault on the hostile base where it stands.
  if (ScanEncounters(unit, false)) return;
  if (RunRequestedModeSwitch(unit, false) || unit.GetPosture() != kModeSiege) return;
  CKyoten* here =
      unit.GetCurrentElement() != nullptr ? unit.GetCurrentElement()->GetKyoten() : nullptr;
  if (here != nullptr && ButaiMayAttack(unit, here) && !unit.GetRoute().IsValid()) {
    CEntityRef target;
    target.SetKyoten(here);
    PushButaiAction(unit, kActAssault, target);
  }
}

// ---- kinds 2 and 3: march

bool IsValidMarch(CButaiAction& action, CButai& unit) {
  const CSeiryoku* clan = unit.GetSeiryoku();
  // One waypoint or a destination the clan cannot reach makes the march invalid, and
  // RunButaiAction pops it. Fixed units and units without a clan skip this test.
  if (!unit.HasFlags(CButai::kFlagFixed) && clan != nullptr) {
    for (const CEntityRef& waypoint : unit.Waypoints())
      if (!IsReachableForClan(waypoint, clan)) return false;
    if (!IsReachableForClan(unit.Destination(), clan)) return false;
  }
  CEntityRef& target = action.Target();
  const EntityKind kind = target.GetKind();
  // Only bases and units can vanish from the map. Any other target, or one that is still active,
  // is valid unless it is empty.
  if ((kind != EntityKind::Kyoten && kind != EntityKind::Butai) ||
      IsActiveMapObject(target.GetMapObjectRaw())) {
    return !target.IsEmpty();
  }
  // The target has left the map: the march goes on to the destination's network element, which
  // replaces the target in the entry. So this test can change the action it checks.
  CMapGraphElement* element = unit.Destination().GetNetworkElement();
  if (element == nullptr) return false;
  target.SetMapNetworkElement(element);
  return true;
}

// The march engagement check of kinds 2 and 3.
void MarchEngagementCheck(CButai& unit) {
  GameList<CButai*>& met = unit.HostileContacts();
  for (auto it = met.begin(); it != met.end();) {
    CButai* other = *it;
    if (other == nullptr || !other->IsOnMap() || other->HasFlags(CButai::kFlagPursued) ||
        !IsHostileUnit(&unit, other)) {
      ++it;
      continue;
    }
    const CKaisen* kaisen = FindKaisenOf(other, false);
    // The other unit is in a fight this unit may not join. It stays in the list, so the question
    // is asked again on later steps.
    if (kaisen != nullptr && !kaisen->CanJoin(&unit)) {
      ++it;
      continue;
    }
    // A declined encounter leaves the list for good; erase returns the next position, so the loop
    // must not step forward as well.
    if (DeclineEncounter(&unit, other)) {
      it = met.erase(it);
      continue;
    }
    // The first hostile unit wins: the engage entry is pushed over the march, which resumes when
    // the engagement pops. Further contacts wait in the list.
    if (CheckSeiryokuHostility(unit.GetSeiryoku(), other->GetSeiryoku(), false, nullptr)) {
      CEntityRef target;
      target.SetButai(other);
      PushButaiAction(unit, kActEngage, target);
      return;
    }
    ++it;
  }
  if (ScanEncounters(unit, false)) return;
  RunRequestedModeSwitch(unit, false);
}

bool ActHasArrived(const CButaiAction& action, const CButai& unit) {
  const CEntityRef& target = action.Target();
  // A unit as target is reached by contact, since it moves and may never share an element with
  // this one; a place is reached by standing on its element.
  if (target.GetKind() == EntityKind::Butai) return unit.HasContact(target);
  return unit.GetCurrentElement() != nullptr &&
         ActReferenceElement(target) == unit.GetCurrentElement();
}

// The arrival operation: the reached target is done with.
void ButaiArrive(CButai& unit) {
  unit.GetRoute().Clear();
  unit.ClearDestination();
}

void StepMarchArrival(CButaiAction& action, CButai& unit, bool ordered) {
  // Arrival needs all three: target reached, route used up and no waypoint left. A unit that only
  // passes its target on the way to a waypoint keeps marching.
  if (!ActHasArrived(action, unit) || unit.GetRoute().IsValid() || !unit.Waypoints().empty()) {
    MarchEngagementCheck(unit);
    return;
  }
  // Copied first, because Pop clears the very entry that action refers to, target included.
  CEntityRef target = action.Target();
  unit.Actions().Pop();
  if (ordered) {
    // The base has to be read before ButaiArrive clears the destination.
    CKyoten* base = unit.Destination().GetKyotenRaw();
    if (base != nullptr && base->GetSeiryoku() == unit.GetSeiryoku()) unit.SetPendingAttack(base);
    ButaiArrive(unit);
    return;
  }
  ButaiArrive(unit);
  CMapGraphElement* element = ActReferenceElement(target);
  // From here on only the player's notice is at stake: it is posted for the main corps at a
  // vertex, and not where the unit may attack the base.
  if (!ActIsPlayerMainCorps(unit) || element == nullptr || !element->IsVertex()) return;
  if (ButaiMayAttack(unit, element->GetKyoten())) return;
  CBushou* commander = unit.GetCommander();
  if (!IsValidRecord(commander)) return;
  CEntityRef where;
  where.SetMapNetworkElement(element);
  unit.PostReport(kActArrivalNotice, commander, &where, false);
  ShowFirstTimeHelp(kActArrivalHelpPage);
}

bool ActTargetIsMovingUnit(const CButai& unit) {
  if (unit.Destination().GetKind() == EntityKind::Butai) return true;
  return std::any_of(unit.Waypoints().begin(), unit.Waypoints().end(),
                     [](const CEntityRef& r) { return r.GetKind() == EntityKind::Butai; });
}

std::int32_t ActReroutePeriod(const CButai& unit) {
  return ActIsPlayerMainCorps(unit) ? kRerouteStepsPlayerMain : kRerouteStepsOthers;
}

void ActCountAction(CButaiAction& action) {
  // The counter has 16 bits and wraps from 65535 to 0; kinds that treat 0 as their first step then
  // meet that case again.
  action.SetCounter(static_cast<std::uint16_t>(action.GetCounter() + 1));
}

void PostStepMarch(CButaiAction& action, CButai& unit) {
  bool reroute = unit.HasFlags(CButai::kFlagRerouteRequested);
  if (!reroute) {
    const std::uint16_t counter = action.GetCounter();
    // Counter 0 would pass the modulo test, so it is excluded by name: a march that has just been
    // planned is not planned again on its first step.
    if (counter == 0 || counter % ActReroutePeriod(unit) != 0) {
      ActCountAction(action);
      return;
    }
    // On a periodic turn a valid route to a fixed place is kept. A new one is needed only when the
    // route is gone or a target is a unit that may have moved.
    reroute = !unit.GetRoute().IsValid() || ActTargetIsMovingUnit(unit);
  }
  if (reroute && !unit.Destination().IsEmpty()) {
    PlanButaiRoute(unit, ActPlanTargets(unit), false);
    // Called whatever the planning answered; it returns at once when there is no valid route.
    DropReachedRouteHead(unit);
  }
  // The request is cleared even when no planning took place, such as with an empty destination, so
  // it does not force a try on every step.
  unit.SetFlags(unit.GetFlags() & ~CButai::kFlagRerouteRequested);
  ActCountAction(action);
}

// A vertex or road of the route where a hostile clan's unit or object stands: the units
// registered at each vertex, the vertex's base, and the units on each road the route
// follows (each road once).
bool RouteMeetsHostility(const CButai& unit) {
  const CSeiryoku* clan = unit.GetSeiryoku();
  if (!IsValidRecord(clan)) return false;
  const CMapGraph& graph = CMapGraph::GetInstance();
  // Consecutive links of one road are looked up once, also when a vertex lies between them. Only
  // the last road is remembered, so one met again after another road is checked again.
  const CKaidou* lastRoad = nullptr;
  for (CMapGraphElement* element : unit.GetRoute().Elements()) {
    if (element == nullptr) continue;
    if (element->IsVertex()) {
      // An element without an index has no occupant list to read, but its base is still tested
      // below.
      const std::int32_t id = graph.GetNodeIndex(element);
      if (id >= 0 &&
          UnitListHoldsHostileClan(graph.GetOccupants(static_cast<std::uint32_t>(id)), clan, false))
        return true;
      if (IsClanHostileToObject(clan, element->GetKyoten())) return true;
      continue;
    }
    const CKaidou* road = element->GetKaidou();
    if (road == nullptr || road == lastRoad) continue;
    lastRoad = road;
    if (UnitListHoldsHostileClan(RelationCache::GetInstance().RoadUnits().Head(
                                     static_cast<std::uint32_t>(road->GetIndex())),
                                 clan, false))
      return true;
  }
  return false;
}

void PostStepRouteWatch(CButaiAction& action, CButai& unit) {
  const std::uint16_t counter = action.GetCounter();
  // Unlike the plain march, an ordered march replaces a valid route as soon as hostility shows up
  // on it, and does so only on periodic turns.
  if (counter != 0 && counter % ActReroutePeriod(unit) == 0 && unit.GetRoute().IsValid() &&
      RouteMeetsHostility(unit)) {
    // The detour goes straight to the destination; the waypoints are not part of it.
    GameList<CEntityRef> only;
    only.push_back(unit.Destination());
    // A single try with the avoidances in force. If it finds nothing, the old route stays, unless
    // the fallback flag sends the unit back.
    if (TryPlanRoute(unit, only, ButaiAvoidsUnits(unit), ButaiAvoidsKyoten(unit),
                     ActUsesAvoidList(unit))) {
      DropReachedRouteHead(unit);
    } else if (unit.HasFlags(CButai::kFlagFallback)) {
      ActSendToFallback(unit);
    }
  }
  ActCountAction(action);
}

// ---- kinds 4 and 5: engage

bool IsValidEngage(CButaiAction& action, CButai& unit) {
  // Only an active base or unit can be engaged, and not a unit with the pursued flag. Hostility is
  // judged by IsSiegeHostile, which goes by the clan of the group head.
  const CMapObject* target = ActTargetObject(action);
  if (!IsActiveMapObject(target)) return false;
  const CButai* other = AsButai(target);
  if (!target->IsKyoten() && other == nullptr) return false;
  if (other != nullptr && other->HasFlags(CButai::kFlagPursued)) return false;
  return IsSiegeHostile(&unit, target);
}

void StepEngage(CButaiAction& action, CButai& unit) {
  CMapObject* target = ActTargetObject(action);
  CKaisen* kaisen = nullptr;
  if (target != nullptr && target->IsKyoten()) {
    // A base is engaged only from siege mode and by a group head. A pending hold request also ends
    // the entry, which lets StepAssault below it push the hold.
    if (unit.GetPosture() != kModeSiege || unit.HasFlags(CButai::kFlagHoldRequest) ||
        unit.HasFlags(CButai::kFlagEngaging) || !unit.HasFlags(CButai::kFlagGroupHead)) {
      unit.SetFlags(unit.GetFlags() & ~CButai::kFlagEngaging);
      unit.Actions().Pop();
      return;
    }
    kaisen = FindKaisenOf(target, true);
  } else {
    const CButai* other = AsButai(target);
    // A unit is engaged only while it is a contact or in the list of hostile contacts; once it is
    // in neither, the entry pops.
    const bool listed =
        other != nullptr && (unit.HasContact(action.Target()) ||
                             ListContains(unit.HostileContacts(), const_cast<CButai*>(other)));
    if (!listed) {
      unit.Actions().Pop();
      return;
    }
    kaisen = FindKaisenOf(target, false);
  }
  // A unit that already takes part stays, even if it could not join now. With no fight found there
  // is nothing to join and the step goes on to the mode.
  if (kaisen != nullptr && !kaisen->HasParticipant(&unit) && !kaisen->CanJoin(&unit)) {
    unit.SetFlags(unit.GetFlags() & ~CButai::kFlagEngaging);
    unit.Actions().Pop();
    return;
  }
  const std::int32_t mode = GetButaiMode(unit, false);
  // A real mode change pushes the delay over this entry, so the engagement pauses until the delay
  // is over.
  if (mode != kModeIdle) ActApplyButaiMode(unit, mode);
}

// ---- kinds 6 and 7: assault and hold

bool IsValidAssault(CButaiAction& action, CButai& unit) {
  return ButaiMayAttack(unit, ActTargetObject(action));
}

void StepAssault(CButaiAction& action, CButai& unit) {
  CMapObject* target = ActTargetObject(action);
  // The validity test also lets hostile units pass, but an assault needs a base, so another target
  // ends the entry here.
  if (target == nullptr || !target->IsKyoten() || !IsActiveMapObject(target)) {
    unit.Actions().Pop();
    return;
  }
  if (unit.HasFlags(CButai::kFlagEngaging) || unit.GetPosture() != kModeSiege) {
    unit.SetFlags(unit.GetFlags() & ~CButai::kFlagEngaging);
    unit.Actions().Pop();
    return;
  }
  // The countdown may start only while there are no hostile contacts. A mode change ends the step,
  // and the requests below stay set for a later run.
  if (RunRequestedModeSwitch(unit, unit.HostileContacts().empty())) return;
  const CEntityRef targetRef = action.Target();
  // The engage request comes first. If both are set, the engage entry is pushed, StepEngage pops
  // it because of the hold request, and the next assault step pushes the hold.
  if (unit.HasFlags(CButai::kFlagEngageRequest)) {
    unit.SetFlags(unit.GetFlags() & ~CButai::kFlagEngageRequest);
    PushButaiAction(unit, kActEngage, targetRef);
    return;
  }
  if (unit.HasFlags(CButai::kFlagHoldRequest)) {
    unit.SetFlags(unit.GetFlags() & ~CButai::kFlagHoldRequest);
    PushButaiAction(unit, kActHold, targetRef);
    return;
  }
  // A mode switch above can come back without a change, so the right to attack is tested once more
  // before the assault stays on the stack.
  if (!ButaiMayAttack(unit, target)) unit.Actions().Pop();
}

void StepHold(CButai& unit) {
  // Holding lasts while the unit is a besieging group head without an engage request. That request
  // is not cleared here: the assault entry underneath uses it up.
  if (!unit.HasFlags(CButai::kFlagEngageRequest) && !unit.HasFlags(CButai::kFlagEngaging) &&
      unit.GetPosture() == kModeSiege && unit.HasFlags(CButai::kFlagGroupHead)) {
    RunRequestedModeSwitch(unit, false);
    return;
  }
  unit.SetFlags(unit.GetFlags() & ~CButai::kFlagEngaging);
  unit.Actions().Pop();
}

// ---- kind 8: mode-change delay

void StepModeDelay(CButaiAction& action, CButai& unit) {
  // With a rest value of 3 the entry waits at counters 1 and 2 and pops at 3.
  if (action.GetCounter() >= unit.GetRestValue()) unit.Actions().Pop();
}

void PostStepModeDelay(CButaiAction& action, CButai& unit) {
  // The delay is worked out once, at counter 0, and then stays fixed even if the officers change.
  // It is clamped because the rest value is stored in one byte.
  if (action.GetCounter() == 0)
    unit.SetRestValue(static_cast<std::uint8_t>(std::clamp(CalcModeChangeDelay(unit), 0, 255)));
  ActCountAction(action);
}

}  // namespace

bool ButaiAvoidsUnits(const CButai& unit) {
  // The flag covers the planning, the kind on top the march that follows, since StepPlan clears
  // the flag when it pushes the ordered march.
  if (unit.HasFlags(CButai::kFlagOrderedMarch) || unit.HasFlags(CButai::kFlagSeeksFriend) ||
      unit.Actions().Top().GetKind() == kActOrderedMarch) {
    return true;
  }
  // The order bits do not count for the player's main corps, which avoids units only in the cases
  // above.
  return !ActIsPlayerMainCorps(unit) && (unit.GetOrderFlags() & CButai::kOrderAvoidUnits) != 0;
}

bool ButaiAvoidsKyoten(const CButai& unit) {
  if (unit.HasFlags(CButai::kFlagAvoidHostileKyoten)) return true;
  return !ActIsPlayerMainCorps(unit) && (unit.GetOrderFlags() & CButai::kOrderAvoidKyoten) != 0;
}

bool IsSiegeHostile(const CMapObject* a, const CMapObject* b) {
  if (!IsActiveMapObject(a) || !IsActiveMapObject(b) || a == b) return false;
  // Pacts are asked for in both directions; one that covers either side is enough to rule out a
  // siege.
  if (IsCoveredByPactOf(a, b) || IsCoveredByPactOf(b, a)) return false;
  // A unit counts with its group head's clan; a base stands for itself; a tribe's unit for
  // the clan its tribe leans to.
  const auto sideClan = [](const CMapObject* object) -> const CSeiryoku* {
    const CMapObject* standIn = object;
    if (const CButai* unit = AsButai(object)) standIn = unit->GetGroupHead();
    if (standIn->IsKokujinSide()) return GetKokujinHostilityClan(standIn);
    return GetMapObjectClan(standIn);
  };
  const CSeiryoku* clanA = sideClan(a);
  const CSeiryoku* clanB = sideClan(b);
  // A side without a clan is never hostile, so a tribe that leans to no clan is left out.
  return clanA != nullptr && clanB != nullptr &&
         CheckSeiryokuHostility(clanA, clanB, false, nullptr);
}

bool IsClanHostileToObject(const CSeiryoku* clan, const CMapObject* object) {
  if (!IsValidRecord(clan) || !IsActiveMapObject(object)) return false;
  if (IsButaiCoveredByPact(object, clan) || IsKyotenCoveredByPact(object, clan)) return false;
  return CheckSeiryokuHostility(clan, GetMapObjectClan(object), false, nullptr);
}

std::int32_t CalcModeChangeDelay(const CButai& unit) {
  // The officer with the highest value counts, not the sum. A unit without officers keeps 0 and so
  // gets the longest delay.
  std::int32_t best = 0;
  for (const CBushou* officer : unit.Officers())
    if (officer != nullptr) best = std::max(best, officer->GetTousotsu());
  const CMapGraphElement* resting = unit.GetCurrentElement();
  const std::int32_t base =
      resting == nullptr || resting->IsVertex() ? kActDelayBaseAtVertex : kActDelayBaseOnRoad;
  // Multiplied before dividing to keep the precision. With a parameter of 150 and a best officer
  // of 90, 60 * 12 / 100 gives 7 at a vertex and 60 * 24 / 100 gives 14 on a road. A unit without
  // an element counts as at a vertex.
  const std::int32_t delay = (GetParam(ParamId::DELAY_BASE_PARAM) - best) * base / 100;
  // An officer at or above the parameter changes mode without delay; the result is never negative.
  return delay > 0 ? delay : 0;
}

bool RunRequestedModeSwitch(CButai& unit, bool startCountdown) {
  const std::int32_t mode = GetButaiMode(unit, startCountdown);
  // A unit whose mode stays the same has not acted: a besieger in siege mode goes on to its
  // assault.
  return mode != kModeIdle && ActApplyButaiMode(unit, mode);
}

bool IsButaiActionValid(CButaiAction& action, CButai& unit) {
  // Idle, plan, mode delay and done have no condition of their own and stay valid.
  bool valid = true;
  switch (action.GetKind()) {
    case kActMarch:
      valid = IsValidMarch(action, unit);
      break;
    case kActOrderedMarch: {
      const CMapObject* target = ActTargetObject(action);
      // An ordered march leads to an object the unit may not attack. If that object turns hostile
      // on the way, the march ends.
      valid = IsActiveMapObject(target) && !ButaiMayAttack(unit, target);
      break;
    }
    case kActEngage:
    case kActEngageUntilSiege:
      valid = IsValidEngage(action, unit);
      break;
    case kActAssault:
    case kActHold:
      valid = IsValidAssault(action, unit);
      break;
    default:
      break;
  }
  if (!valid) action.Target().Release();
  return valid;
}

void RunButaiAction(CButaiActionStack& stack, CButai& unit) {
  // The reference stays usable when a handler pushes, because the entries lie in a fixed array,
  // but after a push or pop it is no longer the top entry.
  CButaiAction& action = stack.Top();
  if (action.GetKind() >= kActActionKindCount) {
    stack.Reset();
    return;
  }
  if (!IsButaiActionValid(action, unit)) {
    // Pop does nothing at index 0, so an invalid base entry stays, with its target already
    // released.
    stack.Pop();
    return;
  }
  switch (action.GetKind()) {
    case kActPlan:
      StepPlan(action, unit);
      break;
    case kActMarch:
      StepMarchArrival(action, unit, false);
      break;
    case kActOrderedMarch:
      StepMarchArrival(action, unit, true);
      break;
    case kActEngage:
      StepEngage(action, unit);
      break;
    case kActEngageUntilSiege: {
      const std::int32_t top = stack.GetTopIndex();
      StepEngage(action, unit);
      // Pops only if StepEngage left the stack alone. When the unit has just entered siege mode
      // the delay lies on top, so this entry ends in a later run, after the delay.
      if (stack.GetTopIndex() == top && &stack.Top() == &action && unit.GetPosture() == kModeSiege)
        stack.Pop();
      break;
    }
    case kActAssault:
      StepAssault(action, unit);
      break;
    case kActHold:
      StepHold(unit);
      break;
    case kActModeDelay:
      StepModeDelay(action, unit);
      break;
    case kActDone:
      stack.Pop();
      break;
    default:
      break;
  }
}

// Called only for the entry on top after the run, so covered entries do not count: a march under
// an engagement keeps its counter and its re-route turn waits.
void PostStepButaiAction(CButaiAction& action, CButai& unit) {
  switch (action.GetKind()) {
    case kActPlan:
    case kActEngage:
    case kActEngageUntilSiege:
    case kActAssault:
    case kActHold:
      ActCountAction(action);
      break;
    case kActMarch:
      PostStepMarch(action, unit);
      break;
    case kActOrderedMarch:
      PostStepRouteWatch(action, unit);
      break;
    case kActModeDelay:
      PostStepModeDelay(action, unit);
      break;
    default:
      break;
  }
}

std::int32_t RunButaiActionStack(CButai& unit) {
  CButaiActionStack& stack = unit.Actions();
  std::int32_t runs = 0;
  std::int32_t before = 0;
  do {
    before = stack.GetTopIndex();
    RunButaiAction(stack, unit);
    // A changed top index means a new action is on top, and it gets its turn in the same step. A
    // plan that pushes a march makes two runs: the plan, then the march. The limit ends a chain of
    // entries that keep pushing and popping.
    ++runs;
  } while (stack.GetTopIndex() != before && runs < kMaxActionRunsPerStep);
  PostStepButaiAction(stack.Top(), unit);
  return runs;
}
