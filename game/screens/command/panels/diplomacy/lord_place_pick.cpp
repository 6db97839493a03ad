// The map step of the commands sent to another clan's lord.
#include "game/screens/command/panels/diplomacy/lord_place_pick.h"

#include <vector>

#include "game/command/diplomacy/pick_guide.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_object_effects.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kyoten.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace pw = panel_wizard;

// Neither pointer is owned and neither is tested before use, so both objects have to outlive this
// input.
CLordPlaceMapPick::CLordPlaceMapPick(CStrategyBaseWizardCmdCtrl* panel, ILordPlaceCommand* command)
    : CStrategyWizardMapInput(panel), panel_(panel), command_(command) {}

// Works on the base the last full Refresh accepted instead of testing the hover again, so sound
// and pick match the cursor shown.
void CLordPlaceMapPick::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (!IsActive() || GetMode() != pw::kTargetStep || !IsOwnerReady()) return;
  GetUiHost().PlaySe(hovered_ != nullptr ? pw::kPickedSound : pw::kRefusedSound, 0, pw::kSoundMode);
  if (hovered_ != nullptr && !IsLordPlacePickIgnored()) command_->OnTargetPicked(hovered_);
}

// Rebuilds the marks, then judges the hovered base with the same CheckTarget, so marking and
// picking follow one rule.
void CLordPlaceMapPick::Refresh() {
  const CGameViewScreen* view = CGameViewScreen::Current();
  const CWorld* world = GetWorld();
  if (!IsActive() || GetMode() != pw::kTargetStep || view == nullptr || world == nullptr) return;
  CMapObjectEffects* effects = GetMapObjectEffects();
  std::vector<CKyoten*>& marked = GetMapMarkerState().candidates;
  // The list is shared map state; without the clear, each refresh would append the same bases
  // again.
  marked.clear();
  for (CKyoten* base : world->GetKyotenList()) {
    if (command_->CheckTarget(base) != 0) continue;
    if (effects != nullptr) effects->Show(base, 0);
    marked.push_back(base);
  }
  CKyoten* hovered = view->GetHoveredKyoten();
  // With nothing hovered this passes null, so a command's CheckTarget and GuideOf must both accept
  // it.
  const std::int32_t code = command_->CheckTarget(hovered);
  // The null test stands beside the code test so that a code of 0 alone never counts as a pick.
  hovered_ = hovered != nullptr && code == 0 ? hovered : nullptr;
  panel_->SetGuideText(command_->GuideOf(code, hovered).c_str());
  GetUiHost().SetCursorKind(hovered_ != nullptr ? pw::kCursorPicked : pw::kCursorNothingPicked);
}

// With no view there is no zoom level to read, so the pick counts as ignored.
bool IsLordPlacePickIgnored() {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return true;
  // A copy of the camera: reading the zoom level leaves the live camera alone.
  const CMapCameraController camera = view->GetActiveCamera();
  return camera.GetZoomLevel() == kLordPlaceNoPickZoomLevel;
}

// Ids of 0 or below mean no message and give an empty string, never null.
const char* PickGuideText(const PickGuide& guide) {
  if (guide.msgId <= 0) return "";
  return GetSimPresentation().GetMsg(guide.msgId, guide.args.data(),
                                     static_cast<std::int32_t>(guide.args.size()));
}
