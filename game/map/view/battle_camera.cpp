// The battle camera's close-up mode, follow glide and update.
#include "game/map/view/battle_camera.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/save/system_config.h"

namespace {

constexpr double kCloseUpMinDistance = 5.0;
constexpr double kCloseUpDistance = 128.0;
// These are the floats 0.47 and 0.89 widened to double, so a pitch that has passed through a float
// still compares equal to its limit.
constexpr double kCloseUpMinPitch = 0.4699999988079071;
constexpr double kCloseUpMaxPitch = 0.8899999856948853;
constexpr float kCloseUpBoundMin = 200.0f;
constexpr float kCloseUpBoundMax = 440.0f;
constexpr std::int32_t kFollowSpeedOption = 3;
constexpr std::array<float, 4> kFollowSpeedMultiplier = {1.0f, 1.0f, 2.0f, 4.0f};

// The view from before the close-up, one slot for the whole program.
MapCameraView& CloseUpSaveSlot() {
  static MapCameraView slot;
  return slot;
}

}  // namespace

CKaisenCameraController::CKaisenCameraController() = default;

void CKaisenCameraController::EnterCloseUp() {
  if (closeUp_) return;
  // Taken before the close-up values go in; LeaveCloseUp brings back exactly this part of the
  // state and leaves its other fields as they are.
  CloseUpSaveSlot() = static_cast<const MapCameraView&>(state_);
  state_.minDistance = kCloseUpMinDistance;
  SetDistance(kCloseUpDistance);
  state_.minPitch = kCloseUpMinPitch;
  state_.maxPitch = kCloseUpMaxPitch;
  state_.pitch = kCloseUpMaxPitch;
  // The pitch was just put at the top of its band, hence fraction 1. If the minimum at this
  // distance leaves no band, the old fraction stays.
  if (GetMinPitch(state_.distance) < kCloseUpMaxPitch) state_.pitchFraction = 1.0;
  state_.boundsMin.x = kCloseUpBoundMin;
  state_.boundsMin.z = kCloseUpBoundMin;
  state_.boundsMax.x = kCloseUpBoundMax;
  state_.boundsMax.z = kCloseUpBoundMax;
  // Set only here, so GetZoomRow still answers 0 during the SetDistance and GetMinPitch calls
  // above.
  closeUp_ = true;
  state_.farView = 0;
  state_.levelChanged = 0;
  state_.moveWeight = 0.0f;
  state_.changed = 1;
}

void CKaisenCameraController::LeaveCloseUp() {
  if (!closeUp_) return;
  static_cast<MapCameraView&>(state_) = CloseUpSaveSlot();
  closeUp_ = false;
  // Raised after the copy, so the restored view cannot overwrite it and the next Update pushes the
  // view.
  state_.changed = 1;
}

float CKaisenCameraController::GetZoomLevelFraction(float distance) const {
  const std::int32_t n = GetZoomLevelCount();
  float below = 0.0f;
  // Relies on levels rising with j. With levels 100 and 200, distance 150 stops at j = 1 and gives
  // 50 / 100 + 0 = 0.5; distance 50 stops at j = 0 and gives 0.5 - 1 = -0.5.
  for (std::int32_t j = 0; j < n; ++j) {
    const float level = GetZoomLevelDistance(j);
    if (distance < level) return (distance - below) / (level - below) + static_cast<float>(j - 1);
    below = level;
  }
  return static_cast<float>(n - 1);
}

bool CKaisenCameraController::Update(obgl::CCamera& camera) {
  const std::uint32_t now = CameraClockMs();
  // Unsigned subtraction keeps the difference right when the millisecond clock wraps past zero.
  const std::uint32_t elapsed = now - state_.lastTime;
  state_.lastTime = now;
  if (state_.moveElapsed < state_.moveDuration) {
    StepMove();
    state_.moveElapsed += elapsed;
    // The frame that reaches the duration lands on the exact end of the move instead of stopping
    // at its last partial step.
    if (state_.moveElapsed >= state_.moveDuration) {
      JumpToMoveEnd();
      StopMove();
    }
    state_.changed = 1;
  }
  if (effectCountdown_ > 0) {
    effectCountdown_ -= static_cast<std::int32_t>(elapsed);
    state_.changed = 1;
  }
  if (state_.changed == 0 && state_.forceUpdate == 0) return false;
  PushView(camera);
  state_.changed = 0;
  state_.forceUpdate = 0;
  return true;
}

void CKaisenCameraController::UpdateFollow() {
  const std::uint32_t now = CameraClockMs();
  const std::uint32_t elapsed = now - lastFollowTime_;
  // Stored before the early return, so time spent moving or not following does not pile up into
  // one large step later.
  lastFollowTime_ = now;
  if (IsMoving() || followActive_ == 0) return;
  const MapCameraPoint& t = state_.target;
  const float vx = followPoint_.x - static_cast<float>(t.x);
  const float vy = followPoint_.y - static_cast<float>(t.y);
  const float vz = followPoint_.z - static_cast<float>(t.z);
  const float length = std::sqrt(vx * vx + vy * vy + vz * vz);
  if (length <= 0.0001f) return;
  const std::int32_t option =
      std::clamp(CSystemConfig::GetInstance().GetOptions().Get(kFollowSpeedOption), 0, 3);
  // At multiplier 2, a distance of 10 and a 16 ms frame give 2 x 8 x 10 x 0.016 = 2.56.
  const float step = kFollowSpeedMultiplier[std::size_t(option)] * 8.0f * length *
                     static_cast<float>(elapsed) / 1000.0f;
  MapCameraPoint next = t;
  // A long frame would overshoot, at multiplier 1 from just over 125 ms, so the target lands on
  // the follow point instead.
  if (step > length) {
    next = {followPoint_.x, followPoint_.y, followPoint_.z, followPoint_.w};
  } else if (step > 0.0001f) {
    next.x = t.x + vx / length * step;
    next.y = t.y + vy / length * step;
    next.z = t.z + vz / length * step;
  }
  SetTarget(next);
  state_.changed = 1;
}
