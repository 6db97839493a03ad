// The map queries answered along the roads, through the route search seam.
#include "game/world/map/map_route_queries.h"

#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"

#include <algorithm>

namespace {

// Not owned: SetMapRouteSearch only swaps the pointer and nothing here deletes it, so the
// installer must remove a search before destroying it.
IMapRouteSearch* gMapRouteSearch = nullptr;

// Keeps the order of first appearance and drops null. The check is a linear scan of the whole
// result so far, so its cost grows with the number of objects found.
void AppendObjectOnce(std::vector<CMapObject*>& out, CMapObject* object) {
  if (object != nullptr && std::find(out.begin(), out.end(), object) == out.end())
    out.push_back(object);
}

void AppendActiveUnits(std::vector<CMapObject*>& out, const PoolNode* node) {
  for (; node != nullptr; node = node->next) {
    CMapObject* unit = node->As<CMapObject>();
    if (IsActiveMapObject(unit)) AppendObjectOnce(out, unit);
  }
}

}  // namespace

IMapRouteSearch* GetMapRouteSearch() { return gMapRouteSearch; }

// Handing back the previous search lets a caller install its own for a while and then restore the
// old one.
IMapRouteSearch* SetMapRouteSearch(IMapRouteSearch* search) {
  return std::exchange(gMapRouteSearch, search);
}

void CollectElementsWithin(std::vector<CMapGraphElement*>& out, CMapGraphElement* element,
                           std::int32_t radius, std::int32_t searchParameter) {
  // Emptied before the null test, so the caller never keeps results of an earlier call.
  out.clear();
  if (element == nullptr) return;
  if (radius <= 0) {
    out.push_back(element);
    return;
  }
  if (IMapRouteSearch* search = GetMapRouteSearch()) {
    // The search is shared, so its flags and origin are set anew before collecting. The -1 leaves
    // Setup without a cost limit; the radius goes in with the collecting call instead.
    search->Setup(searchParameter, nullptr, nullptr, -1);
    search->CollectElementsWithin(element, out, radius);
  }
}

void CollectElementsAroundKyoten(std::vector<CMapGraphElement*>& out, const CKyoten* base,
                                 std::int32_t radius) {
  out.clear();
  const CMapGraphVertex* vertex = GetKyotenNetworkVertex(base);
  IMapRouteSearch* search = GetMapRouteSearch();
  if (vertex == nullptr || search == nullptr) return;
  // The base goes in as the origin. There is no shortcut for a radius of 0 or less here, so the
  // search itself answers that case.
  search->Setup(kRouteSearchAroundKyoten, base, nullptr, -1);
  search->CollectElementsWithin(vertex, out, radius);
}

void CollectObjectsNear(std::vector<CMapObject*>& out, CMapGraphElement* element,
                        std::int32_t radius, bool includeBases, std::int32_t searchParameter,
                        bool includeBuildings) {
  out.clear();
  std::vector<CMapGraphElement*> elements;
  CollectElementsWithin(elements, element, radius, searchParameter);
  const CMapGraph& graph = CMapGraph::GetInstance();
  const KeyedListStore& roadUnits = RelationCache::GetInstance().RoadUnits();
  // Lasts for the whole call: a road that borders two collected elements is walked once.
  // AppendObjectOnce would drop the repeated units anyway, but only after scanning for each.
  std::vector<const CKaidou*> roadsSeen;
  for (const CMapGraphElement* e : elements) {
    const std::int32_t id = graph.GetNodeIndex(e);
    // A negative index means the graph has no occupant list to read for the element; its base and
    // neighbouring roads are still looked at.
    if (id >= 0) AppendActiveUnits(out, graph.GetOccupants(static_cast<std::uint32_t>(id)));
    if (includeBases) {
      CKyoten* base = e->GetKyoten();
      if (IsActiveMapObject(base)) AppendObjectOnce(out, base);
      // Nested under includeBases, so includeBuildings has no effect when bases are not wanted.
      const CMapNode* node = includeBuildings ? GetObjectNode(e) : nullptr;
      const CShisetsuObj* building =
          node != nullptr ? node->GetOccupant().GetShisetsuObjRaw() : nullptr;
      CKyoten* buildingBase = building != nullptr ? building->GetKyotenIfBaseKind() : nullptr;
      // A building's base needs only a valid record, whereas the element's own base above must be
      // active.
      if (IsValidRecord(buildingBase)) AppendObjectOnce(out, buildingBase);
    }
    // The neighbours need not be among the collected elements, so units on a road just beyond the
    // radius are found too. Empty slots and neighbours that are no road are skipped.
    for (std::int32_t i = 0; i < e->neighbourCount; ++i) {
      const CMapGraphElement* n = e->GetNeighbour(i);
      const CKaidou* road = n != nullptr ? n->GetKaidou() : nullptr;
      if (road == nullptr || std::find(roadsSeen.begin(), roadsSeen.end(), road) != roadsSeen.end())
        continue;
      roadsSeen.push_back(road);
      AppendActiveUnits(out, roadUnits.Head(static_cast<std::uint32_t>(road->GetIndex())));
    }
  }
}

namespace {

bool IsRegisteredOn(const CMapGraph& graph, const CMapGraphElement* element,
                    const CMapObject* object) {
  const std::int32_t id = graph.GetNodeIndex(element);
  // An element without an index is treated as having an empty list, which gives false.
  for (const PoolNode* n = id >= 0 ? graph.GetOccupants(static_cast<std::uint32_t>(id)) : nullptr;
       n != nullptr; n = n->next) {
    if (n->As<CMapObject>() == object) return true;
  }
  return false;
}

}  // namespace

void FindPathToObject(CMapGraphVertex* vertex, const CMapObject* object,
                      std::vector<CMapGraphElement*>& out) {
  out.clear();
  if (vertex == nullptr || object == nullptr) return;
  const CMapGraph& graph = CMapGraph::GetInstance();
  // Tries the direct ways first. The first slot in order that leads to the object wins; its length
  // is not compared with that of later slots.
  for (std::int32_t i = 0; i < vertex->neighbourCount; ++i) {
    // Starts the path afresh for each slot, dropping the elements walked along a slot that led
    // elsewhere.
    out.assign(1, vertex);
    const CMapGraphElement* previous = vertex;
    CMapGraphElement* current = vertex->GetNeighbour(i);
    // At most one step per element: a ring of links ends the walk.
    for (std::int32_t steps = 0; current != nullptr && steps <= graph.ElementCount(); ++steps) {
      // Added before the test, so a successful path includes the element where the object was
      // found.
      out.push_back(current);
      if (IsRegisteredOn(graph, current, object) ||
          (current->IsVertex() && current->GetKyoten() == object)) {
        return;
      }
      // The walk does not go past a vertex, where the way could branch; objects farther off are
      // left to the route search.
      if (current->IsVertex()) break;
      // The element just left tells which way is onward, so previous must take the old current
      // before current moves on.
      CMapGraphElement* next = CMapGraph::NextElementAwayFrom(current, previous);
      previous = current;
      current = next;
    }
  }
  // Removes what the last slot's failed walk left, so the result is empty when no search is
  // installed.
  out.clear();
  if (IMapRouteSearch* search = GetMapRouteSearch()) {
    if (!search->FindRouteToObject(vertex, object, out)) out.clear();
  }
}

bool CanReachWithin(const CMapGraphElement* from, const CMapGraphElement* to, std::int32_t limit,
                    bool useTime, const CMapObject* origin, const void* data) {
  IMapRouteSearch* search = GetMapRouteSearch();
  if (search == nullptr || from == nullptr || to == nullptr) return false;
  search->Setup(kRouteSearchReachability, origin, data, -1);
  std::int32_t length = 0;
  std::int32_t travelTime = 0;
  // One search yields both measures; useTime only picks which of them is compared. The limit is
  // inclusive: a length of 10 passes a limit of 10.
  if (!search->FindRoute(from, to, length, travelTime)) return false;
  return limit >= (useTime ? travelTime : length);
}

bool CanReachKyotenWithin(const CMapGraphElement* from, const CKyoten* base, std::int32_t limit) {
  // A base without a vertex gives a null target, which CanReachWithin answers with false.
  return CanReachWithin(from, GetKyotenNetworkVertex(base), limit, false, nullptr, nullptr);
}
