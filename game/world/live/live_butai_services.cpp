// The army unit's services answered by the subsystems that own each concern.
#include "game/world/live/live_butai_services.h"

#include "game/army/butai.h"
#include "game/army/butai_cleanup.h"
#include "game/army/butai_step.h"
#include "game/battle/field_battle.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_object.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/march_trails.h"

namespace {

// The map graph's occupant list of the element; -1 for none.
std::int32_t OccupantKeyOf(const CMapGraphElement* element) {
  return element != nullptr ? CMapGraph::GetInstance().GetNodeIndex(element) : -1;
}

// The relation cache's list of the road; -1 for none or a road without both ends.
std::int32_t RoadKeyOf(const CKaidou* road) {
  return road != nullptr && road->IsValid() ? road->GetIndex() : -1;
}

// The group registry's list of the map node a vertex stands on; -1 for a link or none.
std::int32_t GroupKeyOf(const CMapGraphElement* element) {
  if (element == nullptr || !element->IsVertex() || element->mapNodeIndex < 0 ||
      element->mapNodeIndex >= static_cast<std::int32_t>(RelationCache::kNodeCount))
    return -1;
  return element->mapNodeIndex;
}

// The place of a map object in a registry's list: army units first, each kind by record
// id. A loaded game registers its units in id order; lists kept in this order whatever the
// order of arrival answer a loaded game as they answered the saving game.
std::int64_t RegistryOrderKey(const PoolNode* node) {
  const CMapObject* object = node != nullptr ? node->As<CMapObject>() : nullptr;
  if (object == nullptr) return -1;
  return (object->IsButai() ? 0 : std::int64_t{1} << 32) + object->GetIndex();
}

void AppendOnce(KeyedListStore& store, CButai* unit, std::int32_t key) {
  if (key < 0) return;
  const auto k = static_cast<std::uint32_t>(key);
  const PoolValue value = ToPoolValue(static_cast<CMapObject*>(unit));
  if (store.Find(value, k) != nullptr) return;
  store.Append(value, k);
  store.Sort(k, [](const PoolNode* a, const PoolNode* b) {
    return RegistryOrderKey(a) < RegistryOrderKey(b);
  });
}

void RemoveFrom(KeyedListStore& store, CButai* unit, std::int32_t key) {
  if (key >= 0)
    store.RemoveValue(ToPoolValue(static_cast<CMapObject*>(unit)), static_cast<std::uint32_t>(key));
}

// The group registry arranges the node's units into groups again.
void ArrangeGroupAt(const CMapGraphElement* element) {
  if (const std::int32_t key = GroupKeyOf(element); key >= 0)
    RelationCache::GetInstance().ArrangeNode(static_cast<std::uint32_t>(key));
}

}  // namespace

// ---- officers --------------------------------------------------------------------------------

// An officer joining or leaving a unit is first taken off the unit or base that holds him,
// so that no two places list him; the caller gives him his new place.
void CLiveButaiServices::DetachBushou(CBushou* officer) {
  if (officer == nullptr) return;
  const CEntityRef place = officer->GetLocation();
  if (CButai* unit = place.GetButaiRaw()) {
    // He leaves the unit's march trail too, which lists only officers of its unit.
    RemoveBushouFromMarchTrail(officer, unit);
    unit->Officers().remove(officer);
  } else if (CKyoten* base = place.GetKyotenRaw()) {
    const std::int32_t category = GetResidentCategory(officer->status);
    if (category >= 0) base->RemoveResident(category, officer);
  }
}

void CLiveButaiServices::RefreshMarchModifiers(CButai* unit) {
  if (unit != nullptr) RefreshButaiMarchModifiers(*unit);
}

void CLiveButaiServices::RefreshTraitFlags(CButai* unit, bool notify) {
  if (unit != nullptr) RefreshButaiTraitFlags(*unit, notify);
}

// ---- engagements and field battles -------------------------------------------------------

// A unit fights in a field engagement, or else besieges in a base's.
CKaisen* CLiveButaiServices::FindKaisenOf(const CButai* unit) {
  if (unit == nullptr) return nullptr;
  CKaisen* field = ::FindKaisenOf(unit, false);
  return field != nullptr ? field : ::FindKaisenOf(unit, true);
}

void CLiveButaiServices::RefreshKaisen(CKaisen* kaisen) {
  if (kaisen != nullptr) GetKaisenManager().RefreshKaisen(kaisen);
}

std::vector<CMapObject*> CLiveButaiServices::GetKaisenParticipants(const CKaisen* kaisen) {
  return kaisen != nullptr ? kaisen->ParticipantObjects() : std::vector<CMapObject*>{};
}

void CLiveButaiServices::SetBattleKaisen(CKaisen* kaisen) {
  GetKaisenManager().SetBattleKaisen(kaisen);
}

void CLiveButaiServices::StartFieldBattle(CKaisen* kaisen, std::int32_t side) {
  if (kaisen != nullptr) GetFieldBattle().StartFieldBattle(kaisen, side);
}

bool CLiveButaiServices::IsModalOpen() { return GetSimSceneRequests().IsModalOpen(); }

std::int32_t CLiveButaiServices::GetCurrentSceneKind() {
  return GetSimSceneRequests().GetCurrentSceneKind();
}

// ---- the map display and the user interface ------------------------------------------------

void CLiveButaiServices::CreateDisplay(CButai* unit) { GetSimMapView().CreateButaiDisplay(unit); }
void CLiveButaiServices::DestroyDisplay(CButai* unit) { GetSimMapView().DestroyButaiDisplay(unit); }
void CLiveButaiServices::RegisterUiObject(CButai* unit) {
  GetSimPresentation().RegisterUiMapObject(unit);
}
void CLiveButaiServices::UnregisterUiObject(CButai* unit) {
  GetSimPresentation().UnregisterUiMapObject(unit);
}

// The field battle lists its units from the world when asked (ListActiveUnits): it keeps
// no list to rebuild.
void CLiveButaiServices::RefreshFieldBattleUnits() { GetUnitManager().ForgetGoneMapObjects(); }

// ---- movement ---------------------------------------------------------------------------------

// The move order is the unit's march toward the element; the route search finds the way
// through the element's vertex from the unit's next map point itself.
void CLiveButaiServices::OrderMove(CButai* unit, MapPoint, CMapGraphElement* element,
                                   CMapGraphElement*) {
  if (!IsActiveMapObject(unit) || element == nullptr) return;
  CEntityRef destination;
  destination.SetMapNetworkElement(element);
  unit->OrderMarch(destination);
}

// ---- goals and entering -----------------------------------------------------------------------

void CLiveButaiServices::RaiseApproachAlert(CKyoten* base, CButai* unit) {
  if (base != nullptr && unit != nullptr) RelationCache::GetInstance().QueueIncursion(base, unit);
}

// The goal base's list of units that target it follows the goal.
void CLiveButaiServices::BeforeGoalChange(CButai* unit) { UnregisterButaiGoal(unit); }
void CLiveButaiServices::AfterGoalChange(CButai* unit) { RegisterButaiGoal(unit); }

void CLiveButaiServices::EnterObject(CButai* unit, CMapObject* object, bool enter) {
  if (!enter || unit == nullptr) return;
  if (CKyoten* base = AsKyoten(object)) ButaiEnterKyoten(unit, base, false, false);
}

// ---- registries -------------------------------------------------------------------------------

// The unit already stands in the node's group list through its current element; the node's
// groups are arranged anew with it.
void CLiveButaiServices::RegisterAtNode(CButai* unit, CMapGraphElement* node) {
  if (IsActiveMapObject(unit)) ArrangeGroupAt(node);
}

void CLiveButaiServices::SetButaiCurrentElement(CButai* unit, CMapGraphElement* element) {
  if (!IsActiveMapObject(unit)) return;
  CMapGraphElement* old = unit->GetCurrentElement();
  RemoveFrom(CMapGraph::GetInstance().Occupants(), unit, OccupantKeyOf(old));
  RemoveFrom(RelationCache::GetInstance().MutableNodeUnits(), unit, GroupKeyOf(old));
  unit->SetCurrentElement(element);
  RegisterButaiCurrentElement(unit);
}

void CLiveButaiServices::RegisterButaiCurrentElement(CButai* unit) {
  if (!IsActiveMapObject(unit)) return;
  const CMapGraphElement* element = unit->GetCurrentElement();
  AppendOnce(CMapGraph::GetInstance().Occupants(), unit, OccupantKeyOf(element));
  AppendOnce(RelationCache::GetInstance().MutableNodeUnits(), unit, GroupKeyOf(element));
}

void CLiveButaiServices::SetButaiRoad(CButai* unit, CKaidou* road) {
  if (!IsActiveMapObject(unit)) return;
  RemoveFrom(RelationCache::GetInstance().MutableRoadUnits(), unit,
             RoadKeyOf(unit->GetCurrentRoad()));
  unit->SetCurrentRoad(road);
  RegisterButaiRoad(unit);
}

void CLiveButaiServices::RegisterButaiRoad(CButai* unit) {
  if (IsActiveMapObject(unit))
    AppendOnce(RelationCache::GetInstance().MutableRoadUnits(), unit,
               RoadKeyOf(unit->GetCurrentRoad()));
}

// Without a station the unit heads its own group; tribe units keep no station.
void CLiveButaiServices::SetButaiStationElement(CButai* unit, CMapGraphElement* element) {
  if (!IsActiveMapObject(unit) || unit->IsKokujinButai()) return;
  if (element == nullptr) {
    unit->SetFlags(unit->GetFlags() | CButai::kFlagGroupHead);
    unit->SetStepCounter(2, 0);
    unit->SetStationElement(nullptr);
    return;
  }
  unit->SetStationElement(element);
  RegisterButaiStationElement(unit);
}

void CLiveButaiServices::RegisterButaiStationElement(CButai* unit) {
  if (IsActiveMapObject(unit) && !unit->IsKokujinButai()) ArrangeGroupAt(unit->GetStationElement());
}

// The relation cache places the unit near the nodes it stands close to.
void CLiveButaiServices::NoteUnitMoved(CButai* unit) {
  if (IsActiveMapObject(unit)) RelationCache::GetInstance().RegisterNearNodes(unit, true);
}

void CLiveButaiServices::PlaceDisplayAnew(CButai* unit) {
  GetSimMapView().PlaceButaiDisplayAnew(unit);
}

// ---- sieges -----------------------------------------------------------------------------------

bool CLiveButaiServices::IsSiegeLifted(const std::vector<CMapObject*>& besiegers,
                                       const std::vector<CMapObject*>& defenders) {
  return ::IsSiegeLifted(besiegers, defenders);
}
