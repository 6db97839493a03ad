// The corps, unit, fixed-data and dialog column tables against their transcription
// (army_and_fixed_data_tables.csv: one line per column with its flags, width and caption): their
// sizes, the end records that close them, their list tabs, and that no column orders a row
// before itself, over the full-size world's corps and units and over the fixed-data records.
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/clans/seisaku.h"
#include "game/world/columns/butai_columns.h"
#include "game/world/columns/dialog_list_columns.h"
#include "game/world/columns/gundan_columns.h"
#include "game/world/columns/seisaku_senpou_columns.h"
#include "game/world/columns/tokusei_columns.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/records/ending.h"
#include "game/world/records/event_entry.h"
#include "game/world/records/kaihatsu_kind.h"
#include "game/world/records/quest.h"
#include "game/world/tactics/senpou.h"
#include "game/world/world.h"
#include "tests/game/world/columns/record_table_checks.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace army_fixed_tables_test {

// The included file's text becomes the initializer, so it has to be a string literal in itself,
// and the lone semicolon after the include closes the declaration. Changing the rows therefore
// needs a rebuild, but no file is opened when the test runs.
constexpr const char* kArmyAndFixedDataTablesCsv =
#include "tests/game/world/columns/army_and_fixed_data_tables.csv"
    ;

// One row of the transcription without its table name. The id is an index into the descriptor
// table, and the caption holds the decoded bytes.
struct column_line {
  std::int32_t id = 0;
  std::uint32_t flags = 0;
  std::int32_t width = 0;
  std::string caption;
};

// "\xNN" in a caption stands for the byte NN.
std::string DecodeCaption(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs four characters, so a backslash and x with fewer than two characters after
    // them are copied as they stand. The two digits are read as base 16, and std::stoi throws if
    // the first of them is no hex digit.
    if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
      // Three characters are skipped here and the loop's own step takes the fourth, so the next
      // round starts right behind the escape.
      i += 3;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Groups the rows under their table name and keeps them in the order of the text. A malformed
// number makes std::stoi or std::stoul throw, which fails the calling test instead of yielding a
// zero.
std::map<std::string, std::vector<column_line>> ReadTranscription() {
  std::map<std::string, std::vector<column_line>> tables;
  std::istringstream in(kArmyAndFixedDataTablesCsv);
  std::string line;
  std::getline(in, line);  // the opening line break
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    // An empty line, such as one before the end of the literal, would otherwise reach std::stoi as
    // an empty id and throw.
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string table, id, flags, width, caption;
    std::getline(fields, table, ',');
    std::getline(fields, id, ',');
    std::getline(fields, flags, ',');
    std::getline(fields, width, ',');
    // Read to the end of the line without a separator, so a caption may hold commas or be empty.
    std::getline(fields, caption);
    tables[table].push_back({std::stoi(id),
                             static_cast<std::uint32_t>(std::stoul(flags, nullptr, 16)),
                             std::stoi(width), DecodeCaption(caption)});
  }
  return tables;
}

// A descriptor table with the width its end record must have. The span only views the descriptors
// and does not own them, so the column getters have to return storage that outlives the call.
struct table_under_test {
  const char* name;
  std::span<const column_desc> columns;
  std::int32_t end_width;
};

// Each name must equal the first field of its transcription rows, since the lookup goes by it. The
// end width is listed per table because the unit table closes with -2 where the others close with
// -1.
std::vector<table_under_test> Tables() {
  return {
      {"gundan", GundanColumns(), -1},          {"butai", ButaiColumns(), -2},
      {"seisaku", SeisakuColumns(), -1},        {"senpou", SenpouColumns(), -1},
      {"tokusei", TokuseiColumns(), -1},        {"growth_type", GrowthTypeColumns(), -1},
      {"edit_file", EditFileColumns(), -1},     {"ending", EndingColumns(), -1},
      {"event_entry", EventEntryColumns(), -1}, {"kaishuu_design", KaishuuDesignColumns(), -1},
      {"inin_kind", IninKindColumns(), -1},     {"quest", QuestColumns(), -1},
  };
}

TEST(ArmyAndFixedDataTablesTest, CaptionsWidthsAndFlagsEqualTheTranscription) {
  const auto transcription = ReadTranscription();
  for (const table_under_test& table : Tables()) {
    SCOPED_TRACE(table.name);
    const auto it = transcription.find(table.name);
    // Stops the test before a missing entry is dereferenced, which also leaves the tables after it
    // unchecked.
    ASSERT_NE(it, transcription.end());
    const std::vector<column_line>& lines = it->second;
    // The extra descriptor is the end record, which has no transcription row: 3 rows call for 4
    // descriptors. The check comes before the indexing below and also guarantees that back() has
    // an element.
    ASSERT_EQ(table.columns.size(), lines.size() + 1);
    for (const column_line& line : lines) {
      SCOPED_TRACE(line.id);
      // The id picks the descriptor, not the row's position, so the rows may stand in any order.
      const column_desc& desc = table.columns[static_cast<std::size_t>(line.id)];
      EXPECT_EQ(desc.flags, line.flags);
      EXPECT_EQ(desc.width, line.width);
      EXPECT_EQ(std::string(desc.caption), line.caption);
      // Tested apart from the comparison above, so a transcription row that carried this bit would
      // still fail although both sides agree. Likewise the captions of these tables must be fixed
      // texts, with no getter to replace them.
      EXPECT_EQ(desc.flags & 0x80000000U, 0U);
      EXPECT_EQ(desc.caption_getter, nullptr);
      EXPECT_NE(desc.text_getter, nullptr);
      EXPECT_NE(desc.less, nullptr);
      EXPECT_NE(desc.value_getter, nullptr);
    }
    // The end record is recognised by three things together: its width, the right-alignment flag
    // alone, and the shared comparison function.
    const column_desc& end = table.columns.back();
    EXPECT_EQ(end.width, table.end_width);
    EXPECT_EQ(end.flags, COLUMN_RIGHT);
    EXPECT_EQ(end.less, &ColumnEndLess);
  }
}

// A tab as it should be shown. The column ids are listed without the end marker, which ExpectTabs
// strips from the real list before comparing.
struct expected_tab {
  const char* caption;
  std::vector<std::int32_t> columns;
  list_cell_kind cells;
};

// Walks the tabs up to the entry whose column_ids is null, so a list without that closing entry
// would be read past its end. A failed ASSERT leaves only this helper, and the caller goes on with
// its next list.
void ExpectTabs(const ListDefinition* tabs, const std::vector<expected_tab>& expected) {
  ASSERT_NE(tabs, nullptr);
  std::size_t i = 0;
  for (; tabs[i].column_ids != nullptr; ++i) {
    // Catches a list with more tabs than expected before expected[i] is read out of range.
    ASSERT_LT(i, expected.size());
    EXPECT_STREQ(tabs[i].caption, expected[i].caption);
    EXPECT_EQ(tabs[i].cells, expected[i].cells);
    std::vector<std::int32_t> ids;
    for (const std::int32_t* id = tabs[i].column_ids; *id != kColumnListEnd; ++id)
      ids.push_back(*id);
    EXPECT_EQ(ids, expected[i].columns) << expected[i].caption;
  }
  // Catches the opposite case, a list that ends early: with 2 tabs expected and 1 found, i stops
  // at 1.
  EXPECT_EQ(i, expected.size());
}

TEST(ArmyAndFixedDataTablesTest, TheCorpsAndUnitListsShowTheirTabs) {
  constexpr list_cell_kind kCorps = list_cell_kind::kCorps;
  ExpectTabs(GetGundanDataListTabs(), {{"Basic", {56, 57, 12, 19, 9, 5, 38, 39}, kCorps},
                                       {"Property", {56, 36, 37, 53, 54}, kCorps},
                                       {"Balance", {56, 12, 13, 15, 16, 19, 22}, kCorps},
                                       {"Military", {56, 9, 10, 11, 26, 27}, kCorps},
                                       {"Regent", {56, 46, 50, 51, 52}, kCorps}});
  constexpr list_cell_kind kTarget = list_cell_kind::kUnitTarget;
  // Both unit lists share this tab. Its cells are of the plain unit kind, while the Basic tab
  // beside it uses the unit target kind.
  const expected_tab tactic{"Tactic", {33, 35, 36, 37}, list_cell_kind::kUnit};
  ExpectTabs(GetButaiDataListTabs(), {{"Basic", {33, 34, 31, 10, 32, 20, 28}, kTarget}, tactic});
  ExpectTabs(GetButaiListTabs(2), {{"Basic", {33, 34, 31, 10, 15, 20, 28, 29}, kTarget}, tactic});
  EXPECT_EQ(GetButaiListTabs(3), nullptr);
}

TEST(ArmyAndFixedDataTablesTest, TheFixedDataAndDialogListsShowTheirTabs) {
  constexpr list_cell_kind kP = list_cell_kind::kPlain;
  // The number in a label is the argument given to the getter, so a failure names the variant that
  // broke.
  const struct {
    const char* list;
    const ListDefinition* tabs;
    std::vector<expected_tab> expected;
  } kLists[] = {
      {"policies 1", GetSeisakuListTabs(1), {{"Feature", {12, 2, 3, 4, 5}, kP}}},
      {"policies 2", GetSeisakuListTabs(2), {{"Feature", {12}, kP}}},
      {"policies 3", GetSeisakuListTabs(3), {{"Main", {12}, kP}, {"Feature", {12}, kP}}},
      {"policies 4", GetSeisakuListTabs(4), {{"Condition", {12, 9, 11}, kP}}},
      {"tactics", GetSenpouListTabs(1), {{"Basic", {5, 3, 4}, kP}}},
      {"traits 1", GetTokuseiListTabs(1), {{"Main", {0}, kP}}},
      {"traits 2", GetTokuseiListTabs(2), {{"Main", {0, 1, 2, 3}, kP}, {"Effect", {0, 4}, kP}}},
      {"traits 3", GetTokuseiListTabs(3), {{"Main", {9, 7}, kP}, {"Effect", {0, 4}, kP}}},
      {"traits 4", GetTokuseiListTabs(4), {{"Main", {0, 7}, kP}, {"Effect", {0, 4}, kP}}},
      {"traits 5", GetTokuseiListTabs(5), {{"Condition", {0, 5}, kP}}},
      {"traits 6", GetTokuseiListTabs(6), {{"Condition", {0, 1, 2, 4, 3}, kP}}},
      {"traits 7", GetTokuseiListTabs(7), {{"Condition", {0, 13, 11, 4}, kP}}},
      {"traits 8", GetTokuseiListTabs(8), {{"Condition", {0, 12}, kP}}},
      {"traits 9", GetTokuseiListTabs(9), {{"Effect", {0, 4}, kP}, {"Sub", {0, 1, 2, 3}, kP}}},
      {"growth types", GetGrowthTypeListTabs(), {{"", {0}, kP}}},
      {"edit files", GetEditFileListTabs(), {{"Basic", {0, 1}, kP}}},
      {"endings", GetEndingListTabs(), {{"Condition", {0, 1, 2}, kP}}},
      {"events", GetEventEntryListTabs(), {{"", {0, 1}, kP}}},
      {"designs 1", GetKaishuuDesignListTabs(1), {{"Basic", {2}, kP}}},
      {"designs 2", GetKaishuuDesignListTabs(2), {{"Condition", {2, 1}, kP}}},
      {"order kinds", GetIninKindListTabs(), {{"Main", {0, 1, 2, 3}, kP}}},
      {"quests", GetQuestListTabs(), {{"Condition", {0, 1}, kP}}},
  };
  for (const auto& list : kLists) {
    SCOPED_TRACE(list.list);
    ExpectTabs(list.tabs, list.expected);
  }
  // Numbers outside the known variants give null, not an empty list: 5 is one past the last policy
  // variant, 0 lies before the first trait variant and 3 is one past the designs.
  EXPECT_EQ(GetSeisakuListTabs(5), nullptr);
  EXPECT_EQ(GetTokuseiListTabs(0), nullptr);
  EXPECT_EQ(GetKaishuuDesignListTabs(3), nullptr);
}

// Compares addresses, not contents, so a lookup that returned an equal copy of a descriptor would
// fail.
TEST(ArmyAndFixedDataTablesTest, LookupsAnswerTheirTablesDescriptors) {
  EXPECT_EQ(GetGundanColumn(29), &GundanColumns()[29]);
  EXPECT_EQ(GetButaiColumn(37), &ButaiColumns()[37]);
  EXPECT_EQ(GetSeisakuColumn(12), &SeisakuColumns()[12]);
  EXPECT_EQ(GetSenpouColumn(5), &SenpouColumns()[5]);
  EXPECT_EQ(GetTokuseiColumn(13), &TokuseiColumns()[13]);
  EXPECT_EQ(GetGrowthTypeColumn(0), &GrowthTypeColumns()[0]);
  EXPECT_EQ(GetEditFileColumn(1), &EditFileColumns()[1]);
  EXPECT_EQ(GetEndingColumn(2), &EndingColumns()[2]);
  EXPECT_EQ(GetEventEntryColumn(1), &EventEntryColumns()[1]);
  EXPECT_EQ(GetKaishuuDesignColumn(2), &KaishuuDesignColumns()[2]);
  // The lookup's name differs from the table's, but both have to serve the same order kind
  // descriptors.
  EXPECT_EQ(GetMeireiKindColumn(3), &IninKindColumns()[3]);
  EXPECT_EQ(GetQuestColumn(1), &QuestColumns()[1]);
}

// Adds the table name to any failure and leaves the check to the shared helper. A row that sorted
// before itself would break the strict weak ordering that sorting relies on. The records are
// untyped, so the caller must pair them with the columns of their own type.
void ExpectIrreflexive(std::span<const column_desc> columns, const std::vector<void*>& records,
                       const char* table) {
  SCOPED_TRACE(table);
  record_table_test::ExpectIrreflexive(columns, records);
}

// Collects the records with ids from 0 up to count - 1 and leaves out ids whose lookup gives null,
// so count is an upper limit. The pointers are borrowed from the record tables.
template <class Record>
std::vector<void*> TableRecords(std::int32_t count) {
  std::vector<void*> records;
  for (std::int32_t id = 0; id < count; ++id)
    if (Record* record = LookupRecord<Record>(id)) records.push_back(record);
  return records;
}

TEST(ArmyAndFixedDataTablesTest, NoColumnOrdersARowBeforeItself) {
  // The lookups below take only an id and no world, so the world has to be built before them and
  // stay in scope while the pointers are used.
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  ExpectIrreflexive(GundanColumns(), TableRecords<CGundan>(fixtures::kFullSizeCorps), "gundan");
  ExpectIrreflexive(ButaiColumns(), TableRecords<CButai>(fixtures::kFullSizeUnits), "butai");
  ExpectIrreflexive(SeisakuColumns(), TableRecords<CSeisaku>(CSeisaku::kCount), "seisaku");
  ExpectIrreflexive(SenpouColumns(), TableRecords<CSenpou>(100), "senpou");
  ExpectIrreflexive(TokuseiColumns(), TableRecords<CTokusei>(CTokuseiProfile::kTraitCount),
                    "tokusei");
  ExpectIrreflexive(GrowthTypeColumns(), TableRecords<CTokuseiProfile>(10), "growth type");
  ExpectIrreflexive(EndingColumns(), TableRecords<CEnding>(CEnding::kCount), "ending");
  ExpectIrreflexive(KaishuuDesignColumns(), TableRecords<CKaishuuDesign>(CKaishuuDesign::kCount),
                    "design");
  ExpectIrreflexive(QuestColumns(), TableRecords<CQuest>(16), "quest");
  // This vector owns the order kinds and the other one borrows them. When it grows, only the
  // unique_ptrs move and the objects stay where they are, so pointers taken earlier remain valid.
  std::vector<std::unique_ptr<CIninKind>> kinds;
  std::vector<void*> kindRecords;
  for (std::int32_t id = 0; id < CIninKind::kCount; ++id)
    kindRecords.push_back(kinds.emplace_back(std::make_unique<CIninKind>(id)).get());
  ExpectIrreflexive(IninKindColumns(), kindRecords, "order kind");
  // One entry gets an index and the other keeps its default state, so the comparisons run on both
  // kinds.
  CEventEntry seen;
  CEventEntry none;
  seen.SetIndex(0);
  ExpectIrreflexive(EventEntryColumns(), {&seen, &none}, "event");
  edit_file_entry file{"A.DAT", "EDIT", 3};
  ExpectIrreflexive(EditFileColumns(), {&file}, "edit file");
}

}  // namespace army_fixed_tables_test
}  // namespace
