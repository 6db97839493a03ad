// What stands at a base, as the command planners see it.
#pragma once

class CKyoten;

// An object of a clan that the base's clan may treat as an enemy stands at the base's map
// vertex or on a road leading away from it; false for a base without a valid clan.
bool IsEnemyAtKyoten(const CKyoten* base);
