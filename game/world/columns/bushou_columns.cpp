// The officer column table, placed once from the families' rows.
#include "game/world/columns/bushou_columns.h"

#include "game/world/columns/bushou_column_rows.h"

#include <array>
#include <cassert>

namespace {

struct bushou_column_table {
  std::array<column_desc, kBushouColumnCount + 1> columns;
  // Tells a supplied column from a gap, which the end record in columns alone would not show by
  // id.
  std::array<bool, kBushouColumnCount> placed{};
};

bushou_column_table BuildBushouColumnTable() {
  bushou_column_table table;
  // Ids that no family supplies keep this end record. The extra last slot keeps it too, since the
  // range test below stops at 185, and so closes the table.
  table.columns.fill(COLUMN_END_RECORD);
  const std::span<const bushou_column_row> families[] = {
      BushouIdentityColumnRows(), BushouAbilityColumnRows(), BushouTraitColumnRows(),
      BushouStatusColumnRows(),   BushouCareerColumnRows(),
  };
  for (const auto& rows : families) {
    for (const bushou_column_row& row : rows) {
      // Each id belongs to one family, once.
      assert(row.id >= 0 && row.id < kBushouColumnCount && !table.placed[row.id]);
      // With assertions compiled out, a row with a bad or repeated id is dropped here, so the
      // family listed first wins.
      if (row.id < 0 || row.id >= kBushouColumnCount || table.placed[row.id]) continue;
      table.columns[row.id] = row.desc;
      table.placed[row.id] = true;
    }
  }
  return table;
}

const bushou_column_table& BushouColumnTable() {
  // Built on the first call and kept until the program ends, so the descriptor pointers and spans
  // handed out stay valid.
  static const bushou_column_table table = BuildBushouColumnTable();
  return table;
}

}  // namespace

const column_desc* GetBushouColumn(std::int32_t id) {
  return LookupColumn(BushouColumnTable().columns.data(), kBushouColumnCount, id);
}

std::span<const column_desc> BushouColumns() { return BushouColumnTable().columns; }

std::vector<std::int32_t> FindMissingBushouColumns() {
  std::vector<std::int32_t> missing;
  const bushou_column_table& table = BushouColumnTable();
  for (std::int32_t id = 0; id < kBushouColumnCount; ++id)
    if (!table.placed[id]) missing.push_back(id);
  return missing;
}
