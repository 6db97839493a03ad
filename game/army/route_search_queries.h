// The map's route queries (game/world/map/map_route_queries.h) answered by the game's
// route search: reachable elements by ReachableElements, routes and their lengths by
// FindRoute, province distances by the province search. The program installs it at
// start-up with InstallRouteSearchQueries.
#pragma once

class IMapRouteSearch;

// The one instance over CRouteSearch and CKuniSearch.
IMapRouteSearch& GetRouteSearchQueries();
// Installs it as the map's route search.
void InstallRouteSearchQueries();
