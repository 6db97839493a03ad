// Two queries of the strategy map: the live base nearest to a map-plane position, and a
// map-plane point lifted to the terrain. The terrain's ground height reaches the lift through
// one installable query, which the stage's terrain grid installs while it exists; without it
// the ground lies at 0.
#pragma once

#include "game/map/geometry/geometry_2d.h"

class CKyoten;
class CTerrainHeightField;

// The height of a terrain height field at world (x, z); 0 outside the field.
using TerrainHeightQuery = float (*)(const CTerrainHeightField& field, float x, float z);
// Installs the query and returns the one it replaces (null for none).
TerrainHeightQuery SetTerrainHeightQuery(TerrainHeightQuery query);

// (p.x, terrain height, p.y).
Vec3 TerrainPointAt(const CTerrainHeightField& field, Vec2 p);
Vec3 TerrainPointAt(const CTerrainHeightField& field, float x, float z);

// Of the world's bases with a world position, in list order, the one whose world x and z lie
// nearest to p (a later one only when strictly nearer); null when there is none.
CKyoten* FindNearestBase(Vec2 p);
