// The district change's confirmation page (toolkit type 34) of step 4, with the labour, gold,
// term and the two uses' maxima before and after, and the advisor's comment on the term. It
// reads the panel's request. The use page of step 2 is CDistrictUsePage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"

class CStrategyHenkouCmdCtrl;

namespace henkou_pages {
inline constexpr std::int32_t kTypeId = 34;
// The advisor's comment on the term: up to 30 days, up to 60, longer.
inline constexpr std::int32_t kShortTermMsg = 15864;
inline constexpr std::int32_t kMiddleTermMsg = 15865;
inline constexpr std::int32_t kLongTermMsg = 15866;
// The advice message of a term (0: none).
constexpr std::int32_t TermAdviceMsg(std::int32_t days) {
  if (days <= 0) return 0;
  if (days <= 30) return kShortTermMsg;
  if (days <= 60) return kMiddleTermMsg;
  return kLongTermMsg;
}
// The confirmation page's labels.
enum ConfirmLabel : std::size_t {
  kWorkersNow = 4,
  kWorkersAfter = 5,
  kGoldNow = 6,
  kGoldAfter = 7,
  kTerm = 8,
  kOldUseName = 9,
  kNewUseName = 10,
  kOldUseNow = 11,
  kOldUseAfter = 12,
  kNewUseNow = 13,
  kNewUseAfter = 14,
};
}  // namespace henkou_pages

class CHenkouConfirmPage final : public CStrategyPanelConfirmPage {
 public:
  CHenkouConfirmPage(widget* parent, CStrategyHenkouCmdCtrl* panel);

  int32_t GetTypeId() const override { return henkou_pages::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == henkou_pages::kTypeId || CStrategyPanelConfirmPage::IsKindOf(id);
  }
  // The labour, gold, term and use rows of the panel's request, and the advice on the term.
  void Fill() override;

 private:
  CStrategyHenkouCmdCtrl* panel_;
};
