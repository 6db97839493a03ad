// CGundanCmdCtrl: what the three corps change commands (reorganization, new corps,
// dissolution) share on the wizard base: the availability from their built check, guide texts,
// the confirmation's buttons with execute-and-continue, the execution that hides bar and page,
// and the close of a finished or quit command back to command 0.
#pragma once

#include <cstdint>
#include <string>

#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"

class CGundanCmdCtrl : public CStrategyBaseWizardCmdCtrl {
 public:
  using CStrategyBaseWizardCmdCtrl::CStrategyBaseWizardCmdCtrl;

  // The built check; its refusal becomes the disabled reason.
  bool CanActivate() override;
  // The map's markers go and the top bar follows the command menu again.
  void OnDeactivate() override;
  // A confirmation page also offers execute-and-continue.
  std::int32_t GetButtonState() override;
  void OnExecute() override;
  // Executes, then starts again at step 0 while the command stays available; otherwise the
  // best officer says why and the command backs out.
  void OnExecuteAndContinue() override;
  void Update() override;
  std::int32_t GetFirstStep() override { return -1; }

  void ShowGuide(std::int32_t msgId);

 protected:
  virtual bool CheckPossible(std::string* reason) = 0;
  virtual void Execute() = 0;
};
