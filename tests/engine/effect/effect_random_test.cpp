// The effect random generator and noise: the generator's golden steps, the table fills and
// the lattice noise read from them, and the effect run-time reference table.
#include "engine/effect/effect_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/system.h"
#include "engine/effect/effect_reference_table.h"

namespace obgl {
namespace {

TEST(EffectRandom, StepsFromStateOne) {
  // The step is state x 69069 + 1, and the draw is the upper 16 bits of the new state. From 1 the
  // state becomes 69070, and 69070 >> 16 is 1, so the float draw is 1 / 65535.
  EffectRandSeed(1);
  EXPECT_EQ(EffectRand(), 1.0f / 65535.0f);
  EXPECT_EQ(EffectRandState(), 69070u);
  EffectRandSeed(1);
  EXPECT_EQ(EffectRandInt(), 1u);
  EffectRandSeed(0xFFFFFFFFu);
  EXPECT_EQ(EffectRandState(), 0xFFFFFFFFu);
  EffectRandInt();
  // The unsigned product wraps: 0xFFFFFFFF acts as -1, so the next state is -69069 + 1, which is
  // 4294898228 modulo 2^32.
  EXPECT_EQ(EffectRandState(), 0xFFFFFFFFu * 69069u + 1u) << "modulo 2^32";
  EffectRandSeed(1);
  // The signed draw maps 0..1 onto -1..1, so this smallest non-zero draw lands just above -1.
  EXPECT_FLOAT_EQ(EffectRandSigned(), (1.0f / 65535.0f - 0.5f) * 2.0f);
}

TEST(EffectRandom, NoiseReadsTheValueTableThroughThePermutation) {
  EffectNoiseInitValues(0);
  const float* v = EffectNoiseValues();
  // Positions are scaled by 16 before the lattice lookup, so one cell is 1/16 wide. Lattice point
  // 0 reads entry 225 and point 1 reads entry 155.
  EXPECT_EQ(EffectNoise1(0), v[225]);
  EXPECT_EQ(EffectNoise1(1.0f / 16), v[155]);
  EXPECT_EQ(EffectNoise1(256.0f / 16), v[225]) << "the lattice wraps every 256 cells";
  // Halfway through a cell the smooth weight is exactly one half, which gives the plain mean of
  // both neighbours.
  EXPECT_FLOAT_EQ(EffectNoise1(0.5f / 16), (v[225] + v[155]) * 0.5f);
  // Zero octaves add nothing, whatever the position.
  EXPECT_EQ(EffectFbm1(0.3f, 0), 0.0f);
  // At position 0 both octaves read the same entry, with weights 1 and 0.5, hence the factor 1.5.
  EXPECT_FLOAT_EQ(EffectFbm1(0, 2), v[225] * 1.5f);
  EXPECT_FLOAT_EQ(EffectNoise1Signed(0), 2 * v[225] - 1);
  EXPECT_EQ(EffectPermutation(-1), 52u);
  // Two coordinates are hashed by permuting the first, adding the second and permuting again.
  // Coordinate 0 gives 225, and 225 + 0 is the index of the second lookup.
  EXPECT_EQ(EffectPermutation2(0, 0), EffectPermutation(225));
}

TEST(EffectRandom, TheValueTableHoldsTheSeedsDraws) {
  // The tables outlive a test and take the first seed they are given. The tests that read this
  // table ask for seed 0 first, so their order does not matter.
  EffectNoiseInitValues(0);
  const float* v = EffectNoiseValues();
  uint32_t s = 0;
  for (int k = 0; k < 4; ++k) {
    // From seed 0 the first state is 1, whose upper half is 0, so v[0] is 0. The second state is
    // 69070, so v[1] is 1 / 65535.
    s = s * 69069u + 1u;
    EXPECT_EQ(v[k], static_cast<float>(s >> 16) / 65535.0f) << k;
  }
  const uint32_t state = EffectRandState();
  // The state is compared as well as the seed being ignored: a repeated initialisation must not
  // disturb the sequence that other draws continue from.
  EffectNoiseInitValues(12345);
  EXPECT_EQ(EffectRandState(), state) << "a second seed is ignored";
}

TEST(EffectRandom, VectorTableHasZeroMeanInsideTheUnitBall) {
  EffectNoiseInitVectors(0);
  const Vector4* g = EffectNoiseVectors();
  // The sums are kept in double so that rounding while adding the table's entries stays far below
  // the 1e-4 tolerance.
  double sx = 0, sy = 0, sz = 0;
  for (int k = 0; k < kEffectNoiseTableSize; ++k) {
    sx += g[k].x;
    sy += g[k].y;
    sz += g[k].z;
    EXPECT_EQ(g[k].w, 0.0f);
    EXPECT_LT(std::sqrt(g[k].x * g[k].x + g[k].y * g[k].y + g[k].z * g[k].z), 1.2f);
  }
  EXPECT_NEAR(sx, 0, 1e-4);
  EXPECT_NEAR(sy, 0, 1e-4);
  EXPECT_NEAR(sz, 0, 1e-4);
}

TEST(EffectRandom, VectorNoiseInterpolatesTheLattice) {
  EffectNoiseInitVectors(0);
  const Vector4* g = EffectNoiseVectors();
  Vector4 out{};
  EffectVectorNoise1(&out, 0, 0);
  EXPECT_EQ(out.x, g[225].x);
  EffectVectorNoise1(&out, 0, 1);
  // An offset of 1 at position 0 reads entry 155, the same one the value noise reads at position
  // 1/16.
  EXPECT_EQ(out.x, g[155].x) << "the offset moves along the lattice";
  const float p1[1] = {0};
  EffectVectorNoiseN(&out, p1, 1);
  // Each dimension adds one permutation lookup: one coordinate reads the entry at P(0), two
  // coordinates the entry at P(P(0) + 0).
  EXPECT_EQ(out.y, g[EffectPermutation(0)].y);
  const float p2[2] = {0, 0};
  EffectVectorNoiseN(&out, p2, 2);
  EXPECT_EQ(out.z, g[EffectPermutation(static_cast<int32_t>(EffectPermutation(0)))].z);
  EffectVectorFbmN(&out, p2, 2, 1, 2);
  // Scaling the origin leaves it at the origin, so the sum over octaves is a plain multiple of the
  // single noise vector.
  EXPECT_EQ(out.z, 2 * g[EffectPermutation(static_cast<int32_t>(EffectPermutation(0)))].z);
}

TEST(EffectRandom, FourDimensionalDifferenceOnALatticePlaneUsesTheLowerSlice) {
  EffectNoiseInitValues(0);
  const float* v = EffectNoiseValues();
  // The expected value is built by hand: three coordinates are hashed first, then the fourth is
  // added and permuted once more to index the value table.
  const auto lattice = [v](int i, int j, int k, int l) {
    return v[EffectPermutation(static_cast<int32_t>(EffectPermutation3(i, j, k)) + l)];
  };
  // 2/16 on the fourth axis is exactly lattice plane 2, and the other coordinates are at lattice
  // point 0. No blending remains, and each component is the difference between a neighbour and the
  // point itself.
  const float p[4] = {0, 0, 0, 2.0f / 16};
  Vector4 out{};
  EffectNoise4Diff(&out, p);
  EXPECT_FLOAT_EQ(out.x, lattice(1, 0, 0, 2) - lattice(0, 0, 0, 2));
  EXPECT_FLOAT_EQ(out.z, lattice(0, 0, 1, 2) - lattice(0, 0, 0, 2));
  EXPECT_EQ(out.w, 0.0f);
  Vector4 fbm{};
  EffectFbm4Diff(&fbm, p, 2, 1);
  EXPECT_FLOAT_EQ(fbm.x, 2 * out.x);
}

TEST(EffectRandom, CubeRootAndFloorSplit) {
  for (float x : {1.0f, 8.0f, 0.001f, 27.0f, -64.0f, 0.5f}) {
    // The root is an approximation, so the tolerance is relative: 0.2 percent, which is 0.004 for
    // x = 8. Negative input keeps its sign.
    EXPECT_NEAR(EffectCubeRoot(x), std::cbrt(x), 2e-3f * std::fabs(std::cbrt(x))) << x;
  }
  EXPECT_EQ(EffectCubeRoot(0), 0.0f);
  float value = -1.25f;
  // The floor is returned and the remainder is left in the argument: -1.25 splits into -2 and
  // 0.75, so the fraction is not negative even for negative input.
  EXPECT_EQ(SplitFloor(&value), -2.0f);
  EXPECT_EQ(value, 0.75f);
  EXPECT_FLOAT_EQ(EffectSmoothLerp(2, 4, 0.5f), 3);
}

TEST(EffectRandom, TheLockLivesWhileAnEngineSystemHoldsIt) {
  // The engine lock is made through the engine system; without one the draws take the
  // process-lifetime lock and go on all the same.
  const bool held = EffectNoiseAddRef();
  EXPECT_EQ(held, CDX9System::Get() != nullptr);
  if (held) {
    EXPECT_TRUE(EffectNoiseAddRef());
    // Release returns the references that remain: two were taken, so the results are 1 and then 0.
    // One more call stays at 0 instead of going negative.
    EXPECT_EQ(EffectNoiseRelease(), 1);
    EXPECT_EQ(EffectNoiseRelease(), 0);
  }
  EXPECT_EQ(EffectNoiseRelease(), 0) << "nothing left to release";
  EffectRandSeed(1);
  EXPECT_EQ(EffectRandInt(), 1u);
}

TEST(EffectReferenceTable, HandsOutHandlesThatGoStale) {
  CEffectReferenceTable table;
  int a = 1, b = 2;
  const EffectHandle ha = table.Add({&a, sizeof(a), nullptr});
  const EffectHandle hb = table.Add({&b, sizeof(b), nullptr});
  ASSERT_NE(ha, kNoEffectHandle);
  ASSERT_NE(ha, hb);
  EXPECT_EQ(table.Find(ha)->object, &a);
  EXPECT_EQ(table.Find(kNoEffectHandle), nullptr);
  EXPECT_TRUE(table.Remove(ha));
  EXPECT_EQ(table.Find(ha), nullptr);
  EXPECT_FALSE(table.Remove(ha));
  // An entry without an object is refused, so a null object never comes back from Add as a valid
  // handle.
  EXPECT_EQ(table.Add({nullptr, 0, nullptr}), kNoEffectHandle);
  std::vector<EffectHandle> all;
  // One entry, b, is still present, so the loop fills the rest of the table, the slot freed by a
  // included. That makes the check for a repeated handle below meaningful.
  for (uint32_t i = table.Count(); i < CEffectReferenceTable::kCapacity; ++i) {
    all.push_back(table.Add({&a, 0, nullptr}));
  }
  EXPECT_EQ(table.Add({&a, 0, nullptr}), kNoEffectHandle) << "full";
  for (EffectHandle h : all) EXPECT_NE(h, ha) << "a reused slot gets a new generation";
}

}  // namespace
}  // namespace obgl
