// The diplomacy commands' two-pick panel plan.
#include "game/screens/command/panels/diplomacy/clan_pick_wizard.h"

#include "game/ui/core/ui_host.h"

namespace pw = panel_wizard;

// A click counts only while the picker is active at a picking step and its owner is ready. With no
// highlight from the derived picker, just the refusal sound plays and nothing is taken.
void CClanPickMapPicker::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (!IsActive() || GetMode() < 0 || !IsOwnerReady()) return;
  const bool picked = highlight_ != nullptr;
  GetUiHost().PlaySe(picked ? pw::kPickedSound : pw::kRefusedSound, 0, pw::kSoundMode);
  if (picked) Take(highlight_);
}

// A refusal's text is stored here, before false is returned.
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
