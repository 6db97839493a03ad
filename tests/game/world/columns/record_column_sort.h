// The list's sort of record rows as the record column tables are written for: rows with a value
// first, only they sorted stably (ascending with less, descending with less_desc or with less
// on exchanged rows), then the rows without a value in their order.
#pragma once

#include "game/world/columns/column_desc.h"

#include <algorithm>
#include <vector>

namespace record_column_sort {

template <class Row>
std::vector<Row*> SortByColumn(const std::vector<Row*>& rows, const column_desc& desc,
                               bool descending) {
  std::vector<Row*> valued;
  std::vector<Row*> rest;
  for (Row* row : rows) (desc.value_getter(row) != COLUMN_NO_VALUE ? valued : rest).push_back(row);
  std::stable_sort(valued.begin(), valued.end(), [&](Row* a, Row* b) {
    const list_row_state ra{0, a, 1};
    const list_row_state rb{0, b, 1};
    if (!descending) return desc.less(ra, rb);
    return desc.less_desc != nullptr ? desc.less_desc(ra, rb) : desc.less(rb, ra);
  });
  valued.insert(valued.end(), rest.begin(), rest.end());
  return valued;
}

}  // namespace record_column_sort
