// Short passes over the world's lists that keep derived links and values consistent after a
// load, a game start or a change of ownership, the teardown of the route searches, and the
// shifts that make room at the front of a site history or a march trail.
#pragma once

class CMapObject;
class CMarchTrail;
class CSiteHistory;

// World teardown: both route searches (roads and provinces) release their records and their
// route pools.
void ReleaseRouteSearchObjects();

// Every standing placed building of facility kind 53..57 belongs to the base whose land
// holds its map point (unlinked from the base it had, which then refreshes itself). Nothing
// while no world rule hooks answer where a point lies.
void RelinkBuildingsToKyoten();

// Every army unit whose goal or engagement target is the active map object gets new computer
// orders (AssignAiUnitGoals); nothing for an object off the map.
void RetargetButaiAfterLoss(CMapObject* object);

// Every base's soldiers become its maximum soldiers.
void StoreAllMaxSoldiers();

// Every tribe on the map rebuilds its list of the bases within its reach.
void RefreshKokujinReach();

// Every tribe copies its camp building's map point and display box.
void RefreshKokujinCampPoints();

// After a load: every province's neighbour list is rebuilt from its adjacency entries,
// leaving out the entries of kind 2.
void RelinkKuniNeighbours();

// The entries move one place towards the end; the last one is dropped and entry 0 stays.
void ShiftSiteHistory(CSiteHistory* history);
void ShiftMarchTrail(CMarchTrail* trail);
