// What the siege think modules share.
#include "game/ai/think/siege_think.h"

#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"

#include <algorithm>
#include <limits>

bool IsSiegeParticipant(const CMapObject* object) {
  return object != nullptr && !object->IsKyoten() && IsActiveMapObject(object);
}

CMapObject* FindCorpsParticipant(const CGundan* corps, const CKaisen& kaisen, const CKyoten* base) {
  // The base may be null; its clan is then passed on as null and matters only for a supporting
  // corps, never for the corps' own objects.
  const CSeiryoku* baseClan = base != nullptr ? base->GetSeiryoku() : nullptr;
  for (auto it = kaisen.ParticipantsBegin(); it != kaisen.ParticipantsEnd(); ++it) {
    CMapObject* object = it->object;
    if (!IsSiegeParticipant(object)) continue;
    const CGundan* owner = object->GetGundan();
    if (!IsValidRecord(owner)) continue;
    // Participant order decides: a supporting corps' object listed before the corps' own is
    // returned first if it passes the test below.
    if (owner == corps) return object;
    // A player-side corps that supports this one fights its sieges with it.
    if (IsPlayerSideCorps(owner) && owner->GetCooperatingCorps() == corps &&
        CheckSeiryokuHostility(object->GetSeiryoku(), baseClan, false, nullptr))
      return object;
  }
  return nullptr;
}

CButai* FindLeadingBesieger(const CKaisen& kaisen) {
  for (auto it = kaisen.ParticipantsBegin(); it != kaisen.ParticipantsEnd(); ++it) {
    CButai* unit = AsButai(it->object);
    // The participant test rejects null before the flag is read, so entries that give no unit are
    // passed over.
    if (IsSiegeParticipant(unit) && unit->HasFlags(CButai::kFlagGroupHead)) return unit;
  }
  return nullptr;
}

// The null test on the base is needed because a leader may have no goal base; two nulls would
// otherwise compare as equal.
bool IsSiegeLeaderFree(const CButai* leader, const CKyoten* base) {
  return IsActiveMapObject(leader) && GetOperation(leader) == kOpCapture && base != nullptr &&
         GoalKyoten(leader) == base && !HasAiState(leader, kAiState1) &&
         leader->CanToggleEngagement();
}

CKyoten* FirstKaisenKyoten(const CKaisen& kaisen) {
  for (auto it = kaisen.ParticipantsBegin(); it != kaisen.ParticipantsEnd(); ++it) {
    // The type test justifies the cast. Activity is not tested here, unlike in the participant
    // searches.
    if (it->object != nullptr && it->object->IsKyoten()) return static_cast<CKyoten*>(it->object);
  }
  return nullptr;
}

std::int32_t SumHostileSoldiersAt(const CMapGraphElement* element, const CButai* unit) {
  if (element == nullptr || unit == nullptr) return 0;
  const CMapGraph& graph = CMapGraph::GetInstance();
  const std::int32_t key = graph.GetNodeIndex(element);
  // A negative index must be stopped before the cast below, where -1 would become 4294967295.
  if (key < 0) return 0;
  std::int64_t sum = 0;
  for (const PoolNode* n = graph.GetOccupants(static_cast<std::uint32_t>(key)); n != nullptr;
       n = n->next) {
    const CMapObject* occupant = n->As<CMapObject>();
    // The hostility of an occupant toward the unit (a tribe's through the clan it leans to).
    if (occupant != nullptr && IsMapObjectHostile(unit, occupant)) sum += occupant->GetSoldiers();
  }
  // The total is kept in 64 bits and capped on return, so a sum of 3000000000 comes back as
  // 2147483647 instead of wrapping round.
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t SumHostileSoldiersAlongRoad(const CMapGraphElement* element,
                                         const CMapGraphElement* from, const CButai* unit) {
  // A road's links form a chain between two vertices: follow it away from `from`. The walk
  // is bounded by the graph's size, so malformed map data cannot loop it.
  std::int64_t sum = 0;
  // Remembering the element just left gives the walk its direction. From vertex V over links a, b,
  // c to vertex W, starting at a, it counts b, c and W, then stops because W is a vertex.
  const CMapGraphElement* previous = from;
  const CMapGraphElement* current = element;
  for (std::int32_t guard = 0; current != nullptr && !current->IsVertex() && guard < 0x10000;
       ++guard) {
    const CMapGraphElement* next = nullptr;
    for (std::int32_t i = 0; i < current->GetNeighbourSlots(); ++i) {
      const CMapGraphElement* neighbour = current->GetNeighbour(i);
      if (neighbour == nullptr || neighbour == previous) continue;
      // Every neighbour except the previous element is counted, but only the first one is
      // followed. The starting element is never added, so a caller that wants it must count it
      // separately.
      sum += SumHostileSoldiersAt(neighbour, unit);
      if (next == nullptr) next = neighbour;
    }
    previous = current;
    current = next;
  }
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t SumHostileSoldiersNearKyoten(const CKyoten* base, const CButai* unit) {
  const CMapGraphVertex* vertex = base != nullptr ? GetKyotenNetworkVertex(base) : nullptr;
  if (vertex == nullptr) return 0;
  std::int64_t sum = SumHostileSoldiersAt(vertex, unit);
  // Slots may be empty, so the loop looks for the first one in use and stops after that road.
  // Hostile soldiers on the base's other roads are not part of the sum.
  for (std::int32_t i = 0; i < vertex->GetNeighbourSlots(); ++i) {
    if (const CMapGraphElement* first = vertex->GetNeighbour(i)) {
      sum += SumHostileSoldiersAlongRoad(first, vertex, unit);
      break;
    }
  }
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}
