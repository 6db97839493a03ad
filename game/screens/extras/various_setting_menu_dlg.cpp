// The title's settings menu.
#include "game/screens/extras/various_setting_menu_dlg.h"

#include <utility>

#include "game/resource/get_msg.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"

namespace {

namespace sm = settings_menu;

// Routes the menu's buttons by index: hovering changes the guide text, and a click disables the
// menu, runs the opener for that entry and may store its result for GetResult. A display size
// change reported by the options travels two ways: the menu is placed again at once, and the flag
// held in this function stays set until TakeSettingsDisplayChanged reads it. Once the dialog is
// closing, clicks and hovers do nothing.
bool& SettingsDisplayChangedFlag() {
  static bool changed = false;
  return changed;
}

}  // namespace

void SetSettingsDisplayChanged() { SettingsDisplayChangedFlag() = true; }

// Reads and clears in one step, so one change is reported once: a second call without a new set
// returns false.
bool TakeSettingsDisplayChanged() { return std::exchange(SettingsDisplayChangedFlag(), false); }

CVariousSettingMenuDlg::CVariousSettingMenuDlg(SettingsMenuOpeners openers)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      openers_(std::move(openers)) {
  cancelable = true;
}

void CVariousSettingMenuDlg::Initialize() {
  ExtrasMenuHandlers handlers;
  handlers.click = [this](std::int32_t index) { OnClick(index); };
  handlers.enter = [this](std::int32_t index) {
    // The index is 0 to 3 and must stay within kGuides; 3 is the back button, whose text equals
    // the idle guide.
    if (!IsClosing()) ShowGuide(sm::kGuides[index]);
  };
  handlers.leave = [this] {
    if (!IsClosing()) ShowGuide(sm::kIdleGuide);
  };
  widgets_ = BuildExtrasMenu(this, sm::kTitleImage, {"Options", "Change BGM", "Gallery"}, handlers);
  built_ = true;
  fade_dialog_base::Initialize();
}

void CVariousSettingMenuDlg::Finalize() {
  // Nothing is cleared unless Initialize has built the widgets.
  if (built_ && widgets_.guide != nullptr) widgets_.guide->SetText("", 0);
  dialog_base::Finalize();
}

void CVariousSettingMenuDlg::Update() {
  // Runs once: the latch keeps later frames from overwriting the text that a hovered button has
  // set.
  if (!IsClosing() && !guideShown_) {
    ShowGuide(sm::kIdleGuide);
    guideShown_ = true;
  }
  fade_dialog_base::Update();
}

void CVariousSettingMenuDlg::OnRButtonUp(const input_event& event) {
  // The result is stored before the cancel, so it is already in place if the cancel closes the
  // menu.
  result_ = sm::kBackResult;
  dialog_base::OnRButtonUp(event);
}

void CVariousSettingMenuDlg::ShowGuide(std::int32_t message) {
  if (widgets_.guide != nullptr) widgets_.guide->SetText(GetMsg(message), 0);
}

void CVariousSettingMenuDlg::OnClick(std::int32_t index) {
  if (IsClosing()) return;
  switch (index) {
    case 0: {
      // The menu stays disabled for as long as the opener runs; the result is taken over before it
      // accepts input again.
      SetDisabled(true);
      const SettingsOptionsOutcome outcome =
          openers_.options ? openers_.options() : SettingsOptionsOutcome{};
      if (outcome.displayChanged) {
        SetSettingsDisplayChanged();
        Relayout();
      }
      result_ = outcome.result;
      SetDisabled(false);
      break;
    }
    case 1:
      SetDisabled(true);
      // A missing opener counts as result 0, as it does for the options.
      result_ = openers_.changeBgm ? openers_.changeBgm() : 0;
      SetDisabled(false);
      break;
    case 2:
      SetDisabled(true);
      // The gallery reports nothing, so result_ keeps its earlier value.
      if (openers_.gallery) openers_.gallery();
      SetDisabled(false);
      break;
    default:
      result_ = sm::kBackResult;
      EndModal(sm::kBackResult);
      break;
  }
}

void CVariousSettingMenuDlg::Relayout() {
  const CSize screen = GetUiHost().GetScreenSize();
  if (widgets_.frame != nullptr) {
    const CPoint origin = extras_menu::MenuOrigin(screen);
    widgets_.frame->MoveTo(origin.x, origin.y);
  }
  // The back button is a child of the dialog, not of the frame, so moving the frame does not carry
  // it along. On 1024 x 768 the frame goes to (298, 263) and the button to (460, 630).
  if (image_button* back = widgets_.buttons[std::size_t(extras_menu::kBackIndex)]) {
    const CPoint at = extras_menu::BackButtonPlace(screen);
    back->MoveTo(at.x, at.y);
  }
}
