// The formula argument slots and the 253 value opcodes that bring the world into a formula.
//
// A value opcode reads argument slot k (its operand's value): the slot's integer, or a
// property of the entity its reference resolves to (a map object, an army unit, a base, an
// officer or a field-battle unit). The army units, bases and field-battle units are reached
// through the small read interfaces below, which those records implement; a slot outside
// 0..7 reads as empty and an opcode whose object does not resolve gives 0.
#pragma once

#include "game/core/formula.h"
#include "game/world/entity_ref.h"

#include <cstdint>

class CBushou;

struct FormulaArg {
  CEntityRef ref;
  std::int32_t value = FORMULA_NO_VALUE;
};
inline constexpr std::int32_t kFormulaArgCount = 8;

// The global slots (FormulaArgs), eight of them.
FormulaArg* GetFormulaArgs();
// Empties every slot (reference released, integer FORMULA_NO_VALUE).
void ResetFormulaArgs();

// What the value opcodes read of any map object (base, tribe or army unit).
class IFormulaMapObject {
 public:
  virtual bool IsPlayerClan() const = 0;
  virtual bool IsPlayerLordCorps() const = 0;
  // Tribe 1, base 0, army unit: bit 1 of its state flag word.
  virtual bool IsTribeValue() const = 0;
  virtual bool IsInKaisen() const = 0;
  virtual std::int32_t GetSoldiers() const = 0;
  virtual bool HasDestination() const = 0;

 protected:
  ~IFormulaMapObject() = default;
};

// One entry of an army unit's action stack.
struct FormulaAction {
  std::uint8_t type = 0;
  EntityKind targetKind = EntityKind::Empty;
  std::uint16_t value = 0;
};

// What the value opcodes read of an army unit.
class IFormulaButai {
 public:
  // Entries 0..top are in use; the top entry is the current action.
  virtual std::int32_t GetActionTop() const = 0;
  virtual FormulaAction GetAction(std::int32_t index) const = 0;
  virtual std::uint16_t GetMaxSoldiers() const = 0;
  virtual std::uint32_t GetStateFlags() const = 0;
  virtual std::uint16_t GetSecondFlags() const = 0;
  virtual std::uint8_t GetCreationByte() const = 0;
  virtual std::uint8_t GetByteBeforeMode() const = 0;
  virtual std::uint8_t GetMode() const = 0;
  virtual std::int16_t GetValueAfterDelay() const = 0;
  virtual std::uint8_t GetCounterByte(std::int32_t which) const = 0;
  // Two 4-bit fields (low, high) and the byte after them.
  virtual std::uint8_t GetNibbleByte() const = 0;
  virtual std::uint8_t GetByteAfterNibbles() const = 0;
  virtual bool IsPlayerLordCorps() const = 0;
  virtual std::int32_t GetRoadIndex() const = 0;
  virtual std::int32_t GetGraphNodeIndex() const = 0;
  // The merge-group registry's test of the unit (1 when alone), and the group sums of
  // soldiers and of the commanders' effective leadership (the unit's own when alone).
  virtual std::int32_t GroupTest() const = 0;
  virtual std::int32_t GroupSoldiers() const = 0;
  virtual std::int32_t GroupTousotsu() const = 0;
  // The leader of the unit's merge group; the unit itself when alone.
  virtual const IFormulaButai* GetGroupLeader() const = 0;
  // A tracked reference resolves to an active army unit not hostile to this one.
  virtual bool HasFriendlyTrackedUnit() const = 0;
  // The unit's current objective is an active map object.
  virtual bool IsObjectiveActive() const = 0;

 protected:
  ~IFormulaButai() = default;
};

// What the value opcodes read of a base.
class IFormulaKyoten {
 public:
  virtual std::int32_t GetMaxTaikyuu() const = 0;
  // Main building: present, its durability and its state.
  virtual bool HasMainBuilding() const = 0;
  virtual std::int16_t GetMainBuildingDurability() const = 0;
  virtual std::int32_t GetMainBuildingState() const = 0;
  virtual std::int32_t GetResidentCount() const = 0;
  virtual std::int32_t GetUnitCount() const = 0;
  virtual std::int32_t GetUnitMaxSoldiersSum() const = 0;
  virtual bool IsHonjou() const = 0;
  virtual std::int32_t GetSoldiers() const = 0;
  virtual std::uint32_t GetFlags() const = 0;
  virtual std::uint8_t GetDevelopmentByte() const = 0;
  // The five signed 16-bit values (0..4), the two after the maximum durability (0..1).
  virtual std::int16_t GetValue16(std::int32_t index) const = 0;
  virtual std::int16_t GetValueAfterMaxTaikyuu(std::int32_t index) const = 0;
  virtual std::int32_t GetCappedValue() const = 0;
  virtual std::int32_t GetValue32() const = 0;
  virtual std::int8_t GetByteBeforeDevelopment() const = 0;
  virtual std::int16_t GetValueBeforeDevelopment() const = 0;
  virtual std::int32_t GetCastleLevel() const = 0;

 protected:
  ~IFormulaKyoten() = default;
};

// What the value opcodes read of a field-battle unit.
class IFormulaKaisenButai {
 public:
  virtual std::int32_t GetSide() const = 0;
  virtual std::uint32_t GetFlags() const = 0;
  virtual std::int32_t GetX() const = 0;
  virtual std::int32_t GetY() const = 0;
  virtual std::int32_t GetTargetX() const = 0;
  virtual std::int32_t GetTargetY() const = 0;
  virtual std::int32_t GetHeadingX() const = 0;
  virtual std::int32_t GetHeadingY() const = 0;
  virtual std::int32_t GetPlacementState() const = 0;
  virtual std::int32_t GetSubUnitCount() const = 0;
  // Counter 0 is the current soldiers; 1..4 the further counters.
  virtual std::int32_t GetSoldierCounter(std::int32_t which) const = 0;
  virtual std::int32_t GetLossThreshold() const = 0;
  // Derived combat values 1..7.
  virtual std::int32_t GetDerivedValue(std::int32_t which) const = 0;
  virtual std::int32_t GetCountdown(std::int32_t which) const = 0;
  virtual bool IsReady() const = 0;
  virtual bool IsWeak() const = 0;
  virtual bool IsTacticAvailable(std::int32_t tactic) const = 0;
  virtual std::int32_t GetClassValue() const = 0;
  virtual std::int16_t GetValue16(std::int32_t which) const = 0;
  virtual std::int32_t GetValue32() const = 0;
  // The battle's per-unit value and the per-unit list sum for the unit's index.
  virtual std::int32_t GetBattleUnitValue() const = 0;
  virtual std::int32_t GetBattleUnitListSum() const = 0;

 protected:
  ~IFormulaKaisenButai() = default;
};

// Resolves slot references to the objects above; installed by the map side (tests
// install doubles). Each answers null when the reference does not resolve.
class IFormulaObjects {
 public:
  virtual const IFormulaMapObject* GetMapObjectOrNetwork(const CEntityRef& ref) = 0;
  virtual const IFormulaButai* GetUsableUnit(const CEntityRef& ref) = 0;
  virtual const IFormulaKyoten* GetKyoten(const CEntityRef& ref) = 0;
  // Only for references of kind 16.
  virtual const IFormulaKaisenButai* GetKaisenButai(const CEntityRef& ref) = 0;
  // The officer of a kind-16 reference while a field battle runs.
  virtual const CBushou* GetBattleUnitBushou(const CEntityRef& ref) = 0;

 protected:
  ~IFormulaObjects() = default;
};

// Installs the resolver (null removes it); returns the previous one.
IFormulaObjects* SetFormulaObjects(IFormulaObjects* objects);

// The table of the 253 value opcodes, and its installation in the formula store.
const FormulaValueOpcode* GetFormulaValueTable();
void InstallFormulaValueTable();

// The loss ratio 0..1024 of a field-battle unit: current soldiers c, threshold t, soldiers
// at placement i. With i equal to t it is 1024 at or below the threshold, else 0.
std::int32_t FormulaLossRatio(std::int32_t c, std::int32_t t, std::int32_t i);
