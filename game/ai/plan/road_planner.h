// The road step of a corps' strategy turn, also run by the road panel's planning button:
// which roads a corps improves and who leads the work. Roads next to under-populated bases
// come first, then roads along the marches between the corps' main castles and the clan's
// other castles and bases and toward weaker neighbours; each road goes to one officer, as a
// new road order or appended to the order of an officer who will soon be free.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <map>
#include <vector>

class CBushou;
class CGundan;
class CKaidou;
class CKuni;
class CKyoten;
class CMapGraphElement;
class CSeiryoku;
struct AiClanAnalysis;

// Why a road was found, the most urgent reason kept: a population road next to a base
// short of people, a link between two main castles of the clan in neighbouring provinces,
// a link between a main castle and a base of its own province, a link toward the main
// castle of a weaker neighbouring clan.
enum class KaidouLinkKind : std::int32_t {
  Population = 0,
  Castles = 1,
  Province = 2,
  Neighbour = 3
};

// The candidate roads in order of discovery, each once, with the kind it was found under.
struct KaidouCandidates {
  std::vector<CKaidou*> roads;
  std::map<const CKaidou*, KaidouLinkKind> kinds;

  // Lists the road under the kind, or lowers its kind when it is listed already.
  void Add(CKaidou* road, KaidouLinkKind kind);
};

// given, when given, is emptied and receives every road issued as a new order, in order
// (roads appended to a running order are not listed). fromPanel is 1 for the road panel's
// planning button: a road order already running in the corps then does not hold back the
// reserve test. Nothing for a null or clanless corps.
void AiPlanKaidou(CGundan* corps, GameList<CKaidou*>* given, std::int32_t fromPanel);

// Fills (after emptying) the roads the corps should improve that the road command accepts
// now; true when there is one.
bool CollectKaidouCandidates(CGundan* corps, const AiClanAnalysis* analysis,
                             KaidouCandidates& candidates, std::int32_t fromPanel);
// Gives the roads out in their order, one officer each, while the corps can pay another.
void ExecAiKaidou(CGundan* corps, KaidouCandidates& candidates, GameList<CKaidou*>* given);

// Walks the route's vertices from its first one and lists the road between each two under
// the kind; stops at a base of a clan hostile to the clan, or where two vertices have no
// road between them.
void AddRouteRoads(KaidouLinkKind kind, const CSeiryoku* clan,
                   const std::vector<CMapGraphElement*>& route, KaidouCandidates& candidates);
// Some base of the province owned by the clan has a threat level for it.
bool IsKuniThreatened(const CGundan* corps, const CKuni* province, const AiClanAnalysis* analysis);

// The lower kind, more ends at active front-line bases, an active main castle at an end,
// the lower level, the lower id.
bool KaidouRoadLess(const CKaidou* a, const CKaidou* b, const KaidouCandidates& candidates);
// For the road: (far below its kind's top level) an officer with the road-doubling trait,
// fewer months of work, an officer at a base with spare officers, the larger construction
// bonus, the lower politics, the lower id. spare maps a base to its available officers.
bool KaidouBushouLess(const CBushou* a, const CBushou* b, const CKaidou* road,
                      const std::map<const CKyoten*, std::int32_t>& spare);
