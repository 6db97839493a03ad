/*
 * Holds the trail spline and the set-up of emitters that ride on particles. A spline is used in a
 * fixed order: size the scratch block, lay it out, fill P, build the coefficients, then evaluate.
 * For an emitter, the frame is computed first, then inherited velocity and scale, and the result
 * goes to a callback.
 */
#include "engine/effect/effect_curves.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/effect/particle/effect_record.h"

namespace obgl {

namespace {

size_t VectorBytes(int32_t count) { return static_cast<size_t>(count) * sizeof(Float4); }

}  // namespace

size_t TrailSplineBytes(int32_t n) {
  // For n = 4 this is 4 + 3 + 4 + 3 = 14 vectors and 3 floats; the order and counts must match
  // LayoutTrailSpline.
  return VectorBytes(n) + VectorBytes(n - 1) + VectorBytes(n) + VectorBytes(n - 1) +
         static_cast<size_t>(n - 1) * sizeof(float);
}

TrailSpline LayoutTrailSpline(void* scratch, int32_t n) {
  auto* at = static_cast<uint8_t*>(scratch);
  TrailSpline s;
  s.n = n;
  s.P = reinterpret_cast<Float4*>(at);
  at += VectorBytes(n);
  s.C = reinterpret_cast<Float4*>(at);
  at += VectorBytes(n - 1);
  s.B = reinterpret_cast<Float4*>(at);
  at += VectorBytes(n);
  s.A = reinterpret_cast<Float4*>(at);
  at += VectorBytes(n - 1);
  // The floats come last so that they cannot disturb the alignment of the vector arrays.
  s.W = reinterpret_cast<float*>(at);
  return s;
}

void BuildTrailSpline(TrailSpline& s) {
  const int32_t n = s.n;
  // Zero end coefficients make the curve natural, with no bending at either end. With n = 2 the
  // loops over inner points do nothing and the result is a straight line.
  s.B[0] = {};
  s.B[n - 1] = {};
  for (int32_t i = 1; i <= n - 2; ++i) s.B[i] = (s.P[i + 1] - s.P[i] * 2.0f + s.P[i - 1]) * 3.0f;
  s.W[0] = 0.0f;
  // Forward elimination of B[i-1] + 4 B[i] + B[i+1] = right side; the loop below substitutes
  // backward, so it must run from high to low. Points 0, 1, 0 give B[1] = -6 / 4 = -1.5, then A[0]
  // = -0.5 and C[0] = 1.5.
  for (int32_t i = 1; i <= n - 2; ++i) {
    s.W[i] = 1.0f / (4.0f - s.W[i - 1]);
    s.B[i] = (s.B[i] - s.B[i - 1]) * s.W[i];
  }
  for (int32_t i = n - 2; i >= 1; --i) s.B[i] = s.B[i] - s.B[i + 1] * s.W[i];
  for (int32_t i = 0; i <= n - 2; ++i) {
    s.A[i] = (s.B[i + 1] - s.B[i]) * 0.33333334f;
    s.C[i] = s.P[i + 1] - s.P[i] - s.B[i] - s.A[i];
  }
}

Float4 EvaluateTrailSpline(const TrailSpline& s, float u) {
  const float f = std::floor(u);
  // The last segment starts at point n - 2. With n = 4, u = 3 uses segment 2 with t = 1 and lands
  // on P[3].
  const int32_t last = s.n - 2;
  // A position that is not a number (from a damaged trail) takes the first segment.
  const int32_t seg =
      !(f > 0.0f) ? 0 : (f < static_cast<float>(last) ? static_cast<int32_t>(f) : last);
  const float t = u - static_cast<float>(seg);
  return ((s.A[seg] * t + s.B[seg]) * t + s.C[seg]) * t + s.P[seg];
}

void ResetTransformBlock(uint8_t* block) {
  // Clearing first leaves the velocity matrix zero, so a fresh block passes on no motion.
  std::memset(block, 0, kEmitterTransformBlockBytes);
  RecordField<uint32_t>(block, 0) = kEmitterTransformBlockBytes;
  RecordField<uint16_t>(block, kTransformBlockState) = 1;
  RecordField<uint32_t>(block, kTransformBlockReferences) = 1;
  std::memcpy(block + kTransformBlockFirst, kIdentity44, sizeof(kIdentity44));
  std::memcpy(block + kTransformBlockSecond, kIdentity44, sizeof(kIdentity44));
}

void BuildEmissionFrame(uint32_t aimMode, Float4 target, Float4 parentPosition,
                        const float base[16], float out[16]) {
  // Copying first makes the early returns yield the base frame, and it supplies the translation
  // row, which is not written again.
  std::memcpy(out, base, 64);
  if (aimMode == 0) return;
  Float4 d = target - parentPosition;
  if (Dot3(d, d) < kParticleEpsilon) return;
  const Float4 y = MatrixRow(base, 1);
  Float4 r0, r1, r2;
  if (aimMode == 1) {
    d = Normalized3(d);
    // Within about 2.8 degrees of the Y axis the cross product with Y is too short to normalize
    // reliably, so the base X axis takes its place.
    if (std::fabs(Dot3(d, y)) <= 0.9988079f) {
      r0 = Normalized3(Cross3(y, d));
      r1 = Cross3(d, r0);
    } else {
      const Float4 x0 = MatrixRow(base, 0);
      const Float4 z0 = MatrixRow(base, 2);
      r1 = Dot3(d, z0) < 0.0f ? Normalized3(Cross3(x0, d)) : Normalized3(Cross3(d, x0));
      r0 = Cross3(r1, d);
    }
    r1.w = 0.0f;
    r2 = d;
  } else {
    // Removing the Y part leaves only a turn about Y: with Y up, d = (3, 5, 4) becomes (3, 0, 4)
    // and Z is (0.6, 0, 0.8). A target straight along Y leaves nothing, so the base Z stays.
    Float4 v = d - y * Dot3(y, d);
    v.w = d.w;
    r2 = Dot3(v, v) >= kParticleEpsilon ? Normalized3(v) : MatrixRow(base, 2);
    r1 = y;
    r0 = Cross3(y, r2);
  }
  r0.w = 0.0f;
  r0.Store(out);
  r1.Store(out + 4);
  r2.Store(out + 8);
}

void ComputeEmissionFrame(uint8_t* spawner, Float4 target, uint32_t parentSpawnerFlags,
                          uint8_t* parentParticle, Float4 parentPosition, int32_t scaleOffset,
                          const float base[16], float timeStep, SpawnFromEmitterFn spawn,
                          void* context) {
  S_EMISSION_FRAME f;
  const uint32_t flags = RecordU32(spawner, kSpawnerFlags);
  BuildEmissionFrame(flags & 0xFu, target, parentPosition, base, f.frame);
  f.target = target;
  f.parentParticle = parentParticle;
  f.timeStep = timeStep;
  f.spawner = spawner;
  if (parentParticle != nullptr) {
    // The two group types keep the block at different offsets, so the flags passed in must
    // describe this parent.
    f.parentBlock = parentParticle + ((parentSpawnerFlags & kEmitterOfChainGroup) != 0
                                          ? kChainGroupParticleBlock
                                          : kGroupParticleBlock);
  }
  const void* source = RelativeTarget(spawner, kSpawnerTarget);
  const bool refused = source != nullptr && (RecordU32(source, 8) & 0x2u) != 0;
  if (!refused && (flags & 0x10u) != 0 && f.parentBlock != nullptr) {
    f.velocity = TransformRow(target, RecordFloats(f.parentBlock, kTransformBlockVelocity)) *
                 RecordFloat(spawner, kSpawnerInheritance);
  }
  // Written into the shared spawner record before the callback runs, and replaced on the next
  // call. Offset 0 is a valid field; only negative offsets mean none.
  RecordFloat(spawner, kSpawnerScale) = parentParticle != nullptr && scaleOffset >= 0
                                            ? RecordFloat(parentParticle, scaleOffset)
                                            : 1.0f;
  // The frame lives on this stack, so a callback that needs it later must copy it.
  if (spawn != nullptr) spawn(f, context);
}

}  // namespace obgl
