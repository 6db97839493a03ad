// The officer banishment command without its screen: the availability test, the candidate
// list in the order the choice page shows it, the questions after the choice (busy officers,
// corps left without a commander, marriage links with other clans), the confirmation counts
// and the execution that turns the chosen officers out of the clan.
#pragma once

#include "game/command/command_refusal.h"

#include <cstdint>
#include <vector>

class CBushou;
class CGundan;
class CSeiryoku;

// The officers to banish and the corps their leaving dissolves (filled by the checks).
struct TsuihouRequest {
  std::vector<CBushou*> officers;
  std::vector<CGundan*> dissolve;
};

// Refused without text without a corps; 16432 while the clan lord's base is in an
// engagement; 16442 without a candidate.
CommandRefusal CheckTsuihouAvailable(const CGundan* corps);
// The clan's generals but the lord, base by base, sorted for the choice page: the status
// order with the lacking key first (corps commanders last), then total ability ascending,
// then officer id.
std::vector<CBushou*> CollectTsuihouCandidates(const CSeiryoku* clan);

// The checks after the choice; false on a No (17324 or 17455 for busy officers, 18810 for
// corps left without a commander, 18842 for one clan whose marriage link is chosen or 18843
// for several), the request unchanged. Otherwise the request holds the choice and the corps
// to dissolve.
bool ConfirmTsuihouOfficers(const CGundan* corps, TsuihouRequest& request,
                            const std::vector<CBushou*>& chosen);

// The counts of the confirmation page: the officers of the clan's corps, the lord's kin
// among them, the clan's treasures.
struct TsuihouCounts {
  std::int32_t officers = 0;
  std::int32_t kin = 0;
  std::int32_t treasures = 0;
};
TsuihouCounts CountTsuihouBefore(const CSeiryoku* clan);
// The counts once the request's officers have left (their treasures stay with the clan).
TsuihouCounts CountTsuihouAfter(const CSeiryoku* clan, const TsuihouRequest& request);

// Turns the request's officers out of the acting corps' clan: development posts given up;
// for the player's clan sound 23, the first officer's farewell 16420 and the log 18622 (one)
// or 18623; the corps to dissolve merge into the main corps (log 17384), else every corps
// they leave re-selects its commander; the ties with every clan whose marriage link is one
// of them are cut (log 18183), with the penalty and attitude refresh while the clans are in
// contact; their treasures go to the clan's storehouse; then the world is refreshed.
void ExecuteBanishment(const TsuihouRequest& request, CGundan* corps);
