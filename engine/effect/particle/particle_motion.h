// The particle motion graph: movers advance a particle each step (position, and for some
// kinds velocity, world position, world size or the inverse matrix); vector sources read
// force fields, the four external vector slots or other sources. Nodes are records of the
// effect data: size, kind, then the bound row (a row index, never a pointer) and the kind's
// fields; references between nodes are self-relative, inner nodes are embedded whole.
#pragma once

#include <cstdint>

#include "engine/effect/effect_random.h"
#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle/particle_attributes.h"
#include "engine/effect/particle/particle_vector.h"

namespace obgl {

inline constexpr std::uint32_t kParticleMoverKindCount = 12;
inline constexpr std::uint32_t kParticleVectorSourceKindCount = 21;
inline constexpr std::uint32_t kParticleVectorSlotCount = 4;
// Mover row 11 wraps the node's own kind and then runs the element's motion callback.
inline constexpr std::uint32_t kMoverCallbackRow = 11;

// The node header's bound-row field.
inline constexpr int kMotionNodeRowOffset = 8;
inline constexpr int kMotionNodeFieldsOffset = 16;
// An embedded expression node: a 12-byte header, then its program.
inline constexpr int kMotionNodeProgramOffset = 28;
// Mover kind 9: the rigid-body node's reference at 16, the inner mover at 32.
inline constexpr int kMoverRigidOffset = 16;
inline constexpr int kMoverRigidInnerOffset = 32;
// Vector-source kinds 17..20: slot index at 16, the inner source at 32.
inline constexpr int kSourceInnerOffset = 32;

enum class ParticleMoverKind : std::uint32_t {
  ForceIntegrator = 0,
  ConstantVelocity = 1,
  PositionExpression = 2,
  Still = 3,
  VelocityExpression = 4,
  BirthTransformed = 5,
  Attached = 6,
  BirthTransformedAttached = 7,
  VelocityFromDisplacement = 8,
  WithRigidBody = 9,
  WithMatrixInverse = 10,
};

using ParticleMoverApply = void (*)(void* node, const ParticleElementView& element, void* particle,
                                    float dt);
using ParticleVectorSourceApply = void (*)(void* node, const ParticleElementView& element,
                                           void* particle, Float4* out);
struct ParticleMoverRow {
  void (*prepare)(void* node);
  ParticleMoverApply apply;
};
struct ParticleVectorSourceRow {
  void (*prepare)(void* node);
  ParticleVectorSourceApply apply;
};
extern const ParticleMoverRow ParticleMoverOps[kParticleMoverKindCount];
extern const ParticleVectorSourceRow ParticleVectorSourceOps[kParticleVectorSourceKindCount];

// Runs the kind's Prepare (which binds everything the node reaches) and stores its row.
void BindParticleMover(void* node);
void BindParticleVectorSource(void* node);
// Stores the callback wrapper's row when hasCallback, else the node's own kind's row.
void SelectParticleMoverRow(void* node, bool hasCallback);

// Apply through the bound row: the root mover once per live particle and step.
void ApplyParticleMover(void* node, const ParticleElementView& element, void* particle, float dt);
void ApplyParticleVectorSource(void* node, const ParticleElementView& element, void* particle,
                               Float4* out);
// The vector the source embedded at `offset` of the node gives for the particle.
inline Float4 ParticleVectorSourceAt(void* node, int offset, const ParticleElementView& element,
                                     void* particle) {
  Float4 value;
  ApplyParticleVectorSource(RecordBytes(node, offset), element, particle, &value);
  return value;
}
// Preparations the node tables share: none, and the random generator's value or vector table.
inline void PrepareNoParameters(void*) {}
inline void PrepareRandomValues(void*) { EffectNoiseInitValues(0); }
inline void PrepareRandomVectors(void*) { EffectNoiseInitVectors(0); }

// The external vector slots: reader(out, world position, user data). Every slot reads its
// own zero vector; nothing replaces them.
struct ParticleVectorSlot {
  void (*reader)(Float4* out, const Float4& position, const void* user);
  const void* user;
};
void ReadParticleVectorSlot(std::uint32_t index, Float4* out, const Float4& position);

// Attribute 8 = the rigid inverse of attribute 7 (rotation transposed, translation undone).
void RigidInverse(float* out, const float* m);

// Load checks of a graph reached from a mover (or a source): kinds inside their tables (a
// stored mover kind 11 is refused: it would wrap itself), embedded nodes inside their parent,
// references inside the block, slot indices 0..3, expression programs over particle records
// of `particleBytes` bytes, fields, forces and rigid-body nodes verified in turn.
bool VerifyParticleMover(const void* node, const RecordBounds& bounds, std::uint32_t particleBytes,
                         int depth = 0);
bool VerifyParticleVectorSource(const void* node, const RecordBounds& bounds,
                                std::uint32_t particleBytes, int depth = 0);
// Nesting deeper than this is refused.
inline constexpr int kMotionGraphMaxDepth = 16;

}  // namespace obgl
