// What stands at a base, as the command planners see it.
#pragma once

class CKyoten;

// An object of a clan that the base's clan may treat as an enemy stands at the base's map
// vertex or on a road leading away from it; false for a base without a valid clan.
bool IsEnemyAtKyoten(const CKyoten* base);
// A base next to this one on the road network belongs to another clan the base's clan may
// fight; false for an inactive base, one without a valid clan or without a network vertex.
bool IsKyotenBorderBase(const CKyoten* base);
