// Family tests between two officers (shared lineage, kinship, seniority), the parent an
// officer follows, the kin of an officer within his clan, and the age at which an officer
// dies.
#pragma once

#include <cstdint>
#include <vector>

class CBushou;

// The adoptive parent, else the father, when serving; null otherwise.
const CBushou* GetServingParent(const CBushou* bushou);
// The adoptive parent, else the father, who has a clan whose lord is his kin while the
// officer shares that lord's lineage; null otherwise.
const CBushou* GetHouseParent(const CBushou* bushou);
// other is the adoptive parent, or the father while there is no adoptive parent or he is
// gone.
bool IsFollowedParent(const CBushou* bushou, const CBushou* other);
// No officer is linked to another: -1 for every id.
constexpr std::int32_t GetLinkedBushouId(std::int32_t) { return -1; }

// other is kin of the officer and not the officer himself; the filter of kin lists.
bool IsOtherKin(const CBushou* bushou, const CBushou* other);
// Clears out and fills it with the officer's kin in his clan; returns the count. With
// all: every other kin among the clan's category-0 residents in its resident cursor's
// order, then among its underage officers. Without: the kin in the officer lists
// of the clan's corps who serve (BushouStatus::General) and are not heirs. Empty without a
// clan.
std::int32_t CollectKin(const CBushou* bushou, std::vector<CBushou*>& out, bool all);

// The year the officer dies of age at the latest: his historical death year, at least 70
// years after birth unless he keeps the historical year, plus "BUSHOU_CHOUJU" under the
// long-life option, never beyond 109 years after birth. 0 for an invalid officer.
std::int32_t GetEffectiveDeathYear(const CBushou* bushou);
// The officer has reached the age at which he dies of age. Never with the no-death
// lifespan option, for placeholder officers, the generated ids 2366..2621, before the
// stored death year, or without a game.
bool IsDueToDieOfAge(const CBushou* bushou);
