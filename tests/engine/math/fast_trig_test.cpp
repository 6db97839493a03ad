/*
 * Checks a sine and cosine approximation through its combined call, its single-value calls and its
 * array form. Error bounds compare it with the standard library in double precision, while bit
 * patterns pin what it returns, rounding included. The combined call is the yardstick for the
 * other forms, so a change to its arithmetic has to be matched in them. Random angles come from
 * fixed seeds, and infinite, NaN and very large angles have to return as well.
 */
#include "engine/math/fast_trig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// Stricter than ==: +0 and -0 differ, while two NaNs with the same bits are equal.
std::uint32_t BitsOf(float v) { return std::bit_cast<std::uint32_t>(v); }

TEST(FastTrigTest, ZeroGivesExactlySineZeroAndCosineOne) {
  // No sine or cosine can be 5, so an output left unwritten shows up.
  float s = 5.0f, c = 5.0f;
  SinCos(0.0f, &s, &c);
  EXPECT_EQ(BitsOf(s), BitsOf(0.0f));
  EXPECT_EQ(BitsOf(c), BitsOf(1.0f));
  // The sign of a zero angle is lost: -0 also gives a sine of +0.
  SinCos(-0.0f, &s, &c);
  EXPECT_EQ(BitsOf(s), BitsOf(0.0f));
  EXPECT_EQ(BitsOf(c), BitsOf(1.0f));
  EXPECT_EQ(BitsOf(FastSin(0.0f)), BitsOf(0.0f));
  EXPECT_EQ(BitsOf(FastCos(0.0f)), BitsOf(1.0f));
}

TEST(FastTrigTest, QuarterAndHalfTurnsGiveTheExactFoldedValues) {
  float s = 0.0f, c = 0.0f;
  SinCos(1.5707964f, &s, &c);
  EXPECT_EQ(s, 1.0f);
  EXPECT_EQ(BitsOf(c), BitsOf(-0.0f));
  EXPECT_EQ(FastSin(1.5707964f), 1.0f);
  // The half-turn step flips the sign of an exact zero.
  EXPECT_EQ(BitsOf(FastSin(3.1415927f)), BitsOf(-0.0f));
  EXPECT_EQ(BitsOf(FastSin(6.2831855f)), BitsOf(0.0f));
}

TEST(FastTrigTest, StaysWithinOnePointFiveEMinusFiveOverTwentyRadiansBothWays) {
  std::mt19937 random(20261217);
  std::uniform_real_distribution<float> angles(-20.0f, 20.0f);
  double worstSine = 0.0, worstCosine = 0.0;
  for (int i = 0; i < 100000; ++i) {
    const float a = angles(random);
    float s = 0.0f, c = 0.0f;
    SinCos(a, &s, &c);
    // The float angle widens to double exactly, so the difference is the approximation's own error
    // and not one in the input.
    worstSine = std::max(worstSine, std::fabs(s - std::sin(double{a})));
    worstCosine = std::max(worstCosine, std::fabs(c - std::cos(double{a})));
    // The single-value entries are the same polynomials.
    ASSERT_EQ(BitsOf(FastSin(a)), BitsOf(s)) << a;
    ASSERT_EQ(BitsOf(FastCos(a)), BitsOf(c)) << a;
  }
  EXPECT_LE(worstSine, 1.5e-5);
  EXPECT_LE(worstCosine, 1.5e-5);
}

// Results pinned bit for bit, across the series limits, the folds and the reductions: the
// values are what every caller's figures and transforms are built from.
TEST(FastTrigTest, KeepsItsResultsBitForBit) {
  struct Case {
    float angle;
    std::uint32_t sine, cosine;
  };
  // These need not be the correctly rounded sines and cosines. Reordering float operations could
  // stay inside the 1.5e-5 bound and still fail here.
  const Case cases[] = {
      {0.3f, 0x3E974E6Fu, 0x3F7490E4u},    {0.66831851f, 0x3F1EA1C7u, 0x3F48ECCDu},
      {0.9f, 0x3F488817u, 0x3F1F2128u},    {1.0f, 0x3F576AABu, 0x3F0A5183u},
      {2.5f, 0x3F19360Eu, 0xBF4D17A5u},    {-4.0f, 0x3F41BDC7u, 0xBF2754B6u},
      {5.9f, 0xBEBF6CCFu, 0x3F6D6F34u},    {12.75f, 0x3E3AFB2Fu, 0x3F7BB223u},
      {-100.0f, 0x3F01A1DFu, 0x3F5CC0A0u}, {1.0e6f, 0xBEC078E7u, 0x3F6D38FBu},
  };
  for (const Case& c : cases) {
    float s = 0.0f, co = 0.0f;
    SinCos(c.angle, &s, &co);
    EXPECT_EQ(BitsOf(s), c.sine) << c.angle;
    EXPECT_EQ(BitsOf(co), c.cosine) << c.angle;
  }
}

// The array form gives SinCos's results bit for bit, across its blocks, with wide, infinite
// and NaN angles among ordinary ones.
TEST(FastTrigTest, TheArrayFormMatchesSinCosBitForBit) {
  std::mt19937 random(31);
  std::uniform_real_distribution<float> ordinary(-7.0f, 7.0f);
  std::uniform_real_distribution<float> wide(-1.0e7f, 1.0e7f);
  // An odd length leaves a tail behind any even block size. The wide angles land at 5, 102, 199
  // and so on, in among the ordinary ones.
  std::vector<float> angles(1031);
  for (std::size_t i = 0; i < angles.size(); ++i) {
    angles[i] = i % 97 == 5 ? wide(random) : ordinary(random);
  }
  // Infinity, NaN and -0 sit side by side, so handling one of them must not disturb its
  // neighbours.
  angles[300] = std::numeric_limits<float>::infinity();
  angles[301] = -std::numeric_limits<float>::quiet_NaN();
  angles[302] = -0.0f;
  angles[600] = 1.0e9f;
  std::vector<float> sines(angles.size(), 9.0f);
  std::vector<float> cosines(angles.size(), 9.0f);
  SinCosArray(angles.data(), sines.data(), cosines.data(), angles.size());
  for (std::size_t i = 0; i < angles.size(); ++i) {
    float s = 0.0f, c = 0.0f;
    SinCos(angles[i], &s, &c);
    ASSERT_EQ(BitsOf(sines[i]), BitsOf(s)) << i << ": " << angles[i];
    ASSERT_EQ(BitsOf(cosines[i]), BitsOf(c)) << i << ": " << angles[i];
  }
  SinCosArray(angles.data(), sines.data(), cosines.data(), 0);  // nothing to do
  EXPECT_EQ(BitsOf(sines[0]), BitsOf(FastSin(angles[0])));
}

TEST(FastTrigTest, NegatedAnglesNegateTheSineBitForBitAndKeepTheCosine) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> angles(0.0f, 40.0f);
  for (int i = 0; i < 20000; ++i) {
    const float a = angles(random);
    // Zero is outside this rule, as both zeros give a sine of +0.
    ASSERT_EQ(BitsOf(FastSin(-a)), BitsOf(-FastSin(a))) << a;
    float s1 = 0.0f, c1 = 0.0f, s2 = 0.0f, c2 = 0.0f;
    SinCos(a, &s1, &c1);
    SinCos(-a, &s2, &c2);
    ASSERT_EQ(BitsOf(s2), BitsOf(-s1)) << a;
    ASSERT_EQ(BitsOf(c2), BitsOf(c1)) << a;
  }
}

TEST(FastTrigTest, ManyTurnsAreReducedByRepeatedSubtraction) {
  // 100 turns plus 0.5 come out off by the rounding of the hundred subtractions, not exact.
  const float a = 100.0f * 6.2831855f + 0.5f;
  float s = 0.0f, c = 0.0f;
  SinCos(a, &s, &c);
  // Near 628 neighbouring floats are about 6.1e-5 apart, so the angle is already rounded before
  // any reduction; hence 3e-4 here and not 1.5e-5.
  EXPECT_NEAR(s, std::sin(0.5), 3e-4);
  EXPECT_NEAR(c, std::cos(0.5), 3e-4);
}

TEST(FastTrigTest, HugeInfiniteAndNanAnglesReturn) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  float s = 0.0f, c = 0.0f;
  // Subtracting turns would never bring infinity down, so a plain loop would not end on it.
  for (float a : {inf, -inf, nan}) {
    SinCos(a, &s, &c);
    EXPECT_TRUE(std::isnan(s)) << a;
    EXPECT_TRUE(std::isnan(c)) << a;
    EXPECT_TRUE(std::isnan(FastSin(a))) << a;
    EXPECT_TRUE(std::isnan(FastCos(a))) << a;
  }
  // Beyond the subtraction loop's reach the remainder by the float 2 pi is taken first.
  for (float a : {1e9f, -1e9f, 3.0e38f, 16777216.0f * 8.0f}) {
    SinCos(a, &s, &c);
    // At 1e9 neighbouring floats are 64 apart, so subtracting 6.28 would change nothing. The
    // remainder is taken of the absolute angle, and a negative angle then flips the sine but not
    // the cosine.
    const float reduced = std::fmod(std::fabs(a), 6.2831855f);
    float rs = 0.0f, rc = 0.0f;
    SinCos(reduced, &rs, &rc);
    EXPECT_EQ(s, a < 0 ? -rs : rs) << a;
    EXPECT_EQ(c, rc) << a;
    EXPECT_NEAR(s * s + c * c, 1.0f, 1e-4f) << a;
    EXPECT_EQ(FastSin(a), s) << a;
    EXPECT_EQ(FastCos(a), c) << a;
  }
}

TEST(FastTrigTest, SeriesMeetAtTheBandLimitsWithSmallJumps) {
  for (float limit : {0.66831851f, 0.90831852f}) {
    // This pair straddles the limit. With each side off by at most 1.5e-5, a step of about 3e-5 is
    // the most that results within the bound can show.
    const float below = std::nextafter(limit, 0.0f);
    float s1 = 0.0f, c1 = 0.0f, s2 = 0.0f, c2 = 0.0f;
    SinCos(below, &s1, &c1);
    SinCos(limit, &s2, &c2);
    EXPECT_LT(std::fabs(s2 - s1), 3e-5f) << limit;
    EXPECT_LT(std::fabs(c2 - c1), 3e-5f) << limit;
  }
}

}  // namespace
