// CStrategyGundanNewCmdCtrl (command 45, toolkit type 266): a further corps of the player
// clan founded from a main base (a click moves on at once), its bases within the main base's
// reach, its commander and the corps change confirmation (CGundanPlanCmdCtrl's steps from the
// main base on); unavailable at 9 active corps (17740).
#pragma once

#include <cstdint>

#include "game/screens/command/panels/corps/gundan_plan_cmd_ctrl.h"

namespace gundan_new_panel {
inline constexpr std::int32_t kCommand = 45;
inline constexpr std::int32_t kTypeId = 266;
inline constexpr std::int32_t kWindowId = 272;
inline constexpr std::int32_t kMainBaseStep = 0;
inline constexpr std::int32_t kBasesStep = 1;
inline constexpr std::int32_t kCommanderStep = 2;
inline constexpr std::int32_t kConfirmStep = 3;
inline constexpr std::int32_t kBarIcon = 29216;
inline constexpr std::int32_t kBarPageCount = 4;
inline constexpr GundanPlanTexts kTexts{kCommand,
                                        kTypeId,
                                        static_cast<std::int32_t>(GundanPlanRole::MainBase),
                                        GundanChange::New,
                                        kBarIcon,
                                        kBarPageCount,
                                        17904,
                                        17699,
                                        17700};
}  // namespace gundan_new_panel

class CStrategyGundanNewCmdCtrl final : public CGundanPlanCmdCtrl {
 public:
  explicit CStrategyGundanNewCmdCtrl(widget* parent);

 protected:
  void SetUpBar() override;
};
