// What the army units use beside the tagged entity reference: the test whether two map
// objects may fight each other, and the saved form of a unit's map from base to value.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CArchive;
class CKyoten;
class CMapObject;

// Both objects are on the map, neither is covered by a pact towards the other's clan, and
// the clan a stands for may treat the clan b stands for as an enemy. An object on a tribe's
// side stands for the owner of its tribe (null for a tribe itself); a unit not on a tribe's
// side meeting a tribe's side stands for its own clan against the tribe's owner.
bool IsHostileUnit(const CMapObject* a, const CMapObject* b);

// The map from base to signed 32-bit value a unit saves: a 4-byte count, then per entry in
// key order the 2-byte base id and the 4-byte value. A load empties the map first; a count
// beyond the bases or the bytes left is an archive error and loads nothing.
void SerializeKyotenValueMap(CArchive& archive, GameMap<CKyoten*, std::int32_t>& map);
