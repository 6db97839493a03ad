// The formula slot resolver over the real records.
#include "game/world/live/live_formula_objects.h"

#include "game/army/butai.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_butai_create.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map/relation_cache.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>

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
std::uint8_t CLiveFormulaButai::GetByteBeforeMode() const { return unit_->GetMissionKind(); }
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

// The byte of two 4-bit fields is the node slot: the ordinal in the group at the node, and
// the bystander mark. No field of the unit record is known as the byte after it: 0, its
// value at reset.
std::uint8_t CLiveFormulaButai::GetNibbleByte() const { return unit_->GetNodeSlot(); }
std::uint8_t CLiveFormulaButai::GetByteAfterNibbles() const { return 0; }

bool CLiveFormulaButai::IsPlayerLordCorps() const { return unit_->IsPlayerDirect(); }

std::int32_t CLiveFormulaButai::GetRoadIndex() const {
  const CKaidou* road = unit_->GetCurrentRoad();
  return road != nullptr ? road->GetIndex() : -1;
}

std::int32_t CLiveFormulaButai::GetGraphNodeIndex() const {
  return CMapGraph::GetInstance().GetNodeIndex(unit_->GetCurrentElement());
}

namespace {

// The units of the unit's group at its node (the unit alone when it stands at none), the
// unit itself included, and the sum of one value over them.
template <class Value>
std::int32_t SumOverLiveFormulaGroup(const CButai* unit, Value value) {
  std::array<CMapObject*, RelationCache::kNodeGroupMax> members{};
  const std::int32_t count =
      RelationCache::GetInstance().CollectGroupAtNode(const_cast<CButai*>(unit), members.data());
  std::int64_t sum = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if (const CButai* member = AsButai(members[static_cast<std::size_t>(i)])) sum += value(*member);
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// 1 for a unit alone or at the head of its group; 0 for a unit that follows another.
std::int32_t CLiveFormulaButai::GroupTest() const { return unit_->GetGroupHead() == unit_ ? 1 : 0; }

std::int32_t CLiveFormulaButai::GroupSoldiers() const {
  return SumOverLiveFormulaGroup(unit_, [](const CButai& u) { return u.GetSoldiers(); });
}

std::int32_t CLiveFormulaButai::GroupTousotsu() const {
  return SumOverLiveFormulaGroup(unit_, [](const CButai& u) { return u.GetTousotsu(); });
}

const IFormulaButai* CLiveFormulaButai::GetGroupLeader() const {
  const CButai* head = unit_->GetGroupHead();
  return head == unit_ || resolver_ == nullptr ? this : resolver_->GetUnitView(head);
}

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

// The base record's fields in record order: the population (32-bit), then the five 16-bit
// development values and maxima, the troop-quality maximum, the durability, the defence and
// the recruiting counter, the popular support (signed byte) and the busy state, whose high
// four bits bar domestic work; the map node id stands just before the development switches.
std::uint8_t CLiveFormulaKyoten::GetDevelopmentByte() const { return base_->GetBusyState(); }

std::int16_t CLiveFormulaKyoten::GetValue16(std::int32_t index) const {
  const std::int32_t values[] = {base_->GetShougyou(), base_->GetKokudaka(), base_->GetHeishitsu(),
                                 base_->GetShougyouMax(), base_->GetKokudakaMax()};
  return index >= 0 && index < static_cast<std::int32_t>(std::size(values))
             ? static_cast<std::int16_t>(values[index])
             : std::int16_t{0};
}

std::int16_t CLiveFormulaKyoten::GetValueAfterMaxTaikyuu(std::int32_t index) const {
  if (index == 0) return static_cast<std::int16_t>(base_->GetDefence());
  if (index == 1) return static_cast<std::int16_t>(base_->GetRecruitCounter());
  return 0;
}

// The troop-quality maximum as capped by the rice yield.
std::int32_t CLiveFormulaKyoten::GetCappedValue() const {
  return base_->GetEffectiveHeishitsuMax();
}

std::int32_t CLiveFormulaKyoten::GetValue32() const { return base_->GetJinkou(); }

std::int8_t CLiveFormulaKyoten::GetByteBeforeDevelopment() const {
  return static_cast<std::int8_t>(base_->GetTamichuu());
}

std::int16_t CLiveFormulaKyoten::GetValueBeforeDevelopment() const {
  return static_cast<std::int16_t>(base_->GetNodeIndex());
}

// ---- field-battle units ------------------------------------------------------------------
//
// The unit record answers the opcodes' fields as follows:
//   placement state      1 while the unit stands on the field (active, neither off the field
//                        nor out of play), else 0
//   target position      the first waypoint's target unit or castle core where it stands, else
//                        the waypoint's point; the unit's own position without a waypoint
//   soldier counters     0 troops, 1 troops at the last figure shedding, 2 troops at the last
//                        casualty display, 3 troops at placement (the most it has had), 4 the
//                        troops of the oldest entry of the troop history
//   loss threshold       the rout threshold
//   derived values       1 attack, 2 defence, 3 mobility, 4 speed percent, 5 area percent,
//                        6 combat base, 7 mobility base
//   countdowns           0 the order countdown, 1 the panic time
//   16-bit values        0 the stance (from the spawn record), 1 the conceal countdown
//   32-bit value         the combat heat
//   per-unit value       the figure budget's figures of the unit's index (0 without a budget)
//   per-unit list sum    the figures the unit was placed with (the sum over its sub-units)

namespace {

bool LiveKaisenOnField(const CKaisenButai& unit) {
  return unit.IsActive() && (unit.flags & (kUnitOffField | kUnitOutOfPlay)) == 0;
}

battle_math::IntVec LiveKaisenTarget(const CKaisenButai& unit) {
  const auto* node = unit.waypoints.Head();
  if (node == nullptr) return unit.position;
  const KaisenWaypoint& waypoint = node->payload;
  if (waypoint.targetUnit != nullptr && waypoint.targetUnit->IsActive())
    return waypoint.targetUnit->position;
  if (waypoint.targetObject != nullptr && waypoint.targetObject->IsActive())
    return *waypoint.targetObject->GetPosition();
  return waypoint.point;
}

}  // namespace

std::int32_t CLiveFormulaKaisenButai::GetSide() const { return unit_->side; }
std::uint32_t CLiveFormulaKaisenButai::GetFlags() const { return unit_->flags; }
std::int32_t CLiveFormulaKaisenButai::GetX() const { return unit_->position.x; }
std::int32_t CLiveFormulaKaisenButai::GetY() const { return unit_->position.y; }
std::int32_t CLiveFormulaKaisenButai::GetTargetX() const { return LiveKaisenTarget(*unit_).x; }
std::int32_t CLiveFormulaKaisenButai::GetTargetY() const { return LiveKaisenTarget(*unit_).y; }
std::int32_t CLiveFormulaKaisenButai::GetHeadingX() const { return unit_->heading.x; }
std::int32_t CLiveFormulaKaisenButai::GetHeadingY() const { return unit_->heading.y; }

std::int32_t CLiveFormulaKaisenButai::GetPlacementState() const {
  return LiveKaisenOnField(*unit_) ? 1 : 0;
}

std::int32_t CLiveFormulaKaisenButai::GetSubUnitCount() const {
  std::int32_t count = 0;
  unit_->CountSubUnits(&count, nullptr);
  return count;
}

std::int32_t CLiveFormulaKaisenButai::GetSoldierCounter(std::int32_t which) const {
  switch (which) {
    case 0:
      return unit_->troops;
    case 1:
      return unit_->troopsAtShedding;
    case 2:
      return unit_->troopsAtDisplay;
    case 3:
      return unit_->maxTroops;
    case 4:
      return unit_->troopHistory[(unit_->troopHistoryIndex + 1) % 8];
    default:
      return 0;
  }
}

std::int32_t CLiveFormulaKaisenButai::GetLossThreshold() const { return unit_->routThreshold; }

std::int32_t CLiveFormulaKaisenButai::GetDerivedValue(std::int32_t which) const {
  switch (which) {
    case 1:
      return unit_->attack;
    case 2:
      return unit_->defence;
    case 3:
      return unit_->mobility;
    case 4:
      return unit_->speedPercent;
    case 5:
      return unit_->areaPercent;
    case 6:
      return unit_->combatBase;
    case 7:
      return unit_->mobilityBase;
    default:
      return 0;
  }
}

std::int32_t CLiveFormulaKaisenButai::GetCountdown(std::int32_t which) const {
  if (which == 0) return unit_->orderCountdown;
  if (which == 1) return unit_->panicTime;
  return 0;
}

bool CLiveFormulaKaisenButai::IsReady() const {
  return unit_->side == 0 && LiveKaisenOnField(*unit_) && GetCountdown(0) < 1;
}

bool CLiveFormulaKaisenButai::IsWeak() const { return unit_->IsLosingFast(); }

bool CLiveFormulaKaisenButai::IsTacticAvailable(std::int32_t tactic) const {
  if (tactic == 68) return unit_->CanUseTactic68() != 0;
  if (tactic == 69) return unit_->CanUseTactic69() != 0;
  return false;
}

std::int32_t CLiveFormulaKaisenButai::GetClassValue() const { return unit_->leaderClass; }

std::int16_t CLiveFormulaKaisenButai::GetValue16(std::int32_t which) const {
  if (which == 0) return static_cast<std::int16_t>(unit_->stance);
  if (which == 1) return static_cast<std::int16_t>(unit_->concealCountdown);
  return 0;
}

std::int32_t CLiveFormulaKaisenButai::GetValue32() const { return unit_->combatHeat; }

std::int32_t CLiveFormulaKaisenButai::GetBattleUnitValue() const {
  const KaisenFigureBudget& budget = GetFigureBudget();
  const std::int32_t index = unit_->index;
  if (!budget.applied || index < 0 || index >= KaisenFigureBudget::kUnits) return 0;
  return budget.figures[std::size_t(index)];
}

std::int32_t CLiveFormulaKaisenButai::GetBattleUnitListSum() const { return unit_->figuresAtSpawn; }

// ---- the resolver ----------------------------------------------------------------------------

const IFormulaMapObject* CLiveFormulaObjects::GetMapObjectOrNetwork(const CEntityRef& ref) {
  const CMapObject* object = ref.GetMapObjectOrNetwork();
  if (object == nullptr) return nullptr;
  return &mapObjects_.try_emplace(object, object).first->second;
}

const IFormulaButai* CLiveFormulaObjects::GetUsableUnit(const CEntityRef& ref) {
  return GetUnitView(ref.GetUsableUnit());
}

const IFormulaButai* CLiveFormulaObjects::GetUnitView(const CButai* unit) {
  if (unit == nullptr) return nullptr;
  return &units_.try_emplace(unit, unit, this).first->second;
}

const IFormulaKyoten* CLiveFormulaObjects::GetKyoten(const CEntityRef& ref) {
  const CMapObject* object = ref.GetMapObject();
  const CKyoten* base = object != nullptr && object->IsKyoten() ? AsKyoten(object) : nullptr;
  if (base == nullptr) return nullptr;
  return &bases_.try_emplace(base, base).first->second;
}

namespace {

// The unit a kind-16 reference names while it is one of the running battle's active units.
const CKaisenButai* LiveKaisenUnitOf(const CEntityRef& ref) {
  const CKaisenButai* unit = ref.GetRaw<CKaisenButai>(EntityKind::BattleUnit);
  if (unit == nullptr || GetUnitManager().GetUnit(unit->index) != unit) return nullptr;
  return unit->IsActive() ? unit : nullptr;
}

}  // namespace

const IFormulaKaisenButai* CLiveFormulaObjects::GetKaisenButai(const CEntityRef& ref) {
  const CKaisenButai* unit = LiveKaisenUnitOf(ref);
  if (unit == nullptr) return nullptr;
  return &battleUnits_.try_emplace(unit, unit).first->second;
}

const CBushou* CLiveFormulaObjects::GetBattleUnitBushou(const CEntityRef& ref) {
  return LiveKaisenUnitOf(ref) != nullptr ? GetUnitManager().GetBattleUnitLeader(ref) : nullptr;
}
