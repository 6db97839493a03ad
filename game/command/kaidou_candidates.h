// What the road command (order kind 9) and the key-point command (order kinds 14 and 0)
// ask of the running orders and of point lists: whether a road or a map point is already
// worked on, and whether both ends of a road lie in a list of points.
#pragma once

#include "game/core/node_pool.h"

#include <algorithm>
#include <cstdint>

class CBushou;
class CKaidou;
class CKyoten;
class CMapGraphElement;
class CMeirei;

namespace kaidou_candidates {
inline constexpr std::int32_t kKindYousho = 0;
inline constexpr std::int32_t kKindKaidou = 9;
inline constexpr std::int32_t kKindChikujou = 14;
}  // namespace kaidou_candidates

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
