// The monthly diplomatic event around titles and court ranks (hour 20 of day 27): the
// title-94 clan offers the player's lord a title, a strong computer lord receives title 90,
// or a historical court rank goes to the computer lord named for it; and the bookkeeping of
// which titles and court ranks are free to be given.
#pragma once

#include <cstdint>

class CSeiryoku;

// Tries the three events in a shuffled order until one happens. Nothing, and no random
// number drawn, while the interval since the last diplomatic event has not passed.
void RunDiplomaticEvents();
// Event 0: the title-94 clan offers the player's lord a title; 1 when it happened.
std::int32_t OfferTitleToPlayer();
// Event 1: the strongest untitled computer lord receives title 90; 1 when it happened.
std::int32_t GrantTitle90();
// Event 2: a historical court rank goes to the computer lord its row names; 1 when it
// happened.
std::int32_t GrantHistoricalCourtRank();
// Marks every title that no clan's lord holds available (titles 91..94 never; title 90
// always); nothing while no lord holds title 94.
void RefreshTitleAvailability();
// Marks every court rank that no officer holds available (ranks 95..97 never).
void RefreshRankAvailability();
// Whether some valid officer who is a clan's lord holds title 94.
bool IsTitle94Held();
// C is not null and is the title-94 clan.
bool IsTitle94Clan(const CSeiryoku* c);
