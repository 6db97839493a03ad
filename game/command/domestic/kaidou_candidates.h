// What the road command (order kind 9) and the key-point command (order kinds 14 and 0)
// ask of the running orders and of point lists: whether a road or a map point is already
// worked on, and whether both ends of a road lie in a list of points.
#pragma once

#include "game/core/node_pool.h"

#include <algorithm>
#include <cstdint>

class CBushou;
class CGundan;
class CKaidou;
class CSeiryoku;
class CKyoten;
class CMapGraphElement;
class CMeirei;

namespace kaidou_candidates {
inline constexpr std::int32_t kKindYousho = 0;
inline constexpr std::int32_t kKindKaidou = 9;
inline constexpr std::int32_t kKindChikujou = 14;
}  // namespace kaidou_candidates

// ---- points of the road network (the graph's vertices)
// The points within steps links of the seeds, seeds included, sorted by identity without
// repeats; with openRoadsOnly a link counts only along a present, valid, open road. Answers
// the count.
std::int32_t ExpandPointSet(const GameList<CMapGraphElement*>& seeds, std::int32_t steps,
                            bool openRoadsOnly, GameList<CMapGraphElement*>& out);
// The points a corps may work on: those of the provinces whose main castle it holds and
// those within two open links of its active member bases; excluded points (kinds 3 and 4)
// left out; sorted by identity without repeats.
void ListGundanSeibiPoints(const CGundan* corps, GameList<CMapGraphElement*>& out);
// The points where objects hostile to the clan stand (tribes left out): a base's own
// point, else the point nearest to the object. Sorted without repeats; answers the count.
std::int32_t ListHostilePoints(const CSeiryoku* clan, GameList<CMapGraphElement*>& out);

// ---- working bases and officers
// Appends the bases of the list that the corps owns and that can take a command now (its
// command counter and busy state ignored).
void CollectWorkingKyoten(GameList<CKyoten*>& out, const GameList<CKyoten*>& bases,
                          const CGundan* corps);
// The working bases for a road: those of each end's province and of its neighbours,
// sorted without repeats.
void ListRoadSideKyoten(const CGundan* corps, const CKaidou* road, GameList<CKyoten*>& out);
// The working bases for a point: those of its node's province and of its neighbours.
void ListPointSideKyoten(const CGundan* corps, const CMapGraphElement* point,
                         GameList<CKyoten*>& out);
// The officers who can work on the point (when given) or the road: each working base's
// available officers (mode as CollectObjectsAt), plus the extra officers standing at one.
// With allowedBases only the working bases of that list count (the road panel's bases that
// can serve every road it selected).
std::int32_t CountSeibiBushou(const CGundan* corps, const CMapGraphElement* point,
                              const CKaidou* road, GameList<CBushou*>* out, std::int32_t mode,
                              const GameList<CBushou*>* extra,
                              const GameList<CKyoten*>* allowedBases = nullptr);

// ---- candidates
// The roads the corps can start to improve now, in table order: reachable (p1), not in
// any running road order's targets (p2), not with both ends within two links of a hostile
// object (p3), and with an officer to do it (out; from the allowed bases only when a list
// is given). Answers out's count.
std::int32_t ListKaidouCandidates(const CGundan* corps, GameList<CKaidou*>& out,
                                  GameList<CKaidou*>& p1, GameList<CKaidou*>& p2,
                                  GameList<CKaidou*>& p3,
                                  const GameList<CKyoten*>* allowedBases = nullptr);
// The key points the corps can start to improve now: its points without a base, a
// finished building, the top improvement level or another clan's ownership (p1), not the
// target of a running order of kind 14 or 0 (p2 = p3), and with an officer (out).
std::int32_t ListYoushoCandidates(const CGundan* corps, GameList<CMapGraphElement*>& out,
                                  GameList<CMapGraphElement*>& p1, GameList<CMapGraphElement*>& p2,
                                  GameList<CMapGraphElement*>& p3);

// Both end nodes of the road are set and valid and each carries a point of the list.
bool HasBothEndsIn(const GameList<CMapGraphElement*>& points, const CKaidou* road);
// Improvement orders start their work where they stand: 0 days to the site.
std::int32_t GetSeibiDaysToSite(const CMeirei* order, const CKyoten* base);
// The first running road order (registry order, other than excluded) working on the road:
// with anyTarget any road reference of its targets counts, else only its first target; with
// workingOnly only orders that reached their site. Stores the order and the kind 9.
bool FindKaidouMeirei(const CKaidou* road, bool workingOnly, CMeirei** orderOut,
                      std::int32_t* kindOut, const CMeirei* excluded, bool anyTarget);
// The same for the orders of kinds 14 and 0 and a map point; stores the order's own kind.
bool FindYoushoMeirei(const CMapGraphElement* point, bool workingOnly, CMeirei** orderOut,
                      std::int32_t* kindOut, bool anyTarget);

template <class T>
bool IsInObjectList(const GameList<T*>& list, const T* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}
// Days to improve one road (road set) or one key point at the list's first officer's daily
// work without speed-up: ceil(work points / daily work); 0 for an empty list.
std::int32_t CalcSeibiItemDays(const GameList<CBushou*>& officers, bool road);

bool IsInIntList(const GameList<std::int32_t>& list, std::int32_t value);
