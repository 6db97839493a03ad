// The draw functions of a list definition's cell kind: the row-elements and cell-elements
// functions the column list asks for pictures in front of a cell's text, and the cell colour
// function it asks for a cell's text style.
#pragma once

#include "game/ui/lists/row_ctrl_widget.h"
#include "game/world/columns/list_definition.h"

struct list_cell_functions {
  row_cell_builder row_elements = nullptr;
  row_cell_builder cell_elements = nullptr;
  row_cell_style_callback cell_colour = nullptr;
};

// The functions of a kind; a kind outside the table has none.
list_cell_functions CellFunctionsOf(list_cell_kind kind);
