// CKuniSearch: the route search over the 76 provinces. Every hop between adjacent
// provinces costs 1, so a route's cost counts province hops; neighbours are visited in the
// order of each province's adjacency list.
#pragma once

#include "game/army/graph_search.h"

#include <cstdint>
#include <utility>
#include <vector>

class CKuni;

class CKuniSearch final : public CGraphSearch {
 public:
  static constexpr std::int32_t kKuniCount = 76;
  // A stored province distance that is not known.
  static constexpr std::int32_t kUnknownDistance = 2147483647;

  static CKuniSearch& GetInstance();

  // Sizes the 76 records and the province route pool (256 cells, 32 route ids).
  bool Allocate();
  void Free() { CGraphSearch::Free(); }

  // A route between provinces a and b by index: cost in hops, or kNoRoute when either is
  // outside the table or unbound, or there is no route.
  RouteCost KuniRoute(std::int32_t a, std::int32_t b, CRoute& route);
  RouteCost KuniRouteByObject(const CKuni* a, const CKuni* b, CRoute& route);
  // From start to the first waypoint, then a leg from the route's last province to each
  // further waypoint; a failing leg clears the route. The sum of the legs.
  RouteCost KuniRouteThrough(const CKuni* start, const std::vector<CKuni*>& waypoints,
                             CRoute& route);
  // A leg from the route's last province to kuni, appended (the route's last province
  // repeats as the leg's first); kNoRoute for an empty route.
  RouteCost KuniAppendLeg(const CKuni* kuni, CRoute& route);
  // The stored distance when known or storedOnly; else 0 for the same province, 1 for an
  // adjacent one, otherwise the searched hops (-1 without a route).
  std::int32_t KuniDistance(const CKuni* a, const CKuni* b, bool storedOnly);
  // out becomes every province within limit hops of start with its hop count, in
  // nondecreasing hops, start first.
  void KuniWithinHops(const CKuni* start, std::vector<std::pair<CKuni*, std::int32_t>>& out,
                      std::int32_t limit);

 protected:
  void Expand(std::int32_t current, std::int32_t goal) override;
  void* ElementOf(std::int32_t node) const override;

 private:
  CRoutePool pool_;
  std::int32_t hopLimit_ = -1;
};
