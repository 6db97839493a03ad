// CStrategyGundanReformCmdCtrl (command 47, toolkit type 272): one of the player clan's corps
// reorganized: the corps picked on the map by one of its bases, a new main base, its member
// bases within the main base's reach and its commander, then the corps change confirmation
// (CGundanPlanCmdCtrl's steps). The last corps and commander stay the next opening's
// preselection.
#pragma once

#include <cstdint>

#include "game/screens/command/panels/corps/gundan_plan_cmd_ctrl.h"

namespace gundan_reform_panel {
inline constexpr std::int32_t kCommand = 47;
inline constexpr std::int32_t kTypeId = 272;
inline constexpr std::int32_t kCorpsStep = 0;
inline constexpr std::int32_t kMainBaseStep = 1;
inline constexpr std::int32_t kBasesStep = 2;
inline constexpr std::int32_t kCommanderStep = 3;
inline constexpr std::int32_t kConfirmStep = 4;
inline constexpr std::int32_t kBarIcon = 29151;
inline constexpr std::int32_t kBarPageCount = 5;
inline constexpr GundanPlanTexts kTexts{kCommand,
                                        kTypeId,
                                        static_cast<std::int32_t>(GundanPlanRole::Corps),
                                        GundanChange::Reform,
                                        kBarIcon,
                                        kBarPageCount,
                                        17905,
                                        17709,
                                        17716};
}  // namespace gundan_reform_panel

class CStrategyGundanReformCmdCtrl final : public CGundanPlanCmdCtrl {
 public:
  explicit CStrategyGundanReformCmdCtrl(widget* parent);

 protected:
  void SetUpBar() override;
};
