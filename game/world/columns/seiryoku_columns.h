// seiryoku_columns: the clan column table, 89 columns addressed by id (0 to 88) and closed by the
// end record, and the tabs of the clan lists. Message texts read columns 0 to 63 by id, so their
// order is fixed.
#pragma once

#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"

#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::int32_t kClanColumnCount = 89;
// The clan figure of a save header is this column (the clan's officers).
inline constexpr std::int32_t kClanFigureColumnId = 25;

// The descriptor of column id; an id outside 0..88 gives the end record (and a debug assertion).
const column_desc* GetClanColumn(std::int32_t id);
// The whole table, the end record last.
std::span<const column_desc> ClanColumns();
// The ids no family supplies; empty once the table is whole.
std::vector<std::int32_t> FindMissingClanColumns();

class CSeiryoku;

// The clan figure of a save header: column 25 of the clan, saturated to 16 bits; 0 without a
// valid clan.
std::int16_t ClanFigureColumn(const CSeiryoku* clan);

// The clan lists' tab sets.
enum class clan_list_set : std::int8_t { kBrowser, kSummary, kNewGame, kLordSelect };
const ListDefinition* GetClanListTabs(clan_list_set set);
inline const ListDefinition* GetClanDataListTabs() {
  return GetClanListTabs(clan_list_set::kBrowser);
}
