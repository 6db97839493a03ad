// Particle parameter envelopes: a float attribute of a particle following its age through
// a clamped linear ramp, a smoothstep ramp, an implicit exponential approach to a target or
// two such phases. Records live in the effect data inside property animators; their
// operations come from a kind-indexed table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace obgl {

struct S_PARTICLE_ENVELOPE {
  int32_t header;
  int32_t kind;  // 0..11
  uint32_t reserved;
  int32_t begun;
  float p[7];  // A, B, C, D, E, F, G
};
static_assert(sizeof(S_PARTICLE_ENVELOPE) == 44);

inline constexpr int32_t kEnvelopeKindCount = 12;
// Levels within this of zero count as faded out; an approach is over 8 time constants on.
inline constexpr float kEnvelopeActiveLevel = 0.0011920929f;

struct S_PARTICLE_ENVELOPE_OPS {
  float (*evaluate)(const S_PARTICLE_ENVELOPE& envelope, float value, float age, float dt);
  float (*evaluateScaled)(const S_PARTICLE_ENVELOPE& envelope, float value, float age, float scale,
                          float dt);
  bool (*isActive)(const S_PARTICLE_ENVELOPE& envelope, float age);
  void (*onBegin)(S_PARTICLE_ENVELOPE& envelope);
  void (*onEnd)(S_PARTICLE_ENVELOPE& envelope);
};
extern const std::array<S_PARTICLE_ENVELOPE_OPS, kEnvelopeKindCount> ParticleEnvelopeOps;

// The row of the record's kind, looked up at each call. Kinds are checked at load.
float EvaluateEnvelope(const S_PARTICLE_ENVELOPE& envelope, float value, float age, float dt);
float EvaluateEnvelopeScaled(const S_PARTICLE_ENVELOPE& envelope, float value, float age,
                             float scale, float dt);
bool IsEnvelopeActive(const S_PARTICLE_ENVELOPE& envelope, float age);
void BeginEnvelope(S_PARTICLE_ENVELOPE& envelope);
void EndEnvelope(S_PARTICLE_ENVELOPE& envelope);

// Load check of a record of `bytes` bytes available: it fits and its kind is in the table.
bool VerifyEnvelope(const void* record, size_t bytes);

}  // namespace obgl
