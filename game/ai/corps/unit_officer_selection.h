// The choice of the officers who lead an army unit: from a caller's candidate list a leader,
// then the deputies one by one. Every unit the AI, the command panels or the candidate
// helpers form takes its officers from here.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CMapObject;

// result becomes the leader followed by up to n - 1 deputies, in the order chosen; it stays
// empty when n < 1 or the candidates are fewer than n. Only the origin's owning clan is
// used: its lord never serves as a deputy. The candidate list is reordered and thinned.
void SelectUnitBushou(const CMapObject* origin, GameList<CBushou*>& candidates, std::int32_t n,
                      GameList<CBushou*>& result);

// The officer's notable traits: those he holds, not AI-ignored, other than 57, 58, 65 and
// 66, whose grade lies above ALGO_H07_DENJU_TOKUSEI_NEUTRAL.
std::int32_t CountNotableTraits(const CBushou* officer);
