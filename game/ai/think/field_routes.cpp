// What the think modules that re-route units in the field share.
#include "game/ai/think/field_routes.h"

#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/corps/unit_goals.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/army/route_pool.h"
#include "game/army/route_search.h"
#include "game/army/travel_cost.h"
#include "game/core/pooled_containers.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_object.h"
#include "game/world/world_record.h"

namespace {

// The combat class that keeps a corps out of both pincer modules.
constexpr std::int32_t kKyougekiHoldClass = 3;

}  // namespace

// Null is refused before any other test reads the unit.
bool IsKyougekiFreeUnit(const CButai* unit) {
  return unit != nullptr && GetOperation(unit) == kOpCapture && !unit->HasFlags(kThinkBusyMask) &&
         !HasAiState(unit, kAiState1 | kAiState2 | kAiStateExcluded);
}

bool IsKyougekiCorpsOpen(const CGundan* corps, std::int32_t leastDifficulty,
                         bool anyPolicyForPlayer) {
  // The difficulty gate comes first, so the exemption for the player's clan below cannot bypass
  // it. With a least value of 2, a corps at level 1 is closed unless IsPlayerGraceWaived returns
  // nonzero.
  if (GetAiLevel(corps, false) < leastDifficulty && IsPlayerGraceWaived(corps) == 0) return false;
  if (anyPolicyForPlayer && corps->IsPlayerClan()) return true;
  const CGundanHoushin* policy = corps->GetPolicy();
  // A corps without a policy counts as open.
  return policy == nullptr || policy->GetMilitaryStyle() != kKyougekiHoldClass;
}

// Only the requested march is cleared; the list that StandingViaPoints returns stays as it was.
void ClearViaPoints(CButai* unit) {
  unit->RequestedDestination().Release();
  unit->RequestedWaypoints().clear();
}

void AddViaPoint(CButai* unit, const CEntityRef& point) { unit->AddRequestedWaypoint(point); }

void AddViaPointElement(CButai* unit, CMapGraphElement* element) {
  CEntityRef ref;
  ref.SetMapNetworkElement(element);
  AddViaPoint(unit, ref);
}

// This is the unit's own list, not a copy, so edits through the reference change the unit at once.
GameList<CEntityRef>& ViaPoints(CButai* unit) { return unit->RequestedWaypoints(); }

GameList<CEntityRef>& StandingViaPoints(CButai* unit) { return unit->Waypoints(); }

void AssignButaiRoute(GameList<CEntityRef>& out, const CGundan* corps, const CEntityRef& from,
                      const CEntityRef& to) {
  CollectRouteBlockers(out, corps, from, to);
}

std::int32_t CalcButaiRouteDays(const CEntityRef& from, const CEntityRef& to, std::int32_t limit,
                                const GameList<CEntityRef>* via, bool option,
                                const GameList<CEntityRef>* guide, CRoute* route) {
  // An empty guide list is passed on as null, so callers may hand over a list that received no
  // blockers.
  const GameList<CEntityRef>* avoid = guide != nullptr && !guide->empty() ? guide : nullptr;
  return CalcRouteDistance(from, to, limit, via, option, option, avoid, false, route);
}

std::int32_t GetRemainingMarchDays(const CButai* unit) {
  // The setup runs before the route is tested, so the shared search is set to this unit even when
  // the result is 0.
  CRouteSearch::GetInstance().Setup(0, unit, nullptr, -1, nullptr);
  if (!unit->GetRoute().IsValid()) return 0;
  // Twelve steps make a day and the remainder is dropped: 35 steps give 2, 11 give 0. A result of
  // 0 can therefore also mean a march of less than a day.
  return RouteTravelSteps(nullptr, unit) / 12;
}

CMapGraphElement* GetElementBeyond(const CMapGraphElement* element,
                                   const CMapGraphElement* vertex) {
  if (element == nullptr) return nullptr;
  return CMapGraph::NextElementAwayFrom(element, vertex);
}

CMapGraphElement* GetApproachDirection(const CButai* unit, const CMapGraphElement* vertex,
                                       std::int32_t* index) {
  // Set before the early returns, so each path that finds nothing leaves -1 behind.
  if (index != nullptr) *index = -1;
  if (unit == nullptr || vertex == nullptr) return nullptr;
  // Looks the element up among the first elements of the vertex's directions and writes the index
  // only on a hit. A null element matches nothing, so results of a failed search can be passed in
  // unchecked.
  const auto match = [vertex, index](const CMapGraphElement* element) -> CMapGraphElement* {
    for (std::int32_t i = 0; i < vertex->neighbourCount && i < vertex->GetNeighbourSlots(); ++i) {
      CMapGraphElement* first = vertex->GetNeighbour(i);
      if (first != nullptr && first == element) {
        if (index != nullptr) *index = i;
        return first;
      }
    }
    return nullptr;
  };
  if (CMapGraphElement* found = match(unit->GetCurrentElement())) return found;
  if (!unit->GetRoute().IsValid()) return nullptr;
  // A route holds links only for its first hops (a loaded one for other hops than a route of
  // the running game): a hop between two vertices reads as the link that joins them, so that
  // the answer does not depend on how far the route was expanded.
  const auto joining = [vertex](const CMapGraphElement* from, const CMapGraphElement* to) {
    // The end of the hop that is not the vertex identifies the direction, whichever way the hop
    // runs.
    const CMapGraphElement* far = from == vertex ? to : from;
    for (std::int32_t i = 0; i < vertex->neighbourCount && i < vertex->GetNeighbourSlots(); ++i) {
      const CMapGraphElement* first = vertex->GetNeighbour(i);
      if (first != nullptr && GetElementBeyond(first, vertex) == far) return first;
    }
    return static_cast<const CMapGraphElement*>(nullptr);
  };
  const CMapGraphElement* previous = nullptr;
  for (const CMapGraphElement* element : unit->GetRoute().Elements()) {
    // Two vertices in a row mean that the route names no link between them. For a route A, V with
    // V as the vertex and link L in its slot 2, reaching V looks up the link whose far end is A,
    // finds L and returns it with index 2.
    if (previous != nullptr && previous->IsVertex() && element->IsVertex() &&
        (previous == vertex || element == vertex)) {
      if (CMapGraphElement* found = match(joining(previous, element))) return found;
    }
    if (CMapGraphElement* found = match(element)) return found;
    previous = element;
  }
  return nullptr;
}

// The list is emptied even for a null element, so one vector can be reused between calls without
// stale entries.
void ListElementOccupants(const CMapGraphElement* element, std::vector<CMapObject*>& out) {
  out.clear();
  if (element == nullptr) return;
  const CMapGraph& graph = CMapGraph::GetInstance();
  const std::int32_t id = graph.GetNodeIndex(element);
  // A negative index means no occupant list, and testing it first keeps it out of the unsigned
  // cast.
  for (const PoolNode* n = id >= 0 ? graph.GetOccupants(static_cast<std::uint32_t>(id)) : nullptr;
       n != nullptr; n = n->next) {
    if (CMapObject* object = n->As<CMapObject>(); IsActiveMapObject(object)) out.push_back(object);
  }
  if (CKyoten* base = element->GetKyoten(); IsActiveMapObject(base)) out.push_back(base);
}

// Gives a sort key that does not depend on pointer values; PlanHakai orders its targets by it.
std::int32_t NetworkIndex(const CMapGraphElement* element) {
  return CMapGraph::GetInstance().GetNodeIndex(element);
}

// The coordinates are widened to 64 bits before the subtraction, so the difference cannot overflow
// 32 bits; only the finished length is narrowed.
std::int32_t StraightMapDistance(MapPoint a, MapPoint b) {
  return static_cast<std::int32_t>(
      MapVectorLength(std::int64_t{b.x} - a.x, std::int64_t{b.y} - a.y));
}
