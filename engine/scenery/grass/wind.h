// The grass wind: turns a gust into what the grass vertex program reads, the wind direction
// and strength, a sway amplitude and a sway phase that runs faster in stronger gusts.
#pragma once

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/math/matrix_builders.h"

namespace obgl {

class CGust;
class CGustEnvelope;

namespace grass {

class CWind final : public CResource {
 public:
  // Zeroed memory from the allocator (null: the engine system's default), all values 0, one
  // reference; null when there is no allocator or no memory.
  static CWind* Create(IMemoryAllocator* allocator);
  void Destroy() override;

  // Direction and strength from the gust, the amplitude from the gust's level in its
  // strength range, the phase advanced by the frequency of that level over 30 steps a second.
  bool UpdateFromGust(const CGust& gust);
  // The same from the envelope's output against its top level.
  bool UpdateFromEnvelope(const CGustEnvelope& envelope);

  // The attribute vector's first, second and fourth values (the third is the amplitude).
  void SetAttributeValues(float first, float second, float fourth);
  void SetFrequencyRange(float minimum, float maximum) {
    minimumFrequency_ = minimum;
    maximumFrequency_ = maximum;
  }
  void SetAmplitudeRange(float minimum, float maximum) {
    minimumAmplitude_ = minimum;
    maximumAmplitude_ = maximum;
  }
  void SetPhase(float phase) { phase_ = phase; }

  const Vector4& Attribute() const { return attribute_; }
  float Amplitude() const { return attribute_.z; }
  const Vector4& Direction() const { return direction_; }
  float Strength() const { return strength_; }
  float Phase() const { return phase_; }
  float MinimumFrequency() const { return minimumFrequency_; }
  float MaximumFrequency() const { return maximumFrequency_; }
  float MinimumAmplitude() const { return minimumAmplitude_; }
  float MaximumAmplitude() const { return maximumAmplitude_; }

 private:
  CWind() = default;
  ~CWind() override = default;
  void AdvancePhase(float step);

  IMemoryAllocator* allocator_ = nullptr;
  Vector4 attribute_{0.0f, 0.0f, 0.0f, 0.0f};
  Vector4 direction_{0.0f, 0.0f, 0.0f, 0.0f};
  float strength_ = 0.0f;
  float minimumFrequency_ = 0.0f;
  float maximumFrequency_ = 0.0f;
  float minimumAmplitude_ = 0.0f;
  float maximumAmplitude_ = 0.0f;
  float phase_ = 0.0f;
};

// A sway of two phases, each advanced by its own frequency x scale x step and wrapped at
// 2 pi, along one direction.
class CTwoPhaseSway {
 public:
  void SetScale(float scale) { scale_ = scale; }
  void SetDirection(const Vector4& direction) { direction_ = direction; }
  void SetFrequencies(float first, float second) {
    frequency_[0] = first;
    frequency_[1] = second;
  }
  void Update(float step);

  float Scale() const { return scale_; }
  const Vector4& Direction() const { return direction_; }
  float Phase(int index) const { return phase_[index]; }

 private:
  float scale_ = 0.0f;
  Vector4 direction_{0.0f, 0.0f, 0.0f, 0.0f};
  float frequency_[2] = {};
  float phase_[2] = {};
};

// `phase` with 2 pi taken off while it exceeds 2 pi.
float WrapSwayPhase(float phase);

}  // namespace grass
}  // namespace obgl
