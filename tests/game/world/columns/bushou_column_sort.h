// The row list's sort as the column descriptors are written for: rows with a value first (each
// group keeping its order), only they sorted stably, ascending with less, descending with
// less_desc or with less on exchanged rows. The tests of the officer columns sort officers with
// it and compare with orders spelled out from the rules.
#pragma once

#include "game/world/columns/column_desc.h"

#include <algorithm>
#include <vector>

class CBushou;

namespace column_sort_test {

inline std::vector<CBushou*> SortByColumn(const std::vector<CBushou*>& officers,
                                          const column_desc& desc, bool descending) {
  std::vector<list_row_state> rows;
  rows.reserve(officers.size());
  for (CBushou* officer : officers) rows.push_back({0, officer, 1});
  const auto valued = std::stable_partition(rows.begin(), rows.end(), [&](const auto& row) {
    return desc.value_getter(row.data) != COLUMN_NO_VALUE;
  });
  std::stable_sort(rows.begin(), valued, [&](const list_row_state& a, const list_row_state& b) {
    if (!descending) return desc.less(a, b);
    return desc.less_desc != nullptr ? desc.less_desc(a, b) : desc.less(b, a);
  });
  std::vector<CBushou*> sorted;
  sorted.reserve(rows.size());
  for (const list_row_state& row : rows) sorted.push_back(static_cast<CBushou*>(row.data));
  return sorted;
}

}  // namespace column_sort_test
