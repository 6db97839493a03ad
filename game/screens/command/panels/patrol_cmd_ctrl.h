// CStrategyPatrolCmdCtrl (command 10, toolkit type 246): the patrol panel. Officers of the
// player's corps patrol one of the clan's bases; the order (kind 4) pays H07_JUNSATSU_COST,
// the one cost the availability, the preview and the order use. "Auto" entrusts the month's
// patrols to the patrol planner.
#pragma once

#include "game/screens/command/panels/mission_cmd_ctrl.h"

namespace patrol_panel {
inline constexpr mission_panel::MissionTexts kTexts = {
    10, 246, 29175, 10, 17381, 17360, 17406, 17408, 15923, 15924, 15925, 15926, 17620, 17621};
// The confirmation's advice: a promising patrol led by a sharp officer, an unpromising one,
// a promising one by a middling officer, by any other.
inline constexpr std::int32_t kAdviceSharp = 15871;
inline constexpr std::int32_t kAdviceUnpromising = 15874;
inline constexpr std::int32_t kAdviceMiddling = 15872;
inline constexpr std::int32_t kAdviceOther = 15873;
}  // namespace patrol_panel

class CStrategyPatrolCmdCtrl final : public CStrategyMissionCmdCtrl {
 public:
  explicit CStrategyPatrolCmdCtrl(widget* parent);

  std::int32_t GetCost() const override;
  void CollectTargets(const CGundan* corps, GameList<CKyoten*>& targets) const override;
  CommandRefusal CheckAvailable(const CGundan* corps) const override;
  CommandRefusal CheckTarget(const CGundan* corps, const CKyoten* base) const override;
  std::int32_t HoverGuide(const CKyoten* base) const override;
  void Confirm(const CGundan* corps, const ChousaArgs& request) override;
  void Plan(CGundan* corps, GameList<CKyoten*>* planned) override;
  bool IsRecommended() const override;
  void SetRecommended() override;
  std::int32_t AdviceMsg(const CKyoten* base, const CBushou* leader) const override;
};
