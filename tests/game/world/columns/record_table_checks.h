// What the tests of the record column tables share beside the sort of rows (record_column_sort.h):
// the table-wide check of the comparators and a world of two clans.
#pragma once

#include "fixtures/world/test_world.h"
#include "game/world/columns/column_desc.h"
#include "tests/game/world/columns/record_column_sort.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace record_table_test {

// No row sorts before itself, in either direction, in any column; every getter answers.
template <class Record>
void ExpectIrreflexive(std::span<const column_desc> table, const std::vector<Record*>& records) {
  for (std::size_t id = 0; id + 1 < table.size(); ++id) {
    const column_desc& desc = table[id];
    for (Record* record : records) {
      const list_row_state row{0, record, 1};
      EXPECT_FALSE(desc.less(row, row)) << "column " << id;
      if (desc.less_desc != nullptr) {
        EXPECT_FALSE(desc.less_desc(row, row)) << "column " << id;
      }
      EXPECT_NE(GetColumnCellText(desc, record), nullptr) << "column " << id;
      desc.value_getter(record);
    }
  }
}

// A world dated 1 April 1560 with two valid clans: the player's clan 1 "Oda" (its flag set; the
// tests name its corps the player's) and clan 2 "Asai".
inline void StartTwoClanWorld(fixtures::TestWorld& world, CSeiryoku*& player, CSeiryoku*& other) {
  world.StartGame(CGameDate().Set(1560, 4, 1, 0));
  player = &world.Seiryoku(1);
  other = &world.Seiryoku(2);
  world.MakeSeiryokuValid(player);
  world.MakeSeiryokuValid(other);
  player->SetName("Oda");
  other->SetName("Asai");
  player->SetPlayer(true);
}

}  // namespace record_table_test
