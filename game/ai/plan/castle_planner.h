// The castle-building step of a corps' strategy turn: where, if anywhere, the corps founds a
// castle this turn, and the order that founds it.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <map>
#include <vector>

class CGundan;
class CKuni;
class CMapGraphElement;

void AiPlanChikujou(CGundan* corps);

// The strategies a site comes from; only a forward site asks for a builder of politics.
enum class ChikujouSiteKind : std::int32_t { kRoute = 0, kTribe = 1, kHomeProvince = 2 };
using ChikujouSiteKinds = std::map<const CMapGraphElement*, ChikujouSiteKind>;

// Seeks one site by the three strategies in turn (forward castle on a unit's march route,
// castle near a tribe, castle in a safe home province), each a site the castle command
// offers the corps. False, with nothing found, when a gate fails: the clan, its AI grade,
// the gold (CHIKUJOU_COST) or the workers.
bool FindChikujouSites(CGundan* corps, GameList<CMapGraphElement*>& sites,
                       ChikujouSiteKinds& kinds);
// Orders a castle at the first site for which a builder is found (gold and workers tested
// again first): the best builder of the corps around the site's province alone.
void OrderChikujouAtSites(CGundan* corps, const GameList<CMapGraphElement*>& sites,
                          const ChikujouSiteKinds& kinds);

// Keeps only the elements the castle command offers the corps as buildable sites.
void FilterChikujouSites(const CGundan* corps, GameList<CMapGraphElement*>& list);

// The forward candidates of a route stretch beyond the last own base (vertices numbered
// 1..n from that base): none below ALGO_H07_CHIKUJOU_DISTANCE_NODE vertices; otherwise
// vertices 2..(n + 1) / 2, less those in province 18 while restricted and those next to a
// facility site or a base. The last one lies nearest the middle.
std::vector<CMapGraphElement*> SelectChikujouStretch(const std::vector<CMapGraphElement*>& stretch,
                                                     bool restricted);

// A province is safe to build in: its main castle is this corps', no base in it belongs to
// an enemy or is threatened, and, toward a hostile player clan, neither it nor a neighbour
// holds one of his bases or any army unit.
bool IsChikujouProvinceAllowed(const CGundan* corps, const CKuni* province);
// The home-province candidates of the third strategy in network order: the facility sites
// in provinces IsChikujouProvinceAllowed accepts (not province 18 while restricted). The
// province test walks every army unit, so it is answered once per province when a memo is
// given.
using ChikujouProvinceMemo = std::map<const CKuni*, bool>;
void CollectChikujouHomeSites(const CGundan* corps, bool restricted,
                              GameList<CMapGraphElement*>& out, ChikujouProvinceMemo* memo);
