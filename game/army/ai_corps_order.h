// The order in which the AI visits the computer corps: by the position of each corps'
// clan in the game state's clan order list (a clan missing from it counts as position 0),
// then by clan index, then by corps index. The think queue fills itself in this order.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CGundan;
class CSeiryoku;

// The clans' positions in the game state's clan order list, numbered from 0.
using ClanOrderPositions = GameMap<const CSeiryoku*, std::int32_t>;

// Replaces the list with every valid corps of the world's corps list except the player's
// lord corps (his delegated corps stay), sorted by SortCorpsByClanOrder.
void BuildAiCorpsQueue(GameList<CGundan*>& list);
// Sorts the list in place, stably, by CompareCorpsByClanOrder.
void SortCorpsByClanOrder(GameList<CGundan*>& list);
// Whether x comes before y; a clan missing from the positions is entered with 0.
bool CompareCorpsByClanOrder(ClanOrderPositions& positions, const CGundan* x, const CGundan* y);
