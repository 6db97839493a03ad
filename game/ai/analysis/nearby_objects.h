// The map objects around a base that the AI evaluations look at: those within a few road
// steps of it and the army units heading for it.
#pragma once

#include <vector>

class CKyoten;
class CMapObject;

// near: the objects within ALGO_H07_KYOTEN_GOAL_DISTANCE_MIN - 1 road steps of the base's
// vertex (bases and units), followed by every unit heading for the base that is not already
// there; incoming: the units heading for the base, in their list order.
struct NearbyObjects {
  std::vector<CMapObject*> near;
  std::vector<CMapObject*> incoming;
};
// Both lists are emptied first; a null base leaves them empty.
void CollectNearbyObjects(NearbyObjects& out, CKyoten* base);
