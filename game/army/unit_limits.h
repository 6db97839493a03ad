// How many army units the clans may field, and the two orderings of unit lists.
//
// Units are counted over the world's unit list by their corps: L those of the corps the
// player commands himself, P those of the player's other corps, O all others (tribe units
// included). The limits are the parameters BUTAI_MAX_ALL (A), BUTAI_MAX_COM_SEIRYOKU_ALL
// (C), BUTAI_MAX_USER_SEIRYOKU (U) and BUTAI_MAX_GUNDAN (G): the lord corps leaves G of
// the player's U units to his other corps.
#pragma once

#include <cstdint>

class CButai;
class CGundan;

// Why a corps may not create a unit now: 0 it may; 1 lord corps at U - G; 2 other player
// corps at G; 3 player clan at U; 4 computer clans at C; 5 every unit at A.
std::int32_t GetButaiLimitState(const CGundan* corps);
// How many more units the corps may create now (never negative; 0 for no valid corps).
std::int32_t GetButaiAllowance(const CGundan* corps);

// The order of the game-data dialogs' unit list; true when a goes before b. While a field
// battle is active, units copied from it (flag bit 31) come first.
bool CompareButaiForList(const CButai* a, const CButai* b, bool fieldBattleActive);
// a has more soldiers than b.
bool CompareButaiBySoldiersDesc(const CButai* a, const CButai* b);
