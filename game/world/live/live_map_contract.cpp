// The map contract answered from the real records.
#include "game/world/live/live_map_contract.h"

#include "game/ai/diplomacy/reinforcement.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/army/butai.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_object.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/clans/game_ending.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/turn_predicates.h"

namespace {

// The map effect of a branch castle that stands.
constexpr std::int32_t kLiveShijouStandingEffect = 0;

const CButai* LiveButaiOf(const CMapObject* unit) {
  return unit != nullptr && unit->IsButai() ? AsButai(unit) : nullptr;
}
CButai* LiveButaiOf(CMapObject* unit) {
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

// The state test is the map object's tribe-side test: a tribe and a tribe's army unit hold
// it, a base and any other army unit do not.
bool CLiveMapContract::TestMapObjectState(const CMapObject* object) {
  return object != nullptr && object->IsKokujinSide();
}

CMapObject* CLiveMapContract::GetOwnerRecord(const CMapObject* object) {
  // A tribe's army unit is owned by its tribe; other objects name no owner record.
  return object != nullptr && object->IsKokujinButai() ? object->GetKokujin() : nullptr;
}

std::int32_t CLiveMapContract::GetDisplayedSoldiers(const CMapObject* object) {
  return ::GetDisplayedSoldiers(object, nullptr);
}

// ---- map network ---------------------------------------------------------------------------

// The army units the map graph registers on the element, in registration order.
void CLiveMapContract::VisitElementObjects(const CMapGraphElement* element, ContractVisitor visit,
                                           void* context) {
  if (element == nullptr || visit == nullptr) return;
  const CMapGraph& graph = CMapGraph::GetInstance();
  const std::int32_t id = graph.GetNodeIndex(element);
  if (id < 0) return;
  for (const PoolNode* n = graph.GetOccupants(static_cast<std::uint32_t>(id)); n != nullptr;) {
    const PoolNode* next = n->next;
    if (!visit(context, n->As<CMapObject>())) return;
    n = next;
  }
}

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

ButaiNearNodes* CLiveMapContract::GetButaiNearNodes(CMapObject* unit) {
  CButai* butai = LiveButaiOf(unit);
  return butai != nullptr ? &butai->NearNodes() : nullptr;
}

std::uint8_t CLiveMapContract::GetButaiNodeSlot(const CMapObject* unit) {
  const CButai* butai = LiveButaiOf(unit);
  return butai != nullptr ? butai->GetNodeSlot() : 0;
}

void CLiveMapContract::SetButaiNodeSlot(CMapObject* unit, std::uint8_t slot) {
  if (CButai* butai = LiveButaiOf(unit)) butai->SetNodeSlot(slot);
}

// A map object's two lists are its hostile contacts and its other contacts (neighbours).
bool CLiveMapContract::HasFirstObjectList(const CMapObject* unit) {
  return unit != nullptr && !unit->HostileContacts().empty();
}

void CLiveMapContract::VisitSecondObjectList(const CMapObject* unit, ContractVisitor visit,
                                             void* context) {
  if (unit == nullptr || visit == nullptr) return;
  for (CMapObject* object : unit->Neighbours()) {
    if (!visit(context, object)) return;
  }
}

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

// The corps' monthly gold balance over its member bases (a is not read by the income).
std::int32_t CLiveMapContract::SumGundanBaseValue(const CGundan* gundan, std::int32_t a,
                                                  std::int32_t b) {
  return SumBaseValueEx(gundan, a, b != 0);
}

// The treasure's innovation effect (-20..20).
std::int32_t CLiveMapContract::GetKahouInnovation(const CKahou* kahou) {
  return CalcKahouEffect(kahou);
}

// The footprint is the kind's first two numbered parameters (1 x 1 after a reset); a kind
// whose parameters give no positive size keeps 1 x 1. No facility-kind field is known to
// hold the flag byte (ruined at durability 0, completion effect) or the map's 16-bit value,
// so those keep their defaults: never ruined, no completion effect.
ShisetsuMapInfo CLiveMapContract::GetShisetsuMapInfo(const CShisetsu* kind) {
  ShisetsuMapInfo info;
  if (kind != nullptr && kind->Param1 > 0 && kind->Param2 > 0) {
    info.width = kind->Param1;
    info.height = kind->Param2;
  }
  return info;
}

// ---- records and achievements ------------------------------------------------------------

// The game state's record block, set once the game was handed over to the computer. The
// other reasons the records stay unchanged (the tutorial, edited data) do not count: the
// realm's ending asks only whether the player still plays his own clan.
bool CLiveMapContract::IsRecordKeepingBlocked() { return IsRecordBlocked(); }

// The trait joins the trait collection of the achievement record, which refuses it while
// the records may not be updated.
void CLiveMapContract::ReportTokuseiAchievement(std::int32_t tokusei) {
  CSystemConfig::GetInstance().GetAchievements().MarkTokusei(tokusei);
}

// ---- rules the records call ----------------------------------------------------------------

// The strategy map's models show the building while a stage exists.
void CLiveMapContract::SetBuildingDisplay(CShisetsuObj* building, BuildingDisplayForm form,
                                          CMapObject* base) {
  if (building != nullptr && displaySink_ != nullptr)
    displaySink_->ShowBuilding(*building, form, base);
}

// An attack starts hostilities between the two clans.
void CLiveMapContract::ApplyAttackConsequences(CSeiryoku* attacker, CSeiryoku* attacked) {
  if (attacker != nullptr && attacked != nullptr) StartHostilities(attacker, attacked);
}

// The advisor may suggest a reinforcement request for the player's outnumbered base.
void CLiveMapContract::RunAttackedBaseFollowUp(CMapObject* base) {
  if (CKyoten* kyoten = base != nullptr ? AsKyoten(base) : nullptr)
    SuggestReinforcementToPlayer(kyoten);
}

// A branch castle that stands (finished, or standing again) shows map effect 0 there; the
// display is refreshed from the new state.
void CLiveMapContract::SetShisetsuObjState(CShisetsuObj* building, std::int32_t state) {
  if (building == nullptr) return;
  building->SetBuildState(static_cast<std::uint8_t>(state));
  if (state == CShisetsuObj::kStateStanding && building->IsShijouKind())
    building->PlayEffect(kLiveShijouStandingEffect);
  building->GetDisplayModel();
}

void CLiveMapContract::StartTenkaEnding(CSeiryoku* leader) { RunGameEnding(leader); }
