// Tribes that support a clan send a unit of their own into a fight in which that clan's
// army is engaged, once in every engagement cycle at its middle (age modulo the cycle 6).
#pragma once

class CKaisen;

// Offers every engagement in its reinforcement phase that is not frozen a reinforcement.
void CheckKokujinReinforcements();
// One engagement: each side may draw a tribe unit beside its host unit.
void TryKokujinReinforcement(CKaisen* kaisen, bool playerPresent);
