// Free queries on map objects that reach beyond the object itself: the engagements it
// takes part in (through the engagement registry of the world contract) and the count of
// unit clusters that the officer choice reads.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CMapObject;

// The object is listed among the participants of a current engagement; false for null or
// while no world contract is installed.
bool IsInKaisen(const CMapObject* object);
// One engagement holds both objects. A null other stands for the object's engage target,
// for objects that are neither bases nor tribes (those have none: false).
bool FindEngagementWith(const CMapObject* object, const CMapObject* other);
// Fills the list (emptied first) with the objects sharing an engagement with the object;
// returns their count.
std::int32_t CollectEngagementPartners(const CMapObject* object, GameList<CMapObject*>& out);

// The number of clusters among the list's idle lead units: army units (not on a tribe's
// side) with the node-lead flag and no combat target. A unit with no eligible unit of its
// group within 960 map units is a cluster of its own; otherwise the cluster (the unit and
// those neighbours) counts once, through its member with the smallest key, unit id + 1,024
// x the distance to its engage target (32,767 without one).
std::int32_t CountButaiClusters(const GameList<CMapObject*>& list);
// The distance the cluster keys use: taken on coordinates halved together until each
// difference is at most 32,766, then scaled back; 32,767 at most.
std::int32_t ClusterKeyDistance(MapPoint a, MapPoint b);
