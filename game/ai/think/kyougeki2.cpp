// Think module 18: the flank attack. A unit of the corps whose road to its goal is barred
// by an enemy (a unit or a base standing on the route) is led by way of a neighbouring
// vertex of the point where the enemy stands, so that it reaches that point from another
// side. Units already out are re-routed, one detour per unit and run; vertices that serve
// as detours of friendly units, or of an earlier unit of the run, are not used twice.
#include "game/ai/corps/corps_lists.h"
#include "game/ai/think/field_routes.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/army/route_pool.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/world.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The difficulty at which the flank attack starts (module 17 reads a parameter instead).
constexpr std::int32_t kKyougeki2LeastDifficulty = 4;

// A blocked unit: who blocks it and the vertex at or behind the blocker it is led to.
struct Kyougeki2Blocked {
  CButai* unit = nullptr;
  CMapObject* blocker = nullptr;
  CMapGraphElement* blockVertex = nullptr;
  std::int32_t distance = 0;
};

struct Kyougeki2Goal {
  CMapObject* goal = nullptr;
  std::vector<Kyougeki2Blocked> units;
};

bool Kyougeki2IsEnemyOf(const CSeiryoku* clan, const CMapObject* object) {
  const CSeiryoku* owner = object->GetSeiryoku();
  return IsValidRecord(owner) && CheckSeiryokuHostility(clan, owner, false, nullptr);
}

bool Kyougeki2IsFriendOf(const CSeiryoku* clan, const CMapObject* object) {
  const CSeiryoku* owner = object->GetSeiryoku();
  return IsValidRecord(owner) && !CheckSeiryokuHostility(clan, owner, false, nullptr);
}

// Walks the unit's route to the first enemy standing on it; true with the blocker and the
// first vertex from the blocker's element on, when the walk passed a vertex first.
bool Kyougeki2FindBlocker(const CButai* unit, Kyougeki2Blocked& out) {
  const CMapGraphElement* at = unit->GetCurrentElement();
  bool passesVertex = at != nullptr && at->IsVertex();
  if (!unit->GetRoute().IsValid()) return false;
  std::vector<CMapObject*> occupants;
  for (CMapGraphElement* element : unit->GetRoute().Elements()) {
    if (element == nullptr) continue;
    if (out.blocker == nullptr) {
      ListElementOccupants(element, occupants);
      const auto enemy = std::find_if(occupants.begin(), occupants.end(), [unit](CMapObject* o) {
        return Kyougeki2IsEnemyOf(unit->GetSeiryoku(), o);
      });
      if (enemy != occupants.end()) {
        out.blocker = *enemy;
      } else {
        if (element->IsVertex()) passesVertex = true;
        continue;
      }
    }
    if (element->IsVertex()) {
      out.blockVertex = element;
      break;
    }
  }
  return out.blocker != nullptr && out.blockVertex != nullptr && passesVertex &&
         FindCommonKaisen(unit, out.blocker) == nullptr;
}

bool Kyougeki2CollectBlocked(CGundan* corps, std::vector<Kyougeki2Goal>& goals) {
  goals.clear();
  if (!IsValidRecord(corps->GetSeiryoku()) ||
      !IsKyougekiCorpsOpen(corps, kKyougeki2LeastDifficulty, true))
    return false;
  GameList<CButai*> units;
  ListCorpsUnits(corps, units);
  std::vector<CButai*> candidates;
  std::vector<CMapObject*> order;
  for (CButai* unit : units) {
    if (!IsActiveMapObject(unit) || !IsKyougekiFreeUnit(unit) || !unit->IsBlockedByFriend())
      continue;
    CMapObject* goal = unit->UnitGoal().GetMapObject();
    if (!IsActiveMapObject(goal)) continue;
    candidates.push_back(unit);
    if (std::find(order.begin(), order.end(), goal) == order.end()) order.push_back(goal);
  }
  for (CMapObject* goal : order) {
    Kyougeki2Goal entry;
    entry.goal = goal;
    for (CButai* unit : candidates) {
      if (unit->UnitGoal().GetMapObject() != goal) continue;
      Kyougeki2Blocked blocked;
      blocked.unit = unit;
      if (Kyougeki2FindBlocker(unit, blocked)) entry.units.push_back(blocked);
    }
    if (!entry.units.empty()) goals.push_back(std::move(entry));
  }
  return !goals.empty();
}

void Kyougeki2Reserve(std::vector<const CMapGraphElement*>& reserved,
                      const CMapGraphElement* element) {
  if (element != nullptr && element->IsVertex() &&
      std::find(reserved.begin(), reserved.end(), element) == reserved.end())
    reserved.push_back(element);
}

// The vertices that friendly units with standing via points already pass.
void Kyougeki2ReservedVertices(const CSeiryoku* clan,
                               std::vector<const CMapGraphElement*>& reserved) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CButai* unit : world->GetButaiList()) {
    if (unit == nullptr || !unit->IsOnMap() || !Kyougeki2IsFriendOf(clan, unit) ||
        StandingViaPoints(unit).empty())
      continue;
    for (const CEntityRef& ref : StandingViaPoints(unit))
      Kyougeki2Reserve(reserved, ref.GetNetworkElement());
    for (const CEntityRef& ref : ViaPoints(unit))
      Kyougeki2Reserve(reserved, ref.GetNetworkElement());
  }
}

bool Kyougeki2OnRoute(const CButai* unit, const CMapGraphElement* element) {
  if (!unit->GetRoute().IsValid()) return false;
  const std::vector<CMapGraphElement*> route = unit->GetRoute().Elements();
  return std::find(route.begin(), route.end(), element) != route.end();
}

// The neighbour passes the tests of the place: off the unit's route, not an end of the road
// the unit stands on, no base on it or next to it that the clan may fight, not reserved.
bool Kyougeki2PlaceAllowed(const CButai* unit, const CMapGraphVertex* x, const CSeiryoku* clan,
                           const std::vector<const CMapGraphElement*>& reserved) {
  if (Kyougeki2OnRoute(unit, x)) return false;
  const CMapGraphElement* at = unit->GetCurrentElement();
  if (at == nullptr) return false;
  if (!at->IsVertex()) {
    const CKaidou* road = at->GetKaidou();
    if (road == nullptr || road->GetEndVertex(0) == x || road->GetEndVertex(1) == x) return false;
  }
  if (HasBaseOccupant(x)) return false;
  for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
    const CKyoten* base = GetObjectNodeBase(x->GetAdjacentVertex(i));
    if (IsActiveMapObject(base) &&
        CheckSeiryokuHostility(clan, base->GetSeiryoku(), false, nullptr))
      return false;
  }
  return std::find(reserved.begin(), reserved.end(), x) == reserved.end();
}

// No own or friendly object stands on the found route from X up to the block vertex.
bool Kyougeki2RoadClear(const CRoute& route, const CMapGraphElement* x,
                        const CMapGraphElement* blockVertex, const CSeiryoku* clan) {
  const std::vector<CMapGraphElement*> elements = route.Elements();
  bool fromX = false;
  std::vector<CMapObject*> occupants;
  for (std::size_t i = 1; i < elements.size() && elements[i] != blockVertex; ++i) {
    if (elements[i] == x) fromX = true;
    if (!fromX) continue;
    ListElementOccupants(elements[i], occupants);
    if (std::any_of(occupants.begin(), occupants.end(),
                    [clan](const CMapObject* o) { return Kyougeki2IsFriendOf(clan, o); }))
      return false;
  }
  return true;
}

void Kyougeki2Reroute(CGundan* corps, CButai* unit, CMapGraphElement* x, CMapGraphElement* v,
                      std::vector<const CMapGraphElement*>& reserved) {
  CEntityRef self;
  self.SetButai(unit);
  const CEntityRef goal = unit->UnitGoal();
  const GameList<CEntityRef> standing = StandingViaPoints(unit);
  ClearViaPoints(unit);
  AddViaPointElement(unit, x);
  AddViaPointElement(unit, v);
  for (const CEntityRef& ref : standing) AddViaPoint(unit, ref);
  unit->SetDestination(goal);
  ChangeAiState(unit, kAiState8, kAiState4);
  GameList<CEntityRef>& guide = unit->RouteConstraints();
  guide.clear();
  AssignButaiRoute(guide, corps, self, goal);
  CEntityRef blockRef;
  blockRef.SetMapNetworkElement(v);
  guide.push_back(blockRef);
  Kyougeki2Reserve(reserved, x);
  Kyougeki2Reserve(reserved, v);
}

// Tries the neighbours of the unit's block vertex in slot order and takes the first that
// passes every test.
void Kyougeki2TryDetour(CGundan* corps, const Kyougeki2Blocked& blocked,
                        std::vector<const CMapGraphElement*>& reserved) {
  CButai* unit = blocked.unit;
  const CSeiryoku* clan = corps->GetSeiryoku();
  const auto* v = static_cast<const CMapGraphVertex*>(blocked.blockVertex);
  const std::int32_t limit = GetParam(ParamId::ALGO_H07_MAX_DISTANCE_DAY);
  CEntityRef from;
  from.SetButai(unit);
  const CEntityRef goal = unit->UnitGoal();
  CEntityRef vRef;
  vRef.SetMapNetworkElement(blocked.blockVertex);
  for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
    CMapGraphVertex* x = v->GetAdjacentVertex(i);
    if (x == nullptr || !Kyougeki2PlaceAllowed(unit, x, clan, reserved)) continue;
    GameList<CEntityRef> guide;
    AssignButaiRoute(guide, corps, from, goal);
    guide.push_back(vRef);
    GameList<CEntityRef> via;
    CEntityRef xRef;
    xRef.SetMapNetworkElement(x);
    via.push_back(xRef);
    via.push_back(vRef);
    for (const CEntityRef& ref : StandingViaPoints(unit)) via.push_back(ref);
    CRoute route;
    const std::int32_t days = CalcButaiRouteDays(from, goal, limit, &via, false, &guide, &route);
    if (days == -1 || days > limit) continue;
    if (!Kyougeki2RoadClear(route, x, blocked.blockVertex, clan)) continue;
    if (days - GetRemainingMarchDays(unit) >= GetParam(ParamId::ALGO_H07_KYOUGEKI_MAX_LOSS))
      continue;
    Kyougeki2Reroute(corps, unit, x, blocked.blockVertex, reserved);
    return;
  }
}

void Kyougeki2SendFlankers(CGundan* corps, std::vector<Kyougeki2Goal>& goals) {
  std::vector<const CMapGraphElement*> reserved;
  Kyougeki2ReservedVertices(corps->GetSeiryoku(), reserved);
  for (Kyougeki2Goal& entry : goals) {
    for (Kyougeki2Blocked& blocked : entry.units)
      blocked.distance =
          StraightMapDistance(blocked.unit->GetPosition(), blocked.blocker->GetPosition());
    std::stable_sort(entry.units.begin(), entry.units.end(),
                     [](const Kyougeki2Blocked& a, const Kyougeki2Blocked& b) {
                       if (a.distance != b.distance) return a.distance < b.distance;
                       return LessButaiId(a.unit, b.unit);
                     });
    for (const Kyougeki2Blocked& blocked : entry.units)
      Kyougeki2TryDetour(corps, blocked, reserved);
  }
}

}  // namespace

void AiThinkKyougeki2(CGundan* corps) {
  if (corps == nullptr) return;
  std::vector<Kyougeki2Goal> goals;
  if (!Kyougeki2CollectBlocked(corps, goals)) return;
  if (!IsValidRecord(corps->GetSeiryoku())) return;
  Kyougeki2SendFlankers(corps, goals);
}
