// The diplomacy commands' two-pick panel plan.
#include "game/screens/command/panels/diplomacy/clan_pick_wizard.h"

bool CStrategyClanPickWizardCmdCtrl::CanActivate() {
  const CommandRefusal check = CheckAvailable();
  if (check.IsAvailable()) return true;
  SetDisabledReason(check.Text().c_str());
  return false;
}

std::int32_t CStrategyClanPickWizardCmdCtrl::GetButtonState() {
  return CStrategyBaseWizardCmdCtrl::GetButtonState();
}

void CStrategyClanPickWizardCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  static_cast<void>(officers);
}
