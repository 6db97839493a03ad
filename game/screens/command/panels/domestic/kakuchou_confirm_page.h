// The district expansion command's (command 15) confirmation page of step 4: 788 x 410,
// centred on the screen, the advisor strip at its top, keeping the expansion panel. It shows
// the labour, gold and term of the expansion and the chosen use's maximum now and with the new
// district, and the advisor's comment on the term. It builds nothing until it is
// initialised. The panel opens the step as the district change does: the development officer
// question (AcceptKaihatsuOfficers) first, the officer step again on a no.
#pragma once

#include <cstdint>

#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/strategy_wizard_page.h"

class CStrategyBaseWizardCmdCtrl;
class widget;

namespace kakuchou_confirm {
inline constexpr std::int32_t kTypeId = 34;
// The value labels, after the four captions.
enum Value : std::size_t {
  kWorkersNow = 4,
  kWorkersAfter,
  kGoldNow,
  kGoldAfter,
  kTerm,
  kKindName,
  kMaxNow,
  kMaxAfter,
};
}  // namespace kakuchou_confirm

class CKakuchouConfirmPage : public CStrategyPanelConfirmPage {
 public:
  CKakuchouConfirmPage(widget* parent, CStrategyBaseWizardCmdCtrl* panel);

  int32_t GetTypeId() const override { return kakuchou_confirm::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kakuchou_confirm::kTypeId || CStrategyPanelConfirmPage::IsKindOf(id);
  }
  // The figures of the expansion panel's request (empty rows under another panel).
  void Fill() override;

  CStrategyBaseWizardCmdCtrl* Panel() const { return panel_; }

 private:
  CStrategyBaseWizardCmdCtrl* panel_;
};
