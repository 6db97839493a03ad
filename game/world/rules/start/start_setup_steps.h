// Smaller steps of a new game's set-up: what every clan records of its start, the start
// options for firearms and Christianity, an officer's treasure factor, the tribes' ties to
// their owners, the free titles and court ranks with the corps review, and the three
// opening values of the game state.
#pragma once

#include <cstdint>

class CBushou;
class CGameDate;
class CGameState;
class CSeiryoku;

// The clan's start record: its present lord as the previous lord (founder), the game's
// start date as its succession date (date 5), power score (small value 2) 0 and its main
// castles as its recorded castle count (small value 1, as the lord succession keeps it).
void RecordSeiryokuStart(CSeiryoku* clan, const CGameDate& startDate);

// The start modes of firearms (MonthTurnValueA) and Christianity (MonthTurnValueB): 1 sets
// the flag on every clan and province, 2 clears it everywhere, any other value keeps what
// the clans and provinces hold.
inline constexpr std::int32_t kFeatureStartAllOn = 1;
inline constexpr std::int32_t kFeatureStartAllOff = 2;
void ApplyFeatureStartModes(const CGameState& state);

// A serving officer who is not his clan's lord and carries a treasure starts with the
// treasure's appeal to him as his treasure loyalty factor (factor 12).
void SetStartTreasureFactor(CBushou* officer);

// The relation cache's tribe areas are rebuilt; then every tribe on the map whose owner is
// a valid clan is given to it at full support and the owner's tribe counts follow, and every
// other tribe runs its quiet monthly support update.
void RebuildKokujinAreasForNewGame();
void TieKokujinForNewGame();

// The titles and court ranks nobody holds are marked free, then the computer clans' lord
// corps take their scripted policies, as at a month start.
void MarkFreeTitlesAndReviewGundan();

// Opening value i (0..2): 70..90 or 110..140 by the keyed draws of i, i + 1 and i + 2; kept
// as the game state's soldier estimate factors.
std::int32_t DrawOpeningValue(std::int32_t i);
void DrawOpeningValues(CGameState& state);
