// The monthly renewal of the policies a clan keeps, and small rule queries on the world:
// the key clan of the late game, the surplus of free corps records and the clan's open
// entries of its war-months map.
#pragma once

#include <cstdint>
#include <vector>

class CGundan;
class CSeiryoku;

// The game-state notice bytes (UiFlags) the HUD shows the player: a kept policy lapsed
// because its conditions failed, or for lack of gold.
inline constexpr std::int32_t kSeisakuConditionsNotice = 9;
inline constexpr std::int32_t kSeisakuGoldNotice = 10;

// The clan's adopted policies are renewed from the policies it keeps (its in-force set):
// every policy leaves the adopted set; a valid kept policy whose conditions still hold
// (prerequisites and cost aside) is a candidate, else the player hears of it. The candidates
// are taken prerequisites first (a policy after those it needs, otherwise in table order):
// one whose prerequisite was not renewed lapses (conditions notice), one whose cost the lord
// corps can pay is adopted again and paid for, any other lapses (gold notice). The notices
// are for the player's clan only. Nothing for a null clan.
void RenewSeisaku(CSeiryoku* clan);

// The clan of officer 338 unless he is gone, else that of officer 362 unless gone, else that
// of officer 298 unless gone; when all three are gone, the clan of the main castle of
// province 32. Null when there is none.
CSeiryoku* FindKeySeiryoku();

// The number of free corps records less 16. When positive, that many free records are
// reset and appended to the list (up to the list holding that many).
std::int32_t TakeSurplusGundan(std::vector<CGundan*>& list);

// The first of the clan's two further per-clan maps (the war months, which a new tie
// empties along with the stance-shift months) holds a positive entry whose clan is valid.
bool HasActiveRequestEntry(const CSeiryoku* clan);
