// CListSelectParams: what a command hands the modal list selection dialog: the items to list,
// the column tabs to show them with, five options the dialog reads, a picture, a title and a
// confirmation message. The record owns its item list; a copy copies the list element by
// element and the nine values.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

struct ListDefinition;

struct CListSelectParams {
  GameList<void*> items;
  const ListDefinition* columnTabs = nullptr;
  std::int32_t option1 = 0;
  std::int32_t option2 = 1;
  std::int32_t option3 = 0;
  std::int32_t pictureId = -1;
  std::int32_t titleMsgId = -1;
  std::int32_t option4 = 0;
  std::int32_t option5 = 0;
  std::int32_t confirmMsgId = -1;
};
