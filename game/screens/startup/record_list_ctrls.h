// The typed list controls of clans and of map objects that the new-game setup, the
// information dialogs and the selection widgets share (type 56, CListCtrl's; the ticked rows'
// records are CListCtrl::GetSelectedRecords, the rows focused on records FocusRecords), the
// operations that fill them, and the map objects' list order: the
// bases' keyed random order of CompareKyotenForList (CMapObjectListCtrl is the castle list,
// also named CKyotenListCtrl; CompareMapObjects is CompareKyotenForList).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"

class CSeiryoku;

using CSeiryokuListCtrl = CListCtrl<CSeiryoku>;
using CKyotenListCtrl = CListCtrl<CKyoten>;
using CMapObjectListCtrl = CKyotenListCtrl;

inline bool CompareMapObjects(const CKyoten* a, const CKyoten* b) {
  return CompareKyotenForList(a, b);
}

// The clans' rows set up on the page of tabIndex (or the only list): Setup, then one row per
// clan of [first, last).
template <class It>
void FillClanList(CSeiryokuListCtrl& list, const ListDefinition* defs, It first, It last,
                  column_lookup_fn lookup, int32_t tabIndex, bool withTabs, bool withSelectAll) {
  list.SetupWithRecords(defs, first, last, lookup, tabIndex, withTabs, withSelectAll);
}
// The same for map objects; the number of tab pages, 0 without tabs.
template <class It>
int32_t FillMapObjectList(CMapObjectListCtrl& list, const ListDefinition* defs, It first, It last,
                          column_lookup_fn lookup, int32_t tabIndex, bool withTabs,
                          bool withSelectAll) {
  list.SetupWithRecords(defs, first, last, lookup, tabIndex, withTabs, withSelectAll);
  return list.HasTabs() ? list.GetListCount() : 0;
}

// The bases in the castle list's order (a stable sort by CompareMapObjects).
inline std::vector<CKyoten*> SortedForMapObjectList(std::vector<CKyoten*> bases) {
  std::stable_sort(bases.begin(), bases.end(), CompareMapObjects);
  return bases;
}
