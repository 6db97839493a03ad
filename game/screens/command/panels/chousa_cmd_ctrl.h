// CStrategyChousaCmdCtrl (command 6, toolkit type 243): the investigation panel. Officers of
// the player's corps go to investigate a base of another clan; the order (kind 3) pays
// H07_TEISATSU_COST. "Auto" lets the scouting planner send the investigations.
#pragma once

#include "game/screens/command/panels/mission_cmd_ctrl.h"

namespace chousa_panel {
inline constexpr mission_panel::MissionTexts kTexts = {
    6, 243, 29222, 10, 17382, 17403, 17407, 17409, 15927, 15928, 15929, 15930, 17622, 17623};
// The confirmation's advice by the leader's intellect: high, middle, low.
inline constexpr std::int32_t kAdviceHigh = 15875;
inline constexpr std::int32_t kAdviceMiddle = 15876;
inline constexpr std::int32_t kAdviceLow = 15877;
}  // namespace chousa_panel

class CStrategyChousaCmdCtrl final : public CStrategyMissionCmdCtrl {
 public:
  explicit CStrategyChousaCmdCtrl(widget* parent);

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
