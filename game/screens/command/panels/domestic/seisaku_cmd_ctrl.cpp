// The policy command's panel.
#include "game/screens/command/panels/domestic/seisaku_cmd_ctrl.h"

#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/domestic/seisaku_page.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/world/corps/gundan.h"
#include "game/world/sim_presentation.h"

namespace seip = seisaku_panel;

CStrategySeisakuCmdCtrl::CStrategySeisakuCmdCtrl(widget* parent)
    : CStrategyBaseWizardCmdCtrl(parent, seip::kCommand, seip::kTypeId) {}

void CStrategySeisakuCmdCtrl::Initialize() {
  SetDisabled(true);
  CStrategyBaseWizardCmdCtrl::Initialize();
}

// The refusal is worked out afresh on each call and its text is stored even when the command is
// available, so the stored reason matches the answer returned.
bool CStrategySeisakuCmdCtrl::CanActivate() {
  const CommandRefusal refusal = CheckSeisakuCommand(GetCommandGundan());
  SetDisabledReason(refusal.Text().c_str());
  return refusal.IsAvailable();
}

CSelectSeisakuWidget* CStrategySeisakuCmdCtrl::GetSeisakuPage() const {
  return dynamic_cast<CSelectSeisakuWidget*>(GetPage());
}

// Takes the monthly cost from the session, so it has to run after the session is opened or
// changed. Without a bar it does nothing.
void CStrategySeisakuCmdCtrl::RefreshBarFigures() {
  CWizardProgressBar* bar = GetProgressBar();
  if (bar == nullptr) return;
  bar->SetGoldText(-1, 0);
  bar->SetMonthlyCostText(session_.heldCost);
  bar->SetIncomeText(0);
}

void CStrategySeisakuCmdCtrl::OnActivate() {
  // Opened first because what follows reads it: the bar shows its held cost, and the page asks its
  // corps and dominant policy data when judging rows.
  session_ = OpenSeisakuSession(GetCommandGundan());
  greeted_ = false;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.pageCount = 1;
    desc.icon = seip::kBarIcon;
    desc.singleStep = true;
    desc.owner = this;
    bar->Setup(desc);
    RefreshBarFigures();
  }
  if (!IsUnavailable()) OpenStepPage(0);
  CStrategyBaseWizardCmdCtrl::OnActivate();
}

void CStrategySeisakuCmdCtrl::OpenStepPage(std::int32_t step) {
  if (step != 0 || GetPage() != nullptr) return;
  auto* page = new CSelectSeisakuWidget(GetParent(), this);
  page->SetTransitionState(strategy_wizard_page::kStateConfirm);
  page->Initialize();
  SetPage(page);
  SetGuideText(PanelMsg(seip::kGuide));
}

std::int32_t CStrategySeisakuCmdCtrl::GetButtonState() { return GetPage() != nullptr ? 7 : 0; }

void CStrategySeisakuCmdCtrl::UpdateBarButtons() {
  CStrategyBaseWizardCmdCtrl::UpdateBarButtons();
  const CSelectSeisakuWidget* page = GetSeisakuPage();
  // Set after the base call so that this rule has the last word on the execute button.
  SetBarButtonEnabled(strategy_wizard::kExecute, page != nullptr && page->IsSelectionChanged());
}

void CStrategySeisakuCmdCtrl::ApplySelection(const std::vector<CSeisaku*>& ticked) {
  ApplySeisakuSelection(session_, ticked);
  RefreshBarFigures();
  GetSimPresentation().RefreshHud();
}

void CStrategySeisakuCmdCtrl::OnExecute() {
  if (!IsStepOpen() || GetPage() == nullptr) return;
  // A "no" leaves here before anything is hidden or reported, so the page stays usable as it was.
  if (!ConfirmSeisakuFinish(session_)) return;
  ReportSeisakuResult(session_);
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetHidden(true);
  SetGuideText("");
  // The page is only hidden here; Update destroys it when the step reaches kDoneStep.
  GetPage()->SetHidden(true);
  SetBarButtons(0);
  GetSimPresentation().RefreshHud();
  CStrategyBaseWizardCmdCtrl::OnExecute();
}

void CStrategySeisakuCmdCtrl::Update() {
  // Read before the base update, so a frame that starts with a pending state goes no further here,
  // even if the base update settles it.
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  if (pending || !IsRunning() || GetPanelState() != strategy_cmd_ctrl::kNone) return;
  if (!greeted_) {
    greeted_ = true;
    GetSimPresentation().PlayBushouVoice(PanelSpeaker(GetCommandGundan()), seip::kGreetingVoice);
  }
  if (GetStep() != seip::kDoneStep && GetStep() != seip::kQuitStep) return;
  SetGuideText("");
  DestroyPage();
  // Only quitting reverts. Selections were applied to the clan as they were made, so the done step
  // has nothing left to apply.
  if (GetStep() == seip::kQuitStep) RevertSeisakuSelection(session_);
  // Back to 0 so that the next update does not run this closing again.
  SetStep(0);
  greeted_ = false;
  GetSimPresentation().RefreshHud();
  OpenCommandInCurrentScene(0);
}
