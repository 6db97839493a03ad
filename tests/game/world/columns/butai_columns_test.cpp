// The army-unit columns on the playable world: a golden case of text and value for every
// column, including units without leader, units of a tribe (the second flag) and concealed
// units of another clan; the "Target" order in both directions; units without a third officer
// after the others in both directions; and the unit tray's getters by position.
#include "game/world/columns/butai_columns.h"

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/command/military/butai_column_texts.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {
namespace butai_columns_test {

// Answers the column code's question for a battle unit's leader with whatever the test put in
// leader, null at first. The reference is ignored, so every battle unit has the same leader.
class FixedLeaders final : public IBattleUnitLeaders {
 public:
  CBushou* GetBattleUnitLeader(const CEntityRef&) override { return leader; }
  CBushou* leader = nullptr;
};

// The playable world with the player's clan marked, and units made from its officers.
class UnitWorld {
 public:
  // Builds the world before anything is looked up in it, then installs the leader source and saves
  // the options. Both of these are shared by the whole process, so the destructor has to put them
  // back.
  UnitWorld() {
    fixtures::BuildPlayableWorld(world);
    world.Seiryoku(fixtures::kPlayableClanPlayer).SetPlayer(true);
    // The readings the officers sort by: their given names.
    for (std::int32_t id = 0; id < fixtures::kPlayableOfficerCount; ++id) {
      CBushou& officer = world.Bushou(id);
      // The precision takes at most 14 bytes of the given name, and the size argument keeps the
      // terminator inside the field.
      std::snprintf(officer.sortName, sizeof officer.sortName, "%.14s", officer.givenName);
    }
    previousLeaders_ = SetBattleUnitLeaders(&leaders);
    savedOptions_ = CSystemConfig::GetInstance().GetOptions();
  }
  // Runs before the members are destroyed, so the global leader source no longer points at leaders
  // when that object goes away. Without the options being restored, SetOption4 would carry over
  // into later tests.
  ~UnitWorld() {
    SetBattleUnitLeaders(previousLeaders_);
    CSystemConfig::GetInstance().SetOptions(savedOptions_);
  }
  // A unit of the clan led by the officers in order, with 30 days of provisions, coming from
  // the clan's first base.
  CButai& Unit(std::int32_t id, std::int32_t clan, std::vector<std::int32_t> officers) {
    CButai& unit = *world.PlaceButai(id, &world.Seiryoku(clan));
    for (std::int32_t officer : officers) unit.Officers().push_back(&world.Bushou(officer));
    unit.SetProvisions(30);
    CEntityRef origin;
    // Clan 0 starts from base 0, clan 1 from base 2 and any other clan from base 4.
    origin.SetKyoten(world.World().GetKyoten(clan == 0 ? 0 : (clan == 1 ? 2 : 4)));
    unit.SetHome(origin);
    return unit;
  }
  void SetOption4(std::int32_t value) {
    // Writes into the live options object. With the value 1 the target of a concealed foreign unit
    // is hidden; the tests with visible battle unit targets set 0.
    CSystemConfig::GetInstance().GetOptions().SetSetting2(14, value);
  }
  // Renames the tactic in the world itself, so every officer holding that tactic would show the
  // new name within this UnitWorld.
  void Tactic(std::int32_t officer, std::int32_t tactic, const char* name) {
    CSenpou* senpou = world.World().GetSenpou(tactic);
    senpou->SetNames(name, " ", "");
    senpou->SetBasics(0, 0, 0, 0, 3, 1);
    world.Bushou(officer).SetSenpou(senpou);
  }
  // Clears first and writes the destination last, so that the clearing cannot undo the new target.
  // GoalBase fills UnitGoal() instead, which is what column 27 shows.
  void Target(CButai& unit, const CEntityRef& ref) {
    static_cast<CMapObject&>(unit).ClearGoal();
    static_cast<CMapObject&>(unit).Destination() = ref;
  }

  fixtures::TestWorld world;
  FixedLeaders leaders;

 private:
  IBattleUnitLeaders* previousLeaders_ = nullptr;
  CSystemOptions savedOptions_;
};

using Setup = void (*)(UnitWorld& w, CButai& unit);

// One expected cell: setup changes a freshly made unit, then the column must give exactly these
// text bytes and this value. A column may have several cases.
struct GoldenCase {
  std::int32_t column;
  Setup setup;
  const char* text;
  std::int32_t value;
};

constexpr std::int32_t kNone = COLUMN_NO_VALUE;

void Plain(UnitWorld&, CButai&) {}
void NoLeader(UnitWorld&, CButai& u) { u.Officers().clear(); }
// Appends to the two officers the unit already has, making four: column 18 shows officer 2 as the
// third, and column 19 counts 4.
void ThreeOfficers(UnitWorld& w, CButai& u) {
  u.Officers().push_back(&w.world.Bushou(2));
  u.Officers().push_back(&w.world.Bushou(3));
}
// Officer 1 gets no tactic, so columns 12, 13 and 14 show "Volley", nothing and "Charge".
void WithTactics(UnitWorld& w, CButai& u) {
  ThreeOfficers(w, u);
  w.Tactic(0, 7, "Volley");
  w.Tactic(2, 9, "Charge");
}
// A tribe's unit that came out of a unit of the hostile clan.
void TribeUnit(UnitWorld& w, CButai& u) {
  CButai& origin = w.Unit(20, fixtures::kPlayableClanHostile, {5});
  CEntityRef ref;
  ref.SetButai(&origin);
  u.SetHome(ref);
  // The flag is added to the ones the unit already has; assigning it alone would clear the in-use
  // bit that other columns read.
  u.SetFlags(u.GetFlags() | CButai::kFlagTribeUnit);
}
// A tribe's unit of no corps: its line names the origin unit's clan and the origin unit.
void TribeUnitWithoutCorps(UnitWorld& w, CButai& u) {
  TribeUnit(w, u);
  // While the unit keeps its corps, column 5 still starts with "Aki Clan"; with none it turns to
  // the origin and starts with "Sena Clan".
  u.SetGundan(nullptr);
}
void NoOrigin(UnitWorld&, CButai& u) { u.SetHome(CEntityRef()); }
// The unit was placed for the player's clan, so it becomes foreign by taking the hostile clan's
// corps and an officer of that clan as leader. Its home base stays as it was.
void ForeignConcealed(UnitWorld& w, CButai& u) {
  u.Officers().clear();
  u.Officers().push_back(&w.world.Bushou(4));
  u.SetGundan(w.world.CorpsOf(&w.world.Seiryoku(fixtures::kPlayableClanHostile)));
  u.SetFlags(u.GetFlags() | (1U << 8));
}
void Soldiers(UnitWorld&, CButai& u) { u.SetSoldiers(1500); }
// 255 reads as no provisions at all: column 28 then shows "-" and gives COLUMN_NO_VALUE in place
// of 255 days.
void NoProvisions(UnitWorld&, CButai& u) { u.SetProvisions(255); }
void Horses(UnitWorld&, CButai& u) { u.SetFlags(u.GetFlags() | CButai::kFlagCavalry); }
void Muskets(UnitWorld&, CButai& u) { u.SetFlags(u.GetFlags() | CButai::kFlagGuns); }
// Goes into Members(), not Officers(), so the prisoner count in column 20 becomes 2 while the
// officers stay the same.
void Prisoners(UnitWorld& w, CButai& u) {
  u.Members().push_back(&w.world.Bushou(6));
  u.Members().push_back(&w.world.Bushou(7));
}
// Clears one bit and keeps the rest. Columns 24 and 25 react in opposite ways, and column 27 falls
// back to "-".
void NotInUse(UnitWorld&, CButai& u) { u.SetFlags(u.GetFlags() & ~CButai::kFlagInUse); }
// The constant has to be unsigned, since bit 31 is the sign bit of a 32-bit int.
void SelfArmy(UnitWorld&, CButai& u) { u.SetFlags(u.GetFlags() | (1U << 31)); }
void GoalBase(UnitWorld& w, CButai& u) {
  CEntityRef goal;
  goal.SetKyoten(w.world.World().GetKyoten(3));
  u.UnitGoal() = goal;
}
// Column 15 gives 1 for this target, as it does for a battle unit with a leader, so the value is
// not the index of base 2.
void TargetBase(UnitWorld& w, CButai& u) {
  CEntityRef ref;
  ref.SetKyoten(w.world.World().GetKyoten(2));
  w.Target(u, ref);
}
void TargetBattleUnit(UnitWorld& w, CButai& u) {
  w.SetOption4(0);
  CEntityRef ref;
  // The address only makes the reference non-null. The object is not a CKaisenButai, so nothing
  // may read members through it; FixedLeaders does not look at the reference.
  ref.SetBattleUnit(reinterpret_cast<CKaisenButai*>(&w.leaders));
  w.Target(u, ref);
  w.leaders.leader = &w.world.Bushou(8);
}
void TargetBattleUnitWithoutLeader(UnitWorld& w, CButai& u) {
  TargetBattleUnit(w, u);
  // Must follow the call above, which sets officer 8 as leader. The target itself stays, yet
  // column 15 shows nothing and has no value.
  w.leaders.leader = nullptr;
}
// Needs a foreign unit, the concealed flag and the option at 1 together; TargetBase on the plain
// unit shows "Kurobe Castle".
void ConcealedTargetHidden(UnitWorld& w, CButai& u) {
  ForeignConcealed(w, u);
  TargetBase(w, u);
  w.SetOption4(1);
}

// Unit 1 of the player's clan led by Aki Harunobu with Aki Masanori, from Takane Castle.
const GoldenCase kGoldenCases[] = {
    {0, Plain, "Harunobu Aki\xD6s Unit", -1},
    {0, NoLeader, "", -1},
    {1, Plain, "Aki Clan", -1},
    {1, TribeUnit, "Sena Clan", -1},
    {2, Plain, "Daimy\xAA Province", 375},
    {2, TribeUnit, "-", -1},
    {3, Plain, "Takane Castle", 0},
    {3, NoOrigin, "-", -1},
    {4, Plain, "", -1},
    {5, Plain, "Aki Clan   Daimy\xAA Province  Takane Castle", 0},
    {5, TribeUnit, "Aki Clan   Daimy\xAA Province            ", 0},
    {5, TribeUnitWithoutCorps, "Sena Clan  Nobumasa Sena\xD6s Unit", 0},
    {6, Plain, "88", 88},
    {6, NoLeader, "0", 0},
    {7, Plain, "80", 80},
    {8, Plain, "75", 75},
    {9, Plain, "90", 90},
    {10, Soldiers, "1500", 1500},
    {11, WithTactics, "Volley", 7},
    {11, Plain, "", kNone},
    {12, WithTactics, "Volley", 7},
    {13, WithTactics, "", -1},
    {14, WithTactics, "Charge", 9},
    {15, TargetBase, "Kurobe Castle", 1},
    {15, Plain, "", kNone},
    {15, TargetBattleUnit, "Morichika Ine\xD6s Unit", 1},
    {15, TargetBattleUnitWithoutLeader, "", kNone},
    {15, ConcealedTargetHidden, "", kNone},
    {16, Plain, "Harunobu Aki", 0},
    {17, Plain, "Masanori Aki", 1},
    {18, Plain, "", -1},
    {18, ThreeOfficers, "Tadaoki Kiri", 2},
    {19, ThreeOfficers, "4", 4},
    {20, Prisoners, "2", 2},
    {21, Plain, "0", 0},
    {21, Horses, "1", 1},
    {22, Muskets, "1", 1},
    {23, Plain, "\xCC", 1},
    {23, ForeignConcealed, "", 0},
    {24, Plain, "\xCC", 1},
    {24, NotInUse, "", 0},
    {25, NotInUse, "\xCC", 1},
    {26, Plain, "", -1},
    {27, GoalBase, "Isawa Fort", 3},
    {27, NotInUse, "-", -1},
    {28, Plain, "  30 days", 30},
    {28, NoProvisions, "-", kNone},
    {28, TribeUnit, "-", kNone},
    {28, ForeignConcealed, "120 Days", kNone},
    {29, Plain, "Enemy Army", 0},
    {29, SelfArmy, "Self Army", 1},
    {30, Plain, "Harunobu\nAki\xD6s Unit", -1},
    {31, Plain, "Takane Castle", 0},
    {32, TargetBase, "Kurobe\nCastle", 1},
    {33, Plain, "Harunobu\nAki", -1},
    {33, NoLeader, "", -1},
    {34, Plain, "Aki", -1},
    {35, WithTactics, "Volley", 7},
    {36, WithTactics, "", -1},
    {37, WithTactics, "Charge", 9},
};

TEST(ButaiColumnsTest, EveryCaseShowsItsTextAndValue) {
  for (const GoldenCase& c : kGoldenCases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column);
    // A new world for each case keeps the flags, tactics, options and targets of one setup out of
    // the next.
    UnitWorld w;
    CButai& unit = w.Unit(1, fixtures::kPlayableClanPlayer, {0, 1});
    c.setup(w, unit);
    const column_desc& desc = *GetButaiColumn(c.column);
    // Turning the text into std::string compares characters instead of addresses, including single
    // bytes such as \xD6.
    EXPECT_EQ(std::string(GetColumnCellText(desc, &unit)), c.text);
    EXPECT_EQ(desc.value_getter(&unit), c.value);
  }
}

TEST(ButaiColumnsTest, EveryColumnHasACase) {
  // The set folds repeated cases of one column together, so the loop below finds a column that has
  // none, even when others have several.
  std::set<std::int32_t> covered;
  for (const GoldenCase& c : kGoldenCases) covered.insert(c.column);
  for (std::int32_t id = 0; id < kButaiColumnCount; ++id) EXPECT_TRUE(covered.count(id)) << id;
}

// A network element standing on a base, for targets of kind 17.
class BaseElement final : public CMapGraphElement {
 public:
  // Keeps a plain pointer to a base that the world owns, so the element must not be used after
  // that world. The other overrides describe a vertex without neighbours.
  explicit BaseElement(CKyoten* base) : base_(base) {}
  bool IsVertex() const override { return true; }
  CKyoten* GetKyoten() const override { return base_; }
  std::int32_t GetNeighbourSlots() const override { return 0; }
  void SetNeighbour(std::int32_t, CMapGraphElement*) override {}
  CMapGraphElement* GetNeighbour(std::int32_t) const override { return nullptr; }
  void SetDistance(std::int32_t, std::uint16_t) override {}
  std::uint16_t GetDistance(std::int32_t) const override { return kNoDistance; }
  void LoadFromRecord(const std::uint8_t*, const CMapGraph&) override {}

 private:
  CKyoten* base_;
};

// Takes the units by value, so the caller's order survives for the next sort. The sort is stable:
// units that compare equal stay in input order, which the expected lists rely on.
std::vector<std::int32_t> SortedIds(std::vector<CButai*> units, column_less_fn less) {
  std::stable_sort(units.begin(), units.end(), [less](CButai* a, CButai* b) {
    // Both rows carry the flag word 0, so neither counts as selected and only the column decides
    // the order.
    return less(list_row_state{0, a, 1}, list_row_state{0, b, 1});
  });
  std::vector<std::int32_t> ids;
  for (const CButai* unit : units) ids.push_back(unit->GetIndex());
  return ids;
}

TEST(ButaiColumnsTest, TargetsSortByGroupAndTheReverseTurnsOnlyTheFirstThree) {
  UnitWorld w;
  w.SetOption4(0);
  CEntityRef ref;
  // The one ref is reused for all targets, so each Set call has to replace whatever the previous
  // one stored.
  const auto targetBase = [&](CButai& unit, std::int32_t base) {
    ref.SetKyoten(w.world.World().GetKyoten(base));
    w.Target(unit, ref);
  };
  BaseElement nearElement(w.world.World().GetKyoten(0));  // node 10
  BaseElement farElement(w.world.World().GetKyoten(4));   // node 14
  CButai& targetUnit = w.Unit(30, fixtures::kPlayableClanHostile, {6});
  std::vector<CButai*> units;
  // Unit ids run one above their position in the vector: units[0] is unit 1. Leaders repeat
  // through id % 4, which does not matter because these columns order by target.
  for (std::int32_t id = 1; id <= 8; ++id) units.push_back(&w.Unit(id, 0, {id % 4}));
  targetBase(*units[0], 2);
  targetBase(*units[1], 0);
  ref.SetButai(&targetUnit);
  w.Target(*units[2], ref);
  ref.SetMapNetworkElement(&farElement);
  w.Target(*units[3], ref);
  ref.SetMapNetworkElement(&nearElement);
  w.Target(*units[4], ref);
  ref.SetBattleUnit(reinterpret_cast<CKaisenButai*>(&w.leaders));
  // Without a leader the battle unit would give no text and no value; with one, the value is 1.
  w.leaders.leader = &w.world.Bushou(9);
  w.Target(*units[5], ref);
  ref.SetBushou(&w.world.Bushou(10));
  w.Target(*units[6], ref);
  // unit 8 has no target

  const std::vector<CButai*> shuffled = {units[7], units[6], units[5], units[4],
                                         units[3], units[2], units[1], units[0]};
  // The input runs from unit 8 down to 1, so a tie would leave the higher id in front; 7 before 8
  // thus shows that an officer target ranks ahead of none. Descending turns 2, 1, 3, 5, 4 into 4,
  // 5, 3, 1, 2 and leaves 6, 7, 8 in place.
  for (std::int32_t column : {15, 32}) {
    SCOPED_TRACE(column);
    const column_desc& desc = *GetButaiColumn(column);
    // Bases 0 and 2, the unit, network nodes 10 and 14, the battle unit, the officer, none.
    EXPECT_EQ(SortedIds(shuffled, desc.less), (std::vector<std::int32_t>{2, 1, 3, 5, 4, 6, 7, 8}));
    EXPECT_EQ(SortedIds(shuffled, desc.less_desc),
              (std::vector<std::int32_t>{4, 5, 3, 1, 2, 6, 7, 8}));
    EXPECT_EQ(desc.value_getter(units[6]), COLUMN_NO_VALUE);
    EXPECT_EQ(desc.value_getter(units[5]), 1);
  }
}

TEST(ButaiColumnsTest, AConcealedForeignUnitSortsWithTheUnitsWithoutTarget) {
  UnitWorld w;
  w.SetOption4(1);
  CButai& own = w.Unit(1, fixtures::kPlayableClanPlayer, {0});
  CButai& foreign = w.Unit(2, fixtures::kPlayableClanHostile, {4});
  CButai& idle = w.Unit(3, fixtures::kPlayableClanPlayer, {1});
  CEntityRef ref;
  ref.SetKyoten(w.world.World().GetKyoten(2));
  w.Target(own, ref);
  w.Target(foreign, ref);
  // Only this unit gets the concealed flag. The player's unit has the same target and must still
  // show it under the same option.
  foreign.SetFlags(foreign.GetFlags() | (1U << 8));
  const column_desc& desc = *GetButaiColumn(15);
  EXPECT_STREQ(desc.text_getter(&own), "Kurobe Castle");
  EXPECT_STREQ(desc.text_getter(&foreign), "");
  // The input is 3, 2, 1. The unit with a visible target moves to the front, and the other two tie
  // and keep their order, giving 1, 3, 2.
  EXPECT_EQ(SortedIds({&idle, &foreign, &own}, desc.less), (std::vector<std::int32_t>{1, 3, 2}));
  // Neither unit may come before the other, which is what makes them equal to the sort.
  EXPECT_FALSE(desc.less(list_row_state{0, &foreign, 1}, list_row_state{0, &idle, 1}));
  EXPECT_FALSE(desc.less(list_row_state{0, &idle, 1}, list_row_state{0, &foreign, 1}));
}

TEST(ButaiColumnsTest, UnitsWithoutAThirdOfficerComeLastBothWays) {
  UnitWorld w;
  CButai& two = w.Unit(1, 0, {0, 1});
  CButai& threeA = w.Unit(2, 0, {0, 1, 3});  // Mori Kagemasa
  CButai& threeB = w.Unit(3, 0, {0, 1, 2});  // Kiri Tadaoki
  const column_desc& desc = *GetButaiColumn(18);
  EXPECT_STREQ(desc.text_getter(&two), "");
  // Kagemasa comes before Tadaoki, so unit 2 leads unit 3; ordering by family name would put Kiri
  // before Mori instead.
  EXPECT_EQ(SortedIds({&two, &threeA, &threeB}, desc.less), (std::vector<std::int32_t>{2, 3, 1}));
  // less_desc is a comparator of its own. Swapping the arguments of less would bring unit 1, which
  // has no third officer, to the front.
  EXPECT_EQ(SortedIds({&two, &threeA, &threeB}, desc.less_desc),
            (std::vector<std::int32_t>{3, 2, 1}));
}

// Calls the column's getter directly, without GetColumnCellText in between, so the column must
// have one.
const char* DescText(std::int32_t column, CButai& unit) {
  return GetButaiColumn(column)->text_getter(&unit);
}

TEST(ButaiColumnsTest, UnitsWithoutLeaderGiveEmptyTextsAndSortLast) {
  UnitWorld w;
  CButai& led = w.Unit(1, 0, {0});
  CButai& empty = w.Unit(2, 0, {});
  // Runs each column on a unit with no officers at all; even where there is nothing to show, the
  // getter has to return a string and not null.
  for (std::int32_t column = 0; column < kButaiColumnCount; ++column)
    EXPECT_NE(DescText(column, empty), nullptr) << column;
  for (std::int32_t column : {0, 16, 30, 33}) {
    const column_desc& desc = *GetButaiColumn(column);
    EXPECT_STREQ(desc.text_getter(&empty), "") << column;
    // The unit without leader goes in first, so a mere tie would give 2, 1. Getting 1, 2 in both
    // directions shows that it is placed last on purpose.
    EXPECT_EQ(SortedIds({&empty, &led}, desc.less), (std::vector<std::int32_t>{1, 2})) << column;
    EXPECT_EQ(SortedIds({&empty, &led}, desc.less_desc), (std::vector<std::int32_t>{1, 2}))
        << column;
  }
}

TEST(ButaiColumnsTest, TheTrayReadsItsSevenTextsByPosition) {
  UnitWorld w;
  CButai& unit = w.Unit(1, fixtures::kPlayableClanPlayer, {2});  // Kiri Tadaoki: 55 50 82
  unit.SetSoldiers(1200);
  unit.SetProvisions(45);
  std::vector<std::string> texts;
  // Each text is copied before the next getter runs, so a buffer shared between getters could not
  // change the earlier ones.
  for (column_text_fn text : ButaiTrayTexts()) texts.push_back(text(&unit));
  // The name is broken over two lines as in column 30. The officer's 55, 50 and 82 follow, and the
  // last two positions both read 82.
  EXPECT_EQ(texts, (std::vector<std::string>{"Tadaoki\nKiri\xD6s Unit", "1200", "  45 days", "55",
                                             "50", "82", "82"}));
}

}  // namespace butai_columns_test
}  // namespace
