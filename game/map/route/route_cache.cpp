// The route cache and the copy of a unit's route.
#include "game/map/route/route_cache.h"

#include <algorithm>

#include "game/army/butai.h"
#include "game/army/route_search.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_object.h"

namespace {

// The pointer stays null until Create fills it, so Instance answers null before Create and after
// Destroy.
std::unique_ptr<CRouteCache>& RouteCacheSingleton() {
  static std::unique_ptr<CRouteCache> cache;
  return cache;
}

// The route search the unit's shown route uses: from the unit through the waypoints to the
// target.
bool SearchUnitRoute(CRoute& route, const CButai& unit, const GameList<CEntityRef>& waypoints,
                     const CEntityRef& target) {
  // The waypoints are copied because the target is appended as the last search target; the unit's
  // own list must not grow by it.
  GameList<CEntityRef> targets = waypoints;
  targets.push_back(target);
  CEntityRef from;
  from.SetButai(const_cast<CButai*>(&unit));
  const bool avoidBases = unit.HasFlags(CButai::kFlagAvoidHostileKyoten);
  // A negative day count means that no route was found; zero days still counts as found.
  return UnitRouteDays(route, from, targets, false, avoidBases, nullptr, true, true, -1) >= 0;
}

}  // namespace

std::int32_t CopyRouteCells(const CRoute& route, std::span<const CMapGraphElement*> nodes) {
  const std::int32_t id = route.GetId();
  if (id < 0) return 0;
  const CRoutePool& pool = *route.GetPool();
  std::int32_t n = 0;
  // The first cells win when the route is longer than the buffer: with 1,016 slots and 1,200 cells
  // the copy stops after 1,016 and answers 1,016. A cell index below zero ends the walk as well.
  for (std::int32_t cell = pool.FirstCell(id);
       cell >= 0 && n < static_cast<std::int32_t>(nodes.size()); cell = pool.NextCell(cell))
    nodes[static_cast<std::size_t>(n++)] =
        static_cast<const CMapGraphElement*>(pool.CellElement(cell));
  return n;
}

std::int32_t CopyUnitRoute(const CButai& unit, std::span<const CMapGraphElement*> nodes) {
  CButai& self = const_cast<CButai&>(unit);
  CRoute route;
  // The order of the cases matters: a requested destination is searched even when the unit already
  // follows a route, then a route in use is copied and expanded, and without both the plain
  // destination is searched. A failed search answers 0 and does not fall through to the next case.
  if (!unit.RequestedDestination().IsEmpty()) {
    if (!SearchUnitRoute(route, unit, self.RequestedWaypoints(), unit.RequestedDestination()))
      return 0;
  } else if (unit.GetRoute().IsValid()) {
    route.Assign(unit.GetRoute());
    if (route.IsValid()) ExpandRoute(route, route.First(), route.Last());
  } else if (!unit.Destination().IsEmpty()) {
    if (!SearchUnitRoute(route, unit, unit.Waypoints(), unit.Destination())) return 0;
  } else {
    return 0;
  }
  return CopyRouteCells(route, nodes);
}

std::int32_t CopyUnitStops(const CButai& unit, std::span<const CKyoten*> stops) {
  CButai& self = const_cast<CButai&>(unit);
  const GameList<CEntityRef>& list = !unit.Waypoints().empty() || !unit.Destination().IsEmpty()
                                         ? unit.Waypoints()
                                         : self.RequestedWaypoints();
  std::int32_t n = 0;
  for (const CEntityRef& ref : list) {
    if (n >= static_cast<std::int32_t>(stops.size())) break;
    // A stop that resolves to no base keeps its slot as null, so readers have to test each slot.
    stops[static_cast<std::size_t>(n++)] = RouteRefBase(ref);
  }
  return n;
}

std::int32_t CRouteCache::Create() {
  std::unique_ptr<CRouteCache>& cache = RouteCacheSingleton();
  if (cache != nullptr) return 0;
  cache = std::make_unique<CRouteCache>();
  return 1;
}

void CRouteCache::Destroy() { RouteCacheSingleton().reset(); }

CRouteCache* CRouteCache::Instance() { return RouteCacheSingleton().get(); }

CRouteCache::CRouteCache()
    : entries_(std::make_unique<std::array<RouteCacheEntry, kRouteCacheEntries>>()) {}

std::int32_t CRouteCache::FindIndex(const CButai* unit) const {
  if (unit == nullptr) return -1;
  // Freed entries do not end the walk: a unit's entry may lie behind one.
  for (std::int32_t i = 0; i < kRouteCacheEntries; ++i)
    if (owners_[static_cast<std::size_t>(i)] == unit) return i;
  return -1;
}

const RouteCacheEntry* CRouteCache::Find(const CButai* unit) const {
  const std::int32_t i = FindIndex(unit);
  return i >= 0 ? &Entry(i) : nullptr;
}

bool CRouteCache::Fill(CButai& unit) {
  if (!IsActiveMapObject(&unit)) return false;
  std::int32_t slot = FindIndex(&unit);
  // Zeroing clears the old nodes, stops and owner but leaves slot set, so the search for a free
  // entry below is passed over and the unit gets the same entry back.
  if (slot >= 0) ZeroEntry(slot);
  for (std::int32_t i = 0; slot < 0 && i < kRouteCacheEntries; ++i)
    if (owners_[static_cast<std::size_t>(i)] == nullptr) slot = i;
  if (slot < 0) return false;
  RouteCacheEntry& entry = MutableEntry(slot);
  entry.unit = &unit;
  // A unit whose route comes out empty still holds its entry: Fill then answers true with a
  // nodeCount of 0.
  owners_[static_cast<std::size_t>(slot)] = &unit;
  entry.nodeCount = CopyUnitRoute(unit, entry.nodes);
  entry.stopCount = CopyUnitStops(unit, entry.stops);
  return true;
}

void CRouteCache::ZeroEntry(std::int32_t i) {
  RouteCacheEntry& entry = MutableEntry(i);
  entry.unit = nullptr;
  entry.nodes.fill(nullptr);
  entry.stops.fill(nullptr);
  entry.nodeCount = 0;
  entry.stopCount = 0;
  // The owner and the entry's unit change together; an owner left behind would keep the slot from
  // being reused and let Find answer an emptied entry.
  owners_[static_cast<std::size_t>(i)] = nullptr;
}

void CRouteCache::ZeroAll() {
  // A free entry is zero throughout already: ZeroEntry is the only way an entry is freed.
  for (std::int32_t i = 0; i < kRouteCacheEntries; ++i)
    if (owners_[static_cast<std::size_t>(i)] != nullptr || Entry(i).nodeCount != 0) ZeroEntry(i);
}

std::int32_t CRouteCache::UsedCount() const {
  std::int32_t n = 0;
  for (const CButai* owner : owners_) n += owner != nullptr ? 1 : 0;
  return n;
}
