// The route preview queries.
#include "game/command/military/route_preview.h"

#include "game/army/butai.h"
#include "game/army/route_pool.h"
#include "game/army/route_search.h"
#include "game/world/bases/kyoten.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_object.h"

#include <algorithm>
#include <vector>

namespace {

// The cast is needed because the reference stores a mutable pointer while the preview queries
// receive const elements.
CEntityRef RoutePreviewRef(const CMapGraphElement* element) {
  CEntityRef ref;
  ref.SetMapNetworkElement(const_cast<CMapGraphElement*>(element));
  return ref;
}

// The base a start reference stands for: a base itself, the base on a network element,
// or the base a unit belongs to.
CKyoten* RoutePreviewBase(const CEntityRef& start) {
  // The order matters: a unit stands for its home base and not for the place where it is now. A
  // map object that is neither base nor unit falls through to the network element.
  CMapObject* object = start.GetMapObject();
  if (CKyoten* base = AsKyoten(object); base != nullptr) return base;
  if (const CButai* unit = AsButai(object); unit != nullptr) return unit->GetHomeKyoten();
  const CMapGraphElement* element = start.GetNetworkElement();
  return element != nullptr ? element->GetKyoten() : nullptr;
}

}  // namespace

std::int32_t RouteNodesFromRef(std::int32_t* ids, std::int32_t* count, std::int32_t capacity,
                               const CButai* unit, const CEntityRef& start,
                               std::span<const CEntityRef> destinations) {
  // The outputs are reset before any test, so an early return leaves no values from a previous
  // query. Both pointers may be null, and each is tested before use.
  if (ids != nullptr && capacity > 0) std::fill(ids, ids + capacity, 0);
  if (count != nullptr) *count = 0;
  CKyoten* base = RoutePreviewBase(start);
  if (!IsActiveMapObject(unit) || base == nullptr || destinations.empty()) return 0;
  std::uint32_t flags = CRouteSearch::kCorridor;
  // The avoid flag is honoured only for a unit that is not a kokujin unit.
  if (!unit->IsKokujinButai() && unit->HasFlags(CButai::kFlagAvoidHostileKyoten))
    flags |= CRouteSearch::kAvoidHostileBases;
  // The search object is shared, so its setup must be made anew here, before
  // RouteThroughWaypoints, and not taken over from an earlier search.
  CRouteSearch& search = CRouteSearch::GetInstance();
  search.Setup(flags, unit, nullptr, -1, nullptr);
  CEntityRef baseRef;
  baseRef.SetKyoten(base);
  GameList<CEntityRef> waypoints;
  for (const CEntityRef& destination : destinations) waypoints.push_back(destination);
  CRoute route;
  // The local route needs an id before the search can fill it; without one the query ends as
  // failed.
  if (!route.EnsureId()) return 0;
  if (search.RouteThroughWaypoints(baseRef.GetNetworkElementRouted(), waypoints, route) < 0)
    return 0;
  std::vector<CMapGraphElement*> path = route.Elements();
  // A unit already on its way stands on the first element: it is not passed again.
  if (path.size() > 1 && unit->GetRoute().IsValid() && unit->GetRouteElement() == path.front())
    path.erase(path.begin());
  const CMapGraph& graph = CMapGraph::GetInstance();
  std::int32_t n = 0;
  // With a capacity of 10 and a path of 12 elements, 10 ids are written and the count is 10. The
  // ids may be null, and the count is still worked out.
  for (const CMapGraphElement* element : path) {
    if (n >= capacity) break;
    if (ids != nullptr) ids[n] = graph.GetNodeIndex(element);
    ++n;
  }
  if (count != nullptr) *count = n;
  // The length is compared after the first element may have been removed, so a path of 11 cut to
  // 10 still fits a capacity of 10 and returns 1.
  return static_cast<std::int32_t>(path.size()) > capacity ? 0 : 1;
}

std::int32_t RouteNodesFromBase(std::int32_t* ids, std::int32_t* count, std::int32_t capacity,
                                const CButai* unit, const CMapGraphElement* start,
                                const CMapGraphElement* end) {
  std::vector<CEntityRef> destinations;
  // A null end leaves the list empty, and the common query then clears the outputs and returns 0.
  if (end != nullptr) destinations.push_back(RoutePreviewRef(end));
  return RouteNodesFromRef(ids, count, capacity, unit, RoutePreviewRef(start), destinations);
}

std::int32_t RouteNodesFromUnit(std::int32_t* ids, std::int32_t* count, std::int32_t capacity,
                                const CButai* unit, const CMapGraphElement* finalElement,
                                std::span<const CMapGraphElement* const> via) {
  std::vector<CEntityRef> destinations;
  for (const CMapGraphElement* element : via)
    if (element != nullptr) destinations.push_back(RoutePreviewRef(element));
  // The final element goes in last because the search visits the destinations in list order.
  if (finalElement != nullptr) destinations.push_back(RoutePreviewRef(finalElement));
  CEntityRef start;
  // The unit serves as the start, which RoutePreviewBase turns into its home base. The cast is
  // needed because the setter takes a mutable pointer.
  start.SetButai(const_cast<CButai*>(unit));
  return RouteNodesFromRef(ids, count, capacity, unit, start, destinations);
}
