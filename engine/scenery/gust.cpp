// The random gust and the envelope gust, and the generator they share with the grass wind.
#include "engine/scenery/gust.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/system.h"
#include "engine/math/fast_trig.h"

namespace obgl {

namespace {

constexpr float kGustPi = 3.1415927f;
constexpr float kGustTwoPi = 6.2831855f;
constexpr float kGustHalfPi = 1.5707964f;
// The countdown a gust test waits when the frequency is 0 or less.
constexpr float kGustIdleCountdown = 1.0f;
// A draw of 0.5 at frequency 2 waits 0.5 / 2 x 100 = 25 time units.
constexpr float kGustCountdownScale = 100.0f;

// The flag is kept apart from the state because 0 is itself a valid generator state.
struct GustRandomState {
  uint32_t state = 0;
  bool seeded = false;
};

// Rendering-thread state: gusts and winds are made and stepped there only.
GustRandomState& SharedGustRandom() {
  static GustRandomState random;
  return random;
}

// (x, y, z) over their length when it is not zero; w kept.
Vector4 GustNormalizedDirection(const Vector4& v) {
  const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
  // Written as a negated test so that a NaN length also returns the vector unchanged.
  if (!(squared > 0.0f)) return v;
  const float inverse = 1.0f / std::sqrt(squared);
  return Vector4{v.x * inverse, v.y * inverse, v.z * inverse, v.w};
}

Vector4 GustBlendedDirection(const Vector4& from, const Vector4& to, float k) {
  return Vector4{from.x * (1.0f - k) + to.x * k, from.y * (1.0f - k) + to.y * k,
                 from.z * (1.0f - k) + to.z * k, from.w * (1.0f - k) + to.w * k};
}

// Rise-and-fall shape over a phase of 0 .. 2 pi: 0 at both ends, 1 at pi.
float GustShape(float phase) { return (FastSin(phase - kGustHalfPi) + 1.0f) * 0.5f; }

}  // namespace

// SetState raises the same flag, so a state set before the first gust is made is not overwritten
// here.
void CGustRandom::SeedOnce() {
  GustRandomState& random = SharedGustRandom();
  if (random.seeded) return;
  random.state = kSeed;
  random.seeded = true;
}

// The unsigned product wraps, which is the modulus. From the seed 12345 the state becomes
// 852656806, its upper half is 13010 and the draw is about 0.1985. Both 0 and 1 can come out.
float CGustRandom::Draw() {
  GustRandomState& random = SharedGustRandom();
  random.state = random.state * 69069u + 1u;
  return static_cast<float>(random.state >> 16) / 65535.0f;
}

uint32_t CGustRandom::State() { return SharedGustRandom().state; }

void CGustRandom::SetState(uint32_t state) {
  GustRandomState& random = SharedGustRandom();
  random.state = state;
  random.seeded = true;
}

IMemoryAllocator* ResolveSceneryAllocator(IMemoryAllocator* allocator) {
  if (allocator != nullptr) return allocator;
  CDX9System* system = CDX9System::Get();
  return system != nullptr ? system->GetDefaultAllocator() : nullptr;
}

CGust* CGust::Create(IMemoryAllocator* allocator) {
  allocator = ResolveSceneryAllocator(allocator);
  if (allocator == nullptr) return nullptr;
  void* memory = allocator->AllocateZeroed(sizeof(CGust), kSceneryAllocationTag);
  if (memory == nullptr) return nullptr;
  CGustRandom::SeedOnce();
  CGust* gust = new (memory) CGust();
  gust->allocator_ = allocator;
  gust->SetRefCount(1);
  return gust;
}

void CGust::Destroy() {
  IMemoryAllocator* allocator = allocator_;
  this->~CGust();
  allocator->Free(this);
}

void CGust::SetFrequency(float frequency) {
  frequency_ = frequency;
  RestartCountdown(frequency);
}

// A frequency above 0 takes one draw from the shared generator, so each such call shifts the
// sequence that the other gusts see.
void CGust::RestartCountdown(float frequency) {
  countdown_ =
      frequency > 0.0f ? CGustRandom::Draw() / frequency * kGustCountdownScale : kGustIdleCountdown;
}

// Reads up to index 4, so the array needs at least five floats; index 3 is ignored, and hold time
// and phase speed keep their values.
void CGust::SetParameters(const float* values) {
  frequency_ = values[0];
  minimumStrength_ = values[1];
  maximumStrength_ = values[2];
  blendRate_ = values[4];
  RestartCountdown(frequency_);
}

bool CGust::Update(float step) {
  lastStep_ = step;
  if (!gusting_) {
    countdown_ -= step;
    if (countdown_ < 0.0f) {
      // A frequency of 1 or more starts without using a draw. A failed test leaves the countdown
      // below 0, so the next update tests again.
      const bool starts =
          frequency_ >= 1.0f || (frequency_ > 0.0f && frequency_ > CGustRandom::Draw());
      if (starts) {
        gusting_ = true;
        strength_ = 0.0f;
        // A draw of 0.25 over strengths 2 to 10 gives a peak of 4.
        peak_ = CGustRandom::Draw() * (maximumStrength_ - minimumStrength_) + minimumStrength_;
        RestartCountdown(frequency_);
      }
    }
  }
  if (gusting_) AdvanceGust(step);

  // Each update covers this share of the remaining way, gusting or not; the clamp keeps a long
  // step from overshooting the target.
  const float b = std::clamp(blendRate_ * step, 0.0f, 1.0f);
  direction_ = GustNormalizedDirection(GustBlendedDirection(direction_, target_, b));
  return true;
}

void CGust::AdvanceGust(float step) {
  // The hold begins once the phase has passed pi, where the shape is near 1. It grows by phase
  // speed x step, so a hold time of 1 at speed 0.1 lasts about ten steps of 1.
  if (phase_ > kGustPi && hold_ < holdTime_) {
    hold_ += phaseSpeed_ * step;
  } else {
    // The fall takes twice as long as the rise.
    phase_ += phase_ > kGustPi ? phaseSpeed_ * step * 0.5f : phaseSpeed_ * step;
  }
  if (phase_ > kGustTwoPi) {
    phase_ = 0.0f;
    hold_ = 0.0f;
    gusting_ = false;
  }
  strength_ = GustShape(phase_) * peak_;
}

CGustEnvelope::CGustEnvelope() { CGustRandom::SeedOnce(); }

void CGustEnvelope::SetParameters(const S_GUST_ENVELOPE_PARAMETERS& parameters) {
  parameters_ = parameters;
  // The lowest level a gust can aim for, so the base never lies above a target: centre 5 and
  // spread 4 turn a base of 4 into 3.
  const float highest = parameters.centre - parameters.spread * 0.5f;
  parameters_.baseLevel = std::max(std::min(parameters.baseLevel, highest), 0.0f);
}

void CGustEnvelope::SetDirection(const Vector4& direction, float blendTime) {
  targetDirection_ = GustNormalizedDirection(direction);
  if (blendTime <= 0.0f) {
    direction_ = targetDirection_;
    blendTime_ = 0.0f;
  } else {
    blendTime_ = blendTime;
  }
  blendElapsed_ = 0.0f;
}

void CGustEnvelope::Update(float step) {
  const S_GUST_ENVELOPE_PARAMETERS& p = parameters_;
  totalTime_ += step;
  lastStep_ = step;
  // The parameters may have changed since the target was drawn. std::clamp needs its low bound no
  // higher than its high one, so the spread must not be negative.
  targetLevel_ = std::clamp(targetLevel_, p.centre - p.spread * 0.5f, TopLevel());
  // A rise or fall time of 0 or less finishes its half turn at once rather than dividing by 0.
  const auto phaseStep = [step](float time) {
    return time > 0.0f ? step * kGustPi / time : kGustPi;
  };
  const auto shaped = [this, &p] {
    return GustShape(phase_) * (targetLevel_ - p.baseLevel) + p.baseLevel;
  };
  switch (state_) {
    case State::Calm:
      output_ = p.baseLevel;
      timer_ += step;
      if (timer_ > pauseLength_) {
        state_ = State::Rise;
        phase_ = 0.0f;
        // Centre 5, spread 4 and a draw of 0.25 give a target of 6.
        targetLevel_ = (0.5f - CGustRandom::Draw()) * p.spread + p.centre;
      }
      break;
    case State::Rise:
      phase_ += phaseStep(p.riseTime);
      // The rise ends on its target level.
      if (phase_ > kGustPi) {
        // Stopping exactly at pi makes the output meet the target and lets the fall start from the
        // top of the shape.
        phase_ = kGustPi;
        timer_ = 0.0f;
        state_ = State::Hold;
      }
      output_ = shaped();
      break;
    case State::Hold:
      output_ = targetLevel_;
      timer_ += step;
      if (timer_ > p.holdTime) {
        timer_ = 0.0f;
        state_ = State::Fall;
      }
      break;
    case State::Fall:
      phase_ += phaseStep(p.fallTime);
      // The fall ends on the base level.
      if (phase_ > kGustTwoPi) {
        state_ = State::Calm;
        phase_ = 0.0f;
        timer_ = 0.0f;
        // A mean of 10 and a spread of 4 give pauses between 8 and 12.
        pauseLength_ = (0.5f - CGustRandom::Draw()) * p.pauseSpread + p.pauseMean;
        output_ = p.baseLevel;
      } else {
        output_ = shaped();
      }
      break;
  }
  output_ = std::max(output_, 0.0f);
  BlendDirection(step);
}

void CGustEnvelope::BlendDirection(float step) {
  if (!(blendTime_ > 0.0f) || !(blendTime_ > blendElapsed_)) return;
  blendElapsed_ = std::min(blendElapsed_ + step, blendTime_);
  // The share is applied to the direction as already blended, not to the starting one. A blend
  // time of 4 in steps of 1 uses 0.25, 0.5, 0.75 and 1, and the last lands on the target.
  const float k = blendElapsed_ / blendTime_;
  direction_ = GustNormalizedDirection(GustBlendedDirection(direction_, targetDirection_, k));
}

}  // namespace obgl
