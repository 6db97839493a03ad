// fade_dialog_base.
#include "game/ui/dialogs/fade_dialog_base.h"

#include <algorithm>

#include "game/ui/core/ui_host.h"
#include "game/ui/elements/fill_element.h"

namespace {

// Runs a dialog's opening and closing opacity fade from the host's clock. Initialize starts the
// fade in, Update advances the percentage through StepFade, and PostUpdate turns it into alpha as
// long as a fade is active. The input bits of the dialog and its direct children are cleared when
// a fade starts and given back when it ends. EndModal and Close merely start the fade out;
// EndFadeOut is what ends the modal loop.
constexpr int32_t kFadeFullAlpha = 128;
constexpr int32_t kFadeDimAlpha = 216;

int32_t FadeAlphaOf(int32_t opacityPercent) { return opacityPercent * kFadeFullAlpha / 100; }

}  // namespace

fade_dialog_base::fade_dialog_base(int32_t px, int32_t py, int32_t w, int32_t h, bool dim)
    : dialog_base(px, py, w, h, dim) {}

void fade_dialog_base::Initialize() {
  use_transitions = false;
  dialog_base::Initialize();
  StartFadeIn();
}

void fade_dialog_base::Update() {
  dialog_base::Update();
  StepFade();
}

void fade_dialog_base::PostUpdate() {
  modal_window::PostUpdate();
  if (fade_state_ != fade_state::kNone) SetAlpha(FadeAlphaOf(opacity_percent_));
}

void fade_dialog_base::SetAlpha(int32_t alpha) {
  widget::SetAlpha(alpha);
  // The dim follows in proportion: alpha 64 gives 64 / 128 * 216 = 108, and full alpha 128 gives
  // 216.
  if (IsDimmed())
    if (fill_element* dim = GetDimElement())
      dim->SetAlpha(uint8_t(int32_t(float(alpha) / kFadeFullAlpha * kFadeDimAlpha)));
}

int32_t fade_dialog_base::IsInputBlocked() {
  return input_suspended_ != 0 ? 1 : dialog_base::IsInputBlocked();
}

void fade_dialog_base::EndModal() {
  if (fade_state_ != fade_state::kFadingOut) StartFadeOut();
}

void fade_dialog_base::Close() {
  if (fade_state_ != fade_state::kFadingOut) StartFadeOut();
}

void fade_dialog_base::StartFadeIn() {
  fade_state_ = fade_state::kFadingIn;
  fade_start_ms_ = GetUiHost().NowMs();
  fade_elapsed_ms_ = 0;
  suspend_input_ = 1;
  input_suspended_ = 0;
  opacity_percent_ = 0;
  SetAlpha(0);
  SuspendInput();
}

void fade_dialog_base::StartFadeOut() {
  fade_state_ = fade_state::kFadingOut;
  fade_start_ms_ = GetUiHost().NowMs();
  fade_elapsed_ms_ = 0;
  suspend_input_ = 1;
  // A fade out that follows a fade in keeps the bits that fade took.
  input_suspended_ = suspended_self_ ? 1 : 0;
  opacity_percent_ = 100;
  SetAlpha(kFadeFullAlpha);
  SuspendInput();
}

void fade_dialog_base::SuspendInput() {
  // When a fade out interrupts a fade in, the dialog's own bit is already clear and this returns
  // early. The list from the first fade then survives; clearing it here would leave the children
  // without input for good.
  if (suspend_input_ == 0 || (state & widget_state::kInput) == 0) return;
  suspended_children_.clear();
  for (widget* c = FirstChild(); c != nullptr; c = c->NextSibling())
    if ((c->state & widget_state::kInput) != 0) {
      suspended_children_.push_back(c);
      c->SetVisibleBit(false);
    }
  SetVisibleBit(false);
  suspended_self_ = true;
  input_suspended_ = 1;
}

void fade_dialog_base::RestoreInput() {
  // Only the children that are still there and had their bit.
  for (widget* c = FirstChild(); c != nullptr; c = c->NextSibling())
    if (std::find(suspended_children_.begin(), suspended_children_.end(), c) !=
        suspended_children_.end())
      c->SetVisibleBit(true);
  suspended_children_.clear();
  if (suspended_self_) SetVisibleBit(true);
  suspended_self_ = false;
  input_suspended_ = 0;
}

void fade_dialog_base::StepFade() {
  if (fade_state_ == fade_state::kNone) return;
  // Unsigned subtraction, so the elapsed time stays right when the millisecond clock wraps. At 50
  // ms the percentage is 50 * 100 / 200 = 25, which a fade out shows as 75.
  fade_elapsed_ms_ = GetUiHost().NowMs() - fade_start_ms_;
  const auto p = int32_t(fade_elapsed_ms_ * 100 / kDialogFadeMs);
  if (fade_state_ == fade_state::kFadingIn) {
    if (fade_elapsed_ms_ >= kDialogFadeMs)
      EndFadeIn();
    else
      opacity_percent_ = p;
  } else {
    if (fade_elapsed_ms_ >= kDialogFadeMs)
      EndFadeOut();
    else
      opacity_percent_ = 100 - p;
  }
}

void fade_dialog_base::EndFadeIn() {
  // Cleared before the state goes back to none, after which PostUpdate no longer overwrites the
  // alpha; the full value is therefore set here once.
  suspend_input_ = 0;
  RestoreInput();
  fade_state_ = fade_state::kNone;
  opacity_percent_ = 100;
  SetAlpha(kFadeFullAlpha);
}

void fade_dialog_base::EndFadeOut() {
  RestoreInput();
  fade_state_ = fade_state::kNone;
  opacity_percent_ = 0;
  SetAlpha(0);
  // A qualified call: the virtual EndModal would start the fade out again.
  modal_window::EndModal();
}
