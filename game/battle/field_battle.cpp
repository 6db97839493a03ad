/*
 * Supplies the answers the rest of the program gets while no field battle exists, and holds the
 * one pointer through which it reaches the mode. GetFieldBattle hands out the installed
 * implementation or, while that pointer is null, a shared default object that overrides nothing
 * and so inherits these refusals, zeros and empty lists. Callers therefore need no null check.
 */
#include "game/battle/field_battle.h"

bool IFieldBattle::CanSetUpFieldBattle(const CKaisen* /*kaisen*/, std::int32_t /*side*/) {
  return false;
}

bool IFieldBattle::StartFieldBattle(CKaisen* /*kaisen*/, std::int32_t /*side*/) { return false; }

// Writes the output even on false, so a caller that ignores the result reads 0 and no stale value.
bool IFieldBattle::GetCounterpartLoss(const CButai* /*unit*/, std::int32_t& lossOutOf1024) {
  lossOutOf1024 = 0;
  return false;
}

std::vector<FieldBattleUnitInfo> IFieldBattle::ListActiveUnits() { return {}; }

bool IFieldBattle::StartScriptedBattle(std::int32_t /*setupRecord*/) { return false; }

bool IFieldBattle::FindOfficerUnit(const CBushou* /*officer*/, FieldBattleOfficerUnit& /*out*/) {
  return false;
}

std::int32_t IFieldBattle::GetOfficerUnitEffect(const CBushou* /*officer*/,
                                                std::int32_t /*effect*/) {
  return 0;
}

bool IFieldBattle::IsInSpawnList(const CBushou* /*officer*/) { return false; }

void IFieldBattle::PostOfficerUnitCommand(const CBushou* /*officer*/, std::int32_t /*kind*/,
                                          std::int32_t /*argument*/) {}

bool IFieldBattle::IsBattleRunning() { return false; }

bool IFieldBattle::ReleaseSpawnGroup(const CBushou* /*officer*/) { return false; }

void IFieldBattle::SendOrder(const FieldBattleOrder& /*order*/) {}

void IFieldBattle::SendSideOrder(std::int32_t /*side*/, std::int32_t /*value1*/,
                                 std::int32_t /*value2*/) {}

void IFieldBattle::CloseBattle() {}

namespace {

// The default: every question answers "no battle".
class NoFieldBattle final : public IFieldBattle {};

NoFieldBattle gNoFieldBattle;
IFieldBattle* gInstalledFieldBattle = nullptr;

}  // namespace

IFieldBattle& GetFieldBattle() {
  return gInstalledFieldBattle != nullptr ? *gInstalledFieldBattle : gNoFieldBattle;
}

// Stores the pointer without taking ownership: the object must outlive its installation. Passing
// the returned pointer back, null included, restores the earlier state.
IFieldBattle* SetFieldBattle(IFieldBattle* battle) {
  IFieldBattle* previous = gInstalledFieldBattle;
  gInstalledFieldBattle = battle;
  return previous;
}
