// Tribes that support a clan send a unit of their own into a fight in which that clan's
// army is engaged, once in every engagement cycle at its middle (age modulo the cycle 6).
#pragma once

#include <cstdint>

class CKaisen;

// The order of the candidate tribes, smallest first: tribes that reach the fight and serve
// a clan before any other, then the nearer, then the lower tribe id.
std::uint64_t KokujinReinforcementKey(std::int32_t tribeId, std::int32_t travelTime,
                                      bool reachesAndServes);

// Offers every engagement in its reinforcement phase that is not frozen a reinforcement.
void CheckKokujinReinforcements();
// One engagement: each side may draw a tribe unit beside its host unit.
void TryKokujinReinforcement(CKaisen* kaisen, bool playerPresent);
