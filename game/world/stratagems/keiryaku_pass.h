// The periodic stratagem passes: the loyalty stages at hour 0, and at hour 20 the monthly
// countdown of armed stratagems (day 1) and the daily pass over the used slots (pledges
// running out, slots whose target no longer qualifies, delays counting down to maturity).
#pragma once

#include <cstdint>

// Loyalty stage of every officer of every clan but the player's: 0 for the lord or loyalty
// at or above the blue border, 1 above the red border, else 2.
void UpdateLoyaltyStages();
// Day 1: every used pledge or defection slot with a positive active limit loses a month.
void CountDownKeiryakuActiveLimits();
// Why the used slot of kind 1..3 ends (a cancellation), or -1 when it stands.
std::int32_t CheckKeiryakuSlotReason(std::int32_t index);
// Why a waiting slot ends (an abort), or -1 when it counts down.
std::int32_t CountDownKeiryakuReason(std::int32_t index);
// Arms a matured pledge or defection for its active months (a negative parameter arms
// nothing).
void ArmKeiryakuSlot(std::int32_t index);
// The daily pass over the used slots, in slot order: running pledges count down and end at
// 0, cancelled slots are cleared, waiting ones count down and mature.
void KeiryakuDailyPass();
