// The marker column's table.
#include "game/world/columns/select_column.h"

#include "game/world/columns/column_text.h"

namespace {

const char* SelectColumnText(void*) { return EMPTY_TEXT; }

constexpr column_desc kSelectColumnTable[] = {
    {COLUMN_IMAGE_HEADER, kSelectColumnWidth, kSelectColumnCaption, SelectColumnText,
     SelectColumnLess, nullptr, ColumnNoValue, nullptr},
    COLUMN_END_RECORD,
};

}  // namespace

bool SelectColumnLess(const list_row_state& a, const list_row_state& b) {
  // Two selected rows, or two unselected ones, give false both ways round and so count as equal,
  // which keeps this a strict weak ordering as sorting needs.
  return a.IsSelected() && !b.IsSelected();
}

const column_desc* SelectColumn() { return kSelectColumnTable; }
