// The settings panels' common base.
#include "game/screens/system/settings_panel_base.h"

#include <utility>

#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/image_button.h"

namespace spb = settings_panel;

// The mode picks the button set while the base is being built, before newGame_ is set, so the
// parameter is used there.
CSettingsPanelBase::CSettingsPanelBase(widget* parent, bool newGame)
    : CStartupBaseCtrl(parent, newGame ? spb::kNewGameButtons : spb::kViewButtons),
      newGame_(newGame) {}

void CSettingsPanelBase::Cancel(bool playSound) {
  // A range test, so it depends on the order of the startup_state values. A cancel during a close
  // leaves the result already set alone.
  if (state_ >= startup_state::kCloseRequested && state_ <= startup_state::kFadedOut) return;
  Close(playSound);
  SetScreenId(spb::kCancelResult);
}

void CSettingsPanelBase::ConnectButtons() {
  // Each button is connected only if the mode has it; the read-only view has no confirm button.
  if (CStartupButton* confirm = Button(startup_base::kForwardSlot))
    confirm->sig_click.Connect([this](widget*) { Confirm(); });
  if (CStartupButton* back = Button(startup_base::kBackSlot)) {
    AttachGuideTexts(back, spb::kBackHelpMsg, spb::kBackHelpMsg);
    // Goes through Back, so this cancel asks for no closing sound, unlike Cancel without
    // arguments.
    back->sig_click.Connect([this](widget*) { Back(); });
  }
}

image_button* CSettingsPanelBase::AddChoice(group_button* group, const segment_button& look,
                                            std::int32_t j, std::int32_t n,
                                            std::function<void(image_button*)> clicked) {
  image_button* button = MakeSegmentButton(group, look, j, n, std::move(clicked));
  ShowGuideOnHover(button);
  return button;
}
