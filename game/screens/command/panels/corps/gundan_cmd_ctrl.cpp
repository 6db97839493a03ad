// The corps change commands' shared panel base.
#include "game/screens/command/panels/corps/gundan_cmd_ctrl.h"

#include "game/command/order_frame.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"

// Takes a corps command from its availability check through execution to its close. Derived
// commands supply CheckPossible and Execute, while the wizard base drives the steps and this class
// adds to its hooks. CanActivate is asked again after an execute-and-continue, since the order
// just carried out can change the answer. Update then closes a command that has come to rest on
// its first or exit step.
bool CGundanCmdCtrl::CanActivate() {
  std::string reason;
  const bool possible = CheckPossible(&reason);
  if (!possible && !reason.empty()) SetDisabledReason(reason.c_str());
  return possible;
}

void CGundanCmdCtrl::OnDeactivate() {
  GetMapMarkerState().candidates.clear();
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

std::int32_t CGundanCmdCtrl::GetButtonState() {
  const std::int32_t state = CStrategyBaseWizardCmdCtrl::GetButtonState();
  return state == panel_wizard::kConfirmButtons ? panel_wizard::kConfirmAndContinueButtons : state;
}

void CGundanCmdCtrl::ShowGuide(std::int32_t msgId) {
  const std::string text = OrderMsg(msgId, {});
  CStrategyCmdCtrl::SetGuideText(text.c_str());
  SetGuideText(text.c_str());
}

// Execute runs first, while page and request are still in place; the base handler gets its turn
// only after bar, page and buttons are put away.
void CGundanCmdCtrl::OnExecute() {
  if (!IsStepOpen()) return;
  Execute();
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetHidden(true);
  if (GetPage() != nullptr) GetPage()->SetHidden(true);
  SetBarButtons(0);
  CStrategyBaseWizardCmdCtrl::OnExecute();
}

void CGundanCmdCtrl::OnExecuteAndContinue() {
  if (!IsStepOpen()) return;
  Execute();
  if (CanActivate()) {
    CStrategyBaseWizardCmdCtrl::OnExecuteAndContinue();
    return;
  }
  EndSpeakingRefusal(PanelSpeaker(GetCommandGundan()), GetFirstStep());
}

void CGundanCmdCtrl::Update() {
  // Read before the base update, so a frame that begins with a pending state never closes the
  // command, even if the update clears that state.
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  if (!IsRunning() || pending || GetPanelState() != strategy_cmd_ctrl::kNone) return;
  // With a first step of -1 and an exit step of 2, steps 0 and 1 keep the command open and -1 or 2
  // closes it. The reset to step 0 below keeps the next Update from closing it again.
  if (GetStep() != GetExitStep() && GetStep() != GetFirstStep()) return;
  DestroyPage();
  GetMapMarkerState().candidates.clear();
  SetStep(0);
  OpenCommandInCurrentScene(0);
}
