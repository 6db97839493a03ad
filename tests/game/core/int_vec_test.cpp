/*
 * Checks whole-number square root, length, direction, scaling and rotation of two-component
 * vectors against exact expected results. Directions are in Q15, where 32768 stands for one, and
 * the same format goes into the rotation. The cases concentrate on truncation, zero inputs and
 * signs, where integer arithmetic departs from the real-valued result.
 */
#include "game/core/int_vec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using battle_math::IntVec;

TEST(IntVecTest, IntSqrtRoundsDownAndGivesZeroBelowOne) {
  const struct {
    std::int32_t in, out;
  } cases[] = {{-5, 0},
               {std::numeric_limits<std::int32_t>::min(), 0},
               {0, 0},
               {1, 1},
               {2, 1},
               {3, 1},
               {24, 4},
               {25, 5},
               {99, 9},
               {1000000, 1000},
               {std::numeric_limits<std::int32_t>::max(), 46340}};
  for (const auto& c : cases) EXPECT_EQ(battle_math::IntSqrt(c.in), c.out) << c.in;
  // Brackets the root from both sides: r * r <= a < (r + 1) * (r + 1) holds for the rounded-down
  // root alone.
  for (std::int32_t a = 1; a < 70000; a += 7) {
    const std::int32_t r = battle_math::IntSqrt(a);
    ASSERT_LE(std::int64_t{r} * r, a);
    ASSERT_GT(std::int64_t{r + 1} * (r + 1), a);
  }
}

// 40001 is halved to 20000 and doubled back to 40000, so the odd unit is lost; -32767 gives 32766
// the same way.
TEST(IntVecTest, LengthHalvesLargeComponentsAndLosesTheirLowBits) {
  const struct {
    IntVec v;
    std::int32_t length;
  } cases[] = {{{3, -4}, 5},         {{32766, 0}, 32766},    {{40001, 0}, 40000},       {{0, 0}, 0},
               {{-32767, 0}, 32766}, {{0, -100000}, 100000}, {{300000, 400000}, 500000}};
  for (const auto& c : cases) {
    EXPECT_EQ(battle_math::IntVecLength(c.v), c.length) << c.v.x << "," << c.v.y;
  }
}

TEST(IntVecTest, NormalizeGivesTruncatedQ15Directions) {
  // For {3, 4} the length is 5: 3 * 32768 / 5 = 19660.8 and 4 * 32768 / 5 = 26214.4, both cut to
  // whole numbers.
  const struct {
    IntVec in, out;
  } cases[] = {{{3, 4}, {19660, 26214}},
               {{0, -7}, {0, -32768}},
               {{100, 0}, {32768, 0}},
               {{-5, 0}, {-32768, 0}}};
  for (const auto& c : cases) {
    // The 99s make a component that was left unwritten show up.
    IntVec out{99, 99};
    battle_math::NormalizeIntVec(&out, c.in);
    EXPECT_EQ(out, c.out) << c.in.x << "," << c.in.y;
  }
}

TEST(IntVecTest, ScaleHandlesDegenerateAndTruncatedCases) {
  IntVec out{7, 7};
  // A zero multiplier clears the output and returns 0; a zero divisor returns the multiplier and
  // puts it on x.
  EXPECT_EQ(battle_math::ScaleIntVec(&out, {5, 5}, 0, 10), 0);
  EXPECT_EQ(out, (IntVec{0, 0}));
  EXPECT_EQ(battle_math::ScaleIntVec(&out, {5, 5}, 9, 0), 9);
  EXPECT_EQ(out, (IntVec{9, 0}));
  // Both components truncate to 0: the unit step along the longer axis keeps its sign.
  EXPECT_EQ(battle_math::ScaleIntVec(&out, {-150, -100}, 1, 200), 200);
  EXPECT_EQ(out, (IntVec{-1, 0}));
  // With both components equally long, the unit step goes to y.
  battle_math::ScaleIntVec(&out, {-100, -100}, 1, 200);
  EXPECT_EQ(out, (IntVec{0, -1}));
  // A zero source leaves the output as it was.
  out = {4, 4};
  EXPECT_EQ(battle_math::ScaleIntVec(&out, {0, 0}, 1, 200), 200);
  EXPECT_EQ(out, (IntVec{4, 4}));
  IntVec known{};
  EXPECT_EQ(battle_math::NormalizeIntVecWithLength(&known, {3, 4}, 5), 5);
  EXPECT_EQ(known, (IntVec{19660, 26214}));
}

TEST(IntVecTest, RotateTurnsByTheDirectionAndTruncates) {
  EXPECT_EQ(battle_math::RotateIntVec({100, 0}, {0, 32768}), (IntVec{0, 100}));
  // 23170 / 32768 is about 0.7, which truncates to 0 on both axes.
  EXPECT_EQ(battle_math::RotateIntVec({1, 0}, {23170, 23170}), (IntVec{0, 0}));
  EXPECT_EQ(battle_math::RotateIntVec({100, 50}, {32768, 0}), (IntVec{100, 50}));
  EXPECT_EQ(battle_math::RotateIntVec({100, 50}, {-32768, 0}), (IntVec{-100, -50}));
}

}  // namespace
