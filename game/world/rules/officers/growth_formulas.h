// The small formulas behind officer growth: the percent bonus on experience, the divisor
// that slows computer officers, the experience an amount is worth for an ability, which
// ability takes a bonus, and four further value formulas of the same family. Integer
// arithmetic truncated toward zero; products are taken in 64 bits.
#pragma once

#include <cstdint>

class CBushou;
class CGundan;
class CSeiryoku;

// Clan effect 50 plus the corps' policy effect 50; 0 when the officer's clan is not valid.
std::int32_t GetExpBonusRate(const CBushou* officer);
// 1 for an officer of the player's clan; otherwise SEICHOU_EXP_EXTRA_NANIDO_0 at difficulty 0,
// SEICHOU_EXP_EXTRA_NANIDO_1 at difficulty 1 and 1 at any other; never below 1.
std::int32_t GetAiExpDivisor(const CBushou* officer);
// The hundredths an amount of experience adds to a counter of an ability: the fuller the
// counter and the higher the ability, the less; at least 1.
std::int32_t CalcAbilityExp(const CBushou* officer, std::int32_t amount, std::int32_t counter,
                            std::int32_t ability);
// The first of the four growth counters (leadership, valour, intelligence, politics) that
// holds the smallest value, leaving out index exclude (-1 leaves out nothing); -1 when
// only the excluded one holds it or the officer is null.
std::int32_t FindGrowableAbility(const CBushou* officer, std::int32_t exclude);

// a x b x 5 / 100.
std::int32_t CalcFivePercentShare(std::int32_t a, std::int32_t b);
// a x the corps' summed base value x 5 / 100 for a valid corps, else 0.
std::int32_t CalcGundanBaseShare(const CGundan* corps, std::int32_t a);
// The corps shares of the valid corps in slots 0..10 of a valid clan, summed; else 0.
std::int32_t CalcClanBaseShare(const CSeiryoku* clan, std::int32_t a);
// 0, 10, 15, 20 for tier 0..3; 0 for any other tier.
std::int32_t GetTierBonus(std::int32_t tier);
// SEICHOU_EXP_EXTRA_CHUUSEI (the officer does not change it).
std::int32_t GetChuuseiExpBonus(const CBushou* officer);
