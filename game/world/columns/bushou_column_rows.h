// The officer columns by family: each family's file lists its columns as (id, descriptor)
// rows, and the officer table (bushou_columns.h) places every row at its id.
#pragma once

#include "game/world/columns/column_desc.h"

#include <cstdint>
#include <span>

struct bushou_column_row {
  std::int32_t id;
  column_desc desc;
};

// Identity, affiliation and location columns (bushou_columns_identity.cpp).
std::span<const bushou_column_row> BushouIdentityColumnRows();
// Ability and numeric columns (bushou_columns_ability.cpp).
std::span<const bushou_column_row> BushouAbilityColumnRows();
// Trait and mark columns (bushou_columns_trait.cpp).
std::span<const bushou_column_row> BushouTraitColumnRows();
// Status, order and relation columns (bushou_columns_status.cpp).
std::span<const bushou_column_row> BushouStatusColumnRows();
// Career, personal, family and editor columns (bushou_columns_career.cpp).
std::span<const bushou_column_row> BushouCareerColumnRows();
