// Whether two things on the strategy map are enemies, for the engagements, the world's base
// and unit logic, the tribes, the AI and the field battle: map objects (bases, army units,
// tribes) against each other and against officers, with pacts and tribe allegiances taken
// into account; the relation between two clans is the clan rule's. Also the distance order
// that sorts lists of map objects nearest first.
#pragma once

#include "game/core/map_point.h"
#include "game/core/node_pool.h"

class CBushou;
class CMapObject;
class CSeiryoku;

// The clan a tribe counts for: its own clan, else the clan of its first relation slot with
// a friendship of 50 or more; null when none.
CSeiryoku* TribeEffectiveClan(const CMapObject* tribe);

// A seen from B: false for null or inactive objects, when A is a base covered by a pact
// with B's clan or B an army unit one of whose officers holds a pact with A's clan; a
// tribe-affiliated B counts as its tribe's clan (false for none); then the clan rule.
bool IsHostileTo(const CMapObject* a, const CMapObject* b);
// The symmetric test: pacts of either side's unit officers with the other's clan, both
// sides resolved through their tribes (false when either resolves to none).
bool AreHostile(const CMapObject* a, const CMapObject* b);
// The object against an officer's clan: false for an inactive object or an invalid
// officer, a unit holding a pact with the officer's clan, or a side without a clan.
bool IsHostileToOfficer(const CMapObject* object, const CBushou* officer);

// The strict order of the distance sort: A before B when nearer to the point (squared
// distances in 64 bits), on equal distances the object of the lower identity (kind, then
// record id).
bool CloserToPoint(MapPoint point, const CMapObject* a, const CMapObject* b);
// Sorts the list nearest first (stable).
void SortByDistance(GameList<CMapObject*>& list, MapPoint point);
