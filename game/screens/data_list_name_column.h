// The data-list browser's name column: a one-column list that holds only the first column of
// the mode's list definition, laid over the first column of the main list's page, so that the
// record names stay in a list of their own beside the details panel. The column's functions,
// cell decorations and styles are the main list's; it takes one selection.
#pragma once

#include <cstdint>
#include <vector>

#include "game/ui/core/widget_signal.h"
#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"

class column_list_widget;
class widget;

// Where the name column stands inside the browser's content (the page area of the main list,
// 2 pixels in and 32 down from the list at (14, 49)), its height, and what it adds to the
// first column's width (the scroll bar).
inline constexpr std::int32_t kNameColumnX = 16;
inline constexpr std::int32_t kNameColumnY = 81;
inline constexpr std::int32_t kNameColumnHeight = 412;
inline constexpr std::int32_t kNameColumnExtraWidth = 20;

// Builds the list under content from the definition's first column id through lookup, with
// one row per record and onClickEnd as its click-ended handler; null when the definition has
// no column.
column_list_widget* AddNameColumnList(widget* content, const ListDefinition& definition,
                                      const std::vector<void*>& records, column_lookup_fn lookup,
                                      widget_callback_pair onClickEnd);
