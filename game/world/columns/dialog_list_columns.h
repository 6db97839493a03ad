// The column tables of six small dialog lists: the edit-data file browser, the endings, the
// event viewer, the castle renovation designs, the delegation page's order kinds and the
// quests. Each is closed by the end record and read through its own lookup.
#pragma once

#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"

#include <cstdint>
#include <span>
#include <string>

// A row of the edit-data file browser; the browser dialog owns its entries.
struct edit_file_entry {
  std::string file;
  std::string folder;
  std::int32_t value = 0;
};

inline constexpr std::int32_t kEditFileColumnCount = 2;
inline constexpr std::int32_t kEndingColumnCount = 3;
inline constexpr std::int32_t kEventEntryColumnCount = 2;
inline constexpr std::int32_t kKaishuuDesignColumnCount = 3;
inline constexpr std::int32_t kIninKindColumnCount = 4;
inline constexpr std::int32_t kQuestColumnCount = 2;

// The descriptor of column id; an id outside the table gives the end record (and a debug
// assertion).
const column_desc* GetEditFileColumn(std::int32_t id);       // rows: edit_file_entry
const column_desc* GetEndingColumn(std::int32_t id);         // rows: CEnding
const column_desc* GetEventEntryColumn(std::int32_t id);     // rows: CEventEntry
const column_desc* GetKaishuuDesignColumn(std::int32_t id);  // rows: CKaishuuDesign
const column_desc* GetIninKindColumn(std::int32_t id);       // rows: CIninKind
const column_desc* GetQuestColumn(std::int32_t id);          // rows: CQuest
// The name the delegation page uses for the order-kind lookup.
inline const column_desc* GetMeireiKindColumn(std::int32_t id) { return GetIninKindColumn(id); }

// The whole tables, the end record last.
std::span<const column_desc> EditFileColumns();
std::span<const column_desc> EndingColumns();
std::span<const column_desc> EventEntryColumns();
std::span<const column_desc> KaishuuDesignColumns();
std::span<const column_desc> IninKindColumns();
std::span<const column_desc> QuestColumns();

// The dialog lists' tabs: each table's one set ("Basic", "Condition", an empty caption for the
// event viewer, "Main"), the renovation designs' two (1 "Basic", 2 "Condition"). Null for
// another set.
const ListDefinition* GetEditFileListTabs();
const ListDefinition* GetEndingListTabs();
const ListDefinition* GetEventEntryListTabs();
const ListDefinition* GetKaishuuDesignListTabs(std::int32_t set);
const ListDefinition* GetIninKindListTabs();
const ListDefinition* GetQuestListTabs();
