// The monthly officer steps of the month-start turn: wandering ronin and where they go,
// discontent, illness and recovery, the return of confined officers, development officers
// released from finished bases, and the January portrait changes.
#pragma once

#include <cstdint>

class CBushou;
class CKyoten;

// Where a ronin staying at the base goes next: one of the three lowest-id preferred main
// castles of the bordering provinces, else any of them, else null (he stays).
CKyoten* ChooseRouninDestination(const CKyoten* base, const CBushou* ronin);

// Whether the officer may fall ill now (lifespan setting, placeholders, tribe heads, his
// death year and age).
bool CanBushouFallIll(const CBushou* officer);
// The keyed onset draw: 5 % in his death year, 5 more each year after, 100 % at 19 years.
bool DrawByoukiOnset(const CBushou* officer);
// The keyed recovery draw: younger officers and bases with healing designs recover sooner.
bool DrawByoukiRecovery(const CBushou* officer);
// The monthly health pass of one officer and the politics experience of a development
// officer at work; dated selects yesterday's date for the log entries. The experience
// grant's result, false without one.
bool UpdateBushouByouki(CBushou* officer, bool dated);

// One row 0..9 of the portrait change table (other rows do nothing).
void ApplyShouzouHenkou(std::int32_t row);
