// Small world rules around a game start: fitting a base's renovation designs to its cost
// limit, restamping the dated records with today's date, and the sort orders that lists of
// bases, army units, clans and map objects use.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CButai;
class CKyoten;
class CMapObject;
class CSeisaku;
class CSeiryoku;

// A branch castle gives up design 28 in slot 3 (for 27), a base on a node with terrain
// flag 2 design 26 (for 25); then, while the used cost exceeds the maximum, the slots in
// the order 4, 3, 6, 5, 1, 0, 2 fall back to their basic design.
void FitKaishuuDesignsToCost(CKyoten* base);

// Today's date for every live clan's two activity dates (dates 1 and 2), every base's date
// and the AI date; then the AI think queue is emptied.
void RestampDatesToToday();

// ---- sort orders (strict: whether a comes before b)
bool KyotenIdDescending(const CKyoten* a, const CKyoten* b);
bool ButaiIdDescending(const CButai* a, const CButai* b);
// By the policies' base cost (16-bit, unsigned), ascending.
bool SeisakuCostAscending(const CSeisaku* a, const CSeisaku* b);
// By the id of the base where each clan's lord stands (-1 when he stands at none).
bool SeiryokuLordKyotenAscending(const CSeiryoku* a, const CSeiryoku* b);
// The display rank 1..76 of a province id (0 outside 0..75).
std::int32_t KuniDisplayOrder(std::int32_t kuni);
// By the display order of the objects' provinces (0 without one).
bool MapObjectKuniOrderAscending(const CMapObject* a, const CMapObject* b);
bool MapObjectKuniOrderDescending(const CMapObject* a, const CMapObject* b);
// By a value per clan from the caller's map (0 when absent), ties by clan id.
class SeiryokuValueAscending {
 public:
  explicit SeiryokuValueAscending(const GameMap<const CSeiryoku*, std::int32_t>& values)
      : values_(values) {}
  bool operator()(const CSeiryoku* a, const CSeiryoku* b) const;

 private:
  const GameMap<const CSeiryoku*, std::int32_t>& values_;
};
