// The columns of the fixed-data records and the small dialog lists: golden cases of the
// policy, tactic, trait, growth-type, ending, event, renovation-design, order-kind, quest and
// edit-file columns, with the trait columns' context, the achievement record's marks and the
// message texts; and the orders the dialogs rely on ("Tenet", "Prospective", unseen events,
// quests by completion).
#include "tests/game/world/columns/record_table_checks.h"

#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/columns/dialog_list_columns.h"
#include "game/world/columns/record_column_contexts.h"
#include "game/world/columns/seisaku_senpou_columns.h"
#include "game/world/columns/tokusei_columns.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/records/ending.h"
#include "game/world/records/event_entry.h"
#include "game/world/records/kaihatsu_kind.h"
#include "game/world/records/quest.h"
#include "game/world/tactics/senpou.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
namespace fixed_data_columns_test {

// What a column returns as its sort value when it has none to give: below, trait column 3 without
// clan-edit data, column 11 without a profile, and column 13 for a trait with no next one.
constexpr std::int32_t kNone = COLUMN_NO_VALUE;

// The fixed-data records the cases read, written into a test world.
class FixedDataWorld {
 public:
  // The settings and the trait columns' context outlive a single world, so they are cleared before
  // the records are written. Marks or a profile left by an earlier case would otherwise change
  // what the columns show.
  FixedDataWorld() {
    CSystemConfig::GetInstance().ResetToDefaults();
    ResetTokuseiColumnContext();
    Policy(3, "Free", "Markets", 2, 400, -20, 80, "Opens the markets.");
    // A second name of one blank stands for no second name: the joined columns must show "Old",
    // without a trailing space or an empty second line.
    Policy(4, "Old", " ", 0, 0, 0, 0, "");
    Tactic(5, "Volley", "Fire", 4, 12, "Every gun at once.");
    Tactic(6, "Rally", " ", 6, 3, "");
    Trait(10, "Iron", "Will", 5, 1, 9, 40, "Holds the line.");
    Trait(11, "Court", " ", 12, 6, 3, 41, "");
    // Links the two traits for the column that shows the next one: trait 10 gives "Court" with 41,
    // the sort number of trait 11, and trait 11 itself has no next.
    LookupRecord<CTokusei>(10)->next = LookupRecord<CTokusei>(11);
  }
  // Clears the same shared state again, so tests that do not use this class start from the
  // defaults. It also drops the context's pointer to a profile that belongs to this world.
  ~FixedDataWorld() {
    ResetTokuseiColumnContext();
    CSystemConfig::GetInstance().ResetToDefaults();
  }
  static void Policy(std::int32_t id, const char* name, const char* second, std::int8_t category,
                     std::uint16_t upkeep, std::int16_t minimum, std::int16_t maximum,
                     const char* explanation) {
    // Writes into the record already in the world, found by id, so a second call with the same id
    // replaces the first policy. Each snprintf is limited to its field: an overlong text is cut
    // and still ends in a zero byte.
    CSeisaku* p = LookupRecord<CSeisaku>(id);
    std::snprintf(p->name, sizeof p->name, "%s", name);
    std::snprintf(p->subName, sizeof p->subName, "%s", second);
    std::snprintf(p->description[0], sizeof p->description[0], "%s", explanation);
    p->policyClass = category;
    p->baseCost = upkeep;
    p->minInnovation = minimum;
    p->maxInnovation = maximum;
  }
  static void Tactic(std::int32_t id, const char* name, const char* second, std::int8_t type,
                     std::uint16_t cost, const char* explanation) {
    CSenpou* t = LookupRecord<CSenpou>(id);
    t->SetNames(name, second, explanation);
    // Only the type and the cost vary between the cases; the other arguments are fixed values that
    // the tactic columns below do not show.
    t->SetBasics(0, type, 0, 0, cost, 1);
  }
  static void Trait(std::int32_t id, const char* name, const char* second, std::int8_t tier,
                    std::int8_t category, std::int8_t rank, std::uint8_t order,
                    const char* effect) {
    CTokusei* t = LookupRecord<CTokusei>(id);
    std::snprintf(t->name, sizeof t->name, "%s", name);
    std::snprintf(t->name2, sizeof t->name2, "%s", second);
    std::snprintf(t->description2, sizeof t->description2, "%s", effect);
    t->tier = tier;
    t->category = category;
    t->grade = rank;
    // Kept different from the id on purpose in the data above: trait 10 has 40 and trait 11 has
    // 41. Several columns return this number as their value, so a column that returned the id
    // would be caught.
    t->sortOrder = order;
  }

  // Members are built before the constructor's body runs, so the world exists by the time the body
  // looks up its records, and it still exists while the destructor's body runs.
  fixtures::TestWorld world;
  // Messages appear as their number, as in "msg 17573", so a case can check which message a column
  // picks without depending on its wording.
  fixtures::MessageIdPresentation messages;
};

using Record = void* (*)(FixedDataWorld& w);

// One cell to check: the table's lookup and column number, the function that prepares the record,
// and the expected text and sort value. The record is a function because each case has its own
// world, and a pointer taken beforehand would not belong to it.
struct GoldenCase {
  column_lookup_fn lookup;
  std::int32_t column;
  Record record;
  const char* text;
  std::int32_t value;
};

void* Policy3(FixedDataWorld&) { return LookupRecord<CSeisaku>(3); }
void* Policy3Enacted(FixedDataWorld& w) {
  // The enacted mark is kept in the achievement record and not in the policy, so the same policy
  // record shows an empty column 9 without this call and the mark with it.
  CSystemConfig::GetInstance().GetAchievements().SetPolicy(3, true);
  return Policy3(w);
}
void* Policy4(FixedDataWorld&) { return LookupRecord<CSeisaku>(4); }
void* Policy9(FixedDataWorld&) { return LookupRecord<CSeisaku>(9); }  // not in use
void* Tactic5(FixedDataWorld&) { return LookupRecord<CSenpou>(5); }
void* Tactic6(FixedDataWorld&) { return LookupRecord<CSenpou>(6); }
void* Trait10(FixedDataWorld&) { return LookupRecord<CTokusei>(10); }
void* Trait11(FixedDataWorld&) { return LookupRecord<CTokusei>(11); }
void* Trait12(FixedDataWorld&) { return LookupRecord<CTokusei>(12); }  // an empty row
void* Trait10Recorded(FixedDataWorld&) {
  CSystemConfig::GetInstance().GetAchievements().SetTrait(10, true);
  return LookupRecord<CTokusei>(10);
}
// Returns twice the trait's number, so trait 10 must show "20": the column has to pass the right
// trait and use the answer, not some field of the record.
class EditValues final : public IClanEditTraitValues {
 public:
  std::int32_t GetTokuseiValue(std::int32_t trait) const override { return trait * 2; }
};
// Lives outside the cases because the context keeps only its address, which must stay valid after
// the preparing function has returned and while the columns are read.
EditValues gEditValues;
void* Trait10Edited(FixedDataWorld&) {
  TokuseiColumnContext().clan_edit_data = &gEditValues;
  return LookupRecord<CTokusei>(10);
}
// The growth type of profile 1 asks LEA 10 and POL 15 of trait 10 and nothing of trait 11.
void* WithProfile(FixedDataWorld&, std::int32_t trait) {
  // Fills the profile and two requirement records, then makes the profile the current one for the
  // trait columns. The world must be freshly built, and the context stays set until the fixture's
  // destructor resets it.
  CTokuseiProfile* profile = LookupRecord<CTokuseiProfile>(1);
  std::snprintf(profile->name, sizeof profile->name, "Warrior");
  profile->sortOrder = 7;
  CTokuseiJouken* strict = LookupRecord<CTokuseiJouken>(2);
  // Clears the record first, then writes all four ability minimums. Only those above zero appear
  // in the requirement text, so this one reads "LEA+10 POL+15 ".
  strict->Reset();
  strict->minLea = 10;
  strict->minVal = 0;
  strict->minInt = 0;
  strict->minPol = 15;
  CTokuseiJouken* open = LookupRecord<CTokuseiJouken>(3);
  // A requirement that asks nothing is still a requirement: trait 11 shows as a default trait with
  // value 2, unlike a trait the profile does not mention.
  open->Reset();
  open->minLea = 0;
  open->minVal = 0;
  open->minInt = 0;
  open->minPol = 0;
  // The profile is indexed by trait and holds the number of a requirement record, not the
  // requirement itself: trait 10 points to record 2, trait 11 to record 3.
  profile->requirement[10] = 2;
  profile->requirement[11] = 3;
  TokuseiColumnContext().profile = profile;
  return LookupRecord<CTokusei>(trait);
}
void* Trait10Profiled(FixedDataWorld& w) { return WithProfile(w, 10); }
void* Trait11Profiled(FixedDataWorld& w) { return WithProfile(w, 11); }
void* Profile1(FixedDataWorld& w) {
  // Called for what it writes; the trait it returns is not needed. The growth-type column then
  // shows the profile's name with its sort number, 7.
  WithProfile(w, 10);
  return LookupRecord<CTokuseiProfile>(1);
}
void* Ending3(FixedDataWorld&) { return LookupRecord<CEnding>(3); }
void* Ending3Seen(FixedDataWorld&) {
  // Seen endings are marked in the achievement record by ending number, so the ending itself stays
  // unchanged between the two cases.
  CSystemConfig::GetInstance().GetAchievements().SetFlagByte(3, true);
  return LookupRecord<CEnding>(3);
}
void* Design2(FixedDataWorld&) {
  CKaishuuDesign* design = LookupRecord<CKaishuuDesign>(2);
  std::snprintf(design->name, sizeof design->name, "Stone");
  std::snprintf(design->name2, sizeof design->name2, "Walls");
  return design;
}
void* Design2Upgraded(FixedDataWorld& w) {
  CSystemConfig::GetInstance().GetAchievements().SetDesign(2, true);
  return Design2(w);
}
// The order kinds and the file entry are plain objects outside the world, so their functions
// ignore the fixture and return the same address each time. The cases only read them.
CIninKind gKind2(2);
CIninKind gKind5(5);
void* Kind2(FixedDataWorld&) { return &gKind2; }
void* Kind5(FixedDataWorld&) { return &gKind5; }
edit_file_entry gFile{"OFFICER1.DAT", "C:\\EDIT\\BUSHOU", 17};
void* File(FixedDataWorld&) { return &gFile; }

// The text is what the cell shows and the number is what sorting uses, and they often differ:
// "400/month" sorts as 400, and the policy class shown as "PRGS" in column 11 sorts as 0. Records
// not in use must give an empty text instead of failing. In "Sh\xAAgunate" the escape ends before
// the g, which is not a hexadecimal digit.
const GoldenCase kGoldenCases[] = {
    {GetSeisakuColumn, 0, Policy3, "Free Markets", 3},
    {GetSeisakuColumn, 0, Policy4, "Old", 4},
    {GetSeisakuColumn, 1, Policy3, "Free Markets", 3},
    {GetSeisakuColumn, 2, Policy3, "General Creation", 2},
    {GetSeisakuColumn, 2, Policy4, "Game Clear", 0},
    {GetSeisakuColumn, 2, Policy9, "", -1},
    {GetSeisakuColumn, 3, Policy3, "-20", -20},
    {GetSeisakuColumn, 4, Policy3, "80", 80},
    {GetSeisakuColumn, 5, Policy3, "400/month", 400},
    {GetSeisakuColumn, 6, Policy3, "Opens the markets.", 3},
    {GetSeisakuColumn, 7, Policy3, "\xCC", 1},
    {GetSeisakuColumn, 7, Policy9, "", 0},
    {GetSeisakuColumn, 8, Policy3, "3", 3},
    {GetSeisakuColumn, 9, Policy3, "", 0},
    {GetSeisakuColumn, 9, Policy3Enacted, "\xCC", 1},
    {GetSeisakuColumn, 10, Policy3, "PRGS", 2},
    {GetSeisakuColumn, 10, Policy4, "Unity", 0},
    {GetSeisakuColumn, 11, Policy3, "PRGS", 0},
    {GetSeisakuColumn, 11, Policy4, "-", 5},
    {GetSeisakuColumn, 11, Policy9, "", 3},
    {GetSeisakuColumn, 12, Policy3, "Free\nMarkets", 3},
    {GetSeisakuColumn, 12, Policy4, "Old", 4},
    {GetSenpouColumn, 0, Tactic5, "Volley Fire", 5},
    {GetSenpouColumn, 1, Tactic6, "Rally", 6},
    {GetSenpouColumn, 2, Tactic5, "12", 12},
    {GetSenpouColumn, 3, Tactic5, "Charge", 4},
    {GetSenpouColumn, 3, Tactic6, "", 6},
    {GetSenpouColumn, 4, Tactic5, "Every gun at once.", 5},
    {GetSenpouColumn, 5, Tactic5, "Volley\nFire", 5},
    {GetTokuseiColumn, 0, Trait10, "Iron\nWill", 40},
    {GetTokuseiColumn, 1, Trait10, "S", 5},
    {GetTokuseiColumn, 1, Trait11, "", 12},
    {GetTokuseiColumn, 2, Trait10, "VAL", 1},
    {GetTokuseiColumn, 2, Trait11, "Title", 6},
    {GetTokuseiColumn, 3, Trait10, "", kNone},
    {GetTokuseiColumn, 3, Trait10Edited, "20", 20},
    {GetTokuseiColumn, 4, Trait10, "Holds the line.", 40},
    {GetTokuseiColumn, 5, Trait10, "", 0},
    {GetTokuseiColumn, 5, Trait10Recorded, "\xCC", 1},
    {GetTokuseiColumn, 6, Trait10, "", 0},
    {GetTokuseiColumn, 7, Trait11, "Lower 6th Class", 3},
    {GetTokuseiColumn, 7, Trait12, "", 0},
    {GetTokuseiColumn, 8, Trait10, "Iron Will", 40},
    {GetTokuseiColumn, 8, Trait12, "", 0},
    {GetTokuseiColumn, 9, Trait11, "Court", 41},
    {GetTokuseiColumn, 10, Trait11, "Court", 41},
    {GetTokuseiColumn, 11, Trait10, "", kNone},
    {GetTokuseiColumn, 11, Trait10Profiled, "\xCC", 1},
    {GetTokuseiColumn, 11, Trait11Profiled, "Default Traits", 2},
    {GetTokuseiColumn, 12, Trait10, "", 40},
    {GetTokuseiColumn, 12, Trait10Profiled, "LEA+10 POL+15 ", 40},
    {GetTokuseiColumn, 13, Trait10, "Court", 41},
    {GetTokuseiColumn, 13, Trait11, "", kNone},
    {GetGrowthTypeColumn, 0, Profile1, "Warrior", 7},
    {GetEndingColumn, 0, Ending3, "Create New Sh\xAAgunate", 3},
    {GetEndingColumn, 1, Ending3, "", 0},
    {GetEndingColumn, 1, Ending3Seen, "\xCC", 1},
    {GetEndingColumn, 2, Ending3, "msg 17573", 3},
    {GetKaishuuDesignColumn, 0, Design2, "Stone Walls", 2},
    {GetKaishuuDesignColumn, 1, Design2, "", 0},
    {GetKaishuuDesignColumn, 1, Design2Upgraded, "\xCC", 1},
    {GetKaishuuDesignColumn, 2, Design2, "Stone\nWalls", 2},
    {GetIninKindColumn, 0, Kind2, "Add", 2},
    {GetIninKindColumn, 1, Kind5, "\xCC", 5},
    {GetIninKindColumn, 2, Kind2, "\xCC", 1},
    {GetIninKindColumn, 2, Kind5, "", 0},
    {GetIninKindColumn, 3, Kind2, "msg 17894", 2},
    {GetEditFileColumn, 0, File, "OFFICER1.DAT", 17},
    {GetEditFileColumn, 1, File, "C:\\EDIT\\BUSHOU", 17},
};

TEST(FixedDataColumnsTest, EveryCaseShowsItsTextAndValue) {
  for (const GoldenCase& c : kGoldenCases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << ", case " << (&c - kGoldenCases));
    // A new fixture for each case: some cases set marks, a profile or edit values, which would
    // otherwise show up in the cases after them.
    FixedDataWorld w;
    // Must run before the column is read, because the preparing function may also set the marks or
    // context the column depends on.
    void* record = c.record(w);
    const column_desc& desc = *c.lookup(c.column);
    // Made into a string so that the characters are compared and not the addresses of two buffers.
    EXPECT_EQ(std::string(GetColumnCellText(desc, record)), c.text);
    EXPECT_EQ(desc.value_getter(record), c.value);
  }
}

// Every column of the tables without a test of its own has a case.
TEST(FixedDataColumnsTest, EveryColumnHasACase) {
  // The column counts come from the tables' own constants, apart from the growth types' single
  // column. A column added to one of these tables raises its count and fails here until a case is
  // written for it. Events and quests are left out because they have tests of their own below.
  const struct {
    column_lookup_fn lookup;
    std::int32_t count;
  } kTables[] = {{GetSeisakuColumn, kSeisakuColumnCount},
                 {GetSenpouColumn, kSenpouColumnCount},
                 {GetTokuseiColumn, kTokuseiColumnCount},
                 {GetGrowthTypeColumn, 1},
                 {GetEndingColumn, kEndingColumnCount},
                 {GetKaishuuDesignColumn, kKaishuuDesignColumnCount},
                 {GetIninKindColumn, kIninKindColumnCount},
                 {GetEditFileColumn, kEditFileColumnCount}};
  for (const auto& table : kTables) {
    for (std::int32_t id = 0; id < table.count; ++id) {
      // A case counts for a column when both its lookup function and its column number match; the
      // same number in another table does not.
      const bool covered = std::any_of(
          std::begin(kGoldenCases), std::end(kGoldenCases),
          [&](const GoldenCase& c) { return c.lookup == table.lookup && c.column == id; });
      EXPECT_TRUE(covered) << id;
    }
  }
}

using record_column_sort::SortByColumn;

TEST(FixedDataColumnsTest, TenetRunsTheStancesThenSharedClanAndGameClearPolicies) {
  FixedDataWorld w;
  std::vector<CSeisaku*> policies;
  // The classes go in as the exact reverse of the expected order, so a sort that left the list
  // alone would fail.
  for (const std::int8_t category : {0, 1, 5, 4, 3, 2}) {
    // The id is taken from the size before the policy is added, giving 20 to 25, clear of the
    // policies the fixture writes.
    const std::int32_t id = 20 + static_cast<std::int32_t>(policies.size());
    FixedDataWorld::Policy(id, "P", " ", category, 0, 0, 0, "");
    policies.push_back(LookupRecord<CSeisaku>(id));
  }
  std::vector<std::int32_t> categories;
  for (const CSeisaku* policy : SortByColumn(policies, *GetSeisakuColumn(11), false))
    categories.push_back(policy->policyClass);
  // The order follows a rank and not the class number: class 2 ranks first with value 0, and class
  // 0 last with value 5, as the cases for column 11 show.
  EXPECT_EQ(categories, (std::vector<std::int32_t>{2, 3, 4, 5, 1, 0}));
}

TEST(FixedDataColumnsTest, ProspectiveTraitsMetWithTheBonusComeBeforeTheDefaultOnes) {
  FixedDataWorld w;
  // Sets the profile that column 11 reads from the context; without it the traits would have no
  // value to sort by.
  WithProfile(w, 10);
  CTokusei* bonus = LookupRecord<CTokusei>(10);
  CTokusei* byDefault = LookupRecord<CTokusei>(11);
  // The profile names no requirement for this trait, so it comes behind the bonus trait, value 1,
  // and the default trait, value 2.
  CTokusei* never = LookupRecord<CTokusei>(12);
  const column_desc& desc = *GetTokuseiColumn(11);
  EXPECT_EQ(SortByColumn<CTokusei>({never, byDefault, bonus}, desc, false),
            (std::vector<CTokusei*>{bonus, byDefault, never}));
}

TEST(FixedDataColumnsTest, UnseenEventsShowQuestionMarksAndSortBeforeTheSeenOnes) {
  FixedDataWorld w;
  const EventTableRow rows[] = {{0, 1560, "Fall of the West"}, {1, 1561, "The Great Flood"}};
  // The event table is shared by all entries and the rows are local to this test, so the old table
  // is kept here and put back at the end. Otherwise the entries would go on reading rows that no
  // longer exist.
  const auto previous = CEventEntry::GetEventTable();
  CEventEntry::SetEventTable(rows);
  // Only the second row is marked as played, so the two entries differ in this alone when their
  // names are hidden or shown.
  CSystemConfig::GetInstance().GetOptions().SetScenePlayed(1, true);
  CEventEntry unseen;
  CEventEntry seen;
  unseen.SetIndex(0);
  seen.SetIndex(1);
  const column_desc& name = *GetEventEntryColumn(1);
  EXPECT_EQ(std::string(name.text_getter(&unseen)), std::string(44, '?'));
  // The value lies below every table index, so ascending order brings unseen events to the front
  // and descending order sends them to the back.
  EXPECT_EQ(name.value_getter(&unseen), -1);
  EXPECT_STREQ(name.text_getter(&seen), "The Great Flood");
  // The number shown counts from one while the sort value counts from zero: index 1 reads "2" and
  // sorts as 1.
  EXPECT_STREQ(GetEventEntryColumn(0)->text_getter(&seen), "2");
  EXPECT_EQ(GetEventEntryColumn(0)->value_getter(&seen), 1);
  EXPECT_EQ(SortByColumn<CEventEntry>({&seen, &unseen}, name, false),
            (std::vector<CEventEntry*>{&unseen, &seen}));
  EXPECT_EQ(SortByColumn<CEventEntry>({&unseen, &seen}, name, true),
            (std::vector<CEventEntry*>{&seen, &unseen}));
  CEventEntry::SetEventTable(previous);
}

// Quest texts for one test. The object installs itself as the quest data when built and puts the
// former data back when destroyed, so it must stay alive while quest columns are read.
class TitledQuests final : public IQuestData {
 public:
  TitledQuests() : previous_(SetQuestData(this)) {}
  ~TitledQuests() { SetQuestData(previous_); }
  std::int32_t GetStepCount(std::int32_t) const override { return 1; }
  std::int32_t GetStepValue(std::int32_t, std::int32_t) const override { return 0; }
  const char* GetStepText(std::int32_t, std::int32_t) const override { return ""; }
  const char* GetStepResultText(std::int32_t, std::int32_t) const override { return ""; }
  // Quest 1 is "Unite" and each other quest is "Trade", so quest 3 has a title to give; when it
  // shows question marks, the column itself is hiding it.
  const char* GetTitle(std::int32_t quest) const override { return quest == 1 ? "Unite" : "Trade"; }
  const char* GetSummary(std::int32_t) const override { return ""; }
  std::int32_t GetKind(std::int32_t) const override { return -1; }
  std::int32_t GetValueA(std::int32_t) const override { return -1; }
  std::int32_t GetValueB(std::int32_t) const override { return -1; }
  std::int32_t GetDataValue(std::int32_t) const override { return -1; }
  std::int32_t GetParent(std::int32_t) const override { return -1; }
  std::int32_t GetTargets(std::int32_t, QuestTarget*, std::int32_t) const override { return 0; }

 private:
  const IQuestData* previous_;
};

TEST(FixedDataColumnsTest, QuestsShowTheirStateAndSortCompletedFirst) {
  FixedDataWorld w;
  TitledQuests titles;
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  // State 2 marks a quest as completed and state 1 as seen only. Quest 3 is left at its default,
  // which counts as unseen.
  record.SetEventState(1, 2);
  record.SetEventState(2, 1);
  CQuest* completed = LookupRecord<CQuest>(1);
  CQuest* seen = LookupRecord<CQuest>(2);
  CQuest* unseen = LookupRecord<CQuest>(3);
  const column_desc& name = *GetQuestColumn(0);
  const column_desc& complete = *GetQuestColumn(1);
  EXPECT_STREQ(name.text_getter(unseen), "? ? ? ? ?");
  EXPECT_STREQ(name.text_getter(seen), "Trade");
  EXPECT_EQ(name.value_getter(seen), 2);
  EXPECT_STREQ(complete.text_getter(completed), "\xCC");
  // Seen and unseen quests look alike in this column, both empty, but their sort values differ:
  // the order below puts the seen quest ahead although it goes in second.
  EXPECT_STREQ(complete.text_getter(seen), "");
  EXPECT_STREQ(complete.text_getter(unseen), "");
  EXPECT_EQ(SortByColumn<CQuest>({unseen, seen, completed}, complete, false),
            (std::vector<CQuest*>{completed, seen, unseen}));
}

}  // namespace fixed_data_columns_test
}  // namespace
