// The map contract answered from the real records.
#include "game/world/live/live_map_contract.h"

#include "game/army/butai.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_object.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/clans/game_ending.h"
#include "game/world/tribes/kokujin.h"

namespace {

const CButai* LiveButaiOf(const CMapObject* unit) {
  return unit != nullptr && unit->IsButai() ? AsButai(unit) : nullptr;
}

// The element as a vertex; null for links and null.
CMapGraphVertex* LiveVertexOf(CMapGraphElement* element) {
  return element != nullptr && element->IsVertex() ? static_cast<CMapGraphVertex*>(element)
                                                   : nullptr;
}

}  // namespace

// ---- map objects ---------------------------------------------------------------------------

MapPoint CLiveMapContract::GetMapPoint(const CMapObject* object) {
  return object != nullptr ? object->GetPosition() : MapPoint{};
}

CKuni* CLiveMapContract::GetKuni(const CMapObject* object) {
  return object != nullptr ? object->GetKuni() : nullptr;
}

// The map object's state test is not part of the map-object records yet (the map objects'
// per-step state owns it).
bool CLiveMapContract::TestMapObjectState(const CMapObject*) { return false; }

CMapObject* CLiveMapContract::GetOwnerRecord(const CMapObject* object) {
  // A tribe's army unit is owned by its tribe; other objects name no owner record.
  return object != nullptr && object->IsKokujinButai() ? object->GetKokujin() : nullptr;
}

std::int32_t CLiveMapContract::GetDisplayedSoldiers(const CMapObject* object) {
  return ::GetDisplayedSoldiers(object, nullptr);
}

// ---- map network ---------------------------------------------------------------------------

// The map graph keeps no objects per element yet (the map network's occupants own it).
void CLiveMapContract::VisitElementObjects(const CMapGraphElement*, ContractVisitor, void*) {}

// ---- army units ----------------------------------------------------------------------------

CKaidou* CLiveMapContract::GetButaiRoad(const CMapObject* unit) {
  const CButai* butai = LiveButaiOf(unit);
  return butai != nullptr ? butai->GetCurrentRoad() : nullptr;
}

CMapGraphVertex* CLiveMapContract::GetButaiVertex(const CMapObject* unit) {
  const CButai* butai = LiveButaiOf(unit);
  return butai != nullptr ? LiveVertexOf(butai->GetCurrentElement()) : nullptr;
}

CMapGraphVertex* CLiveMapContract::GetButaiCurrentVertex(const CMapObject* unit) {
  const CButai* butai = LiveButaiOf(unit);
  return butai != nullptr ? LiveVertexOf(butai->GetCurrentNode()) : nullptr;
}

// The unit record keeps no near-node list, node slot or object lists yet (the relation
// cache's unit placement owns the next five).
ButaiNearNodes* CLiveMapContract::GetButaiNearNodes(CMapObject*) { return nullptr; }
std::uint8_t CLiveMapContract::GetButaiNodeSlot(const CMapObject*) { return 0; }
void CLiveMapContract::SetButaiNodeSlot(CMapObject*, std::uint8_t) {}
bool CLiveMapContract::HasFirstObjectList(const CMapObject*) { return false; }
void CLiveMapContract::VisitSecondObjectList(const CMapObject*, ContractVisitor, void*) {}

std::uint8_t CLiveMapContract::GetButaiMode(const CMapObject* unit) {
  const CButai* butai = LiveButaiOf(unit);
  return butai != nullptr ? butai->GetPosture() : 0;
}

CMapObject* CLiveMapContract::GetButaiGoal(const CMapObject* unit) {
  const CButai* butai = LiveButaiOf(unit);
  return butai != nullptr ? butai->UnitGoal().GetMapObject() : nullptr;
}

// ---- roads and provinces -------------------------------------------------------------------

MapPoint CLiveMapContract::GetKaidouMapPoint(const CKaidou* road) {
  return road != nullptr ? road->GetPoint() : MapPoint{};
}

void CLiveMapContract::VisitLinkedKuni(const CKuni* kuni, ContractVisitor visit, void* context) {
  if (kuni == nullptr || visit == nullptr) return;
  for (CKuni* linked : kuni->Neighbours()) {
    if (!visit(context, linked)) return;
  }
}

// ---- timed orders --------------------------------------------------------------------------

bool CLiveMapContract::IsMeireiValid(const CMeirei* order) {
  return order != nullptr && order->IsValid();
}

bool CLiveMapContract::IsMeireiKind(const CMeirei* order, std::int32_t kind) {
  return order != nullptr && order->IsKind(kind);
}

CKaidou* CLiveMapContract::GetMeireiTargetRoad(const CMeirei* order) {
  const CEntityRef* target = order != nullptr ? order->GetFirstTarget() : nullptr;
  return target != nullptr ? target->GetRaw<CKaidou>(EntityKind::Kaidou) : nullptr;
}

std::int32_t CLiveMapContract::GetMeireiTargetNode(const CMeirei* order) {
  const CEntityRef* target = order != nullptr ? order->GetFirstTarget() : nullptr;
  if (target == nullptr) return -1;
  // A base stands on its map node; a map-network vertex is one.
  if (const CKyoten* base = target->GetKyotenRaw()) return base->GetNodeIndex();
  const CMapGraphElement* element = target->GetNetworkElementRaw();
  if (element == nullptr || !element->IsVertex()) return -1;
  const std::int32_t node = element->GetNodeIndex();
  return node == CMapGraphElement::kNoNode ? -1 : node;
}

CSeiryoku* CLiveMapContract::GetMeireiClan(const CMeirei* order) {
  return order != nullptr ? order->GetClan() : nullptr;
}

bool CLiveMapContract::IsMeireiMainCorps(const CMeirei* order) {
  return order != nullptr && order->IsPlayerLordCorps();
}

CBushou* CLiveMapContract::GetMeireiFirstOfficer(const CMeirei* order) {
  return order != nullptr ? order->GetLeader() : nullptr;
}

void CLiveMapContract::AbortMeirei(CMeirei* order) {
  if (order == nullptr) return;
  order->Cancel();
  order->Finish();
}

// ---- corps, treasures and facility kinds -------------------------------------------------

std::uint8_t CLiveMapContract::GetGundanByte(const CGundan* gundan) {
  return gundan != nullptr ? gundan->GetMainCorpsByte() : 0;
}
void CLiveMapContract::SetGundanByte(CGundan* gundan, std::uint8_t value) {
  if (gundan != nullptr) gundan->SetMainCorpsByte(value);
}

// The corps has no per-base sum of two arguments yet (the corps' base rules own it).
std::int32_t CLiveMapContract::SumGundanBaseValue(const CGundan*, std::int32_t, std::int32_t) {
  return 0;
}

// The treasure record has no innovation value yet (the treasure rules own it).
std::int32_t CLiveMapContract::GetKahouInnovation(const CKahou*) { return 0; }

// The facility-kind record names no footprint, flag byte or map value yet (the placed
// buildings' map part owns it); the defaults are the callers' own.
ShisetsuMapInfo CLiveMapContract::GetShisetsuMapInfo(const CShisetsu*) { return {}; }

// ---- records and achievements ------------------------------------------------------------

// The game state names no record-keeping flag yet (the play records own it).
bool CLiveMapContract::IsRecordKeepingBlocked() { return false; }

// No achievement record exists yet (the achievements own it).
void CLiveMapContract::ReportTokuseiAchievement(std::int32_t) {}

// ---- rules the records call ----------------------------------------------------------------

// No building display exists yet (the map's building models own it).
void CLiveMapContract::SetBuildingDisplay(CShisetsuObj*, BuildingDisplayForm, CMapObject*) {}

// No relation rules of an attack exist yet (the diplomacy rules own them).
void CLiveMapContract::ApplyAttackConsequences(CSeiryoku*, CSeiryoku*) {}

// No player-side follow-up exists yet (the player's base alerts own it).
void CLiveMapContract::RunAttackedBaseFollowUp(CMapObject*) {}

void CLiveMapContract::SetShisetsuObjState(CShisetsuObj* building, std::int32_t state) {
  if (building == nullptr) return;
  building->SetBuildState(static_cast<std::uint8_t>(state));
  // The branch castle's building effect on state 2 waits for the building effects; the
  // display is refreshed from the new state.
  building->GetDisplayModel();
}

void CLiveMapContract::StartTenkaEnding(CSeiryoku* leader) { RunGameEnding(leader); }
