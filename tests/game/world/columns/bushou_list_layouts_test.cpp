// The 53 officer list layouts against their transcription (bushou_list_layouts.csv: one line
// per tab with its caption, cell functions, row height and column ids), the shared lists, and
// the layout a selection command hands its dialog.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/command/list_select_params.h"
#include "game/world/columns/bushou_list_layouts.h"

namespace {

// The included file has to be a string literal in itself, because the preprocessor pastes its text
// between the equals sign and the semicolon; bare comma-separated lines would not compile.
constexpr const char* kBushouLayoutsCsv =
#include "tests/game/world/columns/bushou_list_layouts.csv"
    ;

// One line of the transcription. Layout numbers count from 1 and tab numbers from 0, so a tab can
// index the definition array directly; cells holds a name as CellKindLetter spells it.
struct layout_tab_line {
  std::int32_t layout = 0;
  std::int32_t tab = 0;
  std::string caption;
  std::string cells;
  std::int32_t tall_rows = 0;
  std::vector<std::int32_t> columns;
};

// Cuts the first five fields at commas and takes the rest of the line as column ids, so a caption
// must not contain a comma. A field that should be a number and is not makes std::stoi throw,
// which fails the test.
std::vector<layout_tab_line> ReadLayoutTranscription() {
  std::vector<layout_tab_line> lines;
  std::istringstream in(kBushouLayoutsCsv);
  std::string line;
  std::getline(in, line);  // the opening line break
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    // A blank line, such as one before the end of the literal, would otherwise reach std::stoi as
    // an empty field and throw.
    if (line.empty()) continue;
    std::istringstream fields(line);
    layout_tab_line tab;
    std::string field;
    std::getline(fields, field, ',');
    tab.layout = std::stoi(field);
    std::getline(fields, field, ',');
    tab.tab = std::stoi(field);
    std::getline(fields, tab.caption, ',');
    std::getline(fields, tab.cells, ',');
    std::getline(fields, field, ',');
    tab.tall_rows = std::stoi(field);
    // Without a delimiter this reads to the end of the line: a line ending in "0,176 170" gives
    // tall_rows 0 and columns 176 and 170.
    std::getline(fields, field);
    std::istringstream ids(field);
    for (std::int32_t id; ids >> id;) tab.columns.push_back(id);
    lines.push_back(tab);
  }
  return lines;
}

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a newly added kind. A kind that reaches the break shows up as "?" in the comparison.
const char* CellKindLetter(list_cell_kind kind) {
  switch (kind) {
    case list_cell_kind::kDefault:
      return "default";
    case list_cell_kind::kLordOfficer:
      return "L";
    case list_cell_kind::kOfficerCharacter:
      return "C";
    case list_cell_kind::kOfficerCharacterWide:
      return "W";
    case list_cell_kind::kOfficerFamily:
      return "F";
    case list_cell_kind::kOfficerParents:
      return "P";
    case list_cell_kind::kEditOfficer:
      return "E";
    case list_cell_kind::kEditOfficerRow:
      return "R";
    case list_cell_kind::kNoDecoration:
      return "N";
    // The kinds of the other record lists never stand in an officer layout.
    case list_cell_kind::kBase:
    case list_cell_kind::kClan:
    case list_cell_kind::kValidClan:
    case list_cell_kind::kClanLiege:
    case list_cell_kind::kOrder:
    case list_cell_kind::kTreasure:
    case list_cell_kind::kTribe:
    case list_cell_kind::kPlain:
    case list_cell_kind::kCorps:
    case list_cell_kind::kUnit:
    case list_cell_kind::kUnitTarget:
      break;
  }
  return "?";
}

// Copies the ids up to, but without, kColumnListEnd. The list must not be null, so callers pass
// only definitions that stand before the array's end entry.
std::vector<std::int32_t> ColumnsOf(const ListDefinition& def) {
  std::vector<std::int32_t> ids;
  for (const std::int32_t* id = def.column_ids; *id != kColumnListEnd; ++id) ids.push_back(*id);
  return ids;
}

// Counts definitions up to the first with null column_ids; the result is also the index of that
// end entry. A null array is not accepted.
std::int32_t TabCount(const ListDefinition* defs) {
  std::int32_t count = 0;
  while (defs[count].column_ids != nullptr) ++count;
  return count;
}

TEST(BushouListLayoutsTest, EveryTabEqualsItsTranscriptionFieldByField) {
  const std::vector<layout_tab_line> lines = ReadLayoutTranscription();
  // Stops at once if the text was read short, so that the loop below cannot pass by comparing few
  // lines or none.
  ASSERT_EQ(lines.size(), 228u);
  // One slot more than there are layouts lets the layout number, which starts at 1, serve as
  // index; slot 0 stays unused.
  std::vector<std::int32_t> tabsSeen(kBushouListLayoutCount + 1, 0);
  for (const layout_tab_line& line : lines) {
    SCOPED_TRACE("layout " + std::to_string(line.layout) + " tab " + std::to_string(line.tab));
    const ListDefinition* defs = GetBushouListLayout(line.layout);
    ASSERT_NE(defs, nullptr);
    // This has to be an assertion that ends the test: a tab equal to the count would be the end
    // entry, whose null id list ColumnsOf would dereference.
    ASSERT_LT(line.tab, TabCount(defs));
    const ListDefinition& def = defs[line.tab];
    EXPECT_STREQ(def.caption, line.caption.c_str());
    EXPECT_STREQ(CellKindLetter(def.cells), line.cells.c_str());
    EXPECT_EQ(def.tall_rows, line.tall_rows);
    EXPECT_EQ(ColumnsOf(def), line.columns);
    ++tabsSeen[line.layout];
  }
  // No layout carries a tab the transcription lacks.
  for (std::int32_t layout = 1; layout <= kBushouListLayoutCount; ++layout)
    EXPECT_EQ(TabCount(GetBushouListLayout(layout)), tabsSeen[layout]) << "layout " << layout;
}

TEST(BushouListLayoutsTest, NumbersOutsideOneToFiftyThreeHaveNoLayout) {
  EXPECT_EQ(GetBushouListLayout(0), nullptr);
  EXPECT_EQ(GetBushouListLayout(54), nullptr);
  EXPECT_EQ(GetBushouListLayout(-1), nullptr);
  // The array ends with an empty definition.
  const ListDefinition* defs = GetBushouListLayout(22);
  // Layout 22 has a single tab, so index 1 is its end entry. The caption there is an empty string
  // and not null, which EXPECT_STREQ tells apart.
  EXPECT_EQ(TabCount(defs), 1);
  EXPECT_STREQ(defs[1].caption, "");
}

TEST(BushouListLayoutsTest, LayoutsWithTraitTabsEndWithTheThreeSharedTraitLists) {
  // Remembers the list addresses of the first layout found with trait tabs; later layouts must
  // point at the same arrays, so an equal copy fails.
  const std::int32_t* shared[3] = {nullptr, nullptr, nullptr};
  std::int32_t withTraitTabs = 0;
  for (std::int32_t layout = 1; layout <= kBushouListLayoutCount; ++layout) {
    const ListDefinition* defs = GetBushouListLayout(layout);
    const std::int32_t count = TabCount(defs);
    // The count is tested first so that neither count - 1 nor count - 3 can go below zero. With
    // seven tabs the inner loop reads indexes 4, 5 and 6.
    if (count < 3 || std::string(defs[count - 1].caption) != "Trait3") continue;
    ++withTraitTabs;
    for (std::int32_t i = 0; i < 3; ++i) {
      const ListDefinition& def = defs[count - 3 + i];
      EXPECT_EQ(std::string(def.caption), "Trait" + std::to_string(i + 1));
      EXPECT_EQ(ColumnsOf(def), (std::vector<std::int32_t>{176, 170 + i}));
      if (shared[i] == nullptr) shared[i] = def.column_ids;
      EXPECT_EQ(def.column_ids, shared[i]) << "layout " << layout;
    }
  }
  // The exact total keeps the skip above from hiding a layout that lost its trait tabs or had the
  // last one renamed.
  EXPECT_EQ(withTraitTabs, 37);
}

TEST(BushouListLayoutsTest, LayoutsNamedAsOneAnotherShareTheirLists) {
  EXPECT_EQ(GetBushouListLayout(3), GetBushouListLayout(4));
  EXPECT_EQ(GetBushouListLayout(50), GetBushouListLayout(49));
  // The Sub list of layouts 6, 45 and 46; Military and Character of layouts 1 and 48.
  EXPECT_EQ(GetBushouListLayout(6)[1].column_ids, GetBushouListLayout(45)[1].column_ids);
  EXPECT_EQ(GetBushouListLayout(6)[1].column_ids, GetBushouListLayout(46)[1].column_ids);
  EXPECT_EQ(GetBushouListLayout(1)[1].column_ids, GetBushouListLayout(48)[1].column_ids);
  // The same list stands at different positions: tab 4 of layout 1 is tab 2 of layout 48.
  EXPECT_EQ(GetBushouListLayout(1)[4].column_ids, GetBushouListLayout(48)[2].column_ids);
  EXPECT_EQ(GetBushouListLayout(49)[0].column_ids, GetBushouListLayout(51)[0].column_ids);
}

TEST(BushouListLayoutsTest, TheNameColumnLeadsOrFollowsAMarkOrEditColumn) {
  for (std::int32_t layout = 1; layout <= kBushouListLayoutCount; ++layout) {
    const ListDefinition* defs = GetBushouListLayout(layout);
    for (std::int32_t tab = 0; defs[tab].column_ids != nullptr; ++tab) {
      const std::int32_t first = defs[tab].column_ids[0];
      // With one of these four ids in front, 176 has to come second. A list of one id would have
      // the end mark there and fail the comparison without a read past the array.
      const bool markFirst = first == 89 || first == 166 || first == 167 || first == 168;
      if (markFirst)
        EXPECT_EQ(defs[tab].column_ids[1], 176) << "layout " << layout << " tab " << tab;
      else
        EXPECT_TRUE(first == 176 || first == 106) << "layout " << layout << " tab " << tab;
    }
  }
}

TEST(BushouListLayoutsTest, LayoutsNameOnlyOfficerColumnsAndNeverTheLastThreeTraitColumns) {
  for (std::int32_t layout = 1; layout <= kBushouListLayoutCount; ++layout) {
    const ListDefinition* defs = GetBushouListLayout(layout);
    for (std::int32_t tab = 0; defs[tab].column_ids != nullptr; ++tab) {
      // Together the two checks admit 0 to 172 and 176 to 185: 172 and 176 pass, while 173 fails.
      for (const std::int32_t id : ColumnsOf(defs[tab])) {
        EXPECT_TRUE(id >= 0 && id < 186) << "layout " << layout << " id " << id;
        // Trait columns 173 to 175 follow choices 3 to 5 but no layout shows them.
        EXPECT_TRUE(id < 173 || id > 175) << "layout " << layout << " id " << id;
      }
    }
  }
}

TEST(BushouListLayoutsTest, ASelectionCommandHandsItsDialogALayout) {
  CListSelectParams params;
  params.columnTabs = GetBushouListLayout(1);
  // The copy has to carry the same array address, so the comparison below is one of pointers and
  // not of captions and lists.
  const CListSelectParams copy = params;
  EXPECT_EQ(copy.columnTabs, GetBushouListLayout(1));
  EXPECT_STREQ(copy.columnTabs[0].caption, "Basic");
  EXPECT_EQ(TabCount(copy.columnTabs), 7);
}

}  // namespace
