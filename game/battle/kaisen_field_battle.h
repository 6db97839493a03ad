// The field battle as the strategy map, the tutorial and the quest scripts reach it: the
// engagement's battle is set up from its sides and prepared from the generic setup records,
// a scripted battle from its setup record, and the running battle's units answer for the
// world units and officers they stand for. Installed from the seam table in the program and
// in the headless game alike; whether a battle runs, and its closing, are the scene's.
#pragma once

#include "game/battle/field_battle.h"

class CKaisenButaiManager;

class CKaisenFieldBattle final : public IFieldBattle {
 public:
  // The battle reads the process-wide unit manager; a test may give another.
  CKaisenFieldBattle() = default;
  explicit CKaisenFieldBattle(CKaisenButaiManager& manager) : manager_(&manager) {}

  // CanStartFieldBattle over the engagement (the side is chosen by the battle).
  bool CanSetUpFieldBattle(const CKaisen* kaisen, std::int32_t side) override;
  // PrepareFieldBattle with the gathering formula's radius.
  bool StartFieldBattle(CKaisen* kaisen, std::int32_t side) override;
  // The battle unit formed from the world unit: its troops lost out of 1,024 of its troops
  // at placement.
  bool GetCounterpartLoss(const CButai* unit, std::int32_t& lossOutOf1024) override;
  std::vector<FieldBattleUnitInfo> ListActiveUnits() override;
  // The scene is in a running state (4, 5, 6, 10 or 11).
  bool IsFieldBattleRunning() override;
  // The setup record of a deployed record battle; -1 for an engagement's battle or none.
  std::int32_t GetBattleNumber() override;
  // The unit manager's live units while a battle runs, else 0.
  std::int32_t CountBattleUnits() override;
  // Officer b serves in a battle unit that officer a's battle unit engages or is engaged by.
  bool IsInUnitListsOf(const CBushou* a, const CBushou* b) override;
  // The officer leads a battle unit, and the battle's record log holds no defeat or departure
  // of a unit he served in.
  bool IsUnpaired(const CBushou* officer) override;
  // The record log holds a defeat of a unit officer a served in by a unit officer b served in.
  bool IsPairedAgainst(const CBushou* a, const CBushou* b) override;
  // The cell (position / 1,024) of the officer's battle unit.
  bool GetOfficerUnitCell(const CBushou* officer, std::int32_t& x, std::int32_t& y) override;

  // ---- the tutorial's scripted battle
  // PrepareRecordBattle of the setup record without a battle area.
  bool StartScriptedBattle(std::int32_t setupRecord) override;
  bool FindOfficerUnit(const CBushou* officer, FieldBattleOfficerUnit& out) override;
  std::int32_t GetOfficerUnitEffect(const CBushou* officer, std::int32_t effect) override;
  bool IsInSpawnList(const CBushou* officer) override;
  void PostOfficerUnitCommand(const CBushou* officer, std::int32_t kind,
                              std::int32_t argument) override;

  // ---- the quest scripts' hold on a running battle
  // IsFieldBattleRunning.
  bool IsBattleRunning() override;
  // The scene concludes the battle at once.
  void CloseBattle() override;
  // ScriptClaimOfficer.
  bool ReleaseSpawnGroup(const CBushou* officer) override;
  // The script hooks of the order's code.
  void SendOrder(const FieldBattleOrder& order) override;

 private:
  CKaisenButaiManager& Manager() const;

  CKaisenButaiManager* manager_ = nullptr;
};

// The program's field battle, made on first use.
CKaisenFieldBattle& GetLiveFieldBattle();
