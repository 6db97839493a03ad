// The top bar's speed control.
#include "game/screens/hud/top_bar/top_bar_speed.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/command/order_frame.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/hud/top_bar/top_bar_builder.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/run_scene_seams.h"
#include "game/ui/controls/anim_buttons.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/masked_image_element.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"

namespace tb = top_bar;

namespace {

constexpr std::int32_t kSpeedRunScene = 10;
constexpr std::int32_t kSpeedBattleScene = 8;
constexpr std::int32_t kRingPart = 0;
constexpr std::int32_t kGaugePart = 1;
// The month's start wait: the run state before it is over.
constexpr std::int32_t kRunStarted = 2;

std::int32_t GameSpeed() {
  return CSystemConfig::GetInstance().GetOptions().Get(option_number::kGameSpeed);
}

// The centre state of a speed: 2 and 3 their own, any other speed 1's.
std::int32_t SpeedState(std::int32_t speed) {
  return speed == 3 ? tb::kStateSpeed3 : speed == 2 ? tb::kStateSpeed2 : tb::kStateSpeed1;
}

// The index is the user_value of a side button, so the order must follow button rows 0 to 2:
// button 0 sets speed 1, button 2 sets speed 3.
constexpr std::int32_t (*const kSpeedSetters[tb::kSideButtons])() = {SetGameSpeed1, SetGameSpeed2,
                                                                     SetGameSpeed3};

}  // namespace

// A run sub-state below 2 counts as halted even when nothing holds the run, so the start wait
// needs no hold of its own.
bool IsRunSceneHalted() {
  IRunSceneSeams& run = GetRunSceneSeams();
  return run.IsRunHeld() || run.GetRunSubState() < kRunStarted;
}

CTopBarSpeed::CTopBarSpeed(widget* parent)
    : transition_widget(parent, 0, 0, tb::kSpeedWidth, tb::kHeight, 1) {}

// The widgets are built once, guarded by background_; everything after that block runs on every
// call and puts the control back to its starting look.
void CTopBarSpeed::Initialize() {
  if (background_ == nullptr) {
    background_ = new part_widget(this, 0, 0, width, height);
    top_bar_builder::AddPart(*background_, new image_element(tb::kRingImage),
                             {tb::kRingAt, {0, 0}, tb::kRingImage}, true);
    gauge_ = new mask_gauge_element(tb::kGaugeImage, tb::kGaugeMask);
    top_bar_builder::AddPart(*background_, gauge_, {tb::kRingAt, {0, 0}, tb::kGaugeImage}, true);
    for (std::int32_t i = 0; i < tb::kSpeedButtons; ++i) {
      const tb::SpeedButtonRow& row = tb::kSpeedButtonRows[std::size_t(i)];
      image_button* button = nullptr;
      if (i < tb::kSideButtons) {
        anim_button* holder = top_bar_builder::MakeHolder(this, row, i, tb::kSideClickSound);
        holders_[std::size_t(i)] = holder;
        button = holder->inner_button();
      } else {
        button = top_bar_builder::MakeButton(this, top_bar_builder::SpeedButtonStates(row), row.at,
                                             row.size, i, -1);
      }
      button->sig_click.Connect([this](widget* w) { OnButtonClicked(w); });
      buttons_[std::size_t(i)] = button;
    }
    pop_ =
        new anim_picture_home(this, tb::kPopAt.x, tb::kPopAt.y, tb::kPopSize.cx, tb::kPopSize.cy);
    pop_->SetDisabled(true);
    pop_->fade_scale = tb::kPopFade;
    pop_->hide_after_zoom_in = true;
    pop_->fade_floor = tb::kPopStartAlpha;
  }
  // Cleared before the refresh, so that the first state found is not taken for a click's result
  // and played as a pop.
  popRequest_ = false;
  RefreshState();
  // The gauge starts hidden.
  background_->SetPartVisible(kGaugePart, false);
  background_->SetPartVisible(kRingPart, false);
  background_->SetPartVisible(kRingPart, true);
  // The side buttons appear only once laid out and slid in: their holders pass their later
  // hiding and showing on to them.
  for (std::int32_t i = 0; i < tb::kSideButtons; ++i) buttons_[std::size_t(i)]->SetDisabled(true);
  widget::Initialize();
}

// The state is polled each frame while the control is shown. That is why a click handler need not
// refresh anything: the next update finds the new speed or pause and follows it.
void CTopBarSpeed::Update() {
  if (IsActive()) {
    RefreshState();
    Pulse();
  }
  transition_widget::Update();
}

void CTopBarSpeed::SetHidden(bool hidden) {
  if (HasState(widget_state::kHidden) == hidden) return;
  // While busy_ is set CanSlide refuses, so a slide asked for during the change does nothing. The
  // refresh comes after the base call because RefreshState returns at once unless the control is
  // active.
  busy_ = true;
  transition_widget::SetHidden(hidden);
  RefreshState();
  busy_ = false;
}

// The order decides. Scene 8 is stopped whatever the speed, and so is the start wait. A later hold
// counts only while records are blocked: at speed 2 with a hold but no block the result is still
// state 4.
std::int32_t CTopBarSpeed::StateNow() const {
  const std::int32_t scene = GetCurrentSceneType();
  if (scene == kSpeedBattleScene) return tb::kStateStopped;
  const bool startWait = GetRunSceneSeams().GetRunSubState() < kRunStarted;
  if (startWait || (IsRecordBlocked() && IsRunSceneHalted())) return tb::kStateStopped;
  return SpeedState(GameSpeed());
}

// Outside the two expected pairs of scene and root screen it returns early, and the buttons,
// lastState_ and the side layout stay as they were.
void CTopBarSpeed::RefreshState() {
  const widget* root = GetRootWidget();
  const std::int32_t scene = GetCurrentSceneType();
  if (root == nullptr || scene < 0 || !IsActive()) return;
  // The field battle has no screen type of its own yet: it runs over the game view.
  const bool runScreen = scene == kSpeedRunScene && root->IsKindOf(game_view_type::kProgressScreen);
  const bool battleScreen =
      scene == kSpeedBattleScene &&
      (root->IsKindOf(tb::kFieldBattleScreenType) || root->IsKindOf(game_view_type::kGameView));
  if (!runScreen && !battleScreen) return;
  const std::int32_t now = StateNow();
  for (std::int32_t i = tb::kStateSpeed1; i <= tb::kStateStopped; ++i) {
    image_button* button = buttons_[std::size_t(i)];
    // Buttons are switched only when they differ from the wanted state, since this runs every
    // frame; exactly one of the four is left active.
    if (i == now) {
      if (!button->IsActive()) button->SetDisabled(false);
    } else if (button->IsActive()) {
      button->SetDisabled(true);
    }
  }
  // The comparison needs the previous state, so lastState_ is written afterwards. A request made
  // while the state stays the same is kept and plays at the next change.
  if (popRequest_ && now != lastState_) Pop(now);
  lastState_ = now;
  LayoutSideButtons();
}

// The slots offer the neighbours of the current speed: at 1 only speed 2 on the right, at 2 speed
// 1 on the left and 3 on the right, otherwise only speed 2 on the left. laidOutSpeed_ starts at
// -1, so the first refresh at speed 1, 2 or 3 does the layout.
void CTopBarSpeed::LayoutSideButtons() {
  const std::int32_t speed = GameSpeed();
  if (speed == laidOutSpeed_) return;
  busy_ = true;
  // Read from the old slots before they are reassigned. If either was showing, the new pair shows
  // at once, so the buttons stay out when the speed changes under the mouse; on the first layout
  // both are null and the new pair stays hidden.
  const bool hidden =
      !((left_ != nullptr && left_->IsActive()) || (right_ != nullptr && right_->IsActive()));
  anim_button* const slow = holders_[0];
  anim_button* const middle = holders_[1];
  anim_button* const fast = holders_[2];
  if (speed == 1) {
    left_ = nullptr;
    right_ = middle;
    slow->SetDisabled(true);
    fast->SetDisabled(true);
  } else if (speed == 2) {
    left_ = slow;
    right_ = fast;
    middle->SetDisabled(true);
  } else {
    left_ = middle;
    right_ = nullptr;
    slow->SetDisabled(true);
    fast->SetDisabled(true);
  }
  // The position is set each time because the middle holder changes sides: it stands in the right
  // slot at speed 1 and in the left slot at speed 3.
  for (auto [holder, at] : {std::pair{left_, tb::kLeftSlot}, std::pair{right_, tb::kRightSlot}}) {
    if (holder == nullptr) continue;
    holder->SetPositionAndHome(at);
    holder->SetLayoutPending(true);
    holder->SetDisabled(hidden);
  }
  laidOutSpeed_ = speed;
  busy_ = false;
}

// A centre button that is shown but takes no input means the control is locked, so the side
// buttons must not move either.
bool CTopBarSpeed::CanSlide() const {
  if (!IsActive() || busy_) return false;
  for (std::int32_t i = tb::kStateSpeed1; i <= tb::kStateStopped; ++i) {
    const image_button* button = buttons_[std::size_t(i)];
    if (button != nullptr && button->IsActive() && !button->IsEnabled()) return false;
  }
  return true;
}

// Only a slot that is not yet showing starts, so repeated calls do not restart the slide. The
// right button comes from the left and the left one from the right, which makes both emerge from
// the centre.
void CTopBarSpeed::SlideSideButtonsIn() {
  if (!CanSlide()) return;
  if (right_ != nullptr && !right_->IsActive())
    right_->StartTransition(transition_kind::kSlideInFromLeft, tb::kSideSlideMs,
                            tb::kSideSlideDistance);
  if (left_ != nullptr && !left_->IsActive())
    left_->StartTransition(transition_kind::kSlideInFromRight, tb::kSideSlideMs,
                           tb::kSideSlideDistance);
}

void CTopBarSpeed::SlideSideButtonsOut() {
  if (!CanSlide()) return;
  if (right_ != nullptr && right_->IsActive())
    right_->StartTransition(transition_kind::kSlideOutLeft, tb::kSideSlideMs,
                            tb::kSideSlideDistance);
  if (left_ != nullptr && left_->IsActive())
    left_->StartTransition(transition_kind::kSlideOutRight, tb::kSideSlideMs,
                           tb::kSideSlideDistance);
}

void CTopBarSpeed::EnableCentreButtons(bool on) {
  if (on == centreInput_) return;
  for (std::int32_t i = tb::kStateSpeed1; i <= tb::kStateStopped; ++i)
    buttons_[std::size_t(i)]->SetEnabled(on);
  centreInput_ = on;
}

void CTopBarSpeed::RefreshGauge(std::int32_t hours) {
  background_->SetPartVisible(kRingPart, false);
  background_->SetPartVisible(kGaugePart, false);
  background_->SetPartVisible(kRingPart, true);
  if (hours < 1) return;
  // Half a month, 360 hours, gives 360 x 255 / 720 = 127 and a mask level of 128. At 720 hours the
  // cap turns 255 into 254, so the mask level never falls below 1.
  const std::int32_t level =
      std::min(tb::kGaugeMaxLevel, hours * tb::kGaugeLevels / tb::kMonthHours);
  gauge_->SetLevel(std::uint8_t(tb::kGaugeLevels - level));
  background_->SetPartVisible(kGaugePart, true);
}

void CTopBarSpeed::RefreshGaugeFromDate() {
  const CWorld* world = GetWorld();
  const CGameState* game = world != nullptr ? world->GetGameState() : nullptr;
  if (game == nullptr || background_ == nullptr) return;
  const CGameDate& date = game->GetCurrentDate();
  // Days count from 1, so the first day adds no hours. gaugeHours_ starts at 0, which matches the
  // hidden gauge that Initialize leaves.
  const std::int32_t hours = (date.day - 1) * CGameDate::kHoursPerDay + date.hour;
  if (hours == gaugeHours_) return;
  gaugeHours_ = hours;
  RefreshGauge(hours);
}

void CTopBarSpeed::Pulse() {
  if (gauge_ == nullptr || !background_->IsPartVisible(kGaugePart)) return;
  std::uint32_t colour = tb::kGaugeStillColour;
  if (GetCurrentSceneType() == kSpeedRunScene) {
    const std::uint32_t now = GetUiHost().NowMs();
    // The subtraction is done in 64 bits, so a clock that wraps to a smaller value gives a
    // negative step, clamped to 0. The first step, or one after a long break, is cut to 67 ms
    // instead of making the phase jump.
    const auto step = std::uint32_t(
        std::clamp<std::int64_t>(std::int64_t(now) - pulseTick_, 0, tb::kPulseMaxStepMs));
    pulseTick_ = now;
    pulsePhase_ = (pulsePhase_ + step) % tb::kPulseCycleMs;
    // Shifted by a quarter turn so that phase 0 is the darkest point: the sine is -1, g is 0.3,
    // red 33 and green 35. At phase 500 g reaches about 1.0; alpha and blue stay fixed throughout.
    const float s =
        std::sin(float(pulsePhase_) / float(tb::kPulseCycleMs) * 2.0f * std::numbers::pi_v<float> -
                 std::numbers::pi_v<float> / 2.0f);
    const float g = (s + 1.0f) * 0.5f * tb::kPulseSpan + tb::kPulseFloor;
    colour = tb::kPulseBaseColour | (std::uint32_t(g * tb::kPulseRed) << 16) |
             (std::uint32_t(g * tb::kPulseGreen) << 8);
  }
  if (gauge_->GetColour() != colour) gauge_->SetColour(colour);
}

void CTopBarSpeed::Pop(std::int32_t state) {
  if (pop_ == nullptr || state < tb::kStateSpeed1 || state > tb::kStateStopped) return;
  // State 3 takes picture 0 and state 6 picture 3, hence the range check above.
  pop_->GetPicture()->SetImage(tb::kPopImages[std::size_t(state - tb::kStateSpeed1)]);
  ResetZoom(*pop_);
  if (state == tb::kStateStopped)
    ZoomAround(*pop_, 1.0f, tb::kPopScale, tb::kPopStopMs);
  else
    ZoomIn(*pop_, tb::kPopScale, tb::kPopStateMs);
  popRequest_ = false;
}

void CTopBarSpeed::OnButtonClicked(widget* button) {
  const auto* pressed = static_cast<image_button*>(button);
  if (pressed == nullptr) return;
  const std::int32_t index = pressed->user_value;
  if (index >= 0 && index < tb::kSideButtons) {
    kSpeedSetters[index]();
  } else if (index >= tb::kSideButtons && index < tb::kSpeedButtons) {
    // Only the centre buttons ask for a pop; picking a speed at the side does not. The request is
    // raised before the pause is toggled, so that it is already there when the state changes.
    popRequest_ = true;
    TogglePause();
  }
}

image_button* CTopBarSpeed::Button(std::int32_t index) const {
  return index >= 0 && index < tb::kSpeedButtons ? buttons_[std::size_t(index)] : nullptr;
}

anim_button* CTopBarSpeed::Holder(std::int32_t index) const {
  return index >= 0 && index < tb::kSideButtons ? holders_[std::size_t(index)] : nullptr;
}
