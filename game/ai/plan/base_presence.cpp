// Presence tests of the command planners.
#include "game/ai/plan/base_presence.h"

#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_route_queries.h"

#include <vector>

// Answers two questions about a base from the road network: whether an enemy stands at it, and
// whether a neighbouring base belongs to an enemy. Both need a valid clan and a network vertex and
// answer false without them, then stop at the first object or neighbour whose valid clan passes
// the hostility check. Neither keeps state between calls.
bool IsEnemyAtKyoten(const CKyoten* base) {
  const CSeiryoku* clan = base != nullptr ? base->GetSeiryoku() : nullptr;
  CMapGraphVertex* vertex = base != nullptr ? GetKyotenNetworkVertex(base) : nullptr;
  if (!IsValidRecord(clan) || vertex == nullptr) return false;
  std::vector<CMapObject*> standing;
  CollectObjectsNear(standing, vertex, 0, false, 0, false);
  for (const CMapObject* object : standing) {
    const CSeiryoku* owner = object != nullptr ? object->GetSeiryoku() : nullptr;
    if (IsValidRecord(owner) && CheckSeiryokuHostility(clan, owner, false, nullptr)) return true;
  }
  return false;
}

bool IsKyotenBorderBase(const CKyoten* base) {
  if (!IsActiveMapObject(base)) return false;
  const CSeiryoku* clan = base->GetSeiryoku();
  const CMapGraphVertex* vertex = GetKyotenNetworkVertex(base);
  if (!IsValidRecord(clan) || vertex == nullptr) return false;
  for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
    const CMapGraphVertex* next = vertex->GetAdjacentVertex(i);
    const CKyoten* other = next != nullptr ? next->GetKyoten() : nullptr;
    // An empty slot, a link back to the base itself and an inactive neighbour say nothing about a
    // border, so the search goes on to the next slot.
    if (other == nullptr || other == base || !IsActiveMapObject(other)) continue;
    const CSeiryoku* owner = other->GetSeiryoku();
    if (IsValidRecord(owner) && owner != clan &&
        CheckSeiryokuHostility(clan, owner, false, nullptr))
      return true;
  }
  return false;
}
