// Effect curves: the natural cubic spline of trails, the emission frames of aimed emitters
// and the emitter transform block.
#include "engine/effect/effect_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace obgl {
namespace effect_curves_test {

// Checks three pieces of effect maths against values worked out by hand. The spline helper sizes a
// scratch buffer, lets the layout place its arrays there, fills in the points and then builds the
// cubic coefficients, so the buffer has to live as long as the layout and the points must be
// written before the build. The frame tests aim a translated identity base at a target and read
// the resulting rows. The inheritance test works on raw byte records, and the block test checks
// which values a reset writes.
struct Spline {
  explicit Spline(std::vector<Float4> points)
      : scratch((TrailSplineBytes(static_cast<int32_t>(points.size())) + 15) / 16) {
    s = LayoutTrailSpline(scratch.data(), static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) s.P[i] = points[i];
    BuildTrailSpline(s);
  }
  std::vector<Float4> scratch;
  TrailSpline s;
};

TEST(TrailSpline, TwoPointsAreAStraightSegment) {
  Spline sp({{1, 2, 3, 4}, {3, 2, 1, 0}});
  EXPECT_EQ(sp.s.B[0].x, 0.0f);
  EXPECT_EQ(sp.s.A[0].x, 0.0f);
  // The slope is the difference of the points: 3 - 1 = 2 in x and 0 - 4 = -4 in w.
  EXPECT_EQ(sp.s.C[0].x, 2.0f);
  EXPECT_EQ(sp.s.C[0].w, -4.0f);
  const Float4 mid = EvaluateTrailSpline(sp.s, 0.5f);
  EXPECT_FLOAT_EQ(mid.x, 2.0f);
  EXPECT_FLOAT_EQ(mid.z, 2.0f);
}

TEST(TrailSpline, ThreePointsBendThroughTheMiddle) {
  Spline sp({{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}});
  EXPECT_FLOAT_EQ(sp.s.B[1].x, -1.5f);
  // With A = -0.5, B = 0 and C = 1.5 from P = 0, u = 0.5 gives -0.0625 + 0.75 = 0.6875.
  EXPECT_FLOAT_EQ(EvaluateTrailSpline(sp.s, 0.5f).x, 0.6875f);
  EXPECT_FLOAT_EQ(EvaluateTrailSpline(sp.s, 1.0f).x, 1.0f);
  EXPECT_NEAR(EvaluateTrailSpline(sp.s, 2.0f).x, 0.0f, 1e-6f) << "the end point";
  // Outside the range the end cubics extrapolate: at u = -1 the first one gives
  // -A + B - C with A = -0.5, B = 0, C = 1.5.
  EXPECT_FLOAT_EQ(EvaluateTrailSpline(sp.s, -1.0f).x, -1.0f);
}

constexpr float kBase[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};

// Compares each pair of rows once. A mirrored frame would pass too, so the tests check axis signs
// themselves.
void ExpectOrthonormal(const float* m) {
  for (int i = 0; i < 3; ++i) {
    const Float4 r = MatrixRow(m, i);
    EXPECT_NEAR(Dot3(r, r), 1.0f, 1e-5f) << "row " << i;
    for (int j = i + 1; j < 3; ++j) EXPECT_NEAR(Dot3(r, MatrixRow(m, j)), 0.0f, 1e-5f);
  }
}

TEST(EmissionFrame, AimsTheZAxisAtTheTarget) {
  float f[16];
  BuildEmissionFrame(1, {3, 0, 4, 1}, {0, 0, 0, 1}, kBase, f);
  ExpectOrthonormal(f);
  // The offset (3, 0, 4) has length 5, so the Z row, elements 8 to 10, is (0.6, 0, 0.8).
  EXPECT_FLOAT_EQ(f[8], 0.6f);
  EXPECT_FLOAT_EQ(f[10], 0.8f);
  EXPECT_EQ(f[12], 5.0f) << "translation kept";
  EXPECT_EQ(f[3], 0.0f);
  EXPECT_EQ(f[7], 0.0f);
}

TEST(EmissionFrame, TargetAlongTheBaseYAxisTakesTheDegenerateBranch) {
  float f[16];
  BuildEmissionFrame(1, {0, 9, 0, 0}, {0, 0, 0, 0}, kBase, f);
  ExpectOrthonormal(f);
  EXPECT_FLOAT_EQ(f[9], 1.0f) << "Z points at the target";
}

TEST(EmissionFrame, OtherModesTurnAboutTheBaseY) {
  float f[16];
  BuildEmissionFrame(2, {0, 5, -2, 0}, {0, 0, 0, 0}, kBase, f);
  ExpectOrthonormal(f);
  // The height difference of 5 is dropped, leaving (0, 0, -2), which normalises to Z = (0, 0, -1).
  EXPECT_FLOAT_EQ(f[10], -1.0f);
  EXPECT_EQ(f[5], 1.0f);
  EXPECT_FLOAT_EQ(f[0], -1.0f) << "X = Y x Z";
}

TEST(EmissionFrame, ANearTargetOrModeZeroKeepsTheBase) {
  for (uint32_t mode : {0u, 1u, 2u}) {
    float f[16];
    BuildEmissionFrame(mode, {0.001f, 0.002f, 0, 0}, {0, 0, 0, 0}, kBase, f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f[i], kBase[i]) << mode;
  }
}

struct Spawned {
  S_EMISSION_FRAME frame;
  int calls = 0;
};
// Copies the frame into the test's own record, so it can be read after the computation returns.
void Record(const S_EMISSION_FRAME& f, void* context) {
  auto* s = static_cast<Spawned*>(context);
  s->frame = f;
  ++s->calls;
}

TEST(EmissionFrame, InheritsTheParentBlocksVelocityAndScale) {
  alignas(16) uint8_t target[16] = {};
  alignas(16) uint8_t spawner[160] = {};
  alignas(16) uint8_t parent[400] = {};
  RecordField<uint32_t>(spawner, kSpawnerFlags) = 0x10;  // inherit, mode 0
  // The target is stored as a signed distance from the field's own address, not from the start of
  // the spawner.
  RecordField<int32_t>(spawner, kSpawnerTarget) =
      static_cast<int32_t>(target - (spawner + kSpawnerTarget));
  RecordFloat(spawner, kSpawnerInheritance) = 0.5f;
  // The reset zeroes the velocity matrix, so it has to run before the two diagonal elements are
  // set.
  ResetTransformBlock(parent + kChainGroupParticleBlock);
  float* velocity = RecordFloats(parent + kChainGroupParticleBlock, kTransformBlockVelocity);
  velocity[0] = 2.0f;  // x -> 2x
  velocity[5] = 4.0f;  // y -> 4y
  RecordFloat(parent, 360) = 3.0f;
  Spawned s;
  ComputeEmissionFrame(spawner, {1, 1, 0, 0}, kEmitterOfChainGroup, parent, {}, 360, kBase, 0.25f,
                       Record, &s);
  EXPECT_EQ(s.calls, 1);
  // Matrix times inheritance: 1 x 2 x 0.5 = 1 in x, and 1 x 4 x 0.5 = 2 in y.
  EXPECT_EQ(s.frame.velocity.x, 1.0f);
  EXPECT_EQ(s.frame.velocity.y, 2.0f);
  EXPECT_EQ(s.frame.parentBlock, parent + kChainGroupParticleBlock);
  EXPECT_EQ(s.frame.timeStep, 0.25f);
  EXPECT_EQ(RecordFloat(spawner, kSpawnerScale), 3.0f);

  RecordField<uint32_t>(target, 8) = 0x2;  // the target element refuses inheritance
  ComputeEmissionFrame(spawner, {1, 1, 0, 0}, 0, parent, {}, -1, kBase, 0.0f, Record, &s);
  EXPECT_EQ(s.frame.velocity.x, 0.0f);
  EXPECT_EQ(s.frame.parentBlock, parent + kGroupParticleBlock);
  EXPECT_EQ(RecordFloat(spawner, kSpawnerScale), 1.0f) << "no scale field";
}

TEST(TransformBlock, ResetsToIdentitiesAndOneReference) {
  alignas(16) uint8_t block[kEmitterTransformBlockBytes];
  // A non-zero fill, so the zeros expected below must have been written by the reset.
  std::memset(block, 0xAB, sizeof(block));
  ResetTransformBlock(block);
  EXPECT_EQ(RecordU32(block, 0), 224u);
  EXPECT_EQ(RecordField<uint16_t>(block, kTransformBlockState), 1);
  EXPECT_EQ(RecordU32(block, kTransformBlockReferences), 1u);
  EXPECT_EQ(RecordU32(block, 12), 0u);
  // Byte 20 is element 5 of a 4 x 4 float matrix and byte 60 is element 15, both on the diagonal.
  EXPECT_EQ(RecordFloat(block, kTransformBlockFirst + 20), 1.0f);
  EXPECT_EQ(RecordFloat(block, kTransformBlockSecond + 60), 1.0f);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(RecordFloat(block, kTransformBlockVelocity + 4 * i), 0.0f);
  EXPECT_EQ(RecordU32(block, 208), 0u);
}

}  // namespace effect_curves_test
}  // namespace obgl
