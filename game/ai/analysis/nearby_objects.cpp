// The map objects near a base and the units heading for it.
#include "game/ai/analysis/nearby_objects.h"

#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_route_queries.h"

#include <algorithm>

void CollectNearbyObjects(NearbyObjects& out, CKyoten* base) {
  out.near.clear();
  out.incoming.clear();
  if (base == nullptr) return;
  if (CMapGraphVertex* vertex = GetKyotenNetworkVertex(base)) {
    // The parameter is an exclusive bound, so a value of 4 collects up to 3 steps. A base without
    // a vertex skips this and still gets its incoming units below.
    CollectObjectsNear(out.near, vertex, GetParam(ParamId::ALGO_H07_KYOTEN_GOAL_DISTANCE_MIN) - 1,
                       true, 0, false);
  }
  const GameList<CButai*>& heading = base->Units2();
  out.incoming.assign(heading.begin(), heading.end());
  for (CMapObject* unit : out.incoming) {
    // The loop walks incoming while near grows, so appending cannot disturb the iteration.
    if (std::find(out.near.begin(), out.near.end(), unit) == out.near.end())
      out.near.push_back(unit);
  }
}
