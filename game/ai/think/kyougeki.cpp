// Think module 17: the pincer. When two or more of the corps' units march on one enemy base
// along the same road, some of them are sent round by the base's free roads, so that the
// base is reached from several sides at once. Only units already out are re-routed: each
// keeps its goal and operation and gets the far element of a free road as its via point.
#include "game/ai/corps/corps_lists.h"
#include "game/ai/think/field_routes.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <vector>

namespace {

// One base worth a pincer: its vertex, the units that may flank, the roads along which two
// or more of them arrive, and the free roads.
struct KyougekiTarget {
  CMapGraphElement* vertex = nullptr;
  std::vector<CButai*> candidates;
  std::vector<CMapGraphElement*> occupied;
  std::vector<CMapGraphElement*> open;
};

// The base the unit's goal names: a base, or the base on a vertex named by the goal.
CKyoten* KyougekiGoalBase(const CButai* unit) {
  if (CKyoten* base = GoalKyoten(unit)) return base;
  const CMapGraphElement* element = unit->UnitGoal().GetNetworkElementRaw();
  return element != nullptr && element->IsVertex() ? element->GetKyoten() : nullptr;
}

bool KyougekiHeadsFor(const CButai* unit, const CKyoten* base, const CMapGraphElement* vertex) {
  return GoalKyoten(unit) == base || unit->UnitGoal().GetNetworkElementRaw() == vertex;
}

// Somebody hostile to the base's owner already stands at its vertex.
bool KyougekiVertexContested(const CKyoten* base, const CMapGraphElement* vertex) {
  std::vector<CMapObject*> occupants;
  ListElementOccupants(vertex, occupants);
  return std::any_of(occupants.begin(), occupants.end(), [base](const CMapObject* object) {
    const CSeiryoku* clan = object->GetSeiryoku();
    return IsValidRecord(clan) && CheckSeiryokuHostility(base->GetSeiryoku(), clan, false, nullptr);
  });
}

// The road leads into a base that the clan may treat as an enemy.
bool KyougekiLeadsToEnemy(const CSeiryoku* clan, const CMapGraphElement* first,
                          const CMapGraphElement* vertex) {
  const CMapGraphElement* beyond = GetElementBeyond(first, vertex);
  if (beyond == nullptr) return false;
  const CKyoten* base = GetObjectNodeBase(beyond);
  return IsActiveMapObject(base) &&
         CheckSeiryokuHostility(clan, base->GetSeiryoku(), false, nullptr);
}

bool KyougekiCollectTargets(CGundan* corps, std::vector<KyougekiTarget>& targets) {
  targets.clear();
  const CSeiryoku* clan = corps->GetSeiryoku();
  if (!IsValidRecord(clan) ||
      !IsKyougekiCorpsOpen(corps, GetParam(ParamId::ALGO_H07_NANIDOKAKUDUKE_PARAM), false))
    return false;
  std::vector<CButai*> stationed;
  ListCorpsStationedUnits(corps, stationed);
  std::vector<CKyoten*> bases;
  for (const CButai* unit : stationed) {
    if (GetOperation(unit) != kOpCapture) continue;
    CKyoten* base = KyougekiGoalBase(unit);
    if (IsActiveMapObject(base) && std::find(bases.begin(), bases.end(), base) == bases.end())
      bases.push_back(base);
  }
  GameList<CButai*> units;
  ListCorpsUnits(corps, units);
  for (CKyoten* base : bases) {
    CMapGraphElement* vertex = KyotenVertex(base);
    if (!IsValidRecord(base->GetSeiryoku()) || vertex == nullptr ||
        KyougekiVertexContested(base, vertex))
      continue;
    std::array<std::vector<CButai*>, CMapGraphVertex::kSlots> groups;
    for (CButai* unit : units) {
      if (!IsActiveMapObject(unit) || !IsKyougekiFreeUnit(unit) ||
          !KyougekiHeadsFor(unit, base, vertex))
        continue;
      std::int32_t index = -1;
      if (GetApproachDirection(unit, vertex, &index) != nullptr)
        groups[static_cast<std::size_t>(index)].push_back(unit);
    }
    KyougekiTarget target;
    target.vertex = vertex;
    for (std::int32_t i = 0; i < vertex->neighbourCount && i < CMapGraphVertex::kSlots; ++i) {
      CMapGraphElement* first = vertex->GetNeighbour(i);
      if (first == nullptr) continue;
      const std::vector<CButai*>& group = groups[static_cast<std::size_t>(i)];
      if (group.size() >= 2) {
        target.occupied.push_back(first);
        target.candidates.insert(target.candidates.end(), group.begin(), group.end());
      } else if (group.empty() && !KyougekiLeadsToEnemy(clan, first, vertex)) {
        target.open.push_back(first);
      }
    }
    if (target.candidates.size() >= 2 && !target.open.empty()) targets.push_back(std::move(target));
  }
  return !targets.empty();
}

// An open road with the days each candidate needs through its far element.
struct KyougekiDirection {
  CMapGraphElement* first = nullptr;
  std::int32_t bestDays = INT_MAX;
  std::map<CButai*, std::int32_t> days;
};

void KyougekiReroute(CGundan* corps, CButai* unit, CMapGraphElement* via) {
  CEntityRef self;
  self.SetButai(unit);
  const CEntityRef goal = unit->UnitGoal();
  ClearViaPoints(unit);
  AddViaPointElement(unit, via);
  unit->SetDestination(goal);
  ChangeAiState(unit, kAiState8, kAiState4);
  GameList<CEntityRef>& guide = unit->RouteConstraints();
  guide.clear();
  AssignButaiRoute(guide, corps, self, goal);
  guide.push_back(goal);
}

void KyougekiSendToTarget(CGundan* corps, KyougekiTarget& target) {
  const std::int32_t limit = GetParam(ParamId::ALGO_H07_MAX_DISTANCE_DAY);
  CEntityRef to;
  to.SetMapNetworkElement(target.vertex);
  std::vector<KyougekiDirection> open;
  for (CMapGraphElement* first : target.open) {
    KyougekiDirection direction;
    direction.first = first;
    if (CMapGraphElement* beyond = GetElementBeyond(first, target.vertex)) {
      GameList<CEntityRef> via;
      CEntityRef far;
      far.SetMapNetworkElement(beyond);
      via.push_back(far);
      for (CButai* unit : target.candidates) {
        CEntityRef from;
        from.SetButai(unit);
        GameList<CEntityRef> guide;
        AssignButaiRoute(guide, corps, from, to);
        const std::int32_t days = CalcButaiRouteDays(from, to, limit, &via, false, &guide);
        direction.days[unit] = days;
        if (days != -1) direction.bestDays = std::min(direction.bestDays, days);
      }
    }
    open.push_back(std::move(direction));
  }
  std::erase_if(open, [](const KyougekiDirection& d) { return d.bestDays == INT_MAX; });
  if (open.empty()) return;
  std::stable_sort(open.begin(), open.end(),
                   [](const KyougekiDirection& a, const KyougekiDirection& b) {
                     if (a.bestDays != b.bestDays) return a.bestDays > b.bestDays;
                     return NetworkIndex(a.first) < NetworkIndex(b.first);
                   });
  // No more roads are opened than there are candidates beyond one per occupied road.
  auto spare = static_cast<std::int64_t>(target.occupied.size() + open.size()) -
               static_cast<std::int64_t>(target.candidates.size());
  for (; spare > 0 && !open.empty(); --spare) open.erase(open.begin());
  const std::int32_t buffer = GetParam(ParamId::ALGO_H07_SHUTSUJIN_FOOD_BUFFER);
  const std::int32_t maxLoss = GetParam(ParamId::ALGO_H07_KYOUGEKI_MAX_LOSS);
  std::vector<CButai*>& candidates = target.candidates;
  for (const KyougekiDirection& direction : open) {
    std::stable_sort(candidates.begin(), candidates.end(), [&direction](CButai* a, CButai* b) {
      const std::int32_t da = direction.days.at(a);
      const std::int32_t db = direction.days.at(b);
      if (da != db) return da < db;
      return LessButaiId(a, b);
    });
    const auto chosen = std::find_if(candidates.begin(), candidates.end(), [&](CButai* unit) {
      const std::int32_t days = direction.days.at(unit);
      return days != -1 && unit->GetProvisions() >= days + buffer &&
             days - GetRemainingMarchDays(unit) < maxLoss;
    });
    if (chosen == candidates.end() || !IsActiveMapObject(*chosen)) continue;
    CButai* unit = *chosen;
    KyougekiReroute(corps, unit, GetElementBeyond(direction.first, target.vertex));
    const CMapGraphElement* road = GetApproachDirection(unit, target.vertex, nullptr);
    candidates.erase(chosen);
    // A single unit left on the flanker's road keeps holding it.
    std::vector<CButai*> sameRoad;
    for (CButai* other : candidates) {
      if (GetApproachDirection(other, target.vertex, nullptr) == road) sameRoad.push_back(other);
    }
    if (sameRoad.size() == 1) std::erase(candidates, sameRoad.front());
  }
}

}  // namespace

void AiThinkKyougeki(CGundan* corps) {
  if (corps == nullptr) return;
  std::vector<KyougekiTarget> targets;
  if (!KyougekiCollectTargets(corps, targets)) return;
  if (!IsValidRecord(corps->GetSeiryoku())) return;
  for (KyougekiTarget& target : targets) KyougekiSendToTarget(corps, target);
}
