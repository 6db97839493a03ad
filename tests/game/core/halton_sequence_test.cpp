/*
 * Steps a three-base radical-inverse sequence and compares its fractions in bases 2, 3 and 5 with
 * values worked out by hand.
 */
#include "game/core/halton_sequence.h"

#include <gtest/gtest.h>

namespace {

TEST(HaltonSequenceTest, StepsGiveTheRadicalInverses) {
  CHaltonSequence h;
  h.Step();
  EXPECT_FLOAT_EQ(h.H2(), 0.5f);
  EXPECT_FLOAT_EQ(h.H3(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(h.H5(), 0.2f);
  h.Step();
  h.Step();  // index 3: binary 11 -> 0.75, ternary 10 -> 1/9, quinary 3 -> 0.6
  EXPECT_EQ(h.Index(), 3u);
  EXPECT_FLOAT_EQ(h.H2(), 0.75f);
  EXPECT_FLOAT_EQ(h.H3(), 1.0f / 9.0f);
  EXPECT_FLOAT_EQ(h.H5(), 0.6f);
  // Index 8 is binary 1000, mirrored to 0.0001.
  CHaltonSequence from(7);
  from.Step();  // index 8
  EXPECT_FLOAT_EQ(from.H2(), 1.0f / 16.0f);
}

}  // namespace
