/*
 * Checks that both clamp helpers return the middle one of their three arguments, so the two bounds
 * may come in either order.
 */
#include "game/core/clamp_to_range.h"

#include <gtest/gtest.h>

namespace {

TEST(ClampToRangeTest, GivesTheMiddleValueWhateverTheBoundsOrder) {
  const struct {
    std::int32_t a, b, c, out;
  } cases[] = {{5, 10, 0, 5}, {-3, 10, 0, 0}, {12, 0, 10, 10}, {12, 10, 0, 10}, {7, 7, 7, 7}};
  for (const auto& k : cases) EXPECT_EQ(ClampToRange(k.a, k.b, k.c), k.out) << k.a;
}

TEST(ClampToRangeTest, Clamp64ComparesTheWholeSignedValues) {
  // The low 32 bits of 2^40 are all zero: compared as 32 bits it would count as 0 and give 0, not
  // 100.
  constexpr std::int64_t kBig = std::int64_t{1} << 40;
  const struct {
    std::int64_t value, bound1, bound2, out;
  } cases[] = {{5, 10, 1, 5},        {-3, 0, 7, 0},        {9, 7, 0, 7},
               {kBig, 0, 100, 100},  {-kBig, -5, 5, -5},   {kBig, kBig + 1, kBig + 2, kBig + 1},
               {INT64_MIN, 0, 0, 0}, {INT64_MAX, -1, 1, 1}};
  for (const auto& k : cases) EXPECT_EQ(Clamp64(k.value, k.bound1, k.bound2), k.out) << k.value;
}

}  // namespace
