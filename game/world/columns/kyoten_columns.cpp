// The base column table, placed once from the families' rows, its list tabs and the tray's
// getter sets.
#include "game/world/columns/kyoten_columns.h"

#include "game/world/clans/seiryoku.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/kyoten_column_rows.h"

#include <cassert>

namespace {

// Gathers the rows that the two column families supply into one array indexed by column id, and
// answers lookups from it. The table is built on the first call that needs it and only read
// afterwards; lookups, the whole-table span and the search for missing ids share that single
// instance. The list tabs name columns by id alone, while the tray's getter sets copy function
// pointers out of the table once and keep them.
struct kyoten_column_table {
  std::array<column_desc, kKyotenColumnCount + 1> columns;
  std::array<bool, kKyotenColumnCount> placed{};
};

kyoten_column_table BuildKyotenColumnTable() {
  kyoten_column_table table;
  // Filling first does two jobs: the extra slot at index 120 closes the table, and an id that no
  // family supplies reads as the end record instead of uninitialised data.
  table.columns.fill(COLUMN_END_RECORD);
  for (const auto& rows : {KyotenStateColumnRows(), KyotenTownColumnRows()}) {
    for (const kyoten_column_row& row : rows) {
      assert(row.id >= 0 && row.id < kKyotenColumnCount && !table.placed[row.id]);
      // Where assertions are compiled out, this keeps a bad id from writing outside the arrays and
      // lets the first row placed for an id win over a later duplicate.
      if (row.id < 0 || row.id >= kKyotenColumnCount || table.placed[row.id]) continue;
      table.columns[row.id] = row.desc;
      table.placed[row.id] = true;
    }
  }
  return table;
}

const kyoten_column_table& KyotenColumnTable() {
  static const kyoten_column_table table = BuildKyotenColumnTable();
  return table;
}

// clang-format off
constexpr std::int32_t kBaseBasicColumns[] = {118, 62, 13, 35, 92, 63, 39, 93, 94, kColumnListEnd};
constexpr std::int32_t kBasePropertyColumns[] = {118, 84, 85, 86, 70, 27, 28, 103, 104, kColumnListEnd};
constexpr std::int32_t kBaseAffiliationColumns[] = {118, 2, 117, 119, 115, kColumnListEnd};
constexpr std::int32_t kBaseUpgradeColumns[] = {118, 95, 96, 97, 98, 99, 100, 101, 102, kColumnListEnd};
constexpr std::int32_t kBaseIncomeColumns[] = {118, 23, 32, 25, 26, kColumnListEnd};
constexpr std::int32_t kBaseSituationColumns[] = {118, 47, 22, 53, 54, 51, 52, kColumnListEnd};
constexpr std::int32_t kBaseResourceColumns[] = {118, 105, 106, 107, 108, 109, 110, 111, 112, 113, kColumnListEnd};
constexpr std::int32_t kBaseOneTabColumns[] = {118, 62, 2, 117, 115, kColumnListEnd};
// clang-format on

constexpr list_cell_kind kBaseCells = list_cell_kind::kBase;
// The lists are handed out as bare pointers without a count, so the empty entry has to stay last;
// a new tab goes before it.
constexpr ListDefinition kBaseDataListTabs[] = {
    {kBaseBasicColumns, "Basic", kBaseCells, 1},
    {kBasePropertyColumns, "Property", kBaseCells, 1},
    {kBaseAffiliationColumns, "Affiliation", kBaseCells, 1},
    {kBaseUpgradeColumns, "Upgrade", kBaseCells, 1},
    {kBaseIncomeColumns, "Income", kBaseCells, 1},
    {kBaseSituationColumns, "Situation", kBaseCells, 1},
    {kBaseResourceColumns, "Resources", kBaseCells, 1},
    {},
};
constexpr ListDefinition kBaseBasicTabs[] = {
    {kBaseOneTabColumns, "Basic", kBaseCells, 1},
    {},
};

const char* TrayBaseName(void* record) {
  const CKyoten& base = BaseOfRecord(record);
  return IsActiveMapObject(&base) ? base.GetNameText() : EMPTY_TEXT;
}
const char* TrayClanName(void* record) {
  const CSeiryoku* clan = BaseOfRecord(record).GetSeiryoku();
  return clan != nullptr ? clan->GetName() : EMPTY_TEXT;
}
column_text_fn TrayColumnText(std::int32_t id) { return GetKyotenColumn(id)->text_getter; }
column_value_fn TrayColumnValue(std::int32_t id) { return GetKyotenColumn(id)->value_getter; }

}  // namespace

const column_desc* GetKyotenColumn(std::int32_t id) {
  return LookupColumn(KyotenColumnTable().columns.data(), kKyotenColumnCount, id);
}

std::span<const column_desc> KyotenColumns() { return KyotenColumnTable().columns; }

std::vector<std::int32_t> FindMissingKyotenColumns() {
  std::vector<std::int32_t> missing;
  const kyoten_column_table& table = KyotenColumnTable();
  // The walk stops before the closing slot, which belongs to no family. The state rows cover 0 to
  // 67, so 68 to 119 have to come from the town rows.
  for (std::int32_t id = 0; id < kKyotenColumnCount; ++id)
    if (!table.placed[id]) missing.push_back(id);
  return missing;
}

const ListDefinition* GetKyotenDataListTabs() { return kBaseDataListTabs; }
const ListDefinition* GetKyotenBasicTabs() { return kBaseBasicTabs; }

const std::array<column_text_fn, 12>& KyotenTrayTexts() {
  static const std::array<column_text_fn, 12> texts = {
      TrayBaseName,       TrayClanName,       TrayColumnText(115), TrayColumnText(13),
      TrayColumnText(91), TrayColumnText(92), TrayColumnText(39),  TrayColumnText(64),
      TrayColumnText(35), TrayColumnText(84), TrayColumnText(85),  TrayColumnText(86)};
  return texts;
}

// The pairs are spelled out because the distance between the two ids varies: 35 goes with 36, 84
// with 87, but 86 with 90.
const std::array<kyoten_tray_values, 4>& KyotenTrayValues() {
  static const std::array<kyoten_tray_values, 4> values = {{
      {TrayColumnValue(35), TrayColumnValue(36)},
      {TrayColumnValue(84), TrayColumnValue(87)},
      {TrayColumnValue(85), TrayColumnValue(88)},
      {TrayColumnValue(86), TrayColumnValue(90)},
  }};
  return values;
}

const std::array<column_value_fn, 3>& KyotenTrayFlags() {
  static const std::array<column_value_fn, 3> flags = {TrayColumnValue(81), TrayColumnValue(82),
                                                       TrayColumnValue(83)};
  return flags;
}
