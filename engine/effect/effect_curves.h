// The geometry the particle code shares: the natural cubic spline that smooths a trail
// through its key points, the frame an emitter attached to a particle spawns in (turned to
// aim at a target when its spawner asks), and the transform block a group particle keeps for
// the emitters of its particles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/effect/particle/particle_vector.h"

namespace obgl {

// A spline over n control points laid out by the caller in one scratch block (P, C, B, A,
// W in that order); the parameter runs from 0 at P[0] to n - 1 at P[n - 1].
struct TrailSpline {
  int32_t n = 0;
  Float4* P = nullptr;
  Float4* C = nullptr;
  Float4* B = nullptr;
  Float4* A = nullptr;
  float* W = nullptr;
};

// Bytes a scratch block needs for n points, and the spline laid out in it (`scratch` 16-byte
// aligned); n must be at least 2.
size_t TrailSplineBytes(int32_t n);
TrailSpline LayoutTrailSpline(void* scratch, int32_t n);

// Fills B, C and A from P (all four components alike, unit knot spacing).
void BuildTrailSpline(TrailSpline& spline);
// The curve at u; parameters outside 0..n-1 extrapolate the end segments.
Float4 EvaluateTrailSpline(const TrailSpline& spline, float u);

// The emitter transform block (224 bytes) a group particle and its element's particle
// template keep; it is also the owner link of the particles it spawns.
inline constexpr uint32_t kEmitterTransformBlockBytes = 224;
inline constexpr int kTransformBlockState = 4;       // 16-bit owner link state
inline constexpr int kTransformBlockReferences = 8;  // 32-bit reference count
inline constexpr int kTransformBlockFirst = 16;
inline constexpr int kTransformBlockSecond = 80;
inline constexpr int kTransformBlockVelocity = 144;
void ResetTransformBlock(uint8_t* block);

// The emission frame from a base frame (rows X, Y, Z, translation): aim mode 0 keeps it,
// mode 1 aims the Z axis at the target, any other mode turns it about the base Y axis toward
// the target. A target nearer to the parent than sqrt(1.1920929e-5) keeps the base frame.
void BuildEmissionFrame(uint32_t aimMode, Float4 target, Float4 parentPosition,
                        const float base[16], float out[16]);

// What `ComputeEmissionFrame` hands on: the frame, the spawn target and the velocity the new
// particles inherit, the parent particle and its transform block, and the generator record
// (the spawner) whose particles the frame is for.
struct S_EMISSION_FRAME {
  float frame[16];
  Float4 target;
  Float4 velocity;
  uint8_t* parentParticle = nullptr;
  uint8_t* parentBlock = nullptr;
  float timeStep = 0.0f;
  uint8_t* spawner = nullptr;
};
using SpawnFromEmitterFn = void (*)(const S_EMISSION_FRAME& frame, void* context);

// A generator record's fields the frame computation reads (byte offsets): its flag word
// (aim mode in bits 0-3, bit 4 inherit the parent's velocity), the self-relative offset of
// its target element (whose flag bit 1 refuses inheritance), its inheritance factor and the
// spawn scale it receives.
inline constexpr int kSpawnerFlags = 4;
inline constexpr int kSpawnerTarget = 32;
inline constexpr int kSpawnerInheritance = 112;
inline constexpr int kSpawnerScale = 124;
// Bit 9 of the child emitter's flag word: its parent particles are those of a type 8 group.
inline constexpr uint32_t kEmitterOfChainGroup = 1u << 9;
inline constexpr int kGroupParticleBlock = 96;
inline constexpr int kChainGroupParticleBlock = 144;

// One emitter of a particle: builds the frame, the inherited velocity and the spawn scale
// (the parent's field `scaleOffset`, -1 for none: 1.0) and hands them to `spawn`.
void ComputeEmissionFrame(uint8_t* spawner, Float4 target, uint32_t parentSpawnerFlags,
                          uint8_t* parentParticle, Float4 parentPosition, int32_t scaleOffset,
                          const float base[16], float timeStep, SpawnFromEmitterFn spawn,
                          void* context);

}  // namespace obgl
