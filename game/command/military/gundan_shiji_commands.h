// The capture (64), support (65) and defence (66) corps instructions: which targets each
// command offers in a corps' area, the strength a target needs, the assessment of the plan
// and the refusals.
#pragma once

#include "game/command/military/gundan_shiji.h"

// Capture: march on a base or unit hostile to both clans; the units take the target as
// their goal.
class CKouryakuShijiCommand final : public CGundanShijiCommand {
 public:
  CKouryakuShijiCommand() : CGundanShijiCommand(kCommandShijiAttack) {}
  std::int32_t CollectTargets(const CGundan* player, const CGundan* corps,
                              GameList<CMapObject*>* out) const override;
  std::int32_t RequiredStrengthOfBase(CKyoten* base) const override;
  std::int32_t RequiredStrengthOfUnit(const CButai* unit) const override;
  std::int32_t AssessPlan(const CShijiPlan& plan) const override;
  // 17726 without a base of an active corps, 16656 without a corps that could act.
  CommandRefusal CheckAvailable() const override;
  // Refused with 17738.
  bool AcceptsCorps(CGundan* corps) override;
  bool SetsGoal() const override { return true; }
  bool MarksUnits() const override { return true; }
};

// Support: march to a unit that belongs to neither clan's enemies; a base needs nothing.
class CShienShijiCommand final : public CGundanShijiCommand {
 public:
  CShienShijiCommand() : CGundanShijiCommand(kCommandShijiSupport) {}
  std::int32_t CollectTargets(const CGundan* player, const CGundan* corps,
                              GameList<CMapObject*>* out) const override;
  std::int32_t RequiredStrengthOfBase(CKyoten*) const override { return 0; }
  std::int32_t RequiredStrengthOfUnit(const CButai* unit) const override;
  std::int32_t AssessPlan(const CShijiPlan& plan) const override;
  // 17735 without a base of an active corps, 16656 without a corps that could act.
  CommandRefusal CheckAvailable() const override;
  // Refused with 17737.
  bool AcceptsCorps(CGundan* corps) override;
  bool SetsGoal() const override { return false; }
  bool MarksUnits() const override { return true; }
};

// Defence: march to a base hostile to neither clan; a unit needs nothing.
class CBoueiShijiCommand final : public CGundanShijiCommand {
 public:
  CBoueiShijiCommand() : CGundanShijiCommand(kCommandShijiDefence) {}
  std::int32_t CollectTargets(const CGundan* player, const CGundan* corps,
                              GameList<CMapObject*>* out) const override;
  std::int32_t RequiredStrengthOfBase(CKyoten* base) const override;
  std::int32_t RequiredStrengthOfUnit(const CButai*) const override { return 0; }
  std::int32_t AssessPlan(const CShijiPlan& plan) const override;
  // 17730 without a base of an active corps, 16656 without a corps that could act.
  CommandRefusal CheckAvailable() const override;
  // Refused with 17733.
  bool AcceptsCorps(CGundan* corps) override;
  bool SetsGoal() const override { return false; }
  bool MarksUnits() const override { return true; }
};
