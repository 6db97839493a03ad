// What the siege think modules share (burning attacks, modules 10 and 11; siege mode,
// module 12): the corps' part in an engagement fought over a base, the unit that leads the
// besieging stack, and the hostile soldiers standing at and next to a base.
//
// The unit side of a siege is the unit's two engagement toggles: order toggle A (hold the
// base, kind 7) is the encircling siege state and order toggle B (attack on the base) the
// burning attack; CButai::CanToggleEngagement tells whether the stack may switch either.
#pragma once

#include <cstdint>

class CButai;
class CGundan;
class CKaisen;
class CKyoten;
class CMapGraphElement;
class CMapObject;

// The object takes part in an engagement: not a base, and present on the map (a tribe only
// while its own presence test holds).
bool IsSiegeParticipant(const CMapObject* object);
// The first participant that takes part and belongs to the corps, or to a player-side corps
// linked to it whose clan may treat the base's clan as an enemy; null when none.
CMapObject* FindCorpsParticipant(const CGundan* corps, const CKaisen& kaisen, const CKyoten* base);
// The first participant that takes part and leads its stack (flag bit 11); null when none.
CButai* FindLeadingBesieger(const CKaisen& kaisen);
// The leading besieger is the modules' to steer: active, operation code 0, its goal the
// base, AI state bit 1 clear, and its stack may switch its engagement toggles.
bool IsSiegeLeaderFree(const CButai* leader, const CKyoten* base);
// The first participant that is a base; null for an engagement in the field.
CKyoten* FirstKaisenKyoten(const CKaisen& kaisen);

// Soldiers of the units registered on the element that are hostile to the unit.
std::int32_t SumHostileSoldiersAt(const CMapGraphElement* element, const CButai* unit);
// 0 for a vertex; for a link, the hostile soldiers of the elements beyond it (away from
// `from`) up to and including the next vertex.
std::int32_t SumHostileSoldiersAlongRoad(const CMapGraphElement* element,
                                         const CMapGraphElement* from, const CButai* unit);
// The hostile soldiers at the base's vertex and along its first road, the first link itself
// not counted; the base's own soldiers are not counted either.
std::int32_t SumHostileSoldiersNearKyoten(const CKyoten* base, const CButai* unit);

// The durability the besiegers of the engagement take from the base in one day; 0 while
// their soldiers are below the main building's durability.
std::int32_t EstimateSiegeDamage(const CKyoten* base, const CKaisen* kaisen);
// Whether the corps' besieging stack in the engagement should encircle the base.
bool DecideHoui(const CGundan* corps, const CKaisen* kaisen);
