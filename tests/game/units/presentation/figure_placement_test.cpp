/*
 * Checks the tables that place figures and the sway that moves them. The scatter, ground offset
 * and slot tables all come from a Halton sequence, which is deterministic, so exact values can be
 * expected. The sway takes its periods and phases from the shared random generator, so its fixture
 * seeds the generator first and puts the old state back afterwards. CFigureSway needs Init with
 * the formation slots before Animate, and Animate before the values and matrices are read.
 */
#include "game/units/presentation/figure_placement.h"

#include "game/units/presentation/figure_sway.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

TEST(FigurePlacementTest, ScatterAndGroundOffsetsScaleTheHaltonPoints) {
  const auto scatter = BuildFigureScatterTable();
  EXPECT_FLOAT_EQ(scatter[0].x, 0.0f);
  // The first point is (1/2, 1/3); less 0.5 and times 3 it becomes (0, -0.5).
  EXPECT_FLOAT_EQ(scatter[0].z, (1.0f / 3.0f - 0.5f) * 3.0f);
  EXPECT_EQ(scatter[0].y, 0.0f);
  EXPECT_EQ(scatter[31].w, 1.0f);
  EXPECT_FLOAT_EQ(scatter[1].x, -0.75f);  // index 2: 0.25
  const auto offsets = BuildFigureGroundOffsetTables();
  // The conversion to integers cuts toward zero: -21.33 becomes -21, not -22.
  EXPECT_EQ(offsets.a[0], (FigureGroundOffset{0, -21}));   // (0, -0.1667 x 128)
  EXPECT_EQ(offsets.a[1], (FigureGroundOffset{-32, 21}));  // index 2: 0.25, 2/3
  // B continues the sequence at index 33, C at 65.
  CHaltonSequence h(32);
  // Built with 32, the generator needs one Step to stand on point 33.
  h.Step();
  EXPECT_EQ(offsets.b[0].x, static_cast<std::int32_t>((h.H2() - 0.5f) * 72.0f));
  EXPECT_EQ(offsets.b[0].z, static_cast<std::int32_t>((h.H3() - 0.5f) * 144.0f));
  CHaltonSequence c(64);
  c.Step();
  EXPECT_EQ(offsets.c[0].x, static_cast<std::int32_t>((c.H2() - 0.5f) * 64.0f));
}

TEST(FigurePlacementTest, FormationSlotsAreStableAndOrderedByAbsoluteX) {
  const auto slots = BuildFormationSlots();
  EXPECT_EQ(slots, BuildFormationSlots());
  // The first point (0.5, 1/3) has x = 0 and stays in front.
  EXPECT_EQ(slots[0], (FigureGroundOffset{0, -21}));
  // Equal neighbours are allowed, as mirrored points share the same |x|.
  for (int i = 1; i < kFormationSlotCount; ++i) {
    EXPECT_LE(std::abs(slots[i - 1].x), std::abs(slots[i].x)) << i;
  }
  // Points 2 (x = -72) and 3 (x = 72) have equal |x|: they end in reverse order.
  int minus = -1, plus = -1;
  for (int i = 0; i < kFormationSlotCount; ++i) {
    if (slots[i].x == -72) minus = i;
    if (slots[i].x == 72) plus = i;
  }
  ASSERT_GE(minus, 0);
  ASSERT_GE(plus, 0);
  EXPECT_LT(plus, minus);
}

TEST(FigureSwayTest, EntriesTurnAtThePeriodAndAtZero) {
  // 790 + 30 = 820 overshoots 800 by 20, so the phase folds back to 780 and the direction flips.
  SwayEntry rising{790, 800, 1};
  AdvanceSwayEntry(&rising, 30);
  EXPECT_EQ(rising.phase, 780);
  EXPECT_EQ(rising.rising, 0);
  // 10 - 25 = -15 folds at zero to 15 and starts to rise.
  SwayEntry falling{10, 800, 0};
  AdvanceSwayEntry(&falling, 25);
  EXPECT_EQ(falling.phase, 15);
  EXPECT_EQ(falling.rising, 1);
  // A huge step wraps in 16 bits and is clamped into 0..period.
  SwayEntry huge{100, 500, 1};
  AdvanceSwayEntry(&huge, 70000);
  EXPECT_GE(huge.phase, 0);
  EXPECT_LE(huge.phase, 500);
  // A falling entry gives the squared distance from the half period: 0 at 400, 400 x 400 = 160000
  // at 0. A rising one subtracts that from period x period / 2. For a period of 1 that half square
  // would be 0 in integers, so it is held at 1.
  EXPECT_EQ(SwayEntryValue({400, 800, 0}), 0);
  EXPECT_EQ(SwayEntryValue({0, 800, 0}), 160000);
  EXPECT_EQ(SwayEntryValue({0, 800, 1}), 320000 - 160000);
  EXPECT_EQ(SwayEntryValue({0, 1, 1}), 1);
}

class FigureSwayGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GetRandomState();
    // A fixed seed makes the drawn periods and phases the same on every run.
    SetRandomState(12345);
  }
  void TearDown() override { SetRandomState(saved_); }
  std::uint32_t saved_ = 0;
};

TEST_F(FigureSwayGroupsTest, PeriodsComeFromTheRandomNumbersInTheirRanges) {
  CFigureSway sway;
  sway.Init(BuildFormationSlots());
  for (int g = 0; g < kSwayGroupCount; ++g) {
    const int base = g == 0 ? 800 : 500;
    for (int i = 0; i < kSwayFiguresPerGroup; ++i) {
      const SwayEntry& e = sway.Entry(g, i);
      EXPECT_GE(e.period, base);
      EXPECT_LT(e.period, base + 50);
      EXPECT_GE(e.phase, 0);
      EXPECT_LT(e.phase, e.period);
      EXPECT_TRUE(e.rising == 0 || e.rising == 1);
    }
  }
}

TEST_F(FigureSwayGroupsTest, AnimationMovesValuesAndALongFrameFreezesAGroup) {
  CFigureSway sway;
  sway.Init(BuildFormationSlots());
  sway.Animate(16);
  for (int g = 0; g < kSwayGroupCount; ++g) {
    const float limit = g == 0 ? 0.0785399f : 0.1570797f;
    for (int i = 0; i < kSwayFiguresPerGroup; ++i) {
      EXPECT_LE(std::fabs(sway.Value(g, i)), limit + 1e-6f) << g << "," << i;
    }
  }
  // Group 1 lifts by 0.15 t; group 0's first figure only swings about X then Y.
  const float t1 =
      static_cast<float>(SwayEntryValue(sway.Entry(1, 4))) /
      static_cast<float>(std::max(1, sway.Entry(1, 4).period * sway.Entry(1, 4).period / 2));
  EXPECT_FLOAT_EQ(sway.MatrixOf(1, 4).m[3][1], 0.15f * t1);
  Matrix44 expected{};
  MatrixRotationX(&expected, sway.Value(0, 0));
  // The order matters because rotations about X and Y do not commute; the same angle serves both.
  MatrixThenRotationY(&expected, expected, sway.Value(0, 0));
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(sway.MatrixOf(0, 0).m[r][c], expected.m[r][c]);
  }
  // A frame of 600 ms reaches every period of group 1 (500..549) but none of group 0.
  const SwayEntry before0 = sway.Entry(0, 3);
  const SwayEntry before1 = sway.Entry(1, 3);
  sway.Animate(600);
  EXPECT_EQ(sway.Entry(1, 3).phase, before1.phase);
  // 600 is below group 0's shortest period of 800, so its entries still advance. A phase could
  // fold back onto itself, for example a falling one at exactly 300, so the comparison leans on
  // the fixed seed.
  EXPECT_NE(sway.Entry(0, 3).phase, before0.phase);
}

}  // namespace
