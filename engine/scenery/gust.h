// Wind gusts for the grass: `CGust` starts gusts at random, lets each rise smoothly to a
// random peak, holds it and lets it fall away while its direction blends towards a target;
// `CGustEnvelope` is the same idea with explicit rise, hold, fall and pause times. All rates
// are per update step. Both draw from one generator shared with the grass wind, seeded with
// 12345 by the first gust or wind made in the process, so a displayed and a headless game
// see the same gusts.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/math/matrix_builders.h"

namespace obgl {

// Memory of the cloud, gust, wind and grass objects.
inline constexpr S_ALLOCATION_TAG kSceneryAllocationTag{27, 0};

// The generator gusts and winds share: s := s x 69069 + 1 (mod 2^32).
class CGustRandom {
 public:
  static constexpr uint32_t kSeed = 12345;
  // Seeds the state the first time any gust or wind is made; later calls do nothing.
  static void SeedOnce();
  // (s >> 16) / 65535 after one step.
  static float Draw();
  static uint32_t State();
  static void SetState(uint32_t state);
};

class CGust final : public CResource {
 public:
  // Zeroed memory from the allocator (null: the engine system's default), the defaults, one
  // reference; null when there is no allocator or no memory.
  static CGust* Create(IMemoryAllocator* allocator);
  void Destroy() override;

  // Stores the chance and restarts the countdown from it.
  void SetFrequency(float frequency);
  // Countdown := draw / f x 100 for f above 0, else 1.
  void RestartCountdown(float frequency);
  // Words 0, 1, 2 and 4: frequency, minimum and maximum strength, blend rate; then the
  // countdown restarts from the stored frequency.
  void SetParameters(const float* values);
  void SetStrengthRange(float minimum, float maximum) {
    minimumStrength_ = minimum;
    maximumStrength_ = maximum;
  }
  void SetHoldTime(float hold) { holdTime_ = hold; }
  void SetBlendRate(float rate) { blendRate_ = rate; }
  void SetPhaseSpeed(float speed) { phaseSpeed_ = speed; }
  void SetTargetDirection(const Vector4& direction) { target_ = direction; }
  // One step of `step` time units; true.
  bool Update(float step);

  float Frequency() const { return frequency_; }
  float MinimumStrength() const { return minimumStrength_; }
  float MaximumStrength() const { return maximumStrength_; }
  float HoldTime() const { return holdTime_; }
  float BlendRate() const { return blendRate_; }
  float PhaseSpeed() const { return phaseSpeed_; }
  const Vector4& Direction() const { return direction_; }
  const Vector4& TargetDirection() const { return target_; }
  float Strength() const { return strength_; }
  float Peak() const { return peak_; }
  bool IsGusting() const { return gusting_; }
  float Countdown() const { return countdown_; }
  float Phase() const { return phase_; }
  float Hold() const { return hold_; }
  float LastStep() const { return lastStep_; }

 private:
  CGust() = default;
  ~CGust() override = default;
  void AdvanceGust(float step);

  IMemoryAllocator* allocator_ = nullptr;
  float frequency_ = 0.0f;
  float minimumStrength_ = 0.0f;
  float maximumStrength_ = 0.0f;
  float holdTime_ = 0.0f;
  float blendRate_ = 0.0f;
  float phaseSpeed_ = 0.0f;
  Vector4 direction_{0.0f, 0.0f, 0.0f, 0.0f};
  Vector4 target_{0.0f, 0.0f, 0.0f, 0.0f};
  float strength_ = 0.0f;
  float peak_ = 0.0f;
  bool gusting_ = false;
  float countdown_ = 100.0f;
  float phase_ = 0.0f;
  float hold_ = 0.0f;
  float lastStep_ = 0.0f;
};

// The envelope gust: calm at the base level for a random pause, a rise to a random level
// around the centre, a hold, a fall, and calm again.
struct S_GUST_ENVELOPE_PARAMETERS {
  float centre = 0.0f;
  float spread = 0.0f;
  float riseTime = 0.0f;
  float fallTime = 0.0f;
  float holdTime = 0.0f;
  float baseLevel = 0.0f;
  float pauseMean = 0.0f;
  float pauseSpread = 0.0f;
};

class CGustEnvelope {
 public:
  enum class State : uint8_t { Calm, Rise, Hold, Fall };

  CGustEnvelope();
  // Copies the times and levels; the base level is kept within 0 .. centre - spread / 2.
  void SetParameters(const S_GUST_ENVELOPE_PARAMETERS& parameters);
  // Normalises the direction; a blend time of 0 or less jumps to it, else the blend
  // restarts over that time.
  void SetDirection(const Vector4& direction, float blendTime);
  void Update(float step);

  const S_GUST_ENVELOPE_PARAMETERS& Parameters() const { return parameters_; }
  // Centre + spread / 2: the highest level a gust reaches.
  float TopLevel() const { return parameters_.centre + parameters_.spread * 0.5f; }
  float Output() const { return output_; }
  float TargetLevel() const { return targetLevel_; }
  float LastStep() const { return lastStep_; }
  float TotalTime() const { return totalTime_; }
  float Phase() const { return phase_; }
  float PauseLength() const { return pauseLength_; }
  State GetState() const { return state_; }
  const Vector4& Direction() const { return direction_; }

 private:
  void BlendDirection(float step);

  S_GUST_ENVELOPE_PARAMETERS parameters_;
  float phase_ = 0.0f;
  float timer_ = 0.0f;
  float pauseLength_ = 0.0f;
  float targetLevel_ = 0.0f;
  float output_ = 0.0f;
  float lastStep_ = 0.0f;
  float blendTime_ = 0.0f;
  float blendElapsed_ = 0.0f;
  float totalTime_ = 0.0f;
  Vector4 direction_{0.0f, 0.0f, 0.0f, 0.0f};
  Vector4 targetDirection_{0.0f, 0.0f, 0.0f, 0.0f};
  State state_ = State::Calm;
};

// The engine system's default allocator for null; null when there is none.
IMemoryAllocator* ResolveSceneryAllocator(IMemoryAllocator* allocator);

}  // namespace obgl
