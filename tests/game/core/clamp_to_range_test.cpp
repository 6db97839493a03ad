#include "game/core/clamp_to_range.h"

#include <gtest/gtest.h>

namespace {

TEST(ClampToRangeTest, GivesTheMiddleValueWhateverTheBoundsOrder) {
  const struct {
    std::int32_t a, b, c, out;
  } cases[] = {{5, 10, 0, 5}, {-3, 10, 0, 0}, {12, 0, 10, 10}, {12, 10, 0, 10}, {7, 7, 7, 7}};
  for (const auto& k : cases) EXPECT_EQ(ClampToRange(k.a, k.b, k.c), k.out) << k.a;
}

}  // namespace
