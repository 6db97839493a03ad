// The map's route queries over the game's route search.
#include "game/army/route_search_queries.h"

#include "game/army/kuni_search.h"
#include "game/army/route_search.h"
#include "game/world/bases/kuni.h"
#include "game/world/map/map_route_queries.h"

#include <algorithm>

namespace {

// Adapts the map's route interface to the shared CRouteSearch and CKuniSearch instances. Setup
// hands its settings to the shared route search, and the element and route queries then ask that
// same instance, so the adapter keeps no settings of its own. Its only state is a scratch list for
// reachable elements.
class CRouteSearchQueries final : public IMapRouteSearch {
 public:
  void Setup(std::int32_t flags, const CMapObject* origin, const void*,
             std::int32_t limit) override {
    CRouteSearch::GetInstance().Setup(static_cast<std::uint32_t>(flags), origin, nullptr, limit,
                                      nullptr);
  }

  void CollectElementsWithin(const CMapGraphElement* element, std::vector<CMapGraphElement*>& out,
                             std::int32_t limit) override {
    // The list outlives the call, so old results must go first. The caller's out is only appended
    // to.
    reached_.clear();
    CRouteSearch::GetInstance().ReachableElements(element, reached_, limit);
    for (const ReachedElement& r : reached_) out.push_back(r.element);
  }

  bool FindRoute(const CMapGraphElement* from, const CMapGraphElement* to, std::int32_t& length,
                 std::int32_t& travelTime) override {
    CRoute route;
    const RouteCost cost = CRouteSearch::GetInstance().FindRoute(from, to, route);
    // A negative cost means no route; length and travelTime then keep the caller's values.
    if (cost < 0) return false;
    length = RouteLength(route);
    // Larger costs saturate at 0x7FFFFFFF instead of wrapping to a negative time.
    travelTime = static_cast<std::int32_t>(std::min<RouteCost>(cost, 0x7FFFFFFF));
    return true;
  }

  bool FindRouteToObject(const CMapGraphElement* from, const CMapObject* object,
                         std::vector<CMapGraphElement*>& out) override {
    CEntityRef destination;
    destination.SetMapObject(const_cast<CMapObject*>(object));
    CRoute route;
    if (CRouteSearch::GetInstance().FindRouteTo(from, destination, route) < 0) return false;
    out = route.Elements();
    // A found route without elements also returns false, but out has been overwritten by then,
    // unlike on the negative-cost exit.
    return !out.empty();
  }

  void ListProvinceDistances(const CKuni* kuni, std::vector<std::pair<CKuni*, std::int32_t>>& out,
                             std::int32_t) override {
    // Every province the search reaches, with its hop count.
    CKuniSearch::GetInstance().KuniWithinHops(kuni, out, CKuniSearch::kKuniCount);
  }

 private:
  std::vector<ReachedElement> reached_;
};

}  // namespace

IMapRouteSearch& GetRouteSearchQueries() {
  // Built on the first call and kept until program exit, so the pointer given to SetMapRouteSearch
  // stays valid.
  static CRouteSearchQueries queries;
  return queries;
}

void InstallRouteSearchQueries() { SetMapRouteSearch(&GetRouteSearchQueries()); }
