#include "engine/effect/particle/particle_envelope.h"

#include <algorithm>
#include <cstring>

namespace obgl {
namespace {

using EnvelopeRecord = S_PARTICLE_ENVELOPE;

float EnvelopeLinear(float p, float q, float t) { return std::clamp(q * t + p, 0.0f, 1.0f); }
float EnvelopeSmooth(float p, float q, float t) {
  const float u = EnvelopeLinear(p, q, t);
  return u * u * (3.0f - 2.0f * u);
}

// The implicit exponential approach toward `target` at `rate`, in a phase that starts at
// `start` from `level`. A step that ends before the start gives the level; one that crosses
// it restarts from the level over the part after the start. A rate that would not shrink the
// gap (0, or a step so long against a negative rate that the divisor is not positive) leaves
// the value where the phase put it.
float EnvelopeApproach(float value, float age, float dt, float start, float level, float target,
                       float rate) {
  const float d = age - start;
  if (dt >= d) {
    if (d <= 0.0f) return level;
    value = level;
    dt = d;
  }
  const float divisor = rate * dt + 1.0f;
  if (rate == 0.0f || !(divisor > 0.0f)) return value;
  return (value - target) / divisor + target;
}

// The phase that ends at age t under (p, q): it keeps going while q t + p <= 0.
float EnvelopeRamp(const EnvelopeRecord& e, float t, bool smooth) {
  return smooth ? EnvelopeSmooth(e.p[0], e.p[1], t) : EnvelopeLinear(e.p[0], e.p[1], t);
}
float EnvelopeSecondRamp(const EnvelopeRecord& e, float t, bool smooth) {
  return smooth ? EnvelopeSmooth(e.p[2], e.p[3], t) : EnvelopeLinear(e.p[2], e.p[3], t);
}

// Kinds 0 and 2.
template <bool kSmooth>
float SingleRamp(const EnvelopeRecord& e, float, float t, float s, float) {
  return s * (e.p[2] + e.p[3] * EnvelopeRamp(e, t, kSmooth));
}

// Kinds 3, 5, 9, 11: two ramps added.
template <bool kFirstSmooth, bool kSecondSmooth>
float TwoRamps(const EnvelopeRecord& e, float, float t, float s, float) {
  return s * (e.p[4] + e.p[5] * EnvelopeRamp(e, t, kFirstSmooth) +
              e.p[6] * EnvelopeSecondRamp(e, t, kSecondSmooth));
}

float ApproachKind(const EnvelopeRecord& e, float v, float t, float s, float dt) {
  return EnvelopeApproach(v, t, dt, e.p[0], s * e.p[2], s * e.p[3], e.p[1]);
}

// Kinds 4 and 10: a ramp, then from time C an approach toward G starting from the ramp.
template <bool kSmooth>
float RampThenApproach(const EnvelopeRecord& e, float v, float t, float s, float dt) {
  const float ramp = s * (e.p[4] + e.p[5] * EnvelopeRamp(e, t, kSmooth));
  return EnvelopeApproach(v, t, dt, e.p[2], ramp, s * e.p[6], e.p[3]);
}

// Kinds 6 and 8: an approach toward F from time A, then once D t + C > 0 a ramp from F.
template <bool kSmooth>
float ApproachThenRamp(const EnvelopeRecord& e, float v, float t, float s, float dt) {
  const float u = e.p[3] * t + e.p[2];
  if (u <= 0.0f) return EnvelopeApproach(v, t, dt, e.p[0], s * e.p[4], s * e.p[5], e.p[1]);
  float k = std::min(u, 1.0f);
  if (kSmooth) k = k * k * (3.0f - 2.0f * k);
  return s * (e.p[5] + e.p[6] * k);
}

// Kind 7: two approaches; the first runs only up to the start of the second.
float TwoApproaches(const EnvelopeRecord& e, float v, float t, float s, float dt) {
  const float untilSecond = t - e.p[2];
  if (dt < untilSecond) return EnvelopeApproach(v, t, dt, e.p[2], v, s * e.p[6], e.p[3]);
  if (untilSecond <= 0.0f)
    return EnvelopeApproach(v, t, dt, e.p[0], s * e.p[4], s * e.p[5], e.p[1]);
  const float first =
      EnvelopeApproach(v, e.p[2], dt - untilSecond, e.p[0], s * e.p[4], s * e.p[5], e.p[1]);
  return EnvelopeApproach(v, t, dt, e.p[2], first, s * e.p[6], e.p[3]);
}

bool EnvelopeAbove(float level) { return level > kEnvelopeActiveLevel; }
// An approach is over eight time constants after it starts; a rate of 0 never ends.
bool ApproachRunning(float t, float start, float rate) {
  return rate == 0.0f || t < start + 8.0f / rate;
}

bool ActiveRamp(const EnvelopeRecord& e, float t) {
  return e.p[1] * t + e.p[0] < 1.0f || EnvelopeAbove(e.p[2] + e.p[3]);
}
bool ActiveApproach(const EnvelopeRecord& e, float t) {
  return ApproachRunning(t, e.p[0], e.p[1]) || EnvelopeAbove(e.p[3]);
}
bool ActiveTwoPhase(const EnvelopeRecord& e, float t) {
  return e.p[3] * t + e.p[2] < 1.0f || EnvelopeAbove(e.p[4] + e.p[5] + e.p[6]);
}
bool ActiveSecondApproach(const EnvelopeRecord& e, float t) {
  return ApproachRunning(t, e.p[2], e.p[3]) || EnvelopeAbove(e.p[6]);
}

template <float (*kScaled)(const EnvelopeRecord&, float, float, float, float)>
float EnvelopeUnscaled(const EnvelopeRecord& e, float v, float t, float dt) {
  return kScaled(e, v, t, 1.0f, dt);
}

void EnvelopeNoHook(EnvelopeRecord&) {}

template <float (*kScaled)(const EnvelopeRecord&, float, float, float, float),
          bool (*kActive)(const EnvelopeRecord&, float)>
constexpr S_PARTICLE_ENVELOPE_OPS EnvelopeRow() {
  return {EnvelopeUnscaled<kScaled>, kScaled, kActive, EnvelopeNoHook, EnvelopeNoHook};
}

}  // namespace

const std::array<S_PARTICLE_ENVELOPE_OPS, kEnvelopeKindCount> ParticleEnvelopeOps{{
    EnvelopeRow<SingleRamp<false>, ActiveRamp>(),
    EnvelopeRow<ApproachKind, ActiveApproach>(),
    EnvelopeRow<SingleRamp<true>, ActiveRamp>(),
    EnvelopeRow<TwoRamps<false, false>, ActiveTwoPhase>(),
    EnvelopeRow<RampThenApproach<false>, ActiveSecondApproach>(),
    EnvelopeRow<TwoRamps<false, true>, ActiveTwoPhase>(),
    EnvelopeRow<ApproachThenRamp<false>, ActiveTwoPhase>(),
    EnvelopeRow<TwoApproaches, ActiveSecondApproach>(),
    EnvelopeRow<ApproachThenRamp<true>, ActiveTwoPhase>(),
    EnvelopeRow<TwoRamps<true, false>, ActiveTwoPhase>(),
    EnvelopeRow<RampThenApproach<true>, ActiveSecondApproach>(),
    EnvelopeRow<TwoRamps<true, true>, ActiveTwoPhase>(),
}};

float EvaluateEnvelope(const S_PARTICLE_ENVELOPE& envelope, float value, float age, float dt) {
  return ParticleEnvelopeOps[envelope.kind].evaluate(envelope, value, age, dt);
}

float EvaluateEnvelopeScaled(const S_PARTICLE_ENVELOPE& envelope, float value, float age,
                             float scale, float dt) {
  return ParticleEnvelopeOps[envelope.kind].evaluateScaled(envelope, value, age, scale, dt);
}

bool IsEnvelopeActive(const S_PARTICLE_ENVELOPE& envelope, float age) {
  return ParticleEnvelopeOps[envelope.kind].isActive(envelope, age);
}

void BeginEnvelope(S_PARTICLE_ENVELOPE& envelope) {
  if (envelope.begun != 0) return;
  envelope.begun = 1;
  ParticleEnvelopeOps[envelope.kind].onBegin(envelope);
}

void EndEnvelope(S_PARTICLE_ENVELOPE& envelope) {
  if (envelope.begun == 0) return;
  ParticleEnvelopeOps[envelope.kind].onEnd(envelope);
  envelope.begun = 0;
}

bool VerifyEnvelope(const void* record, size_t bytes) {
  if (record == nullptr || bytes < sizeof(S_PARTICLE_ENVELOPE)) return false;
  int32_t kind = 0;
  std::memcpy(&kind, static_cast<const uint8_t*>(record) + 4, sizeof(kind));
  return kind >= 0 && kind < kEnvelopeKindCount;
}

}  // namespace obgl
