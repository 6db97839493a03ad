// The clan columns by family: each family's file lists its columns as (id, descriptor) rows and
// the clan table places every row at its id; and what the families share.
#pragma once

#include "game/world/clans/seiryoku.h"
#include "game/world/columns/column_desc.h"

#include <cstdint>
#include <span>

struct seiryoku_column_row {
  std::int32_t id;
  column_desc desc;
};

// Strength, holdings, identity and lord columns (seiryoku_columns_holdings.cpp).
std::span<const seiryoku_column_row> SeiryokuHoldingColumnRows();
// Relation, coalition and flag columns (seiryoku_columns_relations.cpp).
std::span<const seiryoku_column_row> SeiryokuRelationColumnRows();

// The clan of a row.
inline const CSeiryoku& ClanOfRecord(void* record) {
  return *static_cast<const CSeiryoku*>(record);
}
inline const CSeiryoku* ClanRecord(void* record) { return static_cast<const CSeiryoku*>(record); }
