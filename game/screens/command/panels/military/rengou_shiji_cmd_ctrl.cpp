// The coalition corps instruction panel.
#include "game/screens/command/panels/military/rengou_shiji_cmd_ctrl.h"

#include <memory>

#include "game/command/diplomacy/pick_guide.h"
#include "game/command/military/rengou_shiji.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/screens/command/panels/diplomacy/lord_place_pick.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/hud/hud_switches.h"
#include "game/world/bases/kyoten.h"

namespace rsp = rengou_shiji_panel;

// Adds the coalition rules' hover guide and an opening camera move to the shared corps-instruction
// panel. The command's state drives both: its step picks which explanation becomes the guide text,
// and its corpsCandidateBases decides whether the camera has a level and a point to go to.
// UpdatePlan runs the base first and moves the camera only after that list has filled. Closing
// ends the map effects, lets the base close, and then restores the HUD.
CStrategyRengouShijiCmdCtrl::CStrategyRengouShijiCmdCtrl(widget* parent)
    : CStrategyGundanShijiCmdCtrlBase(parent, std::make_unique<CRengouShijiCommand>(),
                                      rsp::kBarIcon, nullptr) {}

const CRengouShijiCommand& CStrategyRengouShijiCmdCtrl::Coalition() const {
  // The unchecked downcast relies on the constructor having given the base a CRengouShijiCommand;
  // with another command type there it would be undefined behaviour.
  return static_cast<const CRengouShijiCommand&>(Instruction());
}

std::string CStrategyRengouShijiCmdCtrl::HoverGuide(const CMapObject* hovered) const {
  const ShijiStep step = Instruction().State().step;
  switch (step) {
    case ShijiStep::PickCorps:
      return Coalition().ExplainMemberHover(hovered);
    case ShijiStep::PickTarget:
      return PickGuideText(Coalition().ExplainTargetHover(hovered));
    default: {
      // An id of 0 or less means the step has no guide, and the empty string then blanks the line.
      const std::int32_t msgId = CRengouShijiCommand::GetStepText(static_cast<std::int32_t>(step));
      return msgId > 0 ? PanelMsg(msgId) : "";
    }
  }
}

void CStrategyRengouShijiCmdCtrl::ShowHoverGuide(CMapObject* hovered) {
  SetGuideText(HoverGuide(hovered).c_str());
}

void CStrategyRengouShijiCmdCtrl::OnDeactivate() {
  EndMapEffects();
  CStrategyGundanShijiCmdCtrlBase::OnDeactivate();
  // The commands the member corps' instruction changes are shown afresh, with the HUD the
  // review hid.
  RefreshHudCommandMenu(false);
  SetHudPartsVisible(true, gundan_shiji_panel::kReviewHiddenHudParts);
}

void CStrategyRengouShijiCmdCtrl::UpdatePlan() {
  CStrategyGundanShijiCmdCtrlBase::UpdatePlan();
  // FocusCamera moves once per opening: later lists keep the camera where the player left it.
  if (!Instruction().State().corpsCandidateBases.empty()) FocusCamera();
}

std::int32_t CStrategyRengouShijiCmdCtrl::FocusLevel() const {
  if (Instruction().State().corpsCandidateBases.empty()) return -1;
  return CStrategyGundanShijiCmdCtrlBase::FocusLevel();
}

bool CStrategyRengouShijiCmdCtrl::FocusPoint(Vector4* at) const {
  CStageRoot* root = GetStageRoot();
  const auto& bases = Instruction().State().corpsCandidateBases;
  // The empty test also keeps the division below from dividing by zero. On false, *at is left
  // unwritten.
  if (root == nullptr || bases.empty()) return false;
  double x = 0.0;
  double y = 0.0;
  for (const CKyoten* base : bases) {
    const MapPoint p = base->GetPosition();
    x += p.x;
    y += p.y;
  }
  // The mean is taken in double and truncated on the cast: x values of 10 and 15 give 12.5, so 12.
  const double n = static_cast<double>(bases.size());
  const MapPoint middle{static_cast<std::int32_t>(x / n), static_cast<std::int32_t>(y / n)};
  *at = MapPointToWorld(root->Render(), middle, true);
  return true;
}
