// The camp step of a corps' strategy turn, also run by the fortify command's "Auto" button:
// which key points next to the corps' quiet front-line bases get a camp, and by whom. Each
// point is given the nearest base of a hostile clan; the points that base could reach
// within a march limit get one free officer each.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <map>
#include <set>

class CBushou;
class CGundan;
class CKyoten;
class CMapGraphElement;
class CMapNode;

// placed, when given, is emptied and receives every key point given out, in order; the
// strategy turn passes none. Nothing for a null or clanless corps.
void AiPlanSetsuei(CGundan* corps, GameList<CMapGraphElement*>* placed);

// Fills (after emptying) the key points next to the corps' front-line bases that the
// fortify command accepts now, each once, in the order found; true when there is one.
bool CollectSetsueiCandidates(CGundan* corps, GameList<CMapGraphElement*>& list);
// Gives each candidate its nearest hostile base, orders them (SetsueiNodeLess) and walks
// them: a point that base cannot march to within ALGO_H07_SETSUEI_PASS_SEARCH_MAX_DAY days
// is passed over, and after ALGO_H07_SETSUEI_PASS_SEARCH_TRY_TIMES such failures a corps
// below ALGO_H07_YOYUU_KIN gold stops while a richer one goes on without the search. Every
// other point goes to its best free officer as a new camp order through the planners'
// executors; the corps goes on while it affords another and keeps its spare gold (the
// player's lord corps places one at most).
void ExecAiSetsuei(CGundan* corps, const GameList<CMapGraphElement*>& candidates,
                   GameList<CMapGraphElement*>* placed);

// What the key-point ordering knows: whether the corps' clan is a computer clan, the
// player's provinces and their neighbourhood (province ids), and each point's distance to
// its nearest hostile base.
struct SetsueiNodeOrder {
  bool computerClan = false;
  std::set<std::int32_t> playerProvinces;
  std::set<std::int32_t> playerNeighbourhood;
  std::map<const CMapGraphElement*, std::int32_t> distance;
};
// Points with a node record first; for a computer clan, points in the player's provinces,
// then in their neighbourhood; the nearer hostile base; the lower node index.
bool SetsueiNodeLess(const CMapGraphElement* a, const CMapGraphElement* b,
                     const SetsueiNodeOrder& order);

// Base -> its available officers, for one officer sort.
using SetsueiSpareOfficers = std::map<const CKyoten*, std::int32_t>;
// On a point without a camp the officer with trait 23 first; fewer months of work; an
// officer with a place, at a base with ALGO_H07_CASTLE_PRIORITY_PERSON_NUM_2 available
// officers; the larger construction-trait bonus; at a base with _NUM_3; the lower politics,
// the lower id.
bool SetsueiBushouLess(const CBushou* a, const CBushou* b, const CMapNode* node,
                       const SetsueiSpareOfficers& spare);
