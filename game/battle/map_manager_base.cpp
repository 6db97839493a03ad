/*
 * Keeps the clock that turns irregular game steps into smooth motion. Step adds each frame's
 * delta, uses up a pending request and then re-estimates the interval between steps, while phase_
 * tells how far the display has moved through that interval. BeginRender clears the stepped mark,
 * so the mark lasts from the step until drawing.
 */
#include "game/battle/map_manager_base.h"

#include "engine/scene/camera.h"
#include "game/battle/battle_vector_math.h"

bool CMapManagerBase::Init(obgl::IMemoryAllocator*) {
  ResetTiming();
  return true;
}

void CMapManagerBase::ResetTiming() {
  elapsed_ = 0;
  lastDelta_ = 0;
  sinceStep_ = kResetInterval;
  stepCount_ = 0;
  stepRequest_ = 0;
  stepped_ = 0;
  cameraHeading_ = 0;
  paused_ = 0;
  phase_ = 0;
  stepInterval_ = kResetInterval;
  deltaRing_.fill(kResetInterval);
  ringIndex_ = 0;
}

std::uint32_t CMapManagerBase::Step(std::uint32_t deltaMs) {
  elapsed_ += deltaMs;
  sinceStep_ += deltaMs;
  lastDelta_ = deltaMs;
  ringIndex_ = (ringIndex_ + 1) % std::int32_t(kRingSize);
  deltaRing_[std::size_t(ringIndex_)] = deltaMs;
  const std::uint32_t request = stepRequest_;
  stepRequest_ = 0;
  if (request != 0) {
    // Averages the measured gap with the old estimate and caps growth at 8: 300 ms after an
    // interval of 100 gives 200, cut to 108, while 60 ms gives 80.
    std::uint32_t interval = (sinceStep_ + stepInterval_) / 2;
    if (interval > stepInterval_ + kMaxIntervalGrowth)
      interval = stepInterval_ + kMaxIntervalGrowth;
    // Keeps the interval above zero, since the modulo below and Interpolate both divide by it.
    if (interval <= 1) interval = 1;
    phase_ = (phase_ + deltaMs) % interval;
    ++stepCount_;
    stepInterval_ = interval;
    sinceStep_ = 0;
    stepped_ = 1;
  } else {
    const std::uint32_t advanced = phase_ + deltaMs;
    // Without a new step the phase stops at the interval, so motion holds at its end point instead
    // of overshooting.
    phase_ = advanced < stepInterval_ ? advanced : stepInterval_;
  }
  if (paused_ != 0) {
    elapsed_ -= lastDelta_;
    lastDelta_ = 0;
  }
  return request;
}

void CMapManagerBase::BeginRender(const obgl::S_CAMERA& camera) {
  stepped_ = 0;
  battle_math::IntVec ground{std::int32_t((camera.target.x - camera.eye.x) * 32768.0f),
                             std::int32_t((camera.target.z - camera.eye.z) * 32768.0f)};
  // A camera looking straight down has no ground direction, so +x stands in before normalizing.
  if (ground.x == 0 && ground.y == 0) ground = {battle_math::kQ15One, 0};
  battle_math::IntVec direction{};
  battle_math::NormalizeIntVec(&direction, ground);
  cameraHeading_ = std::uint32_t(battle_math::DirectionIndex12(direction));
}

std::uint32_t CMapManagerBase::TickDelta() const {
  std::uint32_t sum = 0;
  for (std::uint32_t d : deltaRing_) sum += d;
  return sum < 16 ? 1 : sum / kRingSize;
}
