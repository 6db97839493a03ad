// The status page's scenario choice and base picker over the start-up screen's map.
#include "game/screens/editor/bushou_joutai_map_pick.h"

#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/scenario_select_ctrl.h"
#include "game/screens/startup/startup_scene_link.h"
#include "game/screens/startup/startup_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kyoten.h"
#include "game/world/rules/start/scenario_list.h"

namespace {

namespace bj = bushou_joutai;
namespace jmp = joutai_map_pick;

// The editor's mode of the clan choice's panel: no shuffle, no new clans.
constexpr int32_t kEditorPickerMode = 1;

// Gives null both when no start-up screen exists and when the pointer is over no base, so
// TrackPointer has a single "no base" case.
const CKyoten* StartupScreenBaseUnderPointer() {
  const CStartupScreen* screen = CStartupScreen::Current();
  return screen != nullptr ? screen->GetBaseUnderPointer() : nullptr;
}

// A panel's close steps on after its fade has hidden it; it has ended once its last step has.
bool IsRunning(const CStartupBaseCtrl& panel) {
  return panel.IsShowing() || panel.GetState() != startup_state::kClosed;
}

void SetStartupInfoPanels(bool on) {
  if (CStartupScreen* screen = CStartupScreen::Current()) screen->SetInfoPanelsVisible(on);
}

}  // namespace

CJoutaiStartupMapPick::CJoutaiStartupMapPick(widget* page, PointerBase pointerBase)
    : page_(page), pointerBase_(std::move(pointerBase)) {
  // Calling an empty std::function throws, and TrackPointer calls this one unchecked, so a default
  // is put in here.
  if (!pointerBase_) pointerBase_ = &StartupScreenBaseUnderPointer;
}

void CJoutaiStartupMapPick::Detach() {
  // A second Detach would save the null installed by the first and lose the real scene. This
  // happens when one panel is opened before the other's poll has reattached.
  if (detached_) return;
  setupScene_ = SetNewGameSetupScene(nullptr);
  detached_ = true;
}

void CJoutaiStartupMapPick::Reattach() {
  // The polls call this again after every finished pick and the destructor calls it once more;
  // without the flag those calls would install null over the live scene.
  if (!detached_) return;
  SetNewGameSetupScene(setupScene_);
  setupScene_ = nullptr;
  detached_ = false;
}

void CJoutaiStartupMapPick::OpenScenarioChoice() {
  Detach();
  // Made on first use and then reopened. The pointer stays set after a close because
  // OpenBasePicker hands it to the picker.
  if (scenarios_ == nullptr) {
    scenarios_ = new CScenarioSelectCtrl(page_, kScenarioListEditor);
    scenarios_->Initialize();
  }
  scenarios_->Open(true);
}

int32_t CJoutaiStartupMapPick::PollScenarioChoice() {
  if (scenarios_ == nullptr) return bj::kPickNone;
  // The scene stays detached through the close steps, so Reattach has to wait until the panel has
  // fully ended.
  if (IsRunning(*scenarios_)) return bj::kPickOpen;
  Reattach();
  return scenarios_->IsConfirmed() ? scenarios_->GetSelectedNumber() : bj::kPickNone;
}

void CJoutaiStartupMapPick::OpenBasePicker() {
  Detach();
  if (picker_ == nullptr) {
    // The scenario panel passed here is null if the scenario choice was never opened.
    picker_ = new CDaimyouSelectCtrl(page_, kEditorPickerMode, scenarios_);
    picker_->Initialize();
  }
  hovered_ = nullptr;
  confirmed_ = nullptr;
  SetStartupInfoPanels(true);
  picker_->Open(true);
}

void CJoutaiStartupMapPick::TrackPointer() {
  const CKyoten* base = pointerBase_();
  if (base == hovered_) return;
  hovered_ = base;
  // Leaving a base clears the hover but makes no sound and keeps the last clan on show. Coming
  // back to the same base then counts as a change again.
  if (base == nullptr) return;
  GetUiHost().PlaySe(jmp::kHoverSound, 0, 3);
  picker_->ShowClanInfo(base->GetSeiryoku());
}

int32_t CJoutaiStartupMapPick::PollBasePicker() {
  if (picker_ == nullptr) return bj::kPickNone;
  if (IsRunning(*picker_)) {
    // Tracking stops at the confirmation, so the hover and the clan shown cannot change during the
    // fade.
    if (picker_->IsShowing() && confirmed_ == nullptr && !picker_->IsClosing()) TrackPointer();
    return bj::kPickOpen;
  }
  Reattach();
  SetStartupInfoPanels(false);
  // A base chosen in the picker's list counts as its own choice.
  const CKyoten* chosen = confirmed_ != nullptr ? confirmed_ : picker_->GetSelectedBase();
  // The map choice is handed out once; a later poll answers from the picker's own selection.
  confirmed_ = nullptr;
  return chosen != nullptr ? chosen->GetIndex() : bj::kPickNone;
}

bool CJoutaiStartupMapPick::ConfirmBase() {
  if (picker_ == nullptr || !picker_->IsShowing() || picker_->IsClosing()) return false;
  // The hovered base wins over the one selected in the list. Only a hovered base plays the sound
  // here.
  const CKyoten* base = hovered_ != nullptr ? hovered_ : picker_->GetSelectedBase();
  if (base == nullptr) return false;
  if (hovered_ != nullptr) GetUiHost().PlaySe(jmp::kConfirmSound, 0, 3);
  // The base is only stored here. The caller gets its index from PollBasePicker once the close has
  // run out.
  confirmed_ = base;
  picker_->BeginClose();
  return true;
}

void CJoutaiStartupMapPick::CloseOpen() {
  if (picker_ != nullptr && picker_->IsShowing()) {
    // PollBasePicker prefers a confirmed base to the picker's selection, so a leftover one would
    // turn this cancel into a choice.
    confirmed_ = nullptr;
    picker_->Cancel();
  } else if (scenarios_ != nullptr && scenarios_->IsShowing()) {
    scenarios_->Cancel();
  }
}
