// Three lookups the AI planners, the think modules and the quest conditions share: the
// innovation window a clan keeps to, the trait an officer would give up for a better one,
// and the map object at which an officer is to be found.
#pragma once

#include <cstdint>

class CBushou;
class CMapObject;
class CSeiryoku;
class CTokusei;

// Writes the clan's innovation window (lower, upper) and answers its category: 0 keeps at
// least a policy's minimum, 1 within a policy's window, 2 at most a policy's maximum, 3 free
// (0..1000). Invalid clans, the player's clan, clans whose lord holds trait 30 and clans
// with flag bit 4 are free.
std::int32_t GetClanInnovationBounds(const CSeiryoku* clan, std::int32_t& lower,
                                     std::int32_t& upper);
// Among the officer's traits graded below the offered one and of a category below 6, the
// lowest-ranked (CompareTraitRank); null when there is none.
const CTokusei* FindReplaceableTrait(const CBushou* officer, const CTokusei* offered);
// Where the officer is: his base; the base his unit left from; for an order of kind 7 the
// map object of its first target, for any other order its base; null otherwise.
CMapObject* GetOfficerPlace(const CBushou* officer);
