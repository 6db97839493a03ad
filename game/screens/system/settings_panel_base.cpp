// The settings panels' common base.
#include "game/screens/system/settings_panel_base.h"

#include "game/screens/startup/startup_widgets.h"

namespace spb = settings_panel;

CSettingsPanelBase::CSettingsPanelBase(widget* parent, bool newGame)
    : CStartupBaseCtrl(parent, newGame ? spb::kNewGameButtons : spb::kViewButtons),
      newGame_(newGame) {}

void CSettingsPanelBase::Cancel(bool playSound) {
  if (state_ >= startup_state::kCloseRequested && state_ <= startup_state::kFadedOut) return;
  Close(playSound);
  SetScreenId(spb::kCancelResult);
}

void CSettingsPanelBase::ConnectButtons() {
  if (CStartupButton* confirm = Button(startup_base::kForwardSlot))
    confirm->sig_click.Connect([this](widget*) { Confirm(); });
  if (CStartupButton* back = Button(startup_base::kBackSlot)) {
    AttachGuideTexts(back, spb::kBackHelpMsg, spb::kBackHelpMsg);
    back->sig_click.Connect([this](widget*) { Back(); });
  }
}
