// The hostility, ownership and pact predicates between map objects and orders.
//
// Every question is reduced to one between two clans, answered by the clan rule through
// the relation cache, after three map-level rules: an object not on the map is never
// hostile, a unit carrying an officer bound by a pact with the other clan is not hostile
// to that clan, and a tribe's units count as members of the clan the tribe leans to.
// They allocate nothing and answer false for null arguments.
#pragma once

#include "game/core/map_point.h"

#include <cstdint>

class CMapObject;
class CMeirei;
class CSeiryoku;

// The clan owning a map object; null for none or without a world.
CSeiryoku* GetMapObjectClan(const CMapObject* object);
// The object is an army unit (tribe units included).
bool IsButaiObject(const CMapObject* object);
// The object is a tribe.
bool IsKokujinObject(const CMapObject* object);
// The object is an army unit that carries an officer whose pact entry is in force for
// the clan.
bool IsButaiCoveredByPact(const CMapObject* object, const CSeiryoku* seiryoku);
// One of the object's officers holds a pact entry in force for the clan (any kind of map
// object; a base's officers are its category-0 residents).
bool IsKyotenCoveredByPact(const CMapObject* object, const CSeiryoku* seiryoku);
// The clan a tribe counts for: its owner clan, else the clan of its first support entry
// of at least 50; null when none.
CSeiryoku* GetKokujinLeaningClan(const CMapObject* tribe);
// The clan a tribe-side object counts for: the leaning clan of its tribe.
CSeiryoku* GetKokujinHostilityClan(const CMapObject* object);
// The first (normally a base) may treat the second (normally a unit) as an enemy.
bool IsKyotenHostileToButai(const CMapObject* x, const CMapObject* y);
// The clan may treat the base as an enemy: both on the map and valid, no pact of the
// base's officers in force for the clan, and the clan rule between the base's owner and
// the clan. Lists the attack targets of the command dialogs.
bool IsKyotenHostileTo(const CMapObject* base, const CSeiryoku* seiryoku);
// The first unit may treat the second as an enemy.
bool IsButaiHostileToButai(const CMapObject* x, const CMapObject* y);
// The same test without its pacts: their clans (a tribe unit's through the clan its tribe
// leans to) are hostile. IsButaiHostileToButai holds exactly when this does and neither
// unit's officers hold a pact for the other's clan (IsButaiCoveredByPact).
bool AreButaiClansHostile(const CMapObject* x, const CMapObject* y);
// Both clans are valid and the first may treat the second as an enemy.
bool IsSeiryokuHostile(const CSeiryoku* a, const CSeiryoku* b);
// The clan may treat the object (a unit, a tribe unit through the clan its tribe leans to, or
// a base) as an enemy; never when a pact of the object's officers is in force for the clan.
bool IsSeiryokuHostileToButai(const CSeiryoku* seiryoku, const CMapObject* object);
// The unit may treat the clan that pays for the order as an enemy.
bool IsButaiHostileToMeirei(const CMapObject* unit, const CMeirei* order);
// x * x + y * y in signed 64-bit.
constexpr std::int64_t VecLengthSquared(const MapPoint& v) {
  return std::int64_t{v.x} * v.x + std::int64_t{v.y} * v.y;
}
