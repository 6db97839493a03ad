// The rules behind an officer's effective abilities and loyalty score.
#include "game/core/officer_ability.h"

#include <algorithm>

// Turns stored officer values into an ability of at least 1 and a loyalty score, in integer
// arithmetic without shared state.
std::int32_t EffectiveAbility(std::int8_t abilityByte, std::int16_t growthPoints,
                              std::int32_t condition, bool growthNotice) {
  const std::int32_t growthBonus = growthPoints / 100;
  const std::int32_t k = condition == 0 ? 2 : 1;
  const std::int32_t c = growthNotice ? 8 : 10;
  // A byte of 75 in good condition with the notice gives 8 * 2 * 75 = 1200, then 120, then 60.
  const std::int32_t scaled = (c * k * abilityByte) / 10 / 2;
  return std::max(1, growthBonus + scaled);
}

std::int32_t LoyaltyRankScore(const std::int8_t* factors, bool spouseBound) {
  if (spouseBound || factors[kDecisiveLoyaltyFactor] > 0) return 20;
  std::int32_t score = 10;
  for (int i = 0; i < kLoyaltyFactorCount; ++i) score += factors[i];
  return std::clamp(score, 0, 20);
}
