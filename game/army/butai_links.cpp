// CButai: its officers, its goal, entering the base it stands at and the engagements it
// fights, through the services of the subsystems that come later (butai_services.h).
#include "game/army/butai.h"

#include "game/army/butai_services.h"
#include "game/core/int_vec.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/succession.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/march_trails.h"

#include <algorithm>
#include <utility>

namespace {

// Stays null until SetButaiServices installs something, so each use in this code checks it first.
// The pointer is only held, never deleted here.
IButaiServices* gButaiServices = nullptr;

// The scenes in which a field battle may start: the field battle itself and the running
// month.
constexpr std::int32_t kSceneFieldBattle = 8;
constexpr std::int32_t kSceneMainGame = 10;

// The base standing at the map-graph element; null for none.
CKyoten* KyotenAtElement(const CMapGraphElement* element) {
  return element != nullptr ? element->GetKyoten() : nullptr;
}

// The map-graph element an engagement participant stands at: a unit's current element, a
// base's network vertex, a tribe's node; null for anything else.
const CMapGraphElement* ParticipantElement(const CMapObject* object) {
  if (const CButai* unit = AsButai(object)) return unit->GetCurrentElement();
  if (const CKyoten* base = AsKyoten(object)) return GetKyotenNetworkVertex(base);
  if (IsKokujinProper(object)) return static_cast<const CKokujin*>(object)->GetNode();
  return nullptr;
}

// The point of the map node the object stands on: a base's node, a tribe's or a unit's
// current node; false when it has none.
bool StandingNodePoint(const CMapObject* object, MapPoint& out) {
  const CMapNode* node = nullptr;
  if (const CKyoten* base = AsKyoten(object))
    node = FindNodeOfKyoten(base);
  else if (const CButai* unit = AsButai(object))
    node = GetObjectNode(unit->GetCurrentNode());
  else if (IsKokujinProper(object))
    node = GetObjectNode(static_cast<const CKokujin*>(object)->GetNode());
  // The output is left untouched on false, so callers must test the result before reading it.
  if (node == nullptr) return false;
  out = node->GetPoint();
  return true;
}

}  // namespace

IButaiServices* GetButaiServices() { return gButaiServices; }

IButaiServices* SetButaiServices(IButaiServices* services) {
  // Returning the previous services lets a caller put them back later.
  return std::exchange(gButaiServices, services);
}

// With services installed the change goes through them; without them the unit's field is set
// directly. The road and station setters below follow the same pattern, so callers need not know
// which case applies.
void SetUnitCurrentElement(CButai& unit, CMapGraphElement* element) {
  if (gButaiServices != nullptr)
    gButaiServices->SetButaiCurrentElement(&unit, element);
  else
    unit.SetCurrentElement(element);
}

void SetUnitRoad(CButai& unit, CKaidou* road) {
  if (gButaiServices != nullptr)
    gButaiServices->SetButaiRoad(&unit, road);
  else
    unit.SetCurrentRoad(road);
}

void SetUnitStationElement(CButai& unit, CMapGraphElement* element) {
  if (gButaiServices != nullptr)
    gButaiServices->SetButaiStationElement(&unit, element);
  else
    unit.SetStationElement(element);
}

void CButai::InitAt(const GameList<CBushou*>& officers, CMapObject* object, std::int32_t soldiers,
                    std::int32_t horses, std::int32_t guns, std::uint8_t provisions) {
  // Returning here leaves the unit uninitialised, which is why CreateButai tests the unit after
  // the call.
  if (object == nullptr) return;
  const MapPoint position = object->GetPosition();
  // The unit faces from the object toward the node it stands on, 32,768 units ahead.
  MapPoint heading = position;
  MapPoint node;
  // If the object stands on no node, the heading stays equal to the position.
  if (StandingNodePoint(object, node)) {
    battle_math::IntVec direction;
    battle_math::NormalizeIntVec(&direction, {node.x - position.x, node.y - position.y});
    heading = {position.x + direction.x, position.y + direction.y};
  }
  Init(officers, position, heading, object, object->GetGundan(), soldiers, horses, guns,
       provisions);
}

// Called after the officer list has changed, so that both refreshes work from the new list.
// Without services it does nothing.
void CButai::RefreshOfficerEffects() {
  if (IButaiServices* services = GetButaiServices()) {
    services->RefreshMarchModifiers(this);
    services->RefreshTraitFlags(this, true);
  }
}

CBushou* CButai::AddBushou(CBushou* officer) {
  if (officer == nullptr) return nullptr;
  const auto found = std::find(officers_.begin(), officers_.end(), officer);
  // An officer already in the unit is returned as he is, without being detached, recorded on the
  // trail or followed by a refresh, so adding him twice is harmless to the list.
  if (found != officers_.end()) return *found;
  // The detach call comes before the insertion, so it is made while this unit does not yet list
  // him.
  if (IButaiServices* services = GetButaiServices()) services->DetachBushou(officer);
  officers_.push_back(officer);
  AddBushouToMarchTrail(officer, this);
  RefreshOfficerEffects();
  return officer;
}

// The effects are refreshed even if the officer was not in the list.
void CButai::RemoveBushou(CBushou* officer) {
  if (officer == nullptr) return;
  if (IButaiServices* services = GetButaiServices()) services->DetachBushou(officer);
  officers_.remove(officer);
  RefreshOfficerEffects();
}

void CButai::PromoteBestCommander() {
  if (officers_.empty()) return;
  // The chooser works on a copy of the list, so the unit's own list can be reordered afterwards.
  const std::vector<const CBushou*> list(officers_.begin(), officers_.end());
  const CBushou* best = FindSeiryokuNearestBushou(list, false);
  if (best == nullptr) return;
  CBushou* chosen = const_cast<CBushou*>(best);
  // Removing him before the push keeps him from appearing twice; the others keep their relative
  // order.
  officers_.remove(chosen);
  officers_.push_front(chosen);
}

void CButai::SetGoal(const CEntityRef& goal) {
  // A goal that is another army unit is ignored, and the present goal stays.
  if (goal.GetKind() == EntityKind::Butai) return;
  IButaiServices* services = GetButaiServices();
  // The comparison needs the old goal, so it must run before the assignment. Setting the same goal
  // again raises no second alert, though the two change notifications below still run.
  if (!goal.Equals(goal_) && services != nullptr) {
    CKyoten* base = goal.GetKind() == EntityKind::Kyoten ? goal.GetKyotenRaw() : nullptr;
    if (base != nullptr && base->IsPlayerClan() && IsHostileMapObject(base, this) &&
        base->GetJoushu() != nullptr) {
      services->RaiseApproachAlert(base, this);
    }
  }
  // The two notifications bracket the assignment: the first sees the old goal in the unit, the
  // second the new one. Swapping either with the assignment would show it the wrong goal.
  if (services != nullptr) services->BeforeGoalChange(this);
  goal_ = goal;
  if (services != nullptr) services->AfterGoalChange(this);
}

bool CButai::CanEnterKyoten(const CKyoten* base) const {
  const CSeiryoku* clan = GetSeiryoku();
  if (base == nullptr || clan == nullptr || !clan->IsValid() || base->GetSeiryoku() != clan)
    return false;
  // Sharing the clan is not enough: the unit must stand exactly on the base's network vertex.
  if (currentElement_ == nullptr || GetKyotenNetworkVertex(base) != currentElement_) return false;
  const auto commander = std::find_if(officers_.begin(), officers_.end(), [](const CBushou* b) {
    return b != nullptr && b->IsGundanchou();
  });
  // The corps checks below concern only a unit that carries a corps commander; other units have
  // passed by now.
  if (commander == officers_.end()) return true;
  const CGundan* corps = (*commander)->GetGundan();
  if (corps == nullptr) return true;
  // A base may take in only one corps's commanders, and never the seat of another corps.
  for (const CBushou* resident : base->GetResidents()) {
    if (resident != nullptr && resident->IsGundanchou() && resident->GetGundan() != corps)
      return false;
  }
  return std::none_of(clan->GetGundanList().begin(), clan->GetGundanList().end(),
                      [corps, base](const CGundan* other) {
                        return other != nullptr && other != corps &&
                               other->GetHeadquarters() == base;
                      });
}

bool CButai::CanEnterHere() const {
  // A fixed unit, one with a blocking order or one with a valid route is refused before its base
  // is looked up.
  if (HasFlags(kFlagFixed) || HasFlags(kOrderBlockingMask) || route_.IsValid()) return false;
  const CKyoten* base = KyotenAtElement(currentElement_);
  // The unit's own home is excluded here, while CanEnterKyoten does not exclude it.
  if (base == nullptr || base == GetHomeKyoten() || !IsActiveMapObject(base)) return false;
  return CanEnterKyoten(base);
}

// This repeats only the base's own checks, not the flag, route and home checks of CanEnterHere, so
// a caller that needs those must ask CanEnterHere first.
void CButai::EnterKyotenHere() {
  CKyoten* base = KyotenAtElement(currentElement_);
  if (!IsActiveMapObject(base) || !CanEnterKyoten(base)) return;
  if (IButaiServices* services = GetButaiServices()) services->EnterObject(this, base, true);
}

bool CButai::CanStartFieldBattle(bool refresh, CKaisen* kaisen) const {
  IButaiServices* services = GetButaiServices();
  if (services == nullptr || services->IsModalOpen()) return false;
  const std::int32_t scene = services->GetCurrentSceneKind();
  if (scene != kSceneFieldBattle && scene != kSceneMainGame) return false;
  if (HasFlags(kFlagFixed)) return false;
  // A caller may pass the engagement it already has; only a null one is looked up from the unit.
  if (kaisen == nullptr) kaisen = services->FindKaisenOf(this);
  if (kaisen == nullptr) return false;
  // The refresh must come before the participants are read, or the test would run on the list as
  // it was before.
  if (refresh) services->RefreshKaisen(kaisen);
  const std::vector<CMapObject*> participants = services->GetKaisenParticipants(kaisen);
  // Needed as a separate test: with no participants, a unit outside a kind-3/4 element would
  // otherwise be answered true by the next check.
  if (participants.empty()) return false;
  // A battle fought wholly at kind-3/4 nodes (inside bases) is no field battle.
  if (!IsElementKind3or4(currentElement_)) return true;
  // A single participant elsewhere is enough to allow the battle. Of three participants with two
  // inside bases and one on another kind of element, the result is true.
  return !std::all_of(participants.begin(), participants.end(), [](const CMapObject* object) {
    return IsElementKind3or4(ParticipantElement(object));
  });
}

void CButai::BindBattleKaisen() {
  IButaiServices* services = GetButaiServices();
  if (services == nullptr) return;
  if (CKaisen* kaisen = services->FindKaisenOf(this)) services->SetBattleKaisen(kaisen);
}

// Does not ask CanStartFieldBattle, so the scene, modal and participant conditions are the
// caller's to check. Without services or an engagement nothing happens.
void CButai::StartFieldBattle() {
  IButaiServices* services = GetButaiServices();
  if (services == nullptr) return;
  if (CKaisen* kaisen = services->FindKaisenOf(this)) services->StartFieldBattle(kaisen, -1);
}
