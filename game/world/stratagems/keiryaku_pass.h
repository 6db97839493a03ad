// The periodic stratagem passes: the loyalty stages at hour 0, and at hour 20 the monthly
// countdown of armed stratagems (day 1), the neglect reset of the player's secret talks
// (day 1), the informing of disloyal officers (day 30) and the daily pass over the used
// slots (pledges activating near the plotting clan and running out, slots whose target no
// longer qualifies, delays counting down to maturity, poached officers changing sides).
#pragma once

#include <cstdint>

class CButai;
class CBushou;

// Loyalty stage of every officer of every clan but the player's: 0 for the lord or loyalty
// at or above the blue border, 1 above the red border, else 2.
void UpdateLoyaltyStages();
// Day 1: every used pledge or defection slot with a positive active limit loses a month.
void CountDownKeiryakuActiveLimits();
// Day 1: the targets of the player corps' secret talks get an idle neglect counter.
void ResetMitsudanNeglect();
// Why the used slot of kind 1..3 ends (a cancellation), or -1 when it stands.
std::int32_t CheckKeiryakuSlotReason(std::int32_t index);
// Why a waiting slot ends (an abort), or -1 when it counts down.
std::int32_t CountDownKeiryakuReason(std::int32_t index);
// Arms a matured pledge or defection for its active months (a negative parameter arms
// nothing).
void ArmKeiryakuSlot(std::int32_t index);
// The unit's officers with an armed, not yet activated pledge whose plotting clan stands
// near the unit activate it (a field-battle event, or the days the pledge keeps the unit
// out of the fight); the player is told when he plots or is the target's clan.
void CheckFusenActivation(CButai* unit);
// The slot of a cancelled stratagem (reason 0..5) is reported to its plotting player and
// cleared.
void CancelKeiryaku(std::int32_t index, std::int32_t reason);
// The slot of an aborted waiting stratagem (reason 0..4) is reported to its plotting player
// and cleared.
void AbortKeiryaku(std::int32_t index, std::int32_t reason);
// A pledge whose days ran out: the player is told, the slot cleared.
void EndFusen(std::int32_t index);
// The matured stratagem arms, acts where it can, is reported and, for a poaching, runs.
// True when a poaching moved an officer (the world needs a refresh).
bool MatureKeiryaku(std::int32_t index);
// The poached officer moves into the plotting clan's first corps and sets out for it. True
// when he moved.
bool ExecuteHikinuki(std::int32_t index);
// The daily pass over the used slots on the day of the month, in slot order: pledges
// activate near their plotting clan, running pledges count down and end at 0, cancelled
// slots are cleared, waiting ones count down and mature; the world is refreshed when a
// poaching moved an officer.
void KeiryakuDailyPass(std::int32_t day);
// Day 30: a clan whose informing cooldown ran out and that is not at war with the player
// may have a disloyal officer tell the player of a planned strike; the clan then waits
// three months. The informer, or null.
CBushou* MikkokuPass();
