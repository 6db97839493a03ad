// National power, the player's diplomatic income and a clan's diplomacy targets.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CExpenseLedger;
class CSeiryoku;

// H x "GAIKOU_H07_KOKURYOKU_HONJOU" + (B - H) x "GAIKOU_H07_KOKURYOKU_SHIJOU", with B the
// clan's bases over all its corps and H the main castles among them; 0 for a null clan.
std::int32_t CalcKokuryoku(const CSeiryoku* clan);

// Fills out (cleared first) with the owning clans of the world's map objects (bases, then
// tribes, then army units, each list in order) that C can deal with: every other owner when
// C has clan effect 32 and force is false, else the owners with an object within
// "GAIKOU_H07_TAISHOUSEIRYOKU_KYORI" of one of C's bases. Each clan once, in the order of
// its first qualifying object; empty for a null C.
void CollectGaikouTargetClans(GameList<CSeiryoku*>& out, const CSeiryoku* clan, bool force);

// The income formula: 0 below friendship 20; else
// (KEISAN_0 x f / 100 + KEISAN_1) x m x (e + 100) / 100 x r / 100, with m = power /
// "GAIKOU_H07ZV_SHUUNYUU_KEISAN_3" at least 1 and at most "GAIKOU_H07ZV_SHUUNYUU_KEISAN_2"
// (a divisor of 0 gives m = 1) and e the player's clan effect 27.
std::int32_t GaikouIncomeFormula(std::int32_t friendship, std::int32_t power, std::int32_t reach,
                                 bool liveEffect);
// The income the player P draws from clan X: 0 while X's attitude toward the player is
// DANZETSU; scaled by "GAIKOU_H07ZV_SHUUNYUU_RANGE_LIMIT" percent when X is out of reach.
std::int32_t CalcGaikouIncomeFrom(const CSeiryoku* p, const CSeiryoku* x, bool liveEffect);
// The player's monthly diplomatic income from every other live clan, added to the ledger's
// total 3 when a ledger is given; 0 without a player clan.
std::int32_t CalcGaikouIncome(CExpenseLedger* ledger, bool liveEffect);
