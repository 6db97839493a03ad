// The expansion's confirmation page as constructed.
#include "game/screens/command/panels/domestic/kakuchou_confirm_page.h"

CKakuchouConfirmPage::CKakuchouConfirmPage(widget* parent, CStrategyBaseWizardCmdCtrl* panel)
    : CStrategyWizardSpeakerPage(parent, strategy_wizard_page::CentredPageX(),
                                 strategy_wizard_page::CentredPageY(strategy_wizard_page::kHeight),
                                 strategy_wizard_page::kWidth, strategy_wizard_page::kHeight),
      panel_(panel) {}
