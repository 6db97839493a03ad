// The end record of the column tables and the range-checked lookup.
#include "game/world/columns/column_desc.h"

#include <cassert>

const char* ColumnEndText(void*) { return ""; }
bool ColumnEndLess(const list_row_state&, const list_row_state&) { return false; }
std::int32_t ColumnEndValue(void*) { return COLUMN_NO_VALUE; }

const char* GetColumnCellText(const column_desc& desc, void* record) {
  return desc.text_getter != nullptr ? desc.text_getter(record) : "";
}

const column_desc* LookupColumn(const column_desc* table, std::int32_t count, std::int32_t id) {
  // Ids come from constant lists: one outside the table is a fault of the list, answered
  // with the end record rather than a read past the table.
  assert(id >= 0 && id < count);
  if (table == nullptr || id < 0 || id >= count) return &COLUMN_END_RECORD;
  return &table[id];
}

bool ColumnLookupsAssert() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}
