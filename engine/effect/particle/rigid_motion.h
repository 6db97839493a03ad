// Rigid-body motion of particles that carry their own transform: orientation integrated from
// an angular velocity driven by torques, or aligned with the velocity, a vector source or an
// attachment; and the world matrix composed from the particle's own, birth and attachment
// matrices. Motion and torque nodes are records of the effect data with kind-indexed tables.
//
// Node layouts (byte offsets; header: size, kind, bound row, reserved):
//   motion 1, 13: 16 torque count N, 20 N self-relative torque references
//   motion 2, 14: 16 value offset in the particle (-1 none), 20 embedded vector source
//   motion 3, 15: 16 axis K (3 floats), 28 embedded vector source
//   motion 4, 5: 16 expression node (12-byte header), program from 28
//   motion 6: 16 axis index i, 17 third index k (bytes); motion 7: 16 forward, 17 up, 18 side
//   motion 8..12, 16..18: 16 embedded child motion node
//   torque 0, 1, 2: 16 vector K (or the factors k); 3, 6: 16 source; 4, 5, 11: 16 K, 32 source
//   torque 7: 16 octaves, 20 frequency, 24 amplitude; 8: program from 28
//   torque 9: 16 K, 32 force count N, 36 N self-relative force references
//   torque 10: 16 value offset in the particle, 20 embedded torque node
#pragma once

#include <cstdint>

#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle/particle_attributes.h"
#include "engine/effect/particle/particle_vector.h"

namespace obgl {

inline constexpr std::uint32_t kRigidMotionKindCount = 19;
inline constexpr std::uint32_t kRigidTorqueKindCount = 12;

using RigidMotionApply = void (*)(void* node, const ParticleElementView& element, void* particle,
                                  float dt);
using RigidTorqueApply = void (*)(void* node, const ParticleElementView& element, void* particle,
                                  Float4* torque, float dt);
struct RigidMotionRow {
  void (*prepare)(void* node);
  RigidMotionApply apply;
};
struct RigidTorqueRow {
  void (*prepare)(void* node);
  RigidTorqueApply apply;
};
extern const RigidMotionRow RigidMotionOps[kRigidMotionKindCount];
extern const RigidTorqueRow RigidTorqueOps[kRigidTorqueKindCount];

void BindRigidMotionNode(void* node);
void BindRigidTorqueNode(void* node);
void ApplyRigidMotionNode(void* node, const ParticleElementView& element, void* particle, float dt);
void ApplyRigidTorqueNode(void* node, const ParticleElementView& element, void* particle,
                          Float4* torque, float dt);

// Turns rows 0..2 of w (16 floats) by atan(|w dt|) about w's axis; row 3 untouched.
void RotateByAngularVelocity(float* matrix, const Float4& angularVelocity, float dt);
// The inverse of the upper-left 3x3 into out's upper-left 3x3, the rest of rows 0..2 and row 3
// zero, out[3][3] = 1; a singular input leaves out untouched (false).
bool InvertUpper3x3(float* out, const float* in);

// Load checks: kinds inside their tables, the kind's size, embedded nodes inside their
// parent, references inside the block, particle offsets inside a record of `particleBytes`.
bool VerifyRigidMotionNode(const void* node, const RecordBounds& bounds,
                           std::uint32_t particleBytes, int depth = 0);
bool VerifyRigidTorqueNode(const void* node, const RecordBounds& bounds,
                           std::uint32_t particleBytes, int depth = 0);

}  // namespace obgl
