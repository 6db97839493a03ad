// button_widget: hover, press, capture, the toggle and radio kinds, the sounds and the
// signals of a clickable widget.
#include "game/ui/controls/button_widget.h"

#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"

namespace bs = button_state;
namespace ws = widget_state;

namespace {

void PlayButtonSound(int32_t id) { GetUiHost().PlaySe(id, 0, 3); }

}  // namespace

// Flips the bit whatever the widget's kind, so two calls cancel out. Null is ignored.
void ToggleChecked(widget* w) {
  if (w == nullptr) return;
  w->state ^= bs::kChecked;
  w->state |= bs::kDirty;
}

button_widget::button_widget() = default;

button_widget::button_widget(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h,
                             uint32_t kind, int32_t userValue) {
  Create(parentWidget, px, py, w, h, kind, userValue);
}

// Listeners run while the button's own members still exist, but any derived part is already gone.
// Giving the capture back keeps the capture pointer from outliving the button.
button_widget::~button_widget() {
  sig_destroyed(this);
  if (HoldsCapture()) RestoreCapture();
}

void button_widget::Create(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h,
                           uint32_t kind, int32_t userValue) {
  Setup(parentWidget, px, py, w, h, ws::kInput);
  // The kind is compared as a whole value, not as a mask: 2 | 4 makes a push button.
  if (kind == button_kind::kToggle)
    state |= bs::kToggle;
  else if (kind == button_kind::kRadio)
    state |= bs::kRadio;
  state |= ws::kEnabled | bs::kLookChanged;
  user_value = userValue;
  click_sound = kButtonClickSound;
  refused_sound = kButtonRefusedSound;
  enter_sound = kButtonEnterSound;
  hint_text_.clear();
  disabled_hint_text_.clear();
  // Only the plain callbacks are dropped; listeners connected to the signals stay.
  callbacks_.fill({});
}

void button_widget::SetCallback(button_signal which, widget_callback function, void* user) {
  callbacks_[size_t(which)] = {function, user};
}

void button_widget::Emit(button_signal which) {
  signals_[size_t(which)](this);
  callbacks_[size_t(which)].Call(this);
}

bool button_widget::IsLit() const {
  return IsToggleOrRadio() ? IsChecked() : (state & bs::kPressed) != 0;
}

void button_widget::SetEnabled(bool on) {
  if (on)
    state |= ws::kEnabled;
  else
    state &= ~(ws::kEnabled | bs::kHover | bs::kPressed);
  state |= bs::kDirty;
}

// This clears the check as well, so callers must keep checked toggle and radio buttons away from
// it.
void button_widget::LoseLook() {
  state &= ~bs::kLookBits;
  state |= bs::kLookLost;
}

bool button_widget::HoldsCapture() const { return GetCaptureWidget() == this; }

void button_widget::RestoreCapture() {
  widget* saved = saved_capture_;
  saved_capture_ = nullptr;
  SetCaptureWidget(saved);
}

void button_widget::OnMouseEnter() {
  if (enter_sound != -1) PlayButtonSound(enter_sound);
  // A disabled button gets no hover look, yet it still plays the enter sound and sends kEnter.
  if (IsEnabled()) state |= bs::kHover | bs::kDirty;
  Emit(button_signal::kEnter);
  widget::OnMouseEnter();
  state |= bs::kDirty;
}

void button_widget::OnMouseLeave() {
  if (IsToggleOrRadio() && IsChecked()) {
    state &= ~bs::kHover;
    state |= bs::kDirty;
  } else {
    LoseLook();
  }
  Emit(button_signal::kLeave);
  widget::OnMouseLeave();
}

void button_widget::OnCaptureCancel() {
  if (IsEnabled() && (IsPushButton() || !IsChecked())) LoseLook();
  widget::OnCaptureCancel();
}

void button_widget::OnLButtonDown(const input_event& event) {
  if (!IsEnabled()) {
    PlayButtonSound(refused_sound);
    return;
  }
  // Saving is skipped when the button already holds the capture; otherwise it would record itself
  // as the widget to restore.
  if (!HoldsCapture()) {
    saved_capture_ = GetCaptureWidget();
    SetCaptureWidget(this);
  }
  // The capture is already taken here, so the button-up of a checked radio still reaches Release
  // although no press was reported.
  if ((state & bs::kRadio) != 0 && IsChecked()) return;
  Press(event);
  widget::OnLButtonDown(event);
}

void button_widget::Press(const input_event&) {
  if (!IsEnabled()) return;
  // kPress handlers run before the pressed bit is set, kPressed handlers after it.
  Emit(button_signal::kPress);
  PlayButtonSound(click_sound);
  state |= bs::kPressed | bs::kDirty;
  Emit(button_signal::kPressed);
}

void button_widget::OnMouseMove(const input_event& event) {
  if (HoldsCapture()) {
    // With key 1 no longer down, the capture goes back without Release, so no click or release is
    // reported.
    if (!IsKeyDown(1)) {
      RestoreCapture();
    } else if (ContainsPoint(CPoint(event.x, event.y))) {
      // Dragging back inside presses a push button again. Toggle and radio buttons keep their look
      // during a drag.
      if (IsEnabled() && IsPushButton()) state |= bs::kPressed | bs::kDirty;
    } else {
      if (IsPushButton()) LoseLook();
      // Sent for each move outside while the capture is held, not just for the first.
      Emit(button_signal::kDragOut);
    }
  }
  widget::OnMouseMove(event);
}

void button_widget::OnLButtonUp(const input_event& event) {
  // Read before RestoreCapture, which changes the answer. The capture is returned ahead of the
  // enabled test, so a button disabled in mid-press does not keep it, and ahead of the click
  // handlers, which may set a capture of their own.
  const bool held = HoldsCapture();
  if (held) RestoreCapture();
  if (!IsEnabled()) return;
  if (held) {
    Release(event);
  } else if (IsPushButton()) {
    // The press did not belong to this button, so it only takes the hover look and reports no
    // click.
    state = (state | bs::kHover | bs::kLookLost) & ~(bs::kChecked | bs::kPressed);
  } else if (!IsChecked()) {
    state |= bs::kHover | bs::kDirty;
  }
  widget::OnLButtonUp(event);
}

void button_widget::Release(const input_event& event) {
  if (!IsEnabled()) return;
  const bool inside = ContainsPoint(CPoint(event.x, event.y));
  bool settled = false;
  if (inside) {
    // The click goes out before the checked bit flips, so handlers see the old state: an unchecked
    // toggle sends kClick and then becomes checked.
    Emit(IsToggleOrRadio() && IsChecked() ? button_signal::kClickChecked : button_signal::kClick);
    // Asked after the handlers have run, since they may have changed what lies under the mouse. If
    // the button is no longer hovered, the check does not flip.
    if (GetHoveredWidget() == this) {
      if (IsToggleOrRadio()) {
        ToggleChecked(this);
        state |= bs::kHover | bs::kDirty;
      } else {
        state = (state & ~(bs::kChecked | bs::kPressed | bs::kHover)) | bs::kHover | bs::kLookLost;
      }
      settled = true;
    }
  } else {
    Emit(button_signal::kReleaseOutside);
  }
  if (!settled && IsToggleOrRadio() && !IsChecked()) LoseLook();
  Emit(button_signal::kRelease);
}

void button_widget::OnLButtonRepeat() { Emit(button_signal::kRepeat); }

void button_widget::SetHint(const char* text, const char* disabledText) {
  hint_text_ = text != nullptr ? text : "";
  disabled_hint_text_ = disabledText != nullptr ? disabledText : "";
}

const char* button_widget::GetHint() const {
  return IsEnabled() ? hint_text_.c_str() : disabled_hint_text_.c_str();
}

void button_widget::OnDestroyNotify(int32_t flag) {
  // The capture goes back first: the root's handler would release it to nobody.
  if (HoldsCapture()) RestoreCapture();
  widget::OnDestroyNotify(flag);
}
