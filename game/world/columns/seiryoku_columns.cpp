// The clan column table, placed once from the families' rows, and its list tabs.
#include "game/world/columns/seiryoku_columns.h"

#include "game/world/columns/seiryoku_column_rows.h"
#include "game/world/columns/seiryoku_column_values.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>

namespace {

struct seiryoku_column_table {
  std::array<column_desc, kClanColumnCount + 1> columns;
  std::array<bool, kClanColumnCount> placed{};
};

seiryoku_column_table BuildSeiryokuColumnTable() {
  seiryoku_column_table table;
  table.columns.fill(COLUMN_END_RECORD);
  for (const auto& rows : {SeiryokuHoldingColumnRows(), SeiryokuRelationColumnRows()}) {
    for (const seiryoku_column_row& row : rows) {
      assert(row.id >= 0 && row.id < kClanColumnCount && !table.placed[row.id]);
      if (row.id < 0 || row.id >= kClanColumnCount || table.placed[row.id]) continue;
      table.columns[row.id] = row.desc;
      table.placed[row.id] = true;
    }
  }
  return table;
}

const seiryoku_column_table& SeiryokuColumnTable() {
  static const seiryoku_column_table table = BuildSeiryokuColumnTable();
  return table;
}

// clang-format off
constexpr std::int32_t kClanBasicColumns[] = {87, 86, 3, 6, 25, 31, 60, 61, 21, kColumnListEnd};
constexpr std::int32_t kClanBalanceColumns[] = {87, 9, 10, 11, 12, 14, 15, 18, kColumnListEnd};
constexpr std::int32_t kClanMilitaryColumns[] = {87, 6, 7, 8, 22, 23, 71, 72, kColumnListEnd};
constexpr std::int32_t kClanPolicyColumns[] = {87, 69, 68, 70, 11, kColumnListEnd};
constexpr std::int32_t kClanForeignColumns[] = {87, 65, 39, 41, 43, 66, 67, 64, kColumnListEnd};
constexpr std::int32_t kClanForeign2Columns[] = {87, 47, 45, 46, 44, kColumnListEnd};
constexpr std::int32_t kClanCoalitionColumns[] = {87, 73, 74, 75, 76, 77, kColumnListEnd};
constexpr std::int32_t kClanSummaryMainColumns[] = {0, kColumnListEnd};
constexpr std::int32_t kClanNewGameBasicColumns[] = {87, 86, 3, 25, 31, 60, 61, 64, kColumnListEnd};
constexpr std::int32_t kClanNewGameSubColumns[] = {87, 69, 68, 34, 84, 85, 6, 88, kColumnListEnd};
constexpr std::int32_t kClanNewGameGoodsColumns[] = {87, 9, 10, 15, 18, 22, 23, kColumnListEnd};
constexpr std::int32_t kClanLordSelectColumns[] = {87, 86, 69, 68, 3, 25, 80, 88, kColumnListEnd};
// clang-format on

constexpr list_cell_kind kClanCells = list_cell_kind::kClan;
constexpr list_cell_kind kValidCells = list_cell_kind::kValidClan;
constexpr list_cell_kind kLiegeCells = list_cell_kind::kClanLiege;

constexpr ListDefinition kClanBrowserTabs[] = {
    {kClanBasicColumns, "Basic", kClanCells, 1},
    {kClanBalanceColumns, "Balance", kValidCells, 1},
    {kClanMilitaryColumns, "Military", kValidCells, 1},
    {kClanPolicyColumns, "Policy", kValidCells, 1},
    {kClanForeignColumns, "Foreign", kLiegeCells, 1},
    {kClanForeign2Columns, "Foreign2", kValidCells, 1},
    {kClanCoalitionColumns, "Coalition", kValidCells, 1},
    {},
};
constexpr ListDefinition kClanSummaryTabs[] = {
    {kClanSummaryMainColumns, "Main", kValidCells, 0},
    {kClanBasicColumns, "Condition", kClanCells, 0},
    {kClanBalanceColumns, "Goods", kValidCells, 0},
    {kClanMilitaryColumns, "Military", kValidCells, 0},
    {},
};
constexpr ListDefinition kClanNewGameTabs[] = {
    {kClanNewGameBasicColumns, "Basic", kLiegeCells, 1},
    {kClanNewGameSubColumns, "Sub", kValidCells, 1},
    {kClanNewGameGoodsColumns, "Goods", kValidCells, 1},
    {},
};
constexpr ListDefinition kClanLordSelectTabs[] = {
    {kClanLordSelectColumns, "Basic", kValidCells, 1},
    {},
};

}  // namespace

const column_desc* GetClanColumn(std::int32_t id) {
  return LookupColumn(SeiryokuColumnTable().columns.data(), kClanColumnCount, id);
}

std::span<const column_desc> ClanColumns() { return SeiryokuColumnTable().columns; }

std::vector<std::int32_t> FindMissingClanColumns() {
  std::vector<std::int32_t> missing;
  const seiryoku_column_table& table = SeiryokuColumnTable();
  for (std::int32_t id = 0; id < kClanColumnCount; ++id)
    if (!table.placed[id]) missing.push_back(id);
  return missing;
}

const ListDefinition* GetClanListTabs(clan_list_set set) {
  switch (set) {
    case clan_list_set::kBrowser:
      return kClanBrowserTabs;
    case clan_list_set::kSummary:
      return kClanSummaryTabs;
    case clan_list_set::kNewGame:
      return kClanNewGameTabs;
    case clan_list_set::kLordSelect:
      return kClanLordSelectTabs;
  }
  return nullptr;
}

std::int16_t ClanFigureColumn(const CSeiryoku* clan) {
  if (!IsValidRecord(clan)) return 0;
  const column_desc* column = GetClanColumn(kClanFigureColumnId);
  const std::int32_t officers = column->value_getter(const_cast<CSeiryoku*>(clan));
  return static_cast<std::int16_t>(
      std::clamp<std::int32_t>(officers, 0, std::numeric_limits<std::int16_t>::max()));
}
