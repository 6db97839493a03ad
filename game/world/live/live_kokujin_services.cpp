// The program's tribe services.
#include "game/world/live/live_kokujin_services.h"

#include "game/army/butai.h"
#include "game/army/officer_fates.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni_neighbourhood.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/clans/clan_rules.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/rules/officers/bushou_creation.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/tribe_deliveries.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"

#include <algorithm>
#include <cstddef>

// Walks the graph breadth first, so each vertex is stored with its smallest step count from the
// start. With steps 0 the list holds just the start at 0; with steps 1 it also holds the adjacent
// vertices at 1.
void CLiveKokujinServices::ListVerticesWithin(
    const CMapGraphElement* node, std::int32_t steps,
    std::vector<std::pair<CMapGraphElement*, std::int32_t>>& out) {
  // Cleared before the checks, so unusable input leaves an empty list rather than the caller's old
  // entries.
  out.clear();
  if (node == nullptr || !node->IsVertex() || steps < 0) return;
  out.emplace_back(const_cast<CMapGraphElement*>(node), 0);
  // out is the queue: entries before `next` are expanded.
  for (std::size_t next = 0; next < out.size(); ++next) {
    // The entry is copied, not referenced, because the emplace_back below can reallocate the
    // vector while the loop still needs these values.
    const auto [element, depth] = out[next];
    // A vertex at the limit stays in the list but is not expanded, which keeps every stored depth
    // at or below steps.
    if (depth >= steps) continue;
    const auto* vertex = static_cast<const CMapGraphVertex*>(element);
    for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
      CMapGraphVertex* adjacent = vertex->GetAdjacentVertex(i);
      if (adjacent == nullptr) continue;
      // A vertex counts as seen once it is queued, so it is listed once and loops in the graph
      // cannot keep the walk going.
      const bool seen = std::any_of(out.begin(), out.end(),
                                    [&](const auto& entry) { return entry.first == adjacent; });
      if (!seen) out.emplace_back(adjacent, depth + 1);
    }
  }
}

bool CLiveKokujinServices::HasHostileNear(const CSeiryoku* clan, const CMapGraphElement* element,
                                          std::int32_t steps) {
  std::vector<std::pair<CMapGraphElement*, std::int32_t>> vertices;
  ListVerticesWithin(element, steps, vertices);
  if (vertices.empty()) return false;
  // A unit counts only while its current node is one of the gathered vertices; a null node or any
  // other element does not match.
  const auto within = [&](const CMapGraphElement* at) {
    return at != nullptr && std::any_of(vertices.begin(), vertices.end(),
                                        [&](const auto& entry) { return entry.first == at; });
  };
  for (const auto& entry : vertices) {
    // Bases are looked up straight from the gathered vertices; the scan over all units runs only
    // when no hostile base was found.
    const CKyoten* base = entry.first->GetKyoten();
    if (IsActiveMapObject(base) && IsHostileToClan(base, clan)) return true;
  }
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  for (const CButai* unit : world->GetButaiList()) {
    if (IsActiveMapObject(unit) && within(unit->GetCurrentNode()) && IsHostileToClan(unit, clan))
      return true;
  }
  return false;
}

std::int32_t CLiveKokujinServices::GetObjectCategory(const CMapObject* object) {
  // A unit answers for what it came from: a base, a tribe, or a unit that came from one (the
  // walk stops after as many steps as there are units).
  for (std::int32_t step = 0; step < CButai::kCount && object != nullptr && object->IsButai();
       ++step)
    object = AsButai(object)->GetHome().GetMapObjectRaw();
  // A unit whose home is a second unit from a base takes two steps and answers with that base's
  // main building. If the step cap is reached while still on a unit, no building is found and the
  // answer is -1.
  const CShisetsuObj* building = nullptr;
  if (const CKyoten* base = AsKyoten(object))
    building = base->GetMainBuilding();
  else if (IsKokujinProper(object))
    building = static_cast<const CKokujin*>(object)->GetBuilding();
  return building != nullptr ? building->GetCategory() : -1;
}

bool CLiveKokujinServices::CanProvideOfficer(const CKyoten* base, std::int32_t flag) {
  return HasIdleOfficerAtBase(base, flag);
}

void CLiveKokujinServices::DisbandButai(CButai* unit) {
  if (unit != nullptr) DestroyButai(unit, nullptr, nullptr, false);
}

void CLiveKokujinServices::JoinKyoten(CBushou* officer, CKyoten* castle) {
  // A castle without a corps is refused as well, since the move below needs a corps to put the
  // officer in.
  if (officer == nullptr || castle == nullptr || castle->GetGundan() == nullptr) return;
  CEntityRef at;
  at.SetKyoten(castle);
  // The officer is first moved to the castle's corps, with the castle as his place, and only then
  // enlisted there.
  MoveBushou(officer, castle->GetGundan(), &at, false);
  EnlistBushouAtKyoten(officer, castle);
}

void CLiveKokujinServices::RetireHead(CBushou* officer) {
  // The record's index decides: an officer outside the tribe leader range is left untouched, even
  // if a caller passes him.
  if (!IsValidRecord(officer) ||
      CWorld::GetBushouCategoryOfId(officer->GetIndex()) != kKokujinLeaderRange)
    return;
  // The officer is removed from the world before his record is wiped, so the removal still works
  // on a filled record. Without a world the record is cleared all the same.
  if (CWorld* world = GetWorld()) world->RemoveBushou(officer);
  ClearBushouRecord(officer);
}

void CLiveKokujinServices::GenerateHead(CKokujin* tribe) { CreateKokujinLeader(tribe); }

void CLiveKokujinServices::RemoveFromMap(CKokujin* tribe) {
  if (tribe != nullptr) tribe->ClearName();
}

void CLiveKokujinServices::DeliverToClans() { GrantTribeDeliveriesToClans(); }

// The leading :: picks the free function; without it the method would call itself without end.
bool CLiveKokujinServices::IsKaisenActive() { return ::IsKaisenActive(); }

std::int32_t CLiveKokujinServices::GetLifespanSetting() {
  return CSystemConfig::GetInstance().GetLifespanSetting();
}

CLiveKokujinServices& GetLiveKokujinServices() {
  static CLiveKokujinServices services;
  return services;
}
