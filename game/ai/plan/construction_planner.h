// The construction step of a corps' strategy turn, also run by the construction panel's
// recommendation button: in which bases a facility is built, in which district, of which
// kind and by whom, keeping the clan's innovation within the window it holds to.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CGundan;
class CKyoten;
class CSeiryoku;
class CShisetsu;

// basesOut and kindsOut, when given, are emptied and receive the base and facility kind of
// every construction issued, in order (the recommendation button; its constructions are
// really issued). a and b are the run-kind flags of the strategy turn. Nothing for a null or
// clanless corps.
void AiPlanKenchiku(CGundan* corps, GameList<CKyoten*>* basesOut, GameList<CShisetsu*>* kindsOut,
                    bool recommend, std::int32_t a, std::int32_t b);

// Fills (after emptying) the member bases, in member order, that can take a construction now
// and where a free officer waits; true when there is one.
bool CollectKenchikuCandidates(CGundan* corps, GameList<CKyoten*>& list, bool recommend,
                               std::int32_t a, std::int32_t b);
// One facility a base at most, bases in KenchikuKyotenLess order, until the corps can no
// longer afford another construction. shortfall and excess follow each construction issued.
void ExecAiKenchiku(CGundan* corps, GameList<CKyoten*>& list, GameList<CKyoten*>* basesOut,
                    GameList<CShisetsu*>* kindsOut, std::int32_t& shortfall, std::int32_t& excess);

// The clan may no longer lower its innovation (its stance keeps to a minimum, or one more
// conservative facility would cross the lower bound), or no longer raise it.
bool IsKakushinFloorReached(const CSeiryoku* clan, std::int32_t shortfall);
bool IsKakushinCeilingReached(const CSeiryoku* clan, std::int32_t excess);

// Poor corps put bases far from an enemy first, then the second line; then contested bases,
// the second line, less room to develop, the lower id.
bool KenchikuKyotenLess(const CKyoten* x, const CKyoten* y, bool poor);
// Fewer months of work on the kind, the larger construction-trait bonus, the lower politics
// (the less able administrator is sent), the lower id.
bool KenchikuBushouLess(const CBushou* x, const CBushou* y, const CShisetsu* kind);
