// CStrategyRengouShijiCmdCtrl (command 67): the coalition corps instruction. The leader of a
// coalition picks a corps of another member clan by one of its bases, then a base or unit of
// the rival coalition in that corps' area; the corps raises its units, which the player
// reviews and adjusts base by base as in the other corps instructions, and commits. The rules
// (which member corps may act, the refusals, the questions naming the member's lord) are
// CRengouShijiCommand's; the panel shows the step's guide line and explains the hovered
// object, and the first candidate list moves the camera over the member bases. Closing, it
// ends the command effects it showed and gives the HUD back the parts the review hid.
#pragma once

#include <cstdint>
#include <string>

#include "game/screens/command/panels/military/gundan_shiji_cmd_ctrl.h"

class CRengouShijiCommand;

namespace rengou_shiji_panel {
inline constexpr std::int32_t kCommand = 67;
inline constexpr std::int32_t kBarIcon = 29229;
}  // namespace rengou_shiji_panel

class CStrategyRengouShijiCmdCtrl final : public CStrategyGundanShijiCmdCtrlBase {
 public:
  explicit CStrategyRengouShijiCmdCtrl(widget* parent);

  // The command effects end, the base closes, the command menu refreshes and the HUD parts of
  // mask 95 show again (on every close: commit, cancel, another command).
  void OnDeactivate() override;

  // Picking a member corps: the rules' reason for the hovered object, 18560 or 17943 for a
  // member base; picking the target: 17425, 17929, 17750 or 17935; otherwise the step's own
  // guide (none from step 9 on).
  void ShowHoverGuide(CMapObject* hovered) override;
  // The guide line the hovered object gives in the current step.
  std::string HoverGuide(const CMapObject* hovered) const;

 protected:
  // The instruction's frame; once the member bases are listed the camera moves over them.
  void UpdatePlan() override;
  // No zoom before the member bases are listed.
  std::int32_t FocusLevel() const override;
  // The middle of the member bases.
  bool FocusPoint(Vector4* at) const override;

 private:
  const CRengouShijiCommand& Coalition() const;
};
