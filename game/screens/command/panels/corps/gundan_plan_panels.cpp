// The corps reorganization and new corps panels: their progress bars (captions and the steps
// each step's entry depends on).
#include "game/screens/command/panels/corps/gundan_new_cmd_ctrl.h"
#include "game/screens/command/panels/corps/gundan_reform_cmd_ctrl.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"

namespace {

// Fills the progress bar for both commands: each panel's SetUpBar supplies captions and step
// dependencies, and the shared helper adds page count, icon and owner before Setup. The base class
// calls SetUpBar at each activation, before a step opens.
void SetUpPlanBar(CGundanPlanCmdCtrl& panel, WizardBarDesc desc, const GundanPlanTexts& texts) {
  CWizardProgressBar* bar = panel.GetProgressBar();
  if (bar == nullptr) return;
  desc.pageCount = texts.barPageCount;
  desc.icon = texts.barIcon;
  desc.owner = &panel;
  bar->Setup(desc);
}

}  // namespace

CStrategyGundanNewCmdCtrl::CStrategyGundanNewCmdCtrl(widget* parent)
    : CGundanPlanCmdCtrl(parent, gundan_new_panel::kTexts) {}

void CStrategyGundanNewCmdCtrl::SetUpBar() {
  WizardBarDesc desc;
  // Three captions go with a page count of 4, as the confirmation step has no caption.
  desc.captions = {"Main Base", "Base", "Target Officers"};
  desc.dependencies = {0, 2, 0, 0};
  SetUpPlanBar(*this, desc, gundan_new_panel::kTexts);
}

CStrategyGundanReformCmdCtrl::CStrategyGundanReformCmdCtrl(widget* parent)
    : CGundanPlanCmdCtrl(parent, gundan_reform_panel::kTexts) {}

void CStrategyGundanReformCmdCtrl::SetUpBar() {
  WizardBarDesc desc;
  // One caption more than for a new corps, for the corps step in front; the page count is 5.
  desc.captions = {"Province", "Main Base", "Base", "Target Officers"};
  desc.dependencies = {0, 1, 3, 1};
  SetUpPlanBar(*this, desc, gundan_reform_panel::kTexts);
}
