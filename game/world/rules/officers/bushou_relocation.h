// Moving groups of officers to a base without changing their status, re-homing orders and
// army units, and the consistency sweep after large changes of the world.
#pragma once

#include <vector>

class CBushou;
class CButai;
class CEntityRef;
class CKyoten;
class CMeirei;

// Every listed serving, prisoner, ronin or undiscovered officer moves to the base: the
// others first, then the corps commanders, then the clan lords; then the base's posts are
// picked anew when it has a clan.
void RelocateBushouGroup(const std::vector<CBushou*>& officers, CKyoten* base);
// One officer moves to the destination keeping his status; a commander who leaves his corps
// for a base of another corps hands it over, or his corps is merged.
void RelocateBushou(CBushou* officer, const CEntityRef& destination);
// The order leaves its home base's lists and is registered at the base (nothing when either
// is missing).
void RehomeMeirei(CMeirei* order, CKyoten* base);
// The unit's base becomes the base (an active base and an active unit only).
void MoveButaiToKyoten(CButai* unit, CKyoten* base);
// The consistency sweep: units, running orders (ended or re-homed to where their first
// officer stands), corps and clans revalidate.
void ValidateWorldState();
