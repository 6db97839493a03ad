// The quarterly deliveries of the tribes bound to a clan: horses in March, provisions in
// June, gold in September and guns in December, growing from their minimum at the delivery
// increase year to their maximum at the game's end year.
#pragma once

#include <cstdint>

class CSeiryoku;

// The firearm setting of the game state (0..2; 2: firearms never arrive, 1: guns are counted
// from the delivery increase year); 0 without a game state.
std::int32_t GetFirearmSetting();

// The delivery of one bound tribe in a year: MIN before the start year, MAX at the end year,
// linear in between: (MAX - MIN) / span x (span + remaining) x elapsed / span + MIN, with
// span = end - start, elapsed = max(0, year - start), remaining = max(0, end - year). A
// span of 0 or less (parameters allow the end year at or before the start year) gives MAX.
std::int32_t CalcTribeDeliveryUnit(std::int32_t minimum, std::int32_t maximum,
                                   std::int32_t startYear, std::int32_t endYear, std::int32_t year);

// In months 3, 6, 9 and 12: the clan's main corps receives the delivery of each bound tribe
// of the quarter's kind; the player's clan hears of it in an action-log entry dated
// yesterday, and the September gold of the player's lord corps is booked as ledger income
// total 4. Nothing for an invalid clan, in other months, or when the total is 0 or less.
void GrantTribeDeliveries(CSeiryoku* clan);
// GrantTribeDeliveries for every valid clan of the world's clan list.
void GrantTribeDeliveriesToClans();
