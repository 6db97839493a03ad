// The formula slot resolver over the real records.
#include "game/world/live/live_formula_objects.h"

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_object_queries.h"

// ---- map objects ---------------------------------------------------------------------------

bool CLiveFormulaMapObject::IsPlayerClan() const { return object_->IsPlayerClan(); }

bool CLiveFormulaMapObject::IsPlayerLordCorps() const {
  // A tribe never belongs to a corps of the player.
  if (IsKokujinProper(object_)) return false;
  const CGundan* corps = object_->GetGundan();
  return corps != nullptr && corps->IsPlayerLordCorps();
}

bool CLiveFormulaMapObject::IsTribeValue() const {
  if (object_->IsKyoten()) return false;
  if (const CButai* unit = object_->IsButai() ? AsButai(object_) : nullptr)
    return (unit->GetFlags() & CButai::kFlagTribeUnit) != 0;
  return true;
}

bool CLiveFormulaMapObject::IsInKaisen() const { return ::IsInKaisen(object_); }

std::int32_t CLiveFormulaMapObject::GetSoldiers() const { return object_->GetSoldiers(); }

bool CLiveFormulaMapObject::HasDestination() const {
  return object_->Destination().GetKind() != EntityKind::Empty;
}

// ---- army units ----------------------------------------------------------------------------

std::int32_t CLiveFormulaButai::GetActionTop() const { return unit_->Actions().GetTopIndex(); }

FormulaAction CLiveFormulaButai::GetAction(std::int32_t index) const {
  const CButaiAction* entry = unit_->Actions().At(index);
  if (entry == nullptr) return {};
  return {entry->GetKind(), entry->Target().GetKind(), entry->GetCounter()};
}

std::uint16_t CLiveFormulaButai::GetMaxSoldiers() const { return unit_->GetInitialSoldiers(); }
std::uint32_t CLiveFormulaButai::GetStateFlags() const { return unit_->GetFlags(); }
std::uint16_t CLiveFormulaButai::GetSecondFlags() const { return unit_->GetOrderFlags(); }
// The forming argument kept in the record is the provisions counter.
std::uint8_t CLiveFormulaButai::GetCreationByte() const { return unit_->GetProvisions(); }
// The march state (9 after a reset) precedes the posture, which is the unit's mode.
std::uint8_t CLiveFormulaButai::GetByteBeforeMode() const { return unit_->GetMarchState(); }
std::uint8_t CLiveFormulaButai::GetMode() const { return unit_->GetPosture(); }
// The delay value is the rest value (12 after a reset) with the halt countdown; the march
// modifier follows it.
std::int16_t CLiveFormulaButai::GetValueAfterDelay() const { return unit_->GetMarchModifier(); }

std::uint8_t CLiveFormulaButai::GetCounterByte(std::int32_t which) const {
  // The two countdowns that precede the delay value.
  if (which == 0) return unit_->GetNoTargetCountdown();
  if (which == 1) return unit_->GetContactCountdown();
  return 0;
}

// The unit record names no byte of two 4-bit fields nor the byte after it yet (the army
// units' record owns them).
std::uint8_t CLiveFormulaButai::GetNibbleByte() const { return 0; }
std::uint8_t CLiveFormulaButai::GetByteAfterNibbles() const { return 0; }

bool CLiveFormulaButai::IsPlayerLordCorps() const { return unit_->IsPlayerDirect(); }

std::int32_t CLiveFormulaButai::GetRoadIndex() const {
  const CKaidou* road = unit_->GetCurrentRoad();
  return road != nullptr ? road->GetIndex() : -1;
}

std::int32_t CLiveFormulaButai::GetGraphNodeIndex() const {
  return CMapGraph::GetInstance().GetNodeIndex(unit_->GetCurrentElement());
}

// No merge-group registry exists yet (the army units' merging owns it): every unit is
// alone, so the group answers are the unit's own.
std::int32_t CLiveFormulaButai::GroupTest() const { return 1; }
std::int32_t CLiveFormulaButai::GroupSoldiers() const { return unit_->GetSoldiers(); }
std::int32_t CLiveFormulaButai::GroupTousotsu() const { return unit_->GetTousotsu(); }
const IFormulaButai* CLiveFormulaButai::GetGroupLeader() const { return this; }

bool CLiveFormulaButai::HasFriendlyTrackedUnit() const {
  // The tracked references are the objects the unit met in its last movement step.
  for (const CEntityRef& ref : const_cast<CButai*>(unit_)->Contacts()) {
    const CButai* other = ref.GetUsableUnit();
    if (IsActiveMapObject(other) && !IsButaiHostileToButai(unit_, other)) return true;
  }
  return false;
}

bool CLiveFormulaButai::IsObjectiveActive() const {
  const CMapObject* engaged = unit_->GetEngagedObject();
  if (IsActiveMapObject(engaged)) return true;
  const CButaiAction& top = unit_->Actions().Top();
  const std::uint8_t type = top.GetKind();
  if (type == 4 || type == 5) return IsActiveMapObject(top.Target().GetMapObject());
  if (type == 6 || type == 7) return IsActiveMapObject(top.Target().GetKyotenRaw());
  return false;
}

// ---- bases ---------------------------------------------------------------------------------

std::int32_t CLiveFormulaKyoten::GetMaxTaikyuu() const { return CalcMaxTaikyuu(base_); }
bool CLiveFormulaKyoten::HasMainBuilding() const { return base_->GetMainBuilding() != nullptr; }

std::int16_t CLiveFormulaKyoten::GetMainBuildingDurability() const {
  const CShisetsuObj* building = base_->GetMainBuilding();
  return building != nullptr ? building->GetTaikyuu() : std::int16_t{0};
}

std::int32_t CLiveFormulaKyoten::GetMainBuildingState() const {
  const CShisetsuObj* building = base_->GetMainBuilding();
  return building != nullptr ? building->GetBuildState() : 0;
}

std::int32_t CLiveFormulaKyoten::GetResidentCount() const {
  return static_cast<std::int32_t>(base_->GetResidents().size());
}

std::int32_t CLiveFormulaKyoten::GetUnitCount() const { return base_->GetButaiCount(); }

std::int32_t CLiveFormulaKyoten::GetUnitMaxSoldiersSum() const {
  std::int32_t sum = 0;
  for (const CButai* unit : base_->Units()) {
    if (unit != nullptr) sum += unit->GetInitialSoldiers();
  }
  return sum;
}

bool CLiveFormulaKyoten::IsHonjou() const { return base_->IsHonjou(); }
std::int32_t CLiveFormulaKyoten::GetSoldiers() const { return base_->GetSoldiers(); }
std::uint32_t CLiveFormulaKyoten::GetFlags() const { return base_->GetFlags(); }
std::int32_t CLiveFormulaKyoten::GetCastleLevel() const { return base_->GetLevel(); }

// The base record names none of the following fields yet (the base record owns the byte
// that gates development, the five 16-bit values, the two after the maximum durability,
// the capped value, the 32-bit value and the two values before the development flags).
std::uint8_t CLiveFormulaKyoten::GetDevelopmentByte() const { return 0; }
std::int16_t CLiveFormulaKyoten::GetValue16(std::int32_t) const { return 0; }
std::int16_t CLiveFormulaKyoten::GetValueAfterMaxTaikyuu(std::int32_t) const { return 0; }
std::int32_t CLiveFormulaKyoten::GetCappedValue() const { return 0; }
std::int32_t CLiveFormulaKyoten::GetValue32() const { return 0; }
std::int8_t CLiveFormulaKyoten::GetByteBeforeDevelopment() const { return 0; }
std::int16_t CLiveFormulaKyoten::GetValueBeforeDevelopment() const { return 0; }

// ---- the resolver ----------------------------------------------------------------------------

const IFormulaMapObject* CLiveFormulaObjects::GetMapObjectOrNetwork(const CEntityRef& ref) {
  const CMapObject* object = ref.GetMapObjectOrNetwork();
  if (object == nullptr) return nullptr;
  return &mapObjects_.try_emplace(object, object).first->second;
}

const IFormulaButai* CLiveFormulaObjects::GetUsableUnit(const CEntityRef& ref) {
  const CButai* unit = ref.GetUsableUnit();
  if (unit == nullptr) return nullptr;
  return &units_.try_emplace(unit, unit).first->second;
}

const IFormulaKyoten* CLiveFormulaObjects::GetKyoten(const CEntityRef& ref) {
  const CMapObject* object = ref.GetMapObject();
  const CKyoten* base = object != nullptr && object->IsKyoten() ? AsKyoten(object) : nullptr;
  if (base == nullptr) return nullptr;
  return &bases_.try_emplace(base, base).first->second;
}

const IFormulaKaisenButai* CLiveFormulaObjects::GetKaisenButai(const CEntityRef&) {
  return nullptr;
}

const CBushou* CLiveFormulaObjects::GetBattleUnitBushou(const CEntityRef&) { return nullptr; }
