/*
 * Holds the fast sine and cosine against the standard library's, and the single-value functions
 * against SinCos. Accuracy is checked with a tolerance, while signs, zeros and agreement between
 * the entry points are mostly checked bit for bit. The angles run from zero through many turns to
 * infinity and NaN.
 */
#include "game/core/fast_trig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

// Needed because == treats 0.0f and -0.0f as equal; their bits differ.
std::uint32_t BitsOf(float v) { return std::bit_cast<std::uint32_t>(v); }

TEST(FastTrigTest, ZeroGivesExactlySineZeroAndCosineOne) {
  // Starting at 5 makes an output that SinCos leaves unwritten fail the checks.
  float s = 5.0f, c = 5.0f;
  SinCos(0.0f, &s, &c);
  EXPECT_EQ(BitsOf(s), BitsOf(0.0f));
  EXPECT_EQ(BitsOf(c), BitsOf(1.0f));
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
  // This float lies just above a quarter turn, where the true cosine is about -4.4e-8; the
  // expected zero keeps that minus sign.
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
    worstSine = std::max(worstSine, std::fabs(s - std::sin(double{a})));
    worstCosine = std::max(worstCosine, std::fabs(c - std::cos(double{a})));
    // The single-value entries are the same polynomials.
    ASSERT_EQ(BitsOf(FastSin(a)), BitsOf(s)) << a;
    ASSERT_EQ(BitsOf(FastCos(a)), BitsOf(c)) << a;
  }
  EXPECT_LE(worstSine, 1.5e-5);
  EXPECT_LE(worstCosine, 1.5e-5);
}

TEST(FastTrigTest, NegatedAnglesNegateTheSineBitForBitAndKeepTheCosine) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> angles(0.0f, 40.0f);
  for (int i = 0; i < 20000; ++i) {
    const float a = angles(random);
    // Angle 0 is outside this rule: -0.0f must give +0 by the first test, while -FastSin(0.0f) is
    // -0.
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
  EXPECT_NEAR(s, std::sin(0.5), 3e-4);
  EXPECT_NEAR(c, std::cos(0.5), 3e-4);
}

TEST(FastTrigTest, HugeInfiniteAndNanAnglesReturn) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  float s = 0.0f, c = 0.0f;
  for (float a : {inf, -inf, nan}) {
    SinCos(a, &s, &c);
    EXPECT_TRUE(std::isnan(s)) << a;
    EXPECT_TRUE(std::isnan(c)) << a;
    EXPECT_TRUE(std::isnan(FastSin(a))) << a;
    EXPECT_TRUE(std::isnan(FastCos(a))) << a;
  }
  // Beyond the subtraction loop's reach the remainder by the float 2 pi is taken first.
  for (float a : {1e9f, -1e9f, 3.0e38f, 16777216.0f * 8.0f}) {
    // Around 1e9 neighbouring floats are 64 apart, so subtracting 6.28 rounds back to the same
    // number and a subtraction loop would never end.
    SinCos(a, &s, &c);
    const float reduced = std::fmod(std::fabs(a), 6.2831855f);
    float rs = 0.0f, rc = 0.0f;
    SinCos(reduced, &rs, &rc);
    // The reduction works on the absolute angle, so a negative one must get its sign back on the
    // sine; the cosine is even and keeps its value.
    EXPECT_EQ(s, a < 0 ? -rs : rs) << a;
    EXPECT_EQ(c, rc) << a;
    EXPECT_NEAR(s * s + c * c, 1.0f, 1e-4f) << a;
    EXPECT_EQ(FastSin(a), s) << a;
    EXPECT_EQ(FastCos(a), c) << a;
  }
}

TEST(FastTrigTest, SeriesMeetAtTheBandLimitsWithSmallJumps) {
  for (float limit : {0.66831851f, 0.90831852f}) {
    // The two angles are adjacent floats, so the true values differ by less than 1e-7 and nearly
    // all of a larger difference is the step between two series.
    const float below = std::nextafter(limit, 0.0f);
    float s1 = 0.0f, c1 = 0.0f, s2 = 0.0f, c2 = 0.0f;
    SinCos(below, &s1, &c1);
    SinCos(limit, &s2, &c2);
    EXPECT_LT(std::fabs(s2 - s1), 3e-5f) << limit;
    EXPECT_LT(std::fabs(c2 - c1), 3e-5f) << limit;
  }
}

}  // namespace
