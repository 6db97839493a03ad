// The corps panels' map-page base.
#include "game/screens/command/panels/corps/map_page_panel.h"

#include <span>

#include "game/command/order_frame.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/world/turn/player_view.h"

// Opens a corps panel at the first pick its layout names and takes down the map markers on
// leaving, while derived panels supply the settings reset and the step pages.
CMapPagePanel::CMapPagePanel(widget* parent, std::int32_t command, std::int32_t typeId,
                             const MapPagePanelLayout& layout)
    : CPersonnelWizardCmdCtrl(parent, command, typeId), layout_(layout) {}

void CMapPagePanel::OnActivate() {
  ResetSettings();
  candidates_.clear();
  SetUpProgressBar(std::span<const char* const>{}, layout_.barPageCount, layout_.barIcon, 0);
  CPersonnelWizardCmdCtrl::OnActivate();
  // The base activation runs first because its outcome is tested here; an unavailable command sets
  // no step and opens no page.
  if (IsUnavailable()) return;
  SetTopBarCommandState(layout_.topBarState);
  SetStep(layout_.firstStep);
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCurrentStep(layout_.firstStep);
  OpenStepPage(layout_.firstStep);
}

void CMapPagePanel::OnDeactivate() {
  // The marker state is not a member of the panel, so its candidates are emptied here.
  GetMapMarkerState().candidates.clear();
  CPersonnelWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

void CMapPagePanel::ShowGuide(std::int32_t msgId) { SetGuideText(OrderMsg(msgId, {}).c_str()); }
