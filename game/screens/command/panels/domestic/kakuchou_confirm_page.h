// The district expansion command's (command 15) confirmation page of step 4 as constructed:
// 788 x 410, centred on the screen, the advisor strip at its top, keeping the expansion
// panel; it builds nothing until the expansion panel initialises it with its contents. The
// panel opens the step as the district change does: the development officer question
// (AcceptKaihatsuOfficers) first, the officer step again on a no. The expansion's use widget
// binds its buttons' clicks to its own member functions through the toolkit's signals, which
// take any callable.
#pragma once

#include <cstdint>

#include "game/screens/command/wizard/strategy_wizard_page.h"

class CStrategyBaseWizardCmdCtrl;
class widget;

namespace kakuchou_confirm {
inline constexpr std::int32_t kTypeId = 34;
}  // namespace kakuchou_confirm

class CKakuchouConfirmPage : public CStrategyWizardSpeakerPage {
 public:
  CKakuchouConfirmPage(widget* parent, CStrategyBaseWizardCmdCtrl* panel);

  int32_t GetTypeId() const override { return kakuchou_confirm::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kakuchou_confirm::kTypeId || CStrategyWizardSpeakerPage::IsKindOf(id);
  }

  CStrategyBaseWizardCmdCtrl* Panel() const { return panel_; }

 private:
  CStrategyBaseWizardCmdCtrl* panel_;
};
