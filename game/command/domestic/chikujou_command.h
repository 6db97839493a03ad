// The castle-building command without its screen: the candidate sites of the acting corps,
// the availability test and the reason a site cannot be chosen, and the execution that the
// command's panel and the computer clans' castle planner share.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <vector>

class CBushou;
class CGundan;
struct ChikujouArgs;
class CMapGraphElement;
class CShisetsuObj;

// The castle-building command's number (its worker entry).
inline constexpr std::int32_t kChikujouCommand = 13;

// The request the panel fills and the planner builds: the site, the builders (the first
// reports) and the building already standing at the site (an expansion when set).
using CChikujouRequest = ChikujouArgs;

// The nested candidate sites of a corps: every candidate point ⊇ the free ones (no running
// castle order aims at them) ⊇ the usable ones (clear of their neighbourhood) ⊇ the
// buildable ones (an officer of the corps can go), and a copy of the usable ones.
struct ChikujouSiteLists {
  GameList<CMapGraphElement*> all;
  GameList<CMapGraphElement*> free;
  GameList<CMapGraphElement*> usable;
  GameList<CMapGraphElement*> buildable;
  GameList<CMapGraphElement*> usableCopy;
};

// Fills the lists for the corps (emptied first); the count of buildable sites.
std::int32_t CollectChikujouSiteLists(const CGundan* corps, ChikujouSiteLists& lists);

// Whether the corps can start a castle now, by the first failing test: 16854 when the world
// holds 350 castles counting the running castle orders, 16765 without candidate or free
// sites, 16766 without usable ones, 16768 without buildable ones, 16764 (cost) when the
// gold is below CHIKUJOU_COST, 16828 (workers) when the free workers are below the
// command's worker count. Each message takes the corps' best officer and the clan's lord.
// A refusal without a message for a null corps.
CommandRefusal CheckChikujouAvailable(const CGundan* corps, const ChikujouSiteLists& lists);

// Empty for a buildable site; otherwise the reason: 19109 usable but no officer can go,
// 19110 free but not usable, 19111 a candidate already aimed at, 19112 no candidate.
CommandRefusal GetChikujouSiteReason(const ChikujouSiteLists& lists, const CMapGraphElement* site);

// The officers of the corps who can go to build at the site: the idle ones in the site's
// province or a neighbour (the test the buildable sites pass), appended to list when given.
// The count; 0 without a corps or a site.
std::int32_t CollectChikujouOfficers(const CGundan* corps, const CMapGraphElement* site,
                                     GameList<CBushou*>* list);

// The map nodes the castle-site markers show as refused: the graph vertex of every node of
// the road network that is not a buildable site, in node order (out emptied first).
void CollectNonCandidateSites(const ChikujouSiteLists& lists,
                              std::vector<const CMapGraphElement*>& out);

// The days until the castle stands with the officers at the site's building (0 for none).
std::int32_t GetChikujouDays(const GameList<CBushou*>& officers, const CMapGraphElement* site);

// The building that stands on the site's map node (the node's occupant when it is a
// building); null when none, which makes the order found a new castle.
CShisetsuObj* GetChikujouSiteBuilding(const CMapGraphElement* site);

// Issues the castle order of the request. Without a site nothing happens at all. Otherwise
// a kind-14 order set up from the request (it takes the workers and CHIKUJOU_COST from the
// corps) that keeps playerFlag, the builders' development posts released; for a first
// officer of the player's lord corps with a clan: unless the result goes to the log only
// (IsReportShown), sound 22 and his report (16849 with the workers used while they stay
// below H07NUMWOKER_CMDNAISEICHIKUJOU, else 16829 for an expansion or 16769); and, when the
// site has a map node, the action-log entry 19243 (expansion) or 19094. The HUD refreshes.
void IssueChikujouOrder(const CChikujouRequest& request, bool playerFlag);
