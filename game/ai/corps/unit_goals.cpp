// Missions, goals and route blockers of the units the AI runs.
#include "game/ai/corps/unit_goals.h"

#include "game/ai/analysis/contribution_accounting.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/army/butai.h"
#include "game/army/route_pool.h"
#include "game/army/route_search.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/record_table.h"

#include <algorithm>

namespace {

// A missing clan on either side counts as not hostile, so callers may pass the owner of an empty
// place unchecked.
bool GoalsHostile(const CSeiryoku* a, const CSeiryoku* b) {
  return a != nullptr && b != nullptr && CheckSeiryokuHostility(a, b, false, nullptr);
}

// Drops null and duplicates and keeps the order of first arrival.
void GoalsAddUnique(std::vector<CMapGraphElement*>& list, CMapGraphElement* element) {
  if (element != nullptr && std::find(list.begin(), list.end(), element) == list.end())
    list.push_back(element);
}

// Empty slots give null, which GoalsAddUnique drops. The vertex itself must not be null.
void GoalsAddLinks(std::vector<CMapGraphElement*>& list, const CMapGraphElement* vertex) {
  for (std::int32_t i = 0; i < vertex->GetNeighbourSlots(); ++i)
    GoalsAddUnique(list, vertex->GetNeighbour(i));
}

CSeiryoku* GoalsBaseClanAt(const CMapGraphElement* vertex) {
  const CKyoten* base = vertex != nullptr ? GetObjectNodeBase(vertex) : nullptr;
  return IsActiveMapObject(base) ? base->GetSeiryoku() : nullptr;
}

// The owner of the finished building standing at the vertex; null when there is none.
const CSeiryoku* GoalsBuildingOwner(const CMapGraphElement* vertex) {
  if (vertex == nullptr || !vertex->IsVertex() || !HasForeignShisetsuObj(vertex, nullptr))
    return nullptr;
  const CShisetsuObj* building = GetActiveShisetsuObj(vertex);
  return building != nullptr ? building->GetOwnerSeiryoku() : nullptr;
}

bool GoalsOwnBuilding(const CMapGraphElement* vertex, const CSeiryoku* clan) {
  const CSeiryoku* owner = GoalsBuildingOwner(vertex);
  // The null test matters: without it a vertex with no building would match a null clan.
  return owner != nullptr && owner == clan;
}

bool GoalsHostileBuilding(const CMapGraphElement* vertex, const CSeiryoku* clan) {
  return GoalsHostile(GoalsBuildingOwner(vertex), clan);
}

bool GoalsOwnOrWard(const CKyoten* base, const CSeiryoku* clan) {
  return IsActiveMapObject(base) && (base->GetSeiryoku() == clan || IsSupportWardBase(clan, base));
}

// A bare vertex (no building, no base) one of whose roads leads to an active base of the
// clan, while the home base is under alert.
bool GoalsGuardsApproach(const CMapGraphElement* vertex, const CSeiryoku* clan, const CKyoten* home,
                         const BaseValueMap& alertLevel) {
  if (vertex == nullptr || !vertex->IsVertex() || GoalsBuildingOwner(vertex) != nullptr ||
      HasBaseOccupant(vertex))
    return false;
  // The map is keyed by non-const pointers, so the const is cast away for the lookup only. A base
  // absent from the map counts as not under alert.
  const auto alert = alertLevel.find(const_cast<CKyoten*>(home));
  if (alert == alertLevel.end() || alert->second <= 0) return false;
  const auto* v = static_cast<const CMapGraphVertex*>(vertex);
  // Looks one vertex ahead only; an own base two vertices away does not make this an approach.
  for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
    const CMapGraphVertex* next = v->GetAdjacentVertex(i);
    const CKyoten* base = next != nullptr ? next->GetKyoten() : nullptr;
    if (IsActiveMapObject(base) && base->GetSeiryoku() == clan) return true;
  }
  return false;
}

void GoalsSetElement(CButai* unit, CMapGraphElement* element) {
  CEntityRef goal;
  goal.SetMapNetworkElement(element);
  unit->SetGoal(goal);
}

// The mission and goal of one unit; false when nothing applies (mission 9, no goal).
bool GoalsChoose(CButai* unit, const CSeiryoku* clan, CKyoten* home,
                 const BaseValueMap& alertLevel) {
  CMapGraphElement* current = unit->GetCurrentElement();
  // Null while the unit is on a road, which turns off the branches that judge the place where it
  // stands.
  CMapGraphElement* v = current != nullptr && current->IsVertex() ? current : nullptr;
  // The destination counts first, then the location reference. Only when both are empty does
  // hasRef turn false and the vertex under the unit decide, so a unit on its way elsewhere is not
  // judged by the place it passes.
  const CEntityRef& ref =
      !unit->Destination().IsEmpty() ? unit->Destination() : unit->GetLocationRef();
  const bool hasRef = !ref.IsEmpty();
  CMapObject* target = ref.GetMapObject();
  CMapGraphElement* e = ref.GetNetworkElement();
  CMapGraphElement* eVertex = e != nullptr && e->IsVertex() ? e : nullptr;
  const bool targetActive = IsActiveMapObject(target);
  const bool marching = unit->Actions().Top().GetKind() == 3;
  CKyoten* baseAtV = v != nullptr ? GetObjectNodeBase(v) : nullptr;
  if (!IsActiveMapObject(baseAtV)) baseAtV = nullptr;
  // Returns true so that a branch can set the mission and leave in one statement. The goal is set
  // before it.
  const auto set = [unit](AiMission mission) {
    unit->SetMissionKind(static_cast<std::uint8_t>(mission));
    return true;
  };

  // The first branch that fits wins, so the order is the priority: hostile bases and units, then
  // buildings, then home, own places, and last the approaches.
  if (targetActive && GoalsHostile(target->GetSeiryoku(), clan)) {
    SetUnitGoalObject(unit, target);
    return set(AiMission::Attack);
  }
  if (!hasRef && baseAtV != nullptr && GoalsHostile(baseAtV->GetSeiryoku(), clan)) {
    SetUnitGoalObject(unit, baseAtV);
    return set(AiMission::Attack);
  }
  if (GoalsOwnBuilding(eVertex, clan)) {
    GoalsSetElement(unit, eVertex);
    return set(AiMission::GuardBuilding);
  }
  if (!hasRef && GoalsOwnBuilding(v, clan)) {
    GoalsSetElement(unit, v);
    return set(AiMission::GuardBuilding);
  }
  if (GoalsHostileBuilding(eVertex, clan)) {
    GoalsSetElement(unit, eVertex);
    return set(AiMission::RaidBuilding);
  }
  if (!hasRef && v != nullptr) {
    if (GoalsHostileBuilding(v, clan)) {
      GoalsSetElement(unit, v);
      return set(AiMission::RaidBuilding);
    }
    // home is an active base, as the caller has checked, so a null baseAtV cannot match it. A home
    // lost to a hostile clan has already been taken by the attack branch.
    if (!marching && baseAtV == home) {
      SetUnitGoalObject(unit, home);
      return set(AiMission::HoldHome);
    }
  }
  // The same own target gives two missions: Reinforce while the unit marches, DefendOwn in the
  // next branch when it does not.
  if (targetActive && marching && target->GetSeiryoku() == clan) {
    SetUnitGoalObject(unit, target);
    return set(AiMission::Reinforce);
  }
  if (targetActive && !marching &&
      (target->GetSeiryoku() == clan ||
       (target->IsKyoten() && IsSupportWardBase(clan, static_cast<CKyoten*>(target))))) {
    SetUnitGoalObject(unit, target);
    return set(AiMission::DefendOwn);
  }
  if (!hasRef && v != nullptr && !marching && GoalsOwnOrWard(baseAtV, clan)) {
    SetUnitGoalObject(unit, baseAtV);
    return set(AiMission::DefendOwn);
  }
  // Comes last because a bare vertex says less than a target or a building, and it applies only
  // while home is under alert.
  if (GoalsGuardsApproach(eVertex, clan, home, alertLevel)) {
    GoalsSetElement(unit, eVertex);
    return set(AiMission::GuardApproach);
  }
  if (!hasRef && GoalsGuardsApproach(v, clan, home, alertLevel)) {
    GoalsSetElement(unit, v);
    return set(AiMission::GuardApproach);
  }
  return false;
}

bool GoalsNamesOwnObject(const GameList<CEntityRef>& places, const CSeiryoku* clan) {
  return std::any_of(places.begin(), places.end(), [clan](const CEntityRef& r) {
    const CMapObject* object = r.GetMapObject();
    return IsActiveMapObject(object) && object->GetSeiryoku() == clan;
  });
}

}  // namespace

// Takes the route to the goal, collects the links around hostile bases on it and removes those the
// unit may use. Results are appended and the return value is the size of out, so a caller that
// wants only this route's blockers passes an empty list.
std::int32_t CollectRouteBlockers(GameList<CEntityRef>& out, const CGundan* corps,
                                  const CEntityRef& from, const CEntityRef& goal,
                                  std::int32_t* routeDays, std::int32_t costLimit) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const CMapObject* g = goal.GetMapObject();
  const bool goalActive = IsActiveMapObject(g);
  // The two lists are kept apart until the end because one link can get into both. A link joining
  // a hostile base on the way to the goal base is blocked by the first and allowed by the second,
  // and allowed wins whichever was met first.
  std::vector<CMapGraphElement*> blocked;
  std::vector<CMapGraphElement*> allowed;
  CRoute route;
  // Without a limit the bounded search runs as the unbounded one.
  const std::int32_t days =
      UnitRouteDaysWithin(route, from, goal, false, false, nullptr, true, false, costLimit);
  // Written even when the search fails, so a negative value tells the caller that there is no
  // route.
  if (routeDays != nullptr) *routeDays = days;
  // Only this block fills blocked. Without a route nothing is appended, whatever the start rules
  // below allow.
  if (days >= 0) {
    for (const CMapGraphElement* element : route.Elements()) {
      const CKyoten* object = element != nullptr ? element->GetKyoten() : nullptr;
      // Route elements without an active base, or with a base that has no valid clan, block
      // nothing.
      if (!IsActiveMapObject(object) || !IsValidRecord(object->GetSeiryoku())) continue;
      const bool hostile = GoalsHostile(object->GetSeiryoku(), clan);
      CMapGraphVertex* vertex = GetKyotenNetworkVertex(object);
      if (vertex == nullptr) continue;
      for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
        CMapGraphElement* link = vertex->GetNeighbour(i);
        if (link == nullptr) continue;
        // The goal is tested before hostility: a hostile base that is itself the goal must stay
        // reachable, so its links are allowed.
        if (goalActive && object == g)
          GoalsAddUnique(allowed, link);
        else if (hostile)
          GoalsAddUnique(blocked, link);
      }
      if (!hostile) GoalsAddUnique(allowed, vertex);
    }
  }
  if (CMapGraphElement* start = from.GetNetworkElement()) {
    if (start->IsVertex()) {
      // A start on a hostile base would otherwise be shut in by that base's own links.
      if (GoalsHostile(GoalsBaseClanAt(start), clan)) GoalsAddLinks(allowed, start);
    } else {
      std::vector<CMapGraphElement*> ends;
      CMapGraph::GetInstance().CollectChainEnds(start, ends, 0);
      // On a road the ends of the chain decide. If just one is hostile, the other is allowed as a
      // way back; if both or neither are, nothing is added.
      if (ends.size() >= 2) {
        const bool h1 = GoalsHostile(GoalsBaseClanAt(ends[0]), clan);
        const bool h2 = GoalsHostile(GoalsBaseClanAt(ends[1]), clan);
        if (h2 && !h1) GoalsAddUnique(allowed, ends[0]);
        if (h1 && !h2) GoalsAddUnique(allowed, ends[1]);
      }
    }
  }
  // The element the unit stands on cannot block it.
  if (const CButai* unit = from.GetUsableUnit(); IsActiveMapObject(unit))
    GoalsAddUnique(allowed, unit->GetCurrentElement());
  for (CMapGraphElement* element : blocked) {
    if (std::find(allowed.begin(), allowed.end(), element) != allowed.end()) continue;
    CEntityRef ref;
    ref.SetMapNetworkElement(element);
    out.push_back(ref);
  }
  return static_cast<std::int32_t>(out.size());
}

// Finds the links of the base through which a threatening unit could come within range. A link is
// entered once, as soon as one threat fits it.
void CollectInterceptionLinks(const CGundan* corps, CKyoten* base,
                              std::vector<CMapGraphElement*>& out,
                              const ThreatUnitsByBase& threatUnitsOf) {
  // Cleared before the tests, so an inactive base or one without a valid owner gives an empty list
  // and not the caller's old one.
  out.clear();
  const CSeiryoku* owner = IsActiveMapObject(base) ? base->GetSeiryoku() : nullptr;
  CMapGraphVertex* vertex = owner != nullptr ? GetKyotenNetworkVertex(base) : nullptr;
  if (!IsValidRecord(owner) || vertex == nullptr) return;
  const std::int32_t range = GetParam(ParamId::ALGO_H07_ZENSENGEIGEKI_ENEMY_RANGE_NODE);
  // The own points around the base: searches keep off them.
  std::vector<CMapObject*> around;
  // The reach shrinks from the base to its links. With a range of 5, own points are sought at 4
  // around the base, threats at 3 around each link, and the later span and route tests use 4 and
  // 3.
  CollectObjectsNear(around, vertex, range - 1, true, 0, false);
  GameList<CEntityRef> ownPoints;
  for (const CMapObject* object : around) {
    // Points of other clans and of the Kokujin side do not hinder the searches.
    if (object == nullptr || object->GetSeiryoku() != owner || object->IsKokujinSide()) continue;
    // Whatever is not a base is taken to be a unit; the cast depends on it.
    CMapGraphElement* point = object->IsKyoten()
                                  ? GetKyotenNetworkVertex(static_cast<const CKyoten*>(object))
                                  : static_cast<const CButai*>(object)->GetCurrentElement();
    if (point == nullptr) continue;
    CEntityRef ref;
    ref.SetMapNetworkElement(point);
    ownPoints.push_back(ref);
  }
  GameList<CButai*> threats;
  // For the corps' own clan the threats come from the map the caller prepared, and a base without
  // an entry has none. For another clan's base, or without a corps, they are worked out here.
  if (corps != nullptr && corps->GetSeiryoku() == owner) {
    const auto found = threatUnitsOf.find(base);
    if (found != threatUnitsOf.end() && found->second != nullptr) threats = *found->second;
  } else {
    BaseAlert(base, nullptr, &threats, nullptr);
  }
  if (threats.empty()) return;
  for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
    CMapGraphElement* link = vertex->GetNeighbour(i);
    if (link == nullptr) continue;
    std::vector<CMapObject*> near;
    CollectObjectsNear(near, link, range - 2, true, 0, false);
    // Occupants of the base's own vertex are added for each link, so a threat already there is
    // tested too. The search above may have found them, hence the check for duplicates.
    for (PoolNode* n = CMapGraph::GetInstance().GetOccupants(
             static_cast<std::uint32_t>(CMapGraph::GetInstance().GetNodeIndex(vertex)));
         n != nullptr; n = n->next) {
      CMapObject* occupant = n->As<CMapObject>();
      if (std::find(near.begin(), near.end(), occupant) == near.end()) near.push_back(occupant);
    }
    for (CMapObject* object : near) {
      // near holds whatever is close, so it is narrowed to units that are among the threats before
      // any route is searched.
      if (object == nullptr || !object->IsButai() ||
          std::find(threats.begin(), threats.end(), object) == threats.end())
        continue;
      CEntityRef from;
      from.SetButai(static_cast<CButai*>(object));
      // Tested before the route search, which is then spared for units beyond the span.
      if (IsBeyondLinkSpans(from, link, range - 1)) continue;
      // A null pointer stands for no points to keep off.
      if (IsRouteWithinNodes(from, link, range - 2, ownPoints.empty() ? nullptr : &ownPoints)) {
        out.push_back(link);
        // One threat settles the link. Going on would enter the same link again for the next
        // threat.
        break;
      }
    }
  }
}

// For each unit the mission and goal come first, then the flags that depend on the mission, then
// the blockers that depend on the goal. Moving the blockers up would search the route to last
// time's goal.
void AssignAiUnitGoals(const std::vector<CButai*>& units) {
  const CSeiryoku* analysed = nullptr;
  BaseValueMap soldiers;
  BaseValueMap alertLevel;
  for (CButai* unit : units) {
    if (unit == nullptr) continue;
    const CGundan* corps = unit->GetGundan();
    const CSeiryoku* clan = unit->GetSeiryoku();
    CKyoten* home = unit->GetHomeKyoten();
    // A unit skipped here keeps its former mission, goal and flags.
    if (!IsValidRecord(corps) || !IsValidRecord(clan) || !IsActiveMapObject(home)) continue;
    // The alert figures belong to one clan and are kept while the clan stays the same. Units in
    // the order A, A, B cost two analyses, in the order A, B, A three, so callers gain by grouping
    // them.
    if (clan != analysed) {
      ClanAlert(clan, &soldiers, &alertLevel, nullptr, nullptr, nullptr);
      analysed = clan;
    }
    // GoalsChoose leaves the unit untouched when nothing applies, so the old mission and goal are
    // wiped here.
    if (!GoalsChoose(unit, clan, home, alertLevel)) {
      unit->SetMissionKind(static_cast<std::uint8_t>(AiMission::None));
      unit->SetGoal(CEntityRef());
    }
    std::uint16_t flags = unit->GetAiFlags();
    // Reads the march option as it was before this run. The last statement of the loop sets it, so
    // the test must stay ahead of that. Without the option the place-owned bit keeps its former
    // value.
    if (unit->HasFlags(CButai::kFlagMarchOption)) {
      const bool owned = GoalsNamesOwnObject(unit->Waypoints(), clan) ||
                         GoalsNamesOwnObject(unit->RequestedWaypoints(), clan);
      flags = owned ? flags | kAiFlagPlaceOwned : flags & ~kAiFlagPlaceOwned;
    }
    // Set or removed on each run, so the bit does not outlast the mission it stands for.
    if (unit->GetMissionKind() == static_cast<std::uint8_t>(AiMission::GuardBuilding))
      flags |= kAiFlagGuardsBuilding;
    else
      flags &= ~kAiFlagGuardsBuilding;
    // The bits to be cleared go first and the assigned mark is added after, so the mark is there
    // whatever the mask covers.
    flags = static_cast<std::uint16_t>((flags & ~kAiFlagCleared) | kAiFlagGoalsAssigned);
    unit->SetAiFlags(flags);
    // CollectRouteBlockers only appends, so last time's blockers must go first.
    unit->RouteBlockers().clear();
    CEntityRef self;
    self.SetButai(unit);
    CollectRouteBlockers(unit->RouteBlockers(), corps, self, unit->UnitGoal());
    unit->SetFlags(unit->GetFlags() | CButai::kFlagPostureHold | CButai::kFlagMarchOption);
  }
}

void ReleaseUnitsFromAi(const std::vector<CButai*>& units) {
  for (CButai* unit : units) {
    if (unit == nullptr) continue;
    unit->SetMissionKind(static_cast<std::uint8_t>(AiMission::None));
    unit->SetGoal(CEntityRef());
    // Drops the lowest four bits and keeps the rest: 0x35 becomes 0x30. The posture and march
    // option flags of the unit are separate and stay as they are.
    unit->SetAiFlags(static_cast<std::uint16_t>(unit->GetAiFlags() & ~0xFu));
    unit->RouteBlockers().clear();
  }
}

// A null object clears the goal, since the empty reference is still written; a null unit is
// ignored.
void SetUnitGoalObject(CButai* unit, CMapObject* object) {
  if (unit == nullptr) return;
  CEntityRef goal;
  if (object != nullptr) goal.SetMapObject(object);
  unit->SetGoal(goal);
}
