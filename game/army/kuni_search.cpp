// CKuniSearch: province-hop routes and distances.
#include "game/army/kuni_search.h"

#include "game/world/bases/kuni.h"
#include "game/world/record_table.h"

#include <algorithm>

namespace {

CKuni* KuniAt(std::int32_t index) { return LookupRecord<CKuni>(index); }

// A null province maps to -1, so the callers' range checks reject it together with out-of-table
// indices.
std::int32_t KuniIndexOf(const CKuni* kuni) { return kuni != nullptr ? RecordIdOf(kuni) : -1; }

}  // namespace

CKuniSearch& CKuniSearch::GetInstance() {
  static CKuniSearch search;
  return search;
}

bool CKuniSearch::Allocate() {
  return CGraphSearch::Allocate(kKuniCount, &pool_, CRoutePool::kKuniCells,
                                CRoutePool::kKuniRouteIds);
}

void* CKuniSearch::ElementOf(std::int32_t node) const { return KuniAt(node); }

// A province whose cost has reached the hop limit opens no neighbours: with limit 2, those at cost
// 0 and 1 are expanded, and those at cost 2 are reached but lead no further. A negative limit
// means no bound.
void CKuniSearch::Expand(std::int32_t current, std::int32_t) {
  if (hopLimit_ >= 0 && CostOf(current) >= static_cast<std::uint32_t>(hopLimit_)) return;
  const CKuni* kuni = KuniAt(current);
  if (kuni == nullptr) return;
  for (const auto& [neighbour, value] : kuni->Adjacency()) {
    const std::int32_t index = KuniIndexOf(neighbour);
    // Stepping back to the parent adds a hop, so it can never shorten a path.
    if (index < 0 || index >= NodeCount() || index == ParentOf(current)) continue;
    Relax(current, index, 1);
  }
}

// hopLimit_ is shared by all searches of this object, so it is set to unlimited before each route
// search. Rejected input returns early and leaves route as it was.
RouteCost CKuniSearch::KuniRoute(std::int32_t a, std::int32_t b, CRoute& route) {
  if (a < 0 || b < 0 || a >= NodeCount() || b >= NodeCount()) return kNoRoute;
  if (KuniAt(a) == nullptr || KuniAt(b) == nullptr) return kNoRoute;
  hopLimit_ = -1;
  return Search(a, b, route, false);
}

RouteCost CKuniSearch::KuniRouteByObject(const CKuni* a, const CKuni* b, CRoute& route) {
  return KuniRoute(KuniIndexOf(a), KuniIndexOf(b), route);
}

// The route must hold provinces, since its last element comes back untyped and is cast. The
// emptiness test has to precede that read.
RouteCost CKuniSearch::KuniAppendLeg(const CKuni* kuni, CRoute& route) {
  if (route.IsEmpty()) return kNoRoute;
  const std::int32_t a = KuniIndexOf(static_cast<const CKuni*>(route.LastRaw()));
  const std::int32_t b = KuniIndexOf(kuni);
  if (a < 0 || b < 0 || a >= NodeCount() || b >= NodeCount()) return kNoRoute;
  hopLimit_ = -1;
  return Search(a, b, route, true);
}

// Joined routes repeat each waypoint: legs of 2 and 3 hops return 5, while the route holds 3 + 4 =
// 7 entries. Take the hop count from the returned cost, not from the length.
RouteCost CKuniSearch::KuniRouteThrough(const CKuni* start, const std::vector<CKuni*>& waypoints,
                                        CRoute& route) {
  if (waypoints.empty()) {
    route.Clear();
    return kNoRoute;
  }
  RouteCost total = KuniRouteByObject(start, waypoints.front(), route);
  for (std::size_t i = 1; i < waypoints.size() && total >= 0; ++i) {
    const RouteCost leg = KuniAppendLeg(waypoints[i], route);
    total = leg < 0 ? kNoRoute : total + leg;
  }
  // Drops the legs already joined before the failing one.
  if (total < 0) route.Clear();
  return total;
}

// Tries the cheap answers before a search. With storedOnly the result can be kUnknownDistance,
// which is a huge positive number and not an error code below zero.
std::int32_t CKuniSearch::KuniDistance(const CKuni* a, const CKuni* b, bool storedOnly) {
  if (a == nullptr || b == nullptr) return -1;
  const std::int32_t stored = a->GetDistance(b);
  if (stored != kUnknownDistance || storedOnly) return stored;
  if (a == b) return 0;
  for (const auto& [neighbour, value] : a->Adjacency()) {
    if (neighbour == b) return 1;
  }
  CRoute route(&pool_);
  if (KuniRouteByObject(a, b, route) < 0) return -1;
  // A route lists both ends, so 4 provinces make 3 hops.
  return route.Length() - 1;
}

void CKuniSearch::KuniWithinHops(const CKuni* start,
                                 std::vector<std::pair<CKuni*, std::int32_t>>& out,
                                 std::int32_t limit) {
  out.clear();
  const std::int32_t first = KuniIndexOf(start);
  if (first < 0 || first >= NodeCount()) return;
  // A negative limit becomes 0 and yields the start alone; passed on as it is, it would lift the
  // bound.
  hopLimit_ = std::max(limit, 0);
  Reset();
  OpenStart(first);
  for (std::int32_t current = PopCheapest(); current >= 0; current = PopCheapest()) {
    AddFlags(current, kClosed);
    out.emplace_back(KuniAt(current), static_cast<std::int32_t>(CostOf(current)));
    Expand(current, -1);
  }
  hopLimit_ = -1;
}
