// CTopBarSpeed: the round game-speed control at the left end of the top bar, over the clan
// plate while game time can run. Its centre button shows the state (speed 1, 2 or 3, or
// stopped) and pauses the month; two small side buttons slide out from behind it while the
// mouse is over the plate and pick the next slower or faster speed (system option 3); a ring
// gauge fills as the month's hours pass and pulses while time runs; a short zoom of the new
// state's picture plays when a click changed the state.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/hud/top_bar/top_bar_layout.h"
#include "game/ui/controls/transition_widget.h"

class anim_button;
class anim_picture_home;
class image_button;
class mask_gauge_element;
class part_widget;

// The time-running month halts: its pause or another halt flag, a hold, or its start wait.
bool IsRunSceneHalted();

class CTopBarSpeed final : public transition_widget {
 public:
  explicit CTopBarSpeed(widget* parent);

  int32_t GetTypeId() const override { return top_bar::kSpeedTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == top_bar::kSpeedTypeId || transition_widget::IsKindOf(id);
  }
  void Initialize() override;
  // While shown: the state, then the gauge's pulse; then the transition's update.
  void Update() override;
  // A request that keeps the control as shown or hidden as it is is ignored; otherwise the
  // state is refreshed with it.
  void SetHidden(bool hidden) override;

  // The centre button of the state shows (speed 1..3 in scene 10, stopped in scene 8, in
  // the month's start wait and, while records are blocked, whenever the month halts); a
  // requested pop plays when the state changed; the side buttons follow the speed.
  void RefreshState();
  // Whether the four centre buttons take input (the top bar's lock mask is 0).
  void EnableCentreButtons(bool on);
  // The gauge for the month's hours: hidden at 0, else level 255 - min(254, h x 255 / 720).
  void RefreshGauge(std::int32_t hours);
  // The gauge from the game date's hour of the month, when it changed since the last call.
  void RefreshGaugeFromDate();
  // The side buttons slide in or out (the plate's hover); nothing while the control is busy
  // or its centre is locked.
  void SlideSideButtonsIn();
  void SlideSideButtonsOut();
  void RequestPop() { popRequest_ = true; }
  // The handler of all seven buttons: 0..2 set speeds 1..3, 3..6 pause.
  void OnButtonClicked(widget* button);

  std::int32_t State() const { return lastState_; }
  bool IsPopRequested() const { return popRequest_; }
  bool IsCentreEnabled() const { return centreInput_; }
  std::int32_t GaugeHours() const { return gaugeHours_; }
  mask_gauge_element* Gauge() const { return gauge_; }
  part_widget* Background() const { return background_; }
  // Buttons 0..6; the side buttons 0..2 are the holders' inner buttons.
  image_button* Button(std::int32_t index) const;
  anim_button* Holder(std::int32_t index) const;
  anim_button* LeftSlot() const { return left_; }
  anim_button* RightSlot() const { return right_; }
  anim_picture_home* PopPicture() const { return pop_; }

 private:
  std::int32_t StateNow() const;
  void LayoutSideButtons();
  void Pop(std::int32_t state);
  void Pulse();
  bool CanSlide() const;

  part_widget* background_ = nullptr;
  mask_gauge_element* gauge_ = nullptr;
  std::array<image_button*, top_bar::kSpeedButtons> buttons_{};
  std::array<anim_button*, top_bar::kSideButtons> holders_{};
  anim_picture_home* pop_ = nullptr;
  std::int32_t gaugeHours_ = 0;
  std::uint32_t pulseTick_ = 0;
  std::uint32_t pulsePhase_ = 0;
  anim_button* left_ = nullptr;
  anim_button* right_ = nullptr;
  std::int32_t laidOutSpeed_ = -1;
  bool busy_ = false;
  bool popRequest_ = false;
  std::int32_t lastState_ = -1;
  bool centreInput_ = false;
};
