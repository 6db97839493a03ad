// CLiveFormulaObjects: the program's resolver of formula slot references. It answers each
// reference with a read view over the real record (a map object, an army unit, a base),
// one view per record, which stays valid while the resolver lives. A field-battle unit
// (kind 16) resolves while it is one of the running battle's active units.
#pragma once

#include "game/world/formula_values.h"

#include <map>

class CButai;
class CKaisenButai;
class CKyoten;
class CLiveFormulaObjects;
class CMapObject;

// What the value opcodes read of a map object, from the record.
class CLiveFormulaMapObject final : public IFormulaMapObject {
 public:
  explicit CLiveFormulaMapObject(const CMapObject* object) : object_(object) {}

  bool IsPlayerClan() const override;
  bool IsPlayerLordCorps() const override;
  bool IsTribeValue() const override;
  bool IsInKaisen() const override;
  std::int32_t GetSoldiers() const override;
  bool HasDestination() const override;

 private:
  const CMapObject* object_;
};

// What the value opcodes read of an army unit, from the record. Its merge group is the
// group the relation cache keeps at the unit's node; the resolver gives the group leader's
// view.
class CLiveFormulaButai final : public IFormulaButai {
 public:
  CLiveFormulaButai(const CButai* unit, CLiveFormulaObjects* resolver)
      : unit_(unit), resolver_(resolver) {}

  std::int32_t GetActionTop() const override;
  FormulaAction GetAction(std::int32_t index) const override;
  std::uint16_t GetMaxSoldiers() const override;
  std::uint32_t GetStateFlags() const override;
  std::uint16_t GetSecondFlags() const override;
  std::uint8_t GetCreationByte() const override;
  std::uint8_t GetByteBeforeMode() const override;
  std::uint8_t GetMode() const override;
  std::int16_t GetValueAfterDelay() const override;
  std::uint8_t GetCounterByte(std::int32_t which) const override;
  std::uint8_t GetNibbleByte() const override;
  std::uint8_t GetByteAfterNibbles() const override;
  bool IsPlayerLordCorps() const override;
  std::int32_t GetRoadIndex() const override;
  std::int32_t GetGraphNodeIndex() const override;
  std::int32_t GroupTest() const override;
  std::int32_t GroupSoldiers() const override;
  std::int32_t GroupTousotsu() const override;
  const IFormulaButai* GetGroupLeader() const override;
  bool HasFriendlyTrackedUnit() const override;
  bool IsObjectiveActive() const override;

 private:
  const CButai* unit_;
  CLiveFormulaObjects* resolver_;
};

// What the value opcodes read of a base, from the record.
class CLiveFormulaKyoten final : public IFormulaKyoten {
 public:
  explicit CLiveFormulaKyoten(const CKyoten* base) : base_(base) {}

  std::int32_t GetMaxTaikyuu() const override;
  bool HasMainBuilding() const override;
  std::int16_t GetMainBuildingDurability() const override;
  std::int32_t GetMainBuildingState() const override;
  std::int32_t GetResidentCount() const override;
  std::int32_t GetUnitCount() const override;
  std::int32_t GetUnitMaxSoldiersSum() const override;
  bool IsHonjou() const override;
  std::int32_t GetSoldiers() const override;
  std::uint32_t GetFlags() const override;
  std::uint8_t GetDevelopmentByte() const override;
  std::int16_t GetValue16(std::int32_t index) const override;
  std::int16_t GetValueAfterMaxTaikyuu(std::int32_t index) const override;
  std::int32_t GetCappedValue() const override;
  std::int32_t GetValue32() const override;
  std::int8_t GetByteBeforeDevelopment() const override;
  std::int16_t GetValueBeforeDevelopment() const override;
  std::int32_t GetCastleLevel() const override;

 private:
  const CKyoten* base_;
};

// What the value opcodes read of a field-battle unit, from the record (the field map is in
// live_formula_objects.cpp).
class CLiveFormulaKaisenButai final : public IFormulaKaisenButai {
 public:
  explicit CLiveFormulaKaisenButai(const CKaisenButai* unit) : unit_(unit) {}

  std::int32_t GetSide() const override;
  std::uint32_t GetFlags() const override;
  std::int32_t GetX() const override;
  std::int32_t GetY() const override;
  std::int32_t GetTargetX() const override;
  std::int32_t GetTargetY() const override;
  std::int32_t GetHeadingX() const override;
  std::int32_t GetHeadingY() const override;
  std::int32_t GetPlacementState() const override;
  std::int32_t GetSubUnitCount() const override;
  std::int32_t GetSoldierCounter(std::int32_t which) const override;
  std::int32_t GetLossThreshold() const override;
  std::int32_t GetDerivedValue(std::int32_t which) const override;
  std::int32_t GetCountdown(std::int32_t which) const override;
  bool IsReady() const override;
  bool IsWeak() const override;
  bool IsTacticAvailable(std::int32_t tactic) const override;
  std::int32_t GetClassValue() const override;
  std::int16_t GetValue16(std::int32_t which) const override;
  std::int32_t GetValue32() const override;
  std::int32_t GetBattleUnitValue() const override;
  std::int32_t GetBattleUnitListSum() const override;

 private:
  const CKaisenButai* unit_;
};

class CLiveFormulaObjects final : public IFormulaObjects {
 public:
  const IFormulaMapObject* GetMapObjectOrNetwork(const CEntityRef& ref) override;
  const IFormulaButai* GetUsableUnit(const CEntityRef& ref) override;
  // The view of one army unit (null for null).
  const IFormulaButai* GetUnitView(const CButai* unit);
  const IFormulaKyoten* GetKyoten(const CEntityRef& ref) override;
  // The unit of a kind-16 reference while it is an active unit of the running battle.
  const IFormulaKaisenButai* GetKaisenButai(const CEntityRef& ref) override;
  // That unit's leader.
  const CBushou* GetBattleUnitBushou(const CEntityRef& ref) override;

 private:
  std::map<const CMapObject*, CLiveFormulaMapObject> mapObjects_;
  std::map<const CButai*, CLiveFormulaButai> units_;
  std::map<const CKyoten*, CLiveFormulaKyoten> bases_;
  std::map<const CKaisenButai*, CLiveFormulaKaisenButai> battleUnits_;
};
