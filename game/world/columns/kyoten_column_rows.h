// The base columns by family: each family's file lists its columns as (id, descriptor) rows and
// the base table places every row at its id; and the keys the families share.
#pragma once

#include "game/world/bases/kyoten.h"
#include "game/world/columns/column_desc.h"

#include <cstdint>
#include <span>

struct kyoten_column_row {
  std::int32_t id;
  column_desc desc;
};

// Columns 0 to 67: names, people, income, harvests, soldiers, marks and country (the ones message
// texts reach) (kyoten_columns_state.cpp).
std::span<const kyoten_column_row> KyotenStateColumnRows();
// Columns 68 to 119: districts, tribes, development, designs, resources and the wrapped names
// (kyoten_columns_town.cpp).
std::span<const kyoten_column_row> KyotenTownColumnRows();

inline const CKyoten& BaseOfRecord(void* record) { return *static_cast<const CKyoten*>(record); }

// Shared by both families: the base's name key (N, ids as the value), the castle lord's name
// order and index, the corps order and index.
bool KyotenNameLess(const list_row_state& a, const list_row_state& b);
std::int32_t KyotenIndexValue(void* record);
bool KyotenLordLess(const list_row_state& a, const list_row_state& b);
bool KyotenLordLessDesc(const list_row_state& a, const list_row_state& b);
std::int32_t KyotenLordIndex(void* record);
bool KyotenCorpsLess(const list_row_state& a, const list_row_state& b);
std::int32_t KyotenCorpsIndex(void* record);
// Buildings standing at this base of the kinds [first, last].
std::int32_t KyotenBuildingsOfKinds(const CKyoten& base, std::int32_t first, std::int32_t last);
