// The base, clan, order, facility-kind, treasure and tribe column tables against their
// transcription (record_column_captions.csv: caption, width and flags of every column), their
// ends and lookups, and comparators that never put a row before itself on the playable world.
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/world/columns/kahou_columns.h"
#include "game/world/columns/kokujin_columns.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/columns/meirei_columns.h"
#include "game/world/columns/seiryoku_columns.h"
#include "game/world/records/kahou.h"
#include "tests/game/world/columns/record_table_checks.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

// Holds six column tables to a CSV that is compiled into the test as a string. The CSV is parsed
// into rows grouped by table name, and kSiteTables pairs those names with a table, its lookup and
// its column count, so the same loops serve all six. Further tests probe ids outside the tables,
// walk the tab definitions to their end markers, and run getters and comparators over the records
// of two built worlds. The CSV stands where the initializer belongs, so its content must itself
// form a string literal.
constexpr const char* kRecordColumnCaptionsCsv =
#include "tests/game/world/columns/record_column_captions.csv"
    ;

struct caption_line {
  std::int32_t id = 0;
  std::string caption;
  std::int32_t width = 0;
  std::uint32_t flags = 0;
};

// The transcription by table name; the macron o of the captions as the game's byte 0xAA.
std::map<std::string, std::vector<caption_line>> ReadCaptionTranscription() {
  std::map<std::string, std::vector<caption_line>> tables;
  std::istringstream in(kRecordColumnCaptionsCsv);
  std::string line;
  // Two lines are dropped unread before the rows begin. The loop then stops at the first empty
  // line, so a row placed above or below that range would be missing and the count check would
  // fail.
  std::getline(in, line);
  std::getline(in, line);
  while (std::getline(in, line) && !line.empty()) {
    std::istringstream fields(line);
    std::string table, id, caption, width, flags;
    // Fields are split at plain commas with no quoting, so a caption must not hold a comma: its
    // tail would land in the width and the later fields would shift.
    std::getline(fields, table, ',');
    std::getline(fields, id, ',');
    std::getline(fields, caption, ',');
    std::getline(fields, width, ',');
    std::getline(fields, flags);
    // The replacement turns two bytes into one and cannot form the searched pair again, so the
    // loop ends once no macron o is left.
    for (std::size_t at; (at = caption.find("\xC5\x8D")) != std::string::npos;)
      caption.replace(at, 2, "\xAA");
    // The flags are read as unsigned hexadecimal because a word with bit 31 set, from 0x80000000
    // up, would make std::stoi throw.
    tables[table].push_back({std::stoi(id), caption, std::stoi(width),
                             static_cast<std::uint32_t>(std::stoul(flags, nullptr, 16))});
  }
  return tables;
}

struct site_table_under_test {
  const char* name;
  std::span<const column_desc> (*columns)();
  column_lookup_fn lookup;
  // Counts the real columns without the end record: 120 for kyoten means ids 0 to 119, with the
  // end record at index 120.
  std::int32_t count;
};

constexpr site_table_under_test kSiteTables[] = {
    {"kyoten", KyotenColumns, GetKyotenColumn, 120},
    {"seiryoku", ClanColumns, GetClanColumn, 89},
    {"meirei", MeireiColumns, GetMeireiColumn, 4},
    {"shisetsu", ShisetsuColumns, GetShisetsuColumn, 8},
    {"kahou", KahouColumns, GetKahouColumn, 17},
    {"kokujin", KokujinColumns, GetKokujinColumn, 12},
};

TEST(RecordColumnTables, CaptionsWidthsAndFlagsEqualTheTranscription) {
  const auto transcription = ReadCaptionTranscription();
  for (const site_table_under_test& table : kSiteTables) {
    SCOPED_TRACE(table.name);
    // A name with no rows in the CSV makes at() throw, so a table cannot pass by being compared
    // with nothing.
    const auto& lines = transcription.at(table.name);
    const std::span<const column_desc> columns = table.columns();
    ASSERT_EQ(static_cast<std::int32_t>(lines.size()), table.count);
    // The sizes are asserted, not just expected, because the loop below indexes the table by the
    // ids of the CSV. Those ids must run from 0 to count - 1.
    ASSERT_EQ(static_cast<std::int32_t>(columns.size()), table.count + 1);
    for (const caption_line& line : lines) {
      const column_desc& desc = columns[static_cast<std::size_t>(line.id)];
      EXPECT_EQ(desc.caption, line.caption) << "column " << line.id;
      EXPECT_EQ(desc.width, line.width) << "column " << line.id;
      EXPECT_EQ(desc.flags, line.flags) << "column " << line.id;
      // Checked apart from the comparison above, so a CSV row that carries bit 31 as well still
      // fails.
      EXPECT_EQ(desc.flags & 0x80000000u, 0u) << "column " << line.id;
      EXPECT_EQ(desc.caption_getter, nullptr);
      EXPECT_NE(desc.text_getter, nullptr);
      EXPECT_NE(desc.less, nullptr);
      EXPECT_NE(desc.value_getter, nullptr);
      // Compares addresses: the lookup has to hand out the table's own record, not an equal copy.
      EXPECT_EQ(table.lookup(line.id), &desc);
    }
    const column_desc& end = columns.back();
    EXPECT_EQ(end.flags, COLUMN_RIGHT);
    EXPECT_EQ(end.width, -1);
    EXPECT_STREQ(end.caption, "");
  }
  EXPECT_TRUE(FindMissingKyotenColumns().empty());
  EXPECT_TRUE(FindMissingClanColumns().empty());
}

TEST(RecordColumnTables, LookupsOutsideTheTablesGiveTheEndRecord) {
  if (ColumnLookupsAssert()) GTEST_SKIP() << "lookups outside a table assert in this build";
  for (const site_table_under_test& table : kSiteTables) {
    // The count is the first id past the real columns, for example 120 for kyoten, and -1 lies
    // just below them. The width of -1 identifies the end record.
    EXPECT_EQ(table.lookup(table.count)->width, -1) << table.name;
    EXPECT_EQ(table.lookup(-1)->width, -1) << table.name;
  }
}

// Every column id the tabs name is in its table, and every tab set ends.
TEST(RecordColumnTables, TabsNameColumnsOfTheirTables) {
  const struct {
    const ListDefinition* tabs;
    std::int32_t count;
    std::int32_t tabCount;
  } sets[] = {
      {GetKyotenDataListTabs(), 120, 7},
      {GetKyotenBasicTabs(), 120, 1},
      {GetClanListTabs(clan_list_set::kBrowser), 89, 7},
      {GetClanListTabs(clan_list_set::kSummary), 89, 4},
      {GetClanListTabs(clan_list_set::kNewGame), 89, 3},
      {GetClanListTabs(clan_list_set::kLordSelect), 89, 1},
      {GetMeireiListTabs(), 4, 1},
      {GetShisetsuFeatureTabs(true), 8, 1},
      {GetShisetsuFeatureTabs(false), 8, 1},
      {GetShisetsuConditionTabs(), 8, 1},
      {GetKahouListTabs(2), 17, 2},
      {GetKahouListTabs(4), 17, 1},
      {GetKokujinDataListTabs(), 12, 1},
  };
  for (const auto& set : sets) {
    std::int32_t tabs = 0;
    // Two markers stop the walk: a null column_ids ends the tab set and kColumnListEnd ends the
    // ids of one tab. If either were missing, the loops would read past the arrays.
    for (const ListDefinition* tab = set.tabs; tab->column_ids != nullptr; ++tab, ++tabs)
      for (const std::int32_t* id = tab->column_ids; *id != kColumnListEnd; ++id)
        EXPECT_TRUE(*id >= 0 && *id < set.count) << tab->caption << " " << *id;
    EXPECT_EQ(tabs, set.tabCount);
  }
  // Arguments without a tab set give null, not an empty set, so a caller has to test the result
  // before walking it as above.
  EXPECT_EQ(GetKahouListTabs(0), nullptr);
  EXPECT_EQ(GetKahouListTabs(6), nullptr);
  EXPECT_EQ(GetKyotenDataListTabs()[6].caption, std::string("Resources"));
  EXPECT_EQ(GetKahouListTabs(4)[0].column_ids[4], 15);
}

// Gathers the records of ids 0 to count - 1 in id order and leaves out ids without one, so the
// result may be shorter than count and never holds null. The world keeps the records, so the
// pointers must not be used after it is gone.
template <class T>
std::vector<T*> RecordsOf(fixtures::TestWorld& world, std::int32_t count) {
  std::vector<T*> records;
  for (std::int32_t id = 0; id < count; ++id)
    if (T* record = world.Record<T>(id)) records.push_back(record);
  return records;
}

// A comparator that answers true for a row against itself breaks the strict ordering the standard
// sorts require, and sorting with it is undefined behaviour.
TEST(RecordColumnTables, NoRowSortsBeforeItselfOnThePlayableWorld) {
  fixtures::TestWorld world;
  fixtures::BuildPlayableWorld(world);
  record_table_test::ExpectIrreflexive(KyotenColumns(), RecordsOf<CKyoten>(world, 8));
  record_table_test::ExpectIrreflexive(ClanColumns(), RecordsOf<CSeiryoku>(world, 4));
  record_table_test::ExpectIrreflexive(KahouColumns(), RecordsOf<CKahou>(world, 4));
  record_table_test::ExpectIrreflexive(KokujinColumns(), RecordsOf<CKokujin>(world, 2));
  record_table_test::ExpectIrreflexive(ShisetsuColumns(), RecordsOf<CShisetsu>(world, 60));
}

// The full-size world, with a player and in watch mode: every row of every table against
// itself, and the clans sorted by every clan column both ways (the sanitizers watch the
// getters and comparators on every record).
TEST(RecordColumnTables, TheFullSizeWorldWithAndWithoutAPlayer) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  const std::vector<CKyoten*> bases = RecordsOf<CKyoten>(world, fixtures::kFullSizeBases);
  const std::vector<CSeiryoku*> clans = RecordsOf<CSeiryoku>(world, fixtures::kFullSizeClans);
  // The run with a player has to come first: watch mode clears the player's corps and nothing in
  // the loop sets it again.
  for (const bool watch : {false, true}) {
    SCOPED_TRACE(watch ? "watch mode" : "with a player");
    if (watch) world.GameState().SetPlayerGundan(nullptr);
    record_table_test::ExpectIrreflexive(KyotenColumns(), bases);
    record_table_test::ExpectIrreflexive(ClanColumns(), clans);
    record_table_test::ExpectIrreflexive(KokujinColumns(), RecordsOf<CKokujin>(world, 256));
    record_table_test::ExpectIrreflexive(KahouColumns(), RecordsOf<CKahou>(world, 200));
    for (std::int32_t id = 0; id < kClanColumnCount; ++id) {
      for (const bool descending : {false, true}) {
        // Just the number of rows is checked here; the golden tests pin actual orders.
        const std::vector<CSeiryoku*> sorted =
            record_column_sort::SortByColumn(clans, *GetClanColumn(id), descending);
        EXPECT_EQ(sorted.size(), clans.size()) << id;
      }
    }
  }
}

}  // namespace
