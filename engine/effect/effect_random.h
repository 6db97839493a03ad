// The effect engine's own random generator and noise: one process-wide linear congruential
// state under one lock, the 256-entry value and vector tables filled once from a seed, the
// fixed permutation that hashes lattice points, and the lattice noise built on them. No
// effect draws from the game's generator, so effects never change the game's sequence.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"

namespace obgl {

inline constexpr uint32_t kEffectRandomMultiplier = 69069;
inline constexpr int kEffectNoiseTableSize = 256;

// Sets the state.
void EffectRandSeed(uint32_t seed);
// One step; the state's high half in 0..65535 (the integer draw).
uint32_t EffectRandInt();
// One step; the high half / 65535, a float in 0..1.
float EffectRand();
// (EffectRand - 0.5) x 2, in -1..1.
float EffectRandSigned();
// The state as it stands (golden values in tests).
uint32_t EffectRandState();

// The lock's lifetime follows the effect systems: the first reference makes the engine
// critical section, the last release destroys it. AddRef is true when a lock exists
// afterwards; Release returns the count left. Without an engine lock (no effect system, as
// in tools and tests) the draws take a process-lifetime lock instead, so a draw is never
// unguarded.
bool EffectNoiseAddRef();
int EffectNoiseRelease();

// Fill the tables once per process; a later seed is ignored.
void EffectNoiseInitValues(uint32_t seed);
void EffectNoiseInitVectors(uint32_t seed);
// The tables (zero until filled) and the permutation.
const float* EffectNoiseValues();
const Vector4* EffectNoiseVectors();
// P[index mod 256].
uint32_t EffectPermutation(int32_t index);
// P(a + P(b)) and P(a + P(b + P(c))).
uint32_t EffectPermutation2(int32_t a, int32_t b);
uint32_t EffectPermutation3(int32_t a, int32_t b, int32_t c);
// The chained hash h = c0, h = P(h) + c_j, each step modulo 256, then P(h).
uint32_t EffectPermutationChain(const int32_t* coordinates, int count);

// Lattice noise; inputs in units whose lattice spacing is 1/16.
float EffectNoise1(float x);
float EffectNoise1Signed(float x);
float EffectFbm1(float x, int32_t octaves);
float EffectFbm1Signed(float x, int32_t octaves);
void EffectVectorNoise1(Vector4* out, float x, int32_t offset);
void EffectVectorFbm1(Vector4* out, float x, int32_t octaves, int32_t offset);
// `count` coordinates of `point`, 1..4.
void EffectVectorNoiseN(Vector4* out, const float* point, int32_t count);
void EffectVectorFbmN(Vector4* out, const float* point, float amplitude, int32_t octaves,
                      int32_t count);
void EffectNoise4Diff(Vector4* out, const float point[4]);
void EffectFbm4Diff(Vector4* out, const float point[4], float amplitude, int32_t octaves);

float EffectSmoothLerp(float a, float b, float t);
float EffectCubeRoot(float x);
// Returns floor(*value) and leaves the fractional part in *value.
float SplitFloor(float* value);

}  // namespace obgl
