/*
 * Checks the biquad designers by the response of the blocks they produce, by the arguments they
 * refuse and by byte comparison with known blocks. GainAt evaluates a block's transfer function,
 * so the shape tests need no audio.
 */
#include "sound/filter_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>

namespace obsl {
namespace {

// Gain of a block at `f` (fraction of the sample rate).
double GainAt(const SBiquadParameters& p, double f) {
  const std::complex<double> z1 = std::polar(1.0, -2.0 * 3.14159265358979 * f);
  const std::complex<double> z2 = z1 * z1;
  const double b0 = p.b0, b1 = p.b1, b2 = p.b2, a1 = p.a1, a2 = p.a2;
  // The feedback terms are subtracted here because the recurrence adds them: y = b0 x + ... + a1
  // y1 + a2 y2.
  return std::abs((b0 + b1 * z1 + b2 * z2) / (1.0 - a1 * z1 - a2 * z2));
}

TEST(FilterDesign, LowPassAndHighPassShapes) {
  SBiquadParameters low{};
  ASSERT_TRUE(DesignLowPass(1000.0f / 48'000.0f, 0.70710677f, &low));
  EXPECT_EQ(low.type, 1);
  EXPECT_NEAR(GainAt(low, 0.0), 1.0, 1e-5);
  // With a Q of 1 / sqrt(2) the gain at the corner is sqrt(0.5), about 3 dB down.
  EXPECT_NEAR(GainAt(low, 1000.0 / 48'000.0), std::sqrt(0.5), 1e-4);
  EXPECT_LT(GainAt(low, 10'000.0 / 48'000.0), 0.1);
  EXPECT_EQ(low.b0, low.b2);

  SBiquadParameters high{};
  ASSERT_TRUE(DesignHighPass(1000.0f / 48'000.0f, 0.70710677f, &high));
  EXPECT_NEAR(GainAt(high, 0.5), 1.0, 1e-5);
  EXPECT_LT(GainAt(high, 100.0 / 48'000.0), 0.02);
}

TEST(FilterDesign, RefusesFrequenciesAndQsOutOfRange) {
  SBiquadParameters block{};
  // Frequency may be 0 but must stay below 1; Q may run from 0.05 to 20 with both ends accepted.
  EXPECT_FALSE(DesignLowPass(-0.01f, 1.0f, &block));
  EXPECT_FALSE(DesignLowPass(1.0f, 1.0f, &block));
  EXPECT_FALSE(DesignLowPass(0.1f, 0.04f, &block));
  EXPECT_FALSE(DesignHighPass(0.1f, 20.5f, &block));
  EXPECT_TRUE(DesignHighPass(0.0f, 20.0f, &block));
  EXPECT_TRUE(DesignLowPass(0.999f, 0.05f, &block));
}

TEST(FilterDesign, DescriptionsNormaliseByTheMixRate) {
  SBiquadParameters from_description{};
  const SFilterDescription low{kFilterLowPass, 2'400.0f, 0.70710677f, 0.0f};
  ASSERT_TRUE(DesignFilter(&low, &from_description));
  SBiquadParameters direct{};
  // 2'400 / 48'000 = 0.05, so both routes must give the same bytes.
  DesignLowPass(0.05f, 0.70710677f, &direct);
  EXPECT_EQ(std::memcmp(&direct, &from_description, sizeof(direct)), 0);

  const SFilterDescription off{kFilterOff, 0.0f, 0.0f, 0.0f};
  ASSERT_TRUE(DesignFilter(&off, &from_description));
  EXPECT_EQ(std::memcmp(&kBiquadOff, &from_description, sizeof(kBiquadOff)), 0);

  // This normalises to exactly 1, the first frequency refused.
  const SFilterDescription above{kFilterHighPass, 48'000.0f, 1.0f, 0.0f};
  EXPECT_FALSE(DesignFilter(&above, &from_description));
  const SFilterDescription unknown{16, 1'000.0f, 1.0f, 0.0f};
  EXPECT_FALSE(DesignFilter(&unknown, &from_description));
  EXPECT_FALSE(DesignFilter(nullptr, &from_description));
}

}  // namespace
}  // namespace obsl
