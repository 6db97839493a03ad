// Test records of the column list's tests: items with a spelled-out order key, a cell text and
// a sort key, and the column functions over them.
#pragma once

#include <string>
#include <vector>

#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/row_record.h"

namespace column_list_test {

struct sort_item {
  int32_t key = 0;
  std::string text;
  // kUnsortedRowKey keeps the row out of sorting.
  int32_t sort_key = 0;
  int32_t id = 0;
};

inline const sort_item& ItemOf(const list_row_state& r) { return *static_cast<sort_item*>(r.data); }
inline const char* ItemText(void* data) { return static_cast<sort_item*>(data)->text.c_str(); }
inline const char* ItemNoText(void*) { return ""; }
inline int32_t ItemSortKey(void* data) { return static_cast<sort_item*>(data)->sort_key; }
inline bool ItemKeyLess(const list_row_state& a, const list_row_state& b) {
  return ItemOf(a).key < ItemOf(b).key;
}
inline bool ItemKeyGreater(const list_row_state& a, const list_row_state& b) {
  return ItemOf(a).key > ItemOf(b).key;
}
inline bool ItemTextLess(const list_row_state& a, const list_row_state& b) {
  return ItemOf(a).text < ItemOf(b).text;
}

// The displayed rows' item ids, top to bottom.
inline std::vector<int32_t> DisplayedIds(const column_list_widget& list) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < list.GetRowCount(); ++i)
    ids.push_back(static_cast<const sort_item*>(list.GetRowData(i))->id);
  return ids;
}

}  // namespace column_list_test
