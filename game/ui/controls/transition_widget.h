// transition_widget: the base of the panels that appear and disappear with a short
// animation (slides, fades, zooms and the two fades that blur the stage behind the panel).
// It keeps a resting (home) rectangle, runs one transition at a time on the toolkit clock
// with a sine ease-out, and hands its alpha (0..128) to its children.
#pragma once

#include <cstdint>

#include "game/ui/core/widget.h"

namespace widget_type {
inline constexpr int32_t kTransition = 10;
}  // namespace widget_type

// The transition kinds; any other value is a plain delay.
namespace transition_kind {
inline constexpr int32_t kChained = 0;  // waits DefaultDuration, then starts DefaultKind
inline constexpr int32_t kDelayThenHide = 2;
inline constexpr int32_t kSlideInFromAbove = 3;
inline constexpr int32_t kSlideInFromBelow = 4;
inline constexpr int32_t kSlideInFromLeft = 5;
inline constexpr int32_t kSlideInFromRight = 6;
inline constexpr int32_t kSlideOutUp = 7;
inline constexpr int32_t kSlideOutDown = 8;
inline constexpr int32_t kSlideOutLeft = 9;
inline constexpr int32_t kSlideOutRight = 10;
inline constexpr int32_t kFadeIn = 11;
inline constexpr int32_t kFadeOut = 12;
inline constexpr int32_t kZoomOutFading = 13;
inline constexpr int32_t kZoomBackFading = 14;
inline constexpr int32_t kZoomIn = 15;
inline constexpr int32_t kScaleToTarget = 16;
inline constexpr int32_t kScaleFromTarget = 17;
inline constexpr int32_t kFadeInFromCurrent = 20;
inline constexpr int32_t kFadeOutAndShow = 21;
inline constexpr int32_t kSlideRight = 24;
inline constexpr int32_t kFadeInBlurred = 25;
inline constexpr int32_t kFadeOutBlurred = 26;
inline constexpr int32_t kInvisibleDelay = 27;
inline constexpr int32_t kSlideInFromBelowKeepAlpha = 33;
inline constexpr int32_t kNone = 34;
}  // namespace transition_kind

// The states of transition_widget::transition_state.
namespace transition_state_value {
inline constexpr int32_t kStarted = 0;
inline constexpr int32_t kRunning = 1;
inline constexpr int32_t kFinished = 2;
}  // namespace transition_state_value

class transition_widget : public widget {
 public:
  transition_widget(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                    uint32_t flags);

  int32_t GetTypeId() const override { return widget_type::kTransition; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kTransition || widget::IsKindOf(id);
  }
  // Steps the running transition, then the root's update.
  void Update() override;
  void SetAlpha(int32_t alpha) override;

  // A duration of 0 or less is 200 ms, a distance of -1 is 50 px. A running transition of
  // the same kind goes on undisturbed; a hidden or inactive widget is shown first.
  virtual void StartTransition(int32_t kind, int32_t duration, int32_t distance);
  virtual void Begin();
  // The time is up: Finish, then a chained kind 0 starts DefaultKind.
  virtual void CompleteTransition();
  // The final values; false when a handler of the closing hide started another kind.
  virtual bool Finish();
  // The kind's step for the eased progress t (0..1).
  virtual void Apply(float t);
  virtual int32_t DefaultDuration() const { return 0; }
  virtual int32_t DefaultKind() const { return transition_kind::kNone; }
  virtual bool IsRunning() const { return transition_state != transition_state_value::kFinished; }

  // Ends a running transition at once with its final values (nothing when none runs).
  void FinishTransition();

  // None of these marks the widget for layout: screens call them before a transition starts
  // or before the next update.
  void SetPositionAndHome(CPoint point);
  void SetSizeAndHome(CSize size);
  void SetPositionOnly(CPoint point);
  void SetSizeOnly(CSize size);
  void SetTargetScale(float sx, float sy);

  uint32_t start_time = 0;
  int32_t duration = 0;
  int32_t distance = 0;
  int32_t transition_state = transition_state_value::kFinished;
  int32_t kind = transition_kind::kNone;
  int32_t alpha = 128;
  int32_t home_x = 0;
  int32_t home_y = 0;
  int32_t home_width = 0;
  int32_t home_height = 0;
  float scale_x = 1.0f;
  float scale_y = 1.0f;
  float target_scale_x = 1.0f;
  float target_scale_y = 1.0f;

 protected:
  // The geometry of the current scale, centred on the home rectangle.
  void FollowScale();
  // The slide offset of a slide in at the eased progress t, and the alpha of a fade in.
  int32_t SlideInOffset(float t) const;
  static int32_t FadeInAlpha(float t);

 private:
  void StepTransition();
};
