// transition_widget: the transition clock, the kinds' start, step and end values.
#include "game/ui/controls/transition_widget.h"

#include <algorithm>
#include <numbers>

#include "engine/math/fast_trig.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"

namespace tk = transition_kind;

namespace {

// Drives timed changes of a widget's position, scale and alpha, and of the host's screen blur for
// two kinds. StartTransition stores the request and Begin stamps the clock and sets the start
// values; from then on Update has StepTransition turn the elapsed time into an eased fraction for
// Apply. When the time is up, CompleteTransition calls Finish, which puts the widget back at its
// home position with scale 1. Offsets are taken from the home values rather than the current ones,
// so rounding does not add up over the steps.
constexpr int32_t kTransitionDefaultDurationMs = 200;
constexpr int32_t kTransitionDefaultDistance = 50;
// Full alpha is 128 here, not 255.
constexpr int32_t kTransitionFullAlpha = 128;

// What a kind does at its start and at its end.
struct TransitionKindRow {
  int32_t kind;
  bool startsTransparent;  // alpha 0 at Begin
  bool startsAtTarget;     // scale = target at Begin
  bool hidesAtEnd;
};

// A kind without a row, such as kScaleToTarget, gets no start values from here and stays visible
// at the end. kDelayThenHide and kInvisibleDelay have a row but no case in Apply, so they merely
// wait between their start and end states.
constexpr TransitionKindRow kTransitionKinds[] = {
    {tk::kDelayThenHide, false, false, true},    {tk::kSlideInFromAbove, true, false, false},
    {tk::kSlideInFromBelow, true, false, false}, {tk::kSlideInFromLeft, true, false, false},
    {tk::kSlideInFromRight, true, false, false}, {tk::kSlideOutUp, false, false, true},
    {tk::kSlideOutDown, false, false, true},     {tk::kSlideOutLeft, false, false, true},
    {tk::kSlideOutRight, false, false, true},    {tk::kFadeIn, true, false, false},
    {tk::kFadeOut, false, false, true},          {tk::kZoomOutFading, false, false, true},
    {tk::kZoomBackFading, false, true, true},    {tk::kZoomIn, true, true, false},
    {tk::kScaleFromTarget, false, true, false},  {tk::kFadeInBlurred, true, false, false},
    {tk::kFadeOutBlurred, false, false, true},   {tk::kInvisibleDelay, true, false, false},
};

const TransitionKindRow* FindTransitionKind(int32_t kind) {
  for (const TransitionKindRow& row : kTransitionKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

int32_t TransitionAlphaOf(float value) {
  // Truncates, then caps: 0.5 gives 64, and a value slightly above 1 still gives 128. There is no
  // lower bound.
  return std::min(int32_t(value * float(kTransitionFullAlpha)), kTransitionFullAlpha);
}

float TransitionLerp(float from, float to, float t) { return from + (to - from) * t; }

}  // namespace

transition_widget::transition_widget(widget* parentWidget, int32_t px, int32_t py, int32_t w,
                                     int32_t h, uint32_t flags)
    : widget(parentWidget, px, py, w, h, flags),
      home_x(px),
      home_y(py),
      home_width(w),
      home_height(h) {}

void transition_widget::Update() {
  // Steps first, so that the base update already works with this frame's position, scale and
  // alpha.
  StepTransition();
  widget::Update();
}

void transition_widget::SetAlpha(int32_t value) {
  alpha = value;
  widget::SetAlpha(value);
}

void transition_widget::StartTransition(int32_t newKind, int32_t newDuration, int32_t newDistance) {
  // Comes before the early return, so even a repeated request shows a hidden widget.
  if (!IsActive()) SetHidden(false);
  // Asking again for the kind under way does not restart its clock. A different kind takes over at
  // once, without Finish for the old one.
  if (newKind == kind && transition_state != transition_state_value::kFinished) return;
  kind = newKind;
  duration = newDuration > 0 ? newDuration : kTransitionDefaultDurationMs;
  // Only -1 selects the default distance; 0 and other negative values are kept. For the duration,
  // anything up to 0 selects the default.
  distance = newDistance != -1 ? newDistance : kTransitionDefaultDistance;
  transition_state = transition_state_value::kStarted;
  Begin();
}

void transition_widget::Begin() {
  start_time = GetUiHost().NowMs();
  transition_state = transition_state_value::kRunning;
  if (const TransitionKindRow* row = FindTransitionKind(kind)) {
    if (row->startsAtTarget) {
      scale_x = target_scale_x;
      scale_y = target_scale_y;
    }
    if (row->startsTransparent) SetAlpha(0);
  }
  // These two fade down from full alpha, whatever alpha the widget had before.
  if (kind == tk::kZoomOutFading || kind == tk::kZoomBackFading) SetAlpha(kTransitionFullAlpha);
  IUiHost& host = GetUiHost();
  if (kind == tk::kFadeInBlurred) {
    host.SetScreenBlur(true);
    host.SetScreenBlurPower(0.0f);
  } else if (kind == tk::kFadeOutBlurred) {
    // The blur is not switched on here: kFadeInBlurred leaves it on at full power when it
    // finishes, and this kind takes it down from there.
    host.SetScreenBlurPower(1.0f);
  }
  MarkTransitionRunning();
}

void transition_widget::CompleteTransition() {
  // kChained is followed by the default kind with the stored duration and distance. When Finish
  // returns false another transition has already taken over, and it must not be replaced.
  if (Finish() && kind == tk::kChained) StartTransition(DefaultKind(), duration, distance);
}

bool transition_widget::Finish() {
  scale_x = 1.0f;
  scale_y = 1.0f;
  // Set before SetHidden below, so a transition started from there is not turned away as a repeat.
  transition_state = transition_state_value::kFinished;
  // This kind moves the home itself, so the widget stays where it slid to: home 100 and distance
  // 50 end at 150. It must precede the reset of x.
  if (kind == tk::kSlideRight) home_x += distance;
  x = home_x;
  y = home_y;
  // Restored even for kinds that hide the widget, so it is opaque when shown again.
  if (kind != tk::kChained) SetAlpha(kTransitionFullAlpha);
  IUiHost& host = GetUiHost();
  if (kind == tk::kFadeOutBlurred) {
    host.SetScreenBlur(false);
    host.SetScreenBlurPower(0.0f);
  } else if (kind == tk::kFadeInBlurred) {
    host.SetScreenBlurPower(1.0f);
  }
  if (const TransitionKindRow* row = FindTransitionKind(kind); row != nullptr && row->hidesAtEnd) {
    const int32_t before = kind;
    SetHidden(true);
    // Hiding can lead to a new StartTransition; a changed kind reveals it.
    if (kind != before) return false;
  }
  return true;
}

void transition_widget::Apply(float t) {
  // With distance 50, t of 0, 0.5 and 1 gives 50, 25 and 0 for a slide in, and 0, 25 and 50 for a
  // slide out.
  const auto in = float(SlideInOffset(t));  // the offset of a slide in
  const float out = float(distance) * t;    // the offset of a slide out
  const int32_t fadeIn = TransitionAlphaOf(t);
  const int32_t fadeOut = TransitionAlphaOf(1.0f - t);
  switch (kind) {
    case tk::kSlideInFromAbove:
      y = home_y - int32_t(in);
      SetAlpha(fadeIn);
      break;
    case tk::kSlideInFromBelow:
      y = home_y + int32_t(in);
      SetAlpha(fadeIn);
      break;
    case tk::kSlideInFromLeft:
      x = home_x - int32_t(in);
      SetAlpha(fadeIn);
      break;
    case tk::kSlideInFromRight:
      x = home_x + int32_t(in);
      SetAlpha(fadeIn);
      break;
    case tk::kSlideInFromBelowKeepAlpha:
      y = home_y + int32_t(in);
      break;
    case tk::kSlideOutUp:
      y = home_y - int32_t(out);
      SetAlpha(fadeOut);
      break;
    case tk::kSlideOutDown:
      y = home_y + int32_t(out);
      SetAlpha(fadeOut);
      break;
    case tk::kSlideOutLeft:
      x = home_x - int32_t(out);
      SetAlpha(fadeOut);
      break;
    case tk::kSlideOutRight:
      x = home_x + int32_t(out);
      SetAlpha(fadeOut);
      break;
    case tk::kSlideRight:
      x = home_x + int32_t(out);
      break;
    case tk::kFadeIn:
    case tk::kFadeInFromCurrent:
      SetAlpha(fadeIn);
      break;
    case tk::kFadeInBlurred:
      SetAlpha(fadeIn);
      GetUiHost().SetScreenBlurPower(t);
      break;
    case tk::kFadeOut:
    case tk::kFadeOutAndShow:
      SetAlpha(fadeOut);
      break;
    case tk::kFadeOutBlurred:
      SetAlpha(fadeOut);
      GetUiHost().SetScreenBlurPower(1.0f - t);
      break;
    case tk::kZoomOutFading:
    case tk::kScaleToTarget:
      scale_x = TransitionLerp(1.0f, target_scale_x, t);
      scale_y = TransitionLerp(1.0f, target_scale_y, t);
      break;
    case tk::kZoomBackFading:
    case tk::kZoomIn:
    case tk::kScaleFromTarget:
      scale_x = TransitionLerp(target_scale_x, 1.0f, t);
      scale_y = TransitionLerp(target_scale_y, 1.0f, t);
      break;
    default:
      return;
  }
  // Kept out of the switch because the cases are shared with kScaleToTarget and kScaleFromTarget,
  // which leave alpha and the widget's rectangle alone.
  if (kind == tk::kZoomOutFading || kind == tk::kZoomBackFading) SetAlpha(fadeOut);
  if (kind == tk::kZoomIn) SetAlpha(fadeIn);
  if (kind == tk::kZoomOutFading || kind == tk::kZoomBackFading || kind == tk::kZoomIn)
    FollowScale();
  state |= widget_state::kLayoutPending;
}

int32_t transition_widget::SlideInOffset(float t) const {
  return int32_t(float(distance) * (1.0f - t));
}

int32_t transition_widget::FadeInAlpha(float t) { return TransitionAlphaOf(t); }

// Resizes around the centre. Home x 200 and width 100 at scale 1.5 give width 150 and x 175, so
// the centre stays at 250.
void transition_widget::FollowScale() {
  width = int32_t(float(home_width) * scale_x);
  height = int32_t(float(home_height) * scale_y);
  x = home_x - (width - home_width) / 2;
  y = home_y - (height - home_height) / 2;
}

void transition_widget::StepTransition() {
  // Relies on the order of the state values: kFinished and anything above it counts as idle.
  if (transition_state >= transition_state_value::kFinished) return;
  // Unsigned 32-bit arithmetic keeps the difference right when the clock wraps: start 4294967290
  // and now 4 give 10.
  const uint32_t elapsed = GetUiHost().NowMs() - start_time;
  // kChained waits for the default duration; its own is kept for the transition that follows.
  const int32_t length = kind == tk::kChained ? DefaultDuration() : duration;
  // Signed 64-bit values keep a negative length from turning into a huge one. A length of 0
  // completes at once and never reaches the division below.
  if (int64_t(elapsed) < int64_t(length)) {
    // A quarter sine wave, fast at first and slowing towards the end: 100 of 200 ms gives a t of
    // about 0.71, which leaves 14 of 50 pixels in a slide in.
    const float angle = float(elapsed) * (std::numbers::pi_v<float> / 2.0f) / float(length);
    Apply(FastSin(angle));
  } else {
    CompleteTransition();
  }
  // Checked again because completing may have started another transition.
  if (IsRunning()) MarkTransitionRunning();
}

// Jumps to the end values. After kChained the widget is running again, now with the default kind.
void transition_widget::FinishTransition() {
  if (!IsRunning()) return;
  Apply(1.0f);
  CompleteTransition();
}

// Moving the home as well redirects a slide under way. SetPositionOnly leaves the home alone, so
// the next slide step or Finish overrides it.
void transition_widget::SetPositionAndHome(CPoint point) {
  x = home_x = point.x;
  y = home_y = point.y;
}

void transition_widget::SetSizeAndHome(CSize size) {
  width = home_width = size.cx;
  height = home_height = size.cy;
}

void transition_widget::SetPositionOnly(CPoint point) {
  x = point.x;
  y = point.y;
}

void transition_widget::SetSizeOnly(CSize size) {
  width = size.cx;
  height = size.cy;
}

// Set this before StartTransition, as Begin copies it into the scale for kinds that start at the
// target.
void transition_widget::SetTargetScale(float sx, float sy) {
  target_scale_x = sx;
  target_scale_y = sy;
}
