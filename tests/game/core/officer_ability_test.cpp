#include "game/core/officer_ability.h"

#include <gtest/gtest.h>

namespace {

TEST(OfficerAbilityTest, EffectiveAbilityCases) {
  struct Case {
    std::int8_t byte;
    std::int16_t growth;
    std::int32_t condition;
    bool notice;
    std::int32_t expected;
  };
  const Case cases[] = {
      {80, 250, 0, false, 82},  // full byte plus growth bonus 2
      {80, 250, 3, false, 42},  // poor condition: 10 x 1 x 80 / 10 / 2 = 40, plus 2
      {80, 250, 0, true, 66},   // growth notice: 8 x 2 x 80 / 10 / 2 = 64, plus 2
      {1, 0, 1, true, 1},       // 8 / 10 = 0: the floor of 1
      {7, 0, 1, true, 2},       // 56 / 10 = 5, / 2 = 2
      {7, 199, 1, true, 3},     // plus growth bonus 1
      {120, 2000, 0, false, 140},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EffectiveAbility(c.byte, c.growth, c.condition, c.notice), c.expected)
        << int{c.byte} << " " << c.growth << " " << c.condition << " " << c.notice;
  }
}

TEST(OfficerAbilityTest, LoyaltyScoreCases) {
  struct Case {
    int index1;
    std::int8_t value1;
    int index2;
    std::int8_t value2;
    bool spouseBound;
    std::int32_t expected;
  };
  const Case cases[] = {
      {0, 0, 1, 0, false, 10},     // all factors 0
      {0, 15, 1, 0, false, 20},    // clamped high
      {3, -12, 1, 0, false, 0},    // clamped low
      {7, 1, 0, -30, false, 20},   // factor 7 positive decides
      {0, -30, 1, -30, true, 20},  // spouse-bound decides
      {25, 4, 12, -1, false, 13},  // signed sum over all 26
  };
  for (const Case& c : cases) {
    std::int8_t factors[kLoyaltyFactorCount] = {};
    factors[c.index1] = c.value1;
    factors[c.index2] = c.value2;
    EXPECT_EQ(LoyaltyRankScore(factors, c.spouseBound), c.expected) << c.index1 << "," << c.index2;
  }
}

}  // namespace
