// The expansion step of a corps' strategy turn, also run by the expansion panel's
// recommendation button: which bases open a new district, of which category, by whom.
#pragma once

#include "game/core/node_pool.h"

#include <array>
#include <cstdint>

class CBushou;
class CGundan;
class CKyoten;

// basesOut, when given, is emptied and receives the base of every expansion issued, in
// order (the recommendation button; its expansions are really issued). a and b are the
// run-kind flags of the strategy turn. Nothing for a null or clanless corps.
void AiPlanKakuchou(CGundan* corps, GameList<CKyoten*>* basesOut, bool recommend, std::int32_t a,
                    std::int32_t b);

// Fills (after emptying) the member bases, in member order, where an expansion may start
// now and a free officer waits; true when there is one.
bool CollectKakuchouCandidates(CGundan* corps, GameList<CKyoten*>& list, bool recommend,
                               std::int32_t a, std::int32_t b);
// One district a base at most, in CompareKakuchouKyoten order, until the corps can no longer
// afford another expansion.
void ExecAiKakuchou(CGundan* corps, GameList<CKyoten*>& list, GameList<CKyoten*>* basesOut);

// Categories: 0 agriculture, 1 commerce, 2 military.
using KakuchouCategories = std::array<std::int32_t, 3>;
// The categories in the order the base prefers them; the first one is expanded.
KakuchouCategories KakuchouCategoryOrder(const CGundan* corps, const CKyoten* base);

// Poor corps put bases far from an enemy first; then fully developed bases, contested ones,
// the second line, less room to develop, the lower id.
bool KakuchouKyotenLess(const CKyoten* x, const CKyoten* y, bool poor);
// Fewer months of work, the larger construction-trait bonus, the lower politics, the lower
// id.
bool KakuchouBushouLess(const CBushou* x, const CBushou* y);
