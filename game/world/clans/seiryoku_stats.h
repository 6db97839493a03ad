// Clan-level computations that walk a clan's bases, officers and treasures: innovation,
// the best officer by one ability, officers held by another clan, and the colour and
// crest choices of a new clan.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <functional>

class CBushou;
class CMapObject;
class CSeiryoku;

// The clan's innovation 0..1000 from its treasures, its retainers' and its lord's giri
// and its facilities; the stored value when the clan's innovation is fixed; 0 for an
// invalid clan. The result is not stored.
std::int32_t CalcInnovation(const CSeiryoku* seiryoku);

// The clan's serving officer (residents of category 0 over all its bases) with the
// highest effective ability, the earliest among equals; null when it has none.
CBushou* PickBestBuyuu(const CSeiryoku* seiryoku);
CBushou* PickBestChiryaku(const CSeiryoku* seiryoku);
CBushou* PickBestSeiji(const CSeiryoku* seiryoku);
CBushou* PickBestTousotsu(const CSeiryoku* seiryoku);

// Fills the list with the owning clans of the valid, active objects registered at or next
// to the clan's active bases that are not bound by a pact toward it and whose clan it may
// treat as hostile (once per object); the count. 0 for an invalid clan.
std::int32_t CollectHostileNeighbours(const CSeiryoku* seiryoku, GameList<CSeiryoku*>& out);
// The two clans' territories touch; false for a clan with itself.
bool AreSeiryokuNeighbours(const CSeiryoku* a, const CSeiryoku* b);
// The owning clan of the first active object at or next to the clan's active bases (in the
// order of the clan's bases) that accept passes; null when none does.
CSeiryoku* FindNeighbourSeiryoku(const CSeiryoku* seiryoku,
                                 const std::function<bool(const CSeiryoku*)>& accept);

// Fills the list with B's residents of category 1 whose own clan is A; the count.
std::int32_t CollectBushouHeldBy(const CSeiryoku* a, const CSeiryoku* b, GameList<CBushou*>& out);

// For the clan's own active base: clears the order mark (officer flag bit 4) of every
// officer of the travel orders (kind 7) in the second object lists of the clan's bases
// whose first target is that base.
void ClearOrderMarksAt(const CSeiryoku* seiryoku, const CMapObject* base);

// A colour index for a new clan: the preset of index 0..250 when it has one, otherwise a
// random index 0..250 that no clan in play uses.
std::int32_t ChooseSeiryokuColour(std::int32_t index);
// A clan in play has the crest.
bool IsKamonInUse(std::int32_t kamon);
// The crests 241..250 that no clan in play uses, ascending.
std::int32_t CollectFreeKamon(GameList<std::int32_t>& out);
