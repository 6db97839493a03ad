// The column tables of the trait system: the traits (14 columns, ids 0 to 13; official posts
// and titles are traits and listed with them) and the growth types (one column), each closed
// by the end record. The "Acquired", "Prospective" and "Terms" columns read the trait column
// context (record_column_contexts.h) that the screens set.
#pragma once

#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"

#include <cstdint>
#include <span>

inline constexpr std::int32_t kTokuseiColumnCount = 14;
inline constexpr std::int32_t kGrowthTypeColumnCount = 1;
// The trait effect text is wrapped to this width; its column is 6 pixels wider, as is the
// "Terms" column than the terms width.
inline constexpr std::int32_t kTokuseiEffectWrapWidth = 416;
inline constexpr std::int32_t kTokuseiTermsWidth = 275;

// The descriptor of column id; an id outside the table gives the end record (and a debug
// assertion).
const column_desc* GetTokuseiColumn(std::int32_t id);
const column_desc* GetGrowthTypeColumn(std::int32_t id);
// The whole tables, the end record last.
std::span<const column_desc> TokuseiColumns();
std::span<const column_desc> GrowthTypeColumns();

// The trait lists' tab sets 1 to 9 and the growth-type list's one set (one tab without a
// caption). Null for another set.
const ListDefinition* GetTokuseiListTabs(std::int32_t set);
const ListDefinition* GetGrowthTypeListTabs();
// The tier's letter ("E" for tier 0 up to "S" for 5), "" outside.
const char* GetTokuseiTierText(std::int32_t tier);
