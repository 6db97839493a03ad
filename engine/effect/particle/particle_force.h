// Particle forces: the nodes the force-integrating mover sums each step (accelerations,
// constant forces, wind from a vector source, linear, quadratic and per-axis drag in plain and
// unconditionally stable forms, two swirls, noise and an expression). A force only adds to
// the caller's accumulator; the integrator divides by the mass.
#pragma once

#include <cstdint>

#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle/particle_attributes.h"
#include "engine/effect/particle/particle_vector.h"

namespace obgl {

inline constexpr std::uint32_t kParticleForceKindCount = 17;

enum class ParticleForceKind : std::uint32_t {
  Acceleration = 0,
  ConstantForce = 1,
  LinearDrag = 2,
  WindDrag = 3,
  AccelerationField = 4,
  CoupledField = 5,
  Swirl = 6,
  SwirlStable = 7,
  SourceForce = 8,
  Noise = 9,
  LinearDragStable = 10,
  WindDragStable = 11,
  QuadraticDragStable = 12,
  QuadraticWindDragStable = 13,
  AxisDragStable = 14,
  ExpressionForce = 15,
  AxisWindDragStable = 16,
};

using ParticleForceApply = void (*)(void* node, const ParticleElementView& element, void* particle,
                                    Float4* force, float dt);
struct ParticleForceRow {
  void (*prepare)(void* node);
  ParticleForceApply apply;
};
extern const ParticleForceRow ParticleForceOps[kParticleForceKindCount];

void BindParticleForce(void* node);
// Adds the node's force to *force; the integrator calls it only with dt > 1.1920929e-5.
void ApplyParticleForce(void* node, const ParticleElementView& element, void* particle,
                        Float4* force, float dt);

// Load check: kind 0..16, the kind's size, embedded sources and expression programs.
bool VerifyParticleForce(const void* node, const RecordBounds& bounds, std::uint32_t particleBytes,
                         int depth = 0);

}  // namespace obgl
