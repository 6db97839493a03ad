// The unit mode decision.
#include "game/army/unit_mode.h"

#include "game/army/butai.h"
#include "game/army/butai_services.h"
#include "game/army/route_search.h"
#include "game/core/map_point.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/relation_cache.h"
#include "game/world/map/unit_parts.h"

#include <algorithm>
#include <vector>

namespace {

// The base flag of a base under siege.
constexpr std::int32_t kKyotenBesiegedBit = 2;
// The re-evaluation countdown is the unit's state-update step counter.
constexpr std::int32_t kModeCountdownCounter = 1;
constexpr std::int64_t kNearSquared =
    std::int64_t{kEngagementRadius * 3 / 2} * (kEngagementRadius * 3 / 2);
constexpr std::int64_t kCloseSquared = std::int64_t{kEngagementRadius} * kEngagementRadius;

// The unit has an engagement target of its own that is still on the map.
bool HasActiveTarget(const CButai& unit) {
  const std::uint8_t kind = unit.Actions().Top().GetKind();
  if (kind < 4 || kind > 7) return false;
  return IsActiveMapObject(unit.Actions().Top().Target().GetMapObjectOrNetwork());
}

// A nearby hostile unit without a target of its own that fights or stands close.
bool ThreatensUnit(const CButai& unit, const CMapObject* object) {
  const CButai* other = AsButai(object);
  if (other == nullptr || other == &unit || !other->IsOnMap()) return false;
  const std::int64_t d = SquaredDistance(unit.GetPosition(), other->GetPosition());
  if (d >= kNearSquared || !IsHostileUnit(&unit, other) || HasActiveTarget(*other)) return false;
  return other->GetPosture() == kModeFight || d <= kCloseSquared;
}

// A hostile unit near a unit that besieges a base, without a target of its own, close or
// fighting in mode 0 with action kind 8, that the besieger's route touches.
bool RelievesBase(const CButai& unit, const CMapObject* object) {
  const CButai* other = AsButai(object);
  if (other == nullptr || other == &unit || !other->IsOnMap()) return false;
  const std::int64_t d = SquaredDistance(unit.GetPosition(), other->GetPosition());
  if (d >= kNearSquared || !IsHostileUnit(&unit, other) || HasActiveTarget(*other)) return false;
  const bool fighting = other->GetPosture() == kModeFight && other->Actions().Top().GetKind() == 8;
  if (d > kCloseSquared && !fighting) return false;
  return RouteTouchesUnit(unit.GetRoute(), other, false, false);
}

// The unit and the objects in contact with it.
std::vector<CMapObject*> UnitAndContacts(const CButai& unit) {
  std::vector<CMapObject*> out;
  for (const CEntityRef& contact : unit.Contacts()) {
    if (CMapObject* object = contact.GetMapObjectDirect()) out.push_back(object);
  }
  out.push_back(const_cast<CButai*>(&unit));
  return out;
}

// The units this one has fought that head their groups, each once, and the objects in
// contact with them.
std::vector<CMapObject*> OpponentHeadsAndContacts(const CButai& unit) {
  std::vector<CMapObject*> out;
  std::vector<const CButai*> heads;
  for (CButai* other : unit.Opponents()) {
    if (other == nullptr || !other->HasFlags(CButai::kFlagGroupHead) ||
        std::find(heads.begin(), heads.end(), other) != heads.end()) {
      continue;
    }
    heads.push_back(other);
    out.push_back(other);
    for (const CEntityRef& contact : other->Contacts()) {
      if (CMapObject* object = contact.GetMapObjectDirect()) out.push_back(object);
    }
  }
  return out;
}

// The siege-lift test with the unit and its contacts as the besiegers.
bool SiegeLiftedAgainst(const CButai& unit, const std::vector<CMapObject*>& defenders) {
  IButaiServices* services = GetButaiServices();
  return services != nullptr && services->IsSiegeLifted(UnitAndContacts(unit), defenders);
}

// A unit this one has fought stands on a road at the unit's element or at an element
// linked to it, or, on no road, at one of those elements.
bool OpponentAtHand(const CButai& unit) {
  const CMapGraphElement* here = unit.GetCurrentElement();
  if (here == nullptr) return false;
  const CMapGraph::NeighbourRoadList roads = CMapGraph::NeighbourRoadsOf(here);
  std::vector<const CMapGraphElement*> elements = {here};
  for (std::int32_t i = 0; i < here->GetNeighbourSlots(); ++i) {
    if (const CMapGraphElement* n = here->GetNeighbour(i)) elements.push_back(n);
  }
  for (const CButai* other : unit.Opponents()) {
    if (other == nullptr || other == &unit) continue;
    if (const CKaidou* road = other->GetCurrentRoad()) {
      if (std::find(roads.begin(), roads.end(), road) != roads.end()) return true;
    } else if (std::find(elements.begin(), elements.end(), other->GetCurrentElement()) !=
               elements.end()) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool ButaiCirclesOverlap(const MapPoint& point, std::int32_t radius, const CButai& unit,
                         std::int32_t unitRadius) {
  const std::int64_t sum = std::int64_t{radius} + unitRadius;
  return SquaredDistance(point, unit.GetPosition()) < sum * sum;
}

bool IsButaiBlockedBy(const CButai& unit, const CButai& other, const MapPoint* point,
                      const CMapObject* target, ButaiBlockReason* reason) {
  ButaiBlockReason ignored = ButaiBlockReason::None;
  ButaiBlockReason& why = reason != nullptr ? *reason : ignored;
  why = ButaiBlockReason::None;
  if (&unit == &other) return false;
  if (point != nullptr && !ButaiCirclesOverlap(*point, kBodyRadius, other, kBodyRadius))
    return false;
  const CKaidou* road = unit.GetCurrentRoad();
  const CKaidou* otherRoad = other.GetCurrentRoad();
  if (IsHostileUnit(&unit, &other)) {
    if (!unit.GetRoute().IsValid()) {
      if (road != nullptr && otherRoad != nullptr && road != otherRoad) {
        bool shared = false;
        for (std::int32_t i = 0; i < 2; ++i)
          for (std::int32_t j = 0; j < 2; ++j)
            shared = shared || (road->ends[i] != nullptr && road->ends[i] == otherRoad->ends[j]);
        if (!shared) return false;
      }
    } else if (!RouteTouchesUnit(unit.GetRoute(), &other, false, false)) {
      return false;
    }
    why = ButaiBlockReason::HostileOnTheWay;
    return true;
  }
  if (target != nullptr) {
    for (const CEntityRef& contact : other.Contacts()) {
      if (contact.GetMapObjectDirect() == target) {
        why = ButaiBlockReason::HoldsTheTarget;
        return true;
      }
    }
  }
  if (road == nullptr || road != otherRoad) return false;
  const CMapGraphElement* next = NextRouteVertex(unit.GetRoute(), nullptr, true);
  if (next == nullptr) return true;
  if (NextRouteVertex(other.GetRoute(), nullptr, true) != next) return false;
  const bool blocks = unit.GetPosition() == other.GetPosition()
                          ? other.GetIndex() < unit.GetIndex()
                          : SquaredDistance(other.GetPosition(), next->mapPoint) <
                                SquaredDistance(unit.GetPosition(), next->mapPoint);
  if (blocks) why = ButaiBlockReason::AheadOnTheRoad;
  return blocks;
}

std::int32_t GetRemainingMarchLength(const CButai& unit) {
  const MapPoint from = unit.GetPosition();
  auto lengthTo = [&from](const CMapGraphElement* element) {
    return static_cast<std::int32_t>(MapVectorLength(std::int64_t{element->mapPoint.x} - from.x,
                                                     std::int64_t{element->mapPoint.y} - from.y));
  };
  if (unit.GetRoute().IsValid()) {
    return lengthTo(unit.GetRoute().First()) + RouteLength(unit.GetRoute());
  }
  const CMapGraphElement* here = unit.GetCurrentElement();
  return here != nullptr ? lengthTo(here) : 0;
}

std::int32_t GetButaiMode(CButai& unit, bool reevaluate) {
  if (unit.HasFlags(CButai::kFlagPosture1)) return kModeMarch;
  if (unit.HasFlags(CButai::kFlagPosture0)) return kModeFight;
  if (unit.HasFlags(CButai::kFlagPosture2)) return kModeSiege;
  if (!unit.HasFlags(CButai::kFlagPostureHold)) return kModeIdle;
  if (reevaluate) {
    if (unit.GetStepCounter(kModeCountdownCounter) != 0) return kModeIdle;
    unit.SetStepCounter(kModeCountdownCounter, kModeCountdown);
  }
  return DecideButaiMode(unit);
}

std::int32_t DecideButaiMode(const CButai& unit) {
  if (!unit.IsOnMap() || !unit.HasFlags(CButai::kFlagPostureHold)) return kModeIdle;
  const CMapGraphElement* here = unit.GetCurrentElement();
  // A tribe's unit takes the mode of a group head it meets on its own element.
  if (unit.IsKokujinButai()) {
    for (const CEntityRef& contact : unit.Contacts()) {
      const CButai* other = AsButai(contact.GetMapObjectDirect());
      if (other != nullptr && other != &unit && other->IsOnMap() &&
          other->HasFlags(CButai::kFlagGroupHead) && other->GetCurrentElement() == here) {
        return other->GetPosture();
      }
    }
  }
  const bool routeDone = !unit.GetRoute().IsValid();
  // A unit of a group that has arrived follows its lead while the lead has a target.
  if (!unit.HasFlags(CButai::kFlagGroupHead) && routeDone) {
    const CButai* lead = unit.GetGroupHead();
    if (lead != nullptr && lead->IsOnMap() && HasActiveTarget(*lead)) return lead->GetPosture();
  }
  const CKyoten* baseHere = here != nullptr && here->IsVertex() ? here->GetKyoten() : nullptr;
  const bool atEnemyBase =
      routeDone && IsActiveMapObject(baseHere) && IsHostileUnit(&unit, baseHere);
  // The units this one has fought.
  if (!unit.Opponents().empty()) {
    if (atEnemyBase) {
      if (SiegeLiftedAgainst(unit, OpponentHeadsAndContacts(unit))) return kModeFight;
    } else if (OpponentAtHand(unit)) {
      return kModeFight;
    }
  }
  const CMapGraph& graph = CMapGraph::GetInstance();
  const std::int32_t hereIndex = graph.GetNodeIndex(here);
  if (hereIndex >= 0 && here->IsVertex()) {
    for (const PoolNode* n = graph.GetOccupants(static_cast<std::uint32_t>(hereIndex));
         n != nullptr; n = n->next) {
      const CMapObject* object = n->As<CMapObject>();
      if (object != &unit && IsHostileUnit(&unit, object)) return kModeFight;
    }
  }
  // Units on the roads leaving the element and at their ends, each asked as it is met. The
  // element's own occupants, when it is a vertex, were asked above and none is hostile, so
  // none threatens or relieves: only the roads' far ends are read.
  if (here != nullptr && unit.GetPosture() != kModeSiege) {
    const bool hereAsked = hereIndex >= 0 && here->IsVertex();
    std::vector<CMapObject*> counted;
    const CMapGraph::NeighbourRoadList roads = CMapGraph::NeighbourRoadsOf(here);
    for (std::size_t r = 0; r < roads.count; ++r) {
      const CKaidou* road = roads.roads[r];
      counted.clear();
      bool threat = false;
      const auto ask = [&](const PoolNode* n) {
        for (; n != nullptr && !threat; n = n->next) {
          const CMapObject* object = n->As<CMapObject>();
          if (!atEnemyBase)
            threat = ThreatensUnit(unit, object);
          else if (RelievesBase(unit, object))
            // At a hostile base: the units coming for the besieger along its route.
            counted.push_back(const_cast<CMapObject*>(object));
        }
      };
      ask(RelationCache::GetInstance().RoadUnits().Head(roads.ids[r]));
      for (std::int32_t end = 0; end < 2; ++end) {
        const CMapGraphVertex* vertex = road->GetEndVertex(end);
        if (hereAsked && vertex == here) continue;
        const std::int32_t id = graph.GetNodeIndex(vertex);
        if (id >= 0) ask(graph.GetOccupants(static_cast<std::uint32_t>(id)));
      }
      if (threat) return kModeFight;
      if (!counted.empty() && SiegeLiftedAgainst(unit, counted)) return kModeFight;
    }
  }
  // A hostile base ahead that is not besieged yet.
  if (!routeDone) {
    const CMapGraphElement* next = NextRouteVertex(unit.GetRoute(), nullptr, false);
    const CKyoten* ahead = next != nullptr ? next->GetKyoten() : nullptr;
    if (IsActiveMapObject(ahead) && IsHostileUnit(&unit, ahead) &&
        !ahead->TestFlag(kKyotenBesiegedBit)) {
      return kModeFight;
    }
  }
  if (atEnemyBase) return kModeSiege;
  if (here != nullptr && !here->IsVertex() && unit.GetPosture() == kModeFight) return kModeFight;
  const CButaiAction& top = unit.Actions().Top();
  if (top.GetKind() != 2 && top.GetKind() != 3) return kModeMarch;
  // Following a friendly unit at the same place takes its mode.
  const CButai* followed = AsButai(top.Target().GetMapObjectDirect());
  if (followed != nullptr && followed->IsOnMap() && followed->GetCurrentElement() == here &&
      !IsHostileUnit(&unit, followed)) {
    return followed->GetPosture();
  }
  return kModeMarch;
}

void MoveButaiToElement(CButai* unit, CMapGraphElement* element) {
  if (!IsActiveMapObject(unit) || element == nullptr) return;
  IButaiServices* services = GetButaiServices();
  if (services == nullptr) return;
  CMapGraphElement* vertex = CMapGraph::GetInstance().NearestVertexOf(element);
  services->OrderMove(unit, element->mapPoint, element, vertex);
}
