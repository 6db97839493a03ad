// The grass wind and the two-phase sway.
#include "engine/scenery/grass/wind.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/scenery/gust.h"

namespace obgl::grass {

namespace {

// Phases are kept in radians; a full turn is taken off only once a phase exceeds this value.
constexpr float kWindTwoPi = 6.2831855f;
// The frequencies are radians per second at this many steps a second.
constexpr float kWindStepsPerSecond = 30.0f;
// A peak or strength range below this is not used as a divisor.
constexpr float kWindSmallPeak = 0.00001f;
constexpr float kWindSmallLevel = 0.0001f;

}  // namespace

// Negative values pass through unchanged; 7.0 comes back as about 0.717.
float WrapSwayPhase(float phase) {
  // A phase that is not finite would never leave the loop.
  if (!std::isfinite(phase)) return 0.0f;
  while (phase > kWindTwoPi) phase -= kWindTwoPi;
  return phase;
}

CWind* CWind::Create(IMemoryAllocator* allocator) {
  allocator = ResolveSceneryAllocator(allocator);
  if (allocator == nullptr) return nullptr;
  void* memory = allocator->AllocateZeroed(sizeof(CWind), kSceneryAllocationTag);
  if (memory == nullptr) return nullptr;
  CGustRandom::SeedOnce();
  CWind* wind = new (memory) CWind();
  wind->allocator_ = allocator;
  wind->SetRefCount(1);
  return wind;
}

void CWind::Destroy() {
  // Read out first, because the member must not be read once the destructor has run.
  IMemoryAllocator* allocator = allocator_;
  this->~CWind();
  allocator->Free(this);
}

// The third value is left out because the two update methods write the amplitude there.
void CWind::SetAttributeValues(float first, float second, float fourth) {
  attribute_.x = first;
  attribute_.y = second;
  attribute_.w = fourth;
}

bool CWind::UpdateFromGust(const CGust& gust) {
  direction_ = gust.Direction();
  strength_ = gust.Strength();
  const float peak = gust.Peak();
  const float range = gust.MaximumStrength() - gust.MinimumStrength();
  float level = 0.0f;
  if (peak >= kWindSmallPeak) {
    // How far the gust has risen, times where its peak lies in the strength range: strength 3,
    // peak 6 and a range of 2 to 10 give 0.5 x 0.5 = 0.25, so amplitudes 1 to 5 yield 2.
    level = strength_ / peak;
    if (range >= kWindSmallPeak) level *= (peak - gust.MinimumStrength()) / range;
  }
  attribute_.z = (maximumAmplitude_ - minimumAmplitude_) * level + minimumAmplitude_;
  const float frequency = (maximumFrequency_ - minimumFrequency_) * level + minimumFrequency_;
  AdvancePhase(frequency * gust.LastStep() / kWindStepsPerSecond);
  return true;
}

bool CWind::UpdateFromEnvelope(const CGustEnvelope& envelope) {
  direction_ = envelope.Direction();
  const float output = envelope.Output();
  const float top = envelope.TopLevel();
  strength_ = output;
  float frequency = 0.0f;
  attribute_.z = 0.0f;
  // In a calm the amplitude and frequency stay 0, so the phase stands still; the test also keeps
  // the division below away from a top level near 0.
  if (top > kWindSmallLevel && output > kWindSmallLevel) {
    // A gain with 1 as its floor: output 6 under a top level of 8 gives g = 3 and share 0.75, so
    // amplitudes 0 to 2 yield 4.5.
    const float g = std::max(output * 0.5f, 1.0f);
    const float share = output / top;
    attribute_.z = (share * (maximumAmplitude_ - minimumAmplitude_) + minimumAmplitude_) * g;
    frequency = (share * (maximumFrequency_ - minimumFrequency_) + minimumFrequency_) * g;
  }
  AdvancePhase(frequency * envelope.LastStep());
  return true;
}

void CWind::AdvancePhase(float step) { phase_ = WrapSwayPhase(phase_ + step); }

void CTwoPhaseSway::Update(float step) {
  for (int i = 0; i < 2; ++i) phase_[i] = WrapSwayPhase(phase_[i] + frequency_[i] * scale_ * step);
}

}  // namespace obgl::grass
