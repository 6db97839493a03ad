// The data-list browser's name column list.
#include "game/screens/data_list_name_column.h"

#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_cell_kinds.h"
#include "game/ui/lists/row_ctrl_widget.h"

namespace {

constexpr std::int32_t kNameColumnSelectionLimit = 1;

}  // namespace

column_list_widget* AddNameColumnList(widget* content, const ListDefinition& definition,
                                      const std::vector<void*>& records, column_lookup_fn lookup,
                                      widget_callback_pair onClickEnd) {
  // A definition with no columns has the kColumnListEnd terminator in its first slot, so it is
  // turned away here, before lookup is asked for anything and before a widget is made under
  // content.
  if (content == nullptr || lookup == nullptr || definition.column_ids == nullptr ||
      definition.column_ids[0] == kColumnListEnd)
    return nullptr;
  // The result is dereferenced at once, so lookup must know every id that can stand first in a
  // definition.
  const column_desc& desc = *lookup(definition.column_ids[0]);
  // The list is wider than its column by the extra width: a 120-pixel column gives a 140-pixel
  // list.
  auto* list = new column_list_widget(content, kNameColumnX, kNameColumnY,
                                      desc.width + kNameColumnExtraWidth, kNameColumnHeight,
                                      definition.tall_rows);
  // The header keeps the static caption: no caption getter.
  if (desc.less_desc != nullptr)
    list->SetColumn(0, desc.flags, 0, desc.caption, desc.width, desc.value_getter, desc.text_getter,
                    desc.less, desc.less_desc, nullptr);
  else
    list->SetColumnSimple(0, desc.flags, 0, desc.caption, desc.width, desc.value_getter,
                          desc.text_getter, desc.less, nullptr);
  list->SetupHeader(kNameColumnSelectionLimit, row_style::kSingleSelect);
  list->SetStyleBit(row_style::kFrozen1, false);
  // A cell kind may supply only some of these functions; a missing one leaves the list's present
  // function in place instead of overwriting it with null.
  const list_cell_functions cells = CellFunctionsOf(definition.cells);
  if (cells.row_elements != nullptr) list->cell_badge_builder = cells.row_elements;
  if (cells.cell_elements != nullptr) list->cell_builder = cells.cell_elements;
  if (cells.cell_colour != nullptr) list->cell_style = cells.cell_colour;
  list->row_style = nullptr;
  list->SetDrainEnabled(true);
  list->SetPassEventsToParent(true);
  list->cb_release = onClickEnd;
  // Rows go in last, once the column and the cell functions are set, in the order of records and
  // without filtering.
  for (void* record : records) list->AddRow(record, 0);
  return list;
}
