// Where a corps may found a new castle: the free map points in the provinces whose main
// castle it holds and around its bases, without a running castle order, clear of other
// bases and foreign buildings nearby, and with idle officers of the corps close enough to
// go. The castle-building panel and the AI planner share the list.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CGundan;
class CMapGraphElement;
class CSeiryoku;

// The castles standing or rising in the world (bases with a main building, and running
// castle orders whose site holds no finished building) at which no more sites are offered.
inline constexpr std::int32_t kMaxCastles = 350;

// Bases with a main building plus running castle orders whose building is not finished.
std::int32_t CountCastles();
// The point is free for a castle of the clan: not of point type 3 or 4, no tribe, no keep
// of another clan.
bool IsFreeCastleSite(const CMapGraphElement* point, const CSeiryoku* clan);
// No base, foreign keep or running castle site within two links of the point stands so
// close that the two points' squares widened by 1,000 overlap. Four map nodes are always
// clear.
bool IsChikujouSiteClear(const CMapGraphElement* point, const CGundan* corps);
// The sites the corps can start a castle at (result), with each filtering stage kept:
// a the candidate points, b those no castle or key-point order targets, c those clear of
// their neighbourhood, d a copy of c. All five lists are emptied first; the count of the
// result (0 for an invalid corps or once the world holds kMaxCastles castles).
// The 3D stage renderer's site value of a map node, installed by the renderer: false while
// no renderer is there. Installing null removes it; the previous source is answered.
using ChikujouSiteValueSource = bool (*)(std::int32_t node, std::int32_t& value);
ChikujouSiteValueSource SetChikujouSiteValueSource(ChikujouSiteValueSource source);
// The rating band 0..3 of a site by the renderer's value v of its node: 0 without a
// renderer, a site or a value; for a positive v 1 below NAISEI_H07_CHIKUJOU_HYOUKA_MID, 2
// below NAISEI_H07_CHIKUJOU_HYOUKA_HI, else 3; a negative v is 3 below MID, else as above.
std::int32_t RateChikujouSite(const CMapGraphElement* site);
std::int32_t ListChikujouSites(const CGundan* corps, GameList<CMapGraphElement*>& result,
                               GameList<CMapGraphElement*>& a, GameList<CMapGraphElement*>& b,
                               GameList<CMapGraphElement*>& c, GameList<CMapGraphElement*>& d);
