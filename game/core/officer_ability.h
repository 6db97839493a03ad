// The rules behind an officer's effective abilities and loyalty score.
//
// The stored ability byte is scaled down for an officer in poor condition and for a
// recently joined ambitious officer who is not his clan's lord, then the growth bonus
// (growth points / 100) is added. The loyalty score is 10 plus the sum of 26 signed
// loyalty factors, clamped to 0..20, or 20 outright in the two special cases.
#pragma once

#include <cstdint>

inline constexpr int kLoyaltyFactorCount = 26;
// Factor 7 (the second member of the fourth pair): when positive the score is 20.
inline constexpr int kDecisiveLoyaltyFactor = 7;

// Effective ability, at least 1. `condition` is the officer's condition field (non-zero:
// the byte counts half); `growthNotice` holds when the officer is not his clan's lord and
// is in his ability-growth notice period (the byte counts at 0.8).
std::int32_t EffectiveAbility(std::int8_t abilityByte, std::int16_t growthPoints,
                              std::int32_t condition, bool growthNotice);

// Loyalty score 0..20 from 26 factors; 20 when spouseBound or factors[7] is positive.
std::int32_t LoyaltyRankScore(const std::int8_t* factors, bool spouseBound);
