// The corps columns on the playable world with its corps in their clans' slots: a golden case
// of text and value for every column (the lord's corps, a second corps of the player's clan,
// corps without commander, clan or settings), the harvest projection's month rule, the capped
// sums, the orders of "Clan" and "Orders" in both directions, and a watch-mode game, where
// the request columns are empty.
#include "game/world/columns/gundan_columns.h"

#include "tests/game/world/columns/record_table_checks.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/columns/gundan_column_values.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {
namespace gundan_columns_test {

// Each clan's bases in its lord's corps (slot 0, commanded by the lord), but base 1 (Nagase
// Fort) in a second corps of the player's clan, commanded by Kiri Tadaoki (officer 2).
class CorpsWorld {
 public:
  CorpsWorld() {
    fixtures::BuildPlayableWorld(world);
    CWorld& w = world.World();
    world.Seiryoku(fixtures::kPlayableClanPlayer).SetPlayer(true);
    for (std::int32_t id = 0; id < fixtures::kPlayableOfficerCount; ++id) {
      CBushou& officer = world.Bushou(id);
      std::snprintf(officer.sortName, sizeof officer.sortName, "%.14s", officer.givenName);
    }
    // Each clan's lord corps holds its bases and is led by its lord.
    for (std::int32_t c : fixtures::kPlayableClans) {
      CGundan* corps = world.CorpsOf(&world.Seiryoku(c));
      corps->SetActive(true);
      // The clan's index doubles as the policy's index, so the lord's corps of clan 0 follows
      // policy 0, the one that Seasoned names later.
      corps->SetPolicyById(c);
    }
    for (std::int32_t b : fixtures::kPlayableBases)
      sources.SetNodeProvince(w.GetKyoten(b)->GetNodeIndex(), b / 2);
    lord = world.CorpsOf(&world.Seiryoku(0));
    second = w.GetGundan(100);
    world.MakeGundanValid(second, &world.Seiryoku(0));
    world.Seiryoku(0).AddGundan(second, false);
    second->SetActive(true);
    second->SetCommander(&world.Bushou(2));
    CKyoten* base1 = w.GetKyoten(1);
    // Membership is kept on both sides, in the corps's list and in the base's own pointer, and
    // these three calls set each side themselves. Without the removal, base 1 would stand in the
    // lists of both corps.
    lord->RemoveMemberBase(base1);
    base1->SetGundan(second);
    second->AddMemberBase(base1);
  }

  fixtures::TestWorld world;
  fixtures::KyotenSourcesDouble sources;
  CGundan* lord = nullptr;
  CGundan* second = nullptr;
};

using Setup = CGundan* (*)(CorpsWorld& w);

struct GoldenCase {
  std::int32_t column;
  Setup setup;
  const char* text;
  std::int32_t value;
};

// SortByColumn sets rows with this value aside and puts them after the sorted ones, while a row of
// -1 still takes part in the sort, so the cases keep the two apart.
constexpr std::int32_t kNone = COLUMN_NO_VALUE;

CGundan* Lord(CorpsWorld& w) { return w.lord; }
CGundan* Second(CorpsWorld& w) { return w.second; }
CGundan* Hostile(CorpsWorld& w) { return w.world.CorpsOf(&w.world.Seiryoku(1)); }
CGundan* NoCommander(CorpsWorld& w) {
  // The corps stays active and in its clan. Column 50 tells the two states apart: \xC6 with -1
  // without a commander, "---" with -1 when NoSettings makes the corps inactive.
  w.second->SetCommander(nullptr);
  return w.second;
}
CGundan* NoClan(CorpsWorld& w) {
  // Slot 200 is activated without MakeGundanValid or AddGundan, so this setup gives it neither
  // clan nor commander. Column 55 is expected to return that 200 as its value.
  CGundan* corps = w.world.World().GetGundan(200);
  corps->SetActive(true);
  return corps;
}
CGundan* NoSettings(CorpsWorld& w) {
  w.second->SetActive(false);
  return w.second;
}
CGundan* Settings(CorpsWorld& w) {
  // The words are not tied to one number across columns: with these settings "Forbid" is 1 in
  // column 42, while in column 44 "Forbid" is 0 and "Allow" is 1.
  w.second->SetOption1(true);
  w.second->SetSettingA(1);
  w.second->SetSettingB(2);
  w.second->SetRivalCorps(Hostile(w));
  return w.second;
}
CGundan* Tier2(CorpsWorld& w) {
  w.world.Bushou(2).SetTier(2);
  return w.second;
}
CGundan* Mode2(CorpsWorld& w) {
  w.second->SetOperationMode(2);
  return w.second;
}
CGundan* Mode5(CorpsWorld& w) {
  // Mode 5 has no text in column 28, which then gives no value either, while 0 reads "Free Target"
  // and 2 reads "Set Target".
  w.second->SetOperationMode(5);
  return w.second;
}
CGundan* TwoTargets(CorpsWorld& w) {
  CWorld& world = w.world.World();
  w.second->SetDesignatedBase(0, world.GetKyoten(2));
  // Index 1 stays unset, so column 29 has to skip the gap and still join the names with a single
  // slash. Its value is the first named base's index, 2, not a count: OneTarget expects 2 as well.
  w.second->SetDesignatedBase(2, world.GetKyoten(4));
  std::vector<CMapObject*>& list = w.world.GameState().MapObjectList;
  list.push_back(world.GetKyoten(2));
  list.push_back(world.GetKyoten(4));
  return w.second;
}
CGundan* OneTarget(CorpsWorld& w) {
  TwoTargets(w);
  // This drops base 4, which TwoTargets pushed last. The base stays designated but its name leaves
  // the text, so column 29 shows a designated base only while MapObjectList holds it.
  w.world.GameState().MapObjectList.pop_back();
  return w.second;
}
CGundan* Stocks(CorpsWorld& w) {
  w.second->SetGold(1234);
  w.second->SetSupplies(5678);
  w.second->SetHorses(90);
  w.second->SetMuskets(12);
  return w.second;
}
CGundan* Request(CorpsWorld& w) {
  w.second->SetTarget(w.world.World().GetKyoten(2));
  CGameDate deadline = w.world.GameState().GetCurrentDate();
  // Going through day counts carries the 40 days over a month's end without separate month
  // arithmetic. Column 49 shows the distance from the current date, "40 days".
  deadline.FromDays(deadline.ToDays() + 40);
  w.second->SetTargetDeadline(deadline);
  return w.second;
}
CGundan* OwnRequest(CorpsWorld& w) {
  Request(w);
  // Request has to run first, because it sets the target too. Base 0 is the player's own, which
  // turns column 47 from "Invade" with 0 into "Defend" with 2.
  w.second->SetTarget(w.world.World().GetKyoten(0));
  return w.second;
}

// Takane Castle (base 0) with a garrison and its limits computable.
CGundan* Troops(CorpsWorld& w) {
  CKyoten* base = w.world.World().GetKyoten(0);
  base->SetHeishitsu(2000);
  base->SetTamichuu(100);
  base->SetSoldiers(3200);
  return w.lord;
}
// The player's clan has adopted policy 3, of upkeep 400.
CGundan* Adopted(CorpsWorld& w) {
  CSeisaku* policy = w.world.World().GetSeisaku(3);
  std::snprintf(policy->name, sizeof policy->name, "Tax");
  // Column 15 shows this cost for the lord's corps, and column 17 falls by it: 3,000 - 400 =
  // 2,600. The second corps of the same clan shows "-" in column 15.
  policy->baseCost = 400;
  w.world.Seiryoku(0).SetPolicyAdopted(3, true);
  return w.lord;
}
// The lord's corps follows policy 0 ("Steady"), its commander at level 1 of "Steady Hand".
CGundan* Seasoned(CorpsWorld& w) {
  CWorld& world = w.world.World();
  std::snprintf(world.GetGundanHoushin(0)->name, sizeof world.GetGundanHoushin(0)->name, "Steady");
  std::snprintf(world.GetGundanHoushinKouka(0)->name, sizeof world.GetGundanHoushinKouka(0)->name,
                "Steady Hand");
  // Taking the amount from the parameter table reaches the threshold exactly, whatever number is
  // set there. Without this experience column 50 shows \xC6 and gives no value.
  w.lord->GetCommander()->AddCommanderExp(GetParam(ParamId::GUNDANCHOUSKILL_EXP1));
  return w.lord;
}

// A column has several rows where its result depends on the corps's state. When adding texts, note
// that a hex escape takes in every hex digit after it: "Daimy\xAA Province" works because a space
// follows, but before a letter from a to f the literal would have to be split.
const GoldenCase kGoldenCases[] = {
    {0, Lord, "Daimy\xAA Province", 375},
    {0, Hostile, "Yoshiteru Sena Province", 374},
    {1, Second, "Tadaoki\nKiri", 2},
    {1, NoCommander, "", -1},
    {2, Second, "Aki Clan", 0},
    {2, NoClan, "", -1},
    {3, Lord, "", kNone},
    {4, Lord, "1", 1},
    {5, Lord, "2", 2},
    {6, Lord, "0", 0},
    {7, Troops, "3200", 3200},
    {8, Lord, "0", 0},
    {9, Troops, "3200", 3200},
    {10, Troops, "21000", 21000},
    {11, Troops, "5000", 5000},
    {12, Stocks, "1234", 1234},
    {13, Lord, "3000", 3000},
    {14, Lord, "0", 0},
    {15, Adopted, "400", 400},
    {15, Second, "-", 0},
    {16, Lord, "0", 0},
    {16, Hostile, "-", 0},
    {17, Lord, "3000", 3000},
    {17, Adopted, "2600", 2600},
    {18, Lord, "3000", 3000},
    {19, Stocks, "5678", 5678},
    {20, Lord, "0", 0},
    {21, Lord, "0", 0},
    // The coming harvest of the crops of Takane and Nagase.
    {22, Lord, "200", 200},
    {23, Lord, "0", 0},
    {24, Lord, "0", 0},
    {25, Lord, "0", 0},
    {26, Stocks, "90", 90},
    {27, Stocks, "12", 12},
    {28, Lord, "-", kNone},
    {28, Second, "Free Target", 0},
    {28, Mode2, "Set Target", 2},
    {28, Mode5, "", kNone},
    {29, Second, "", -1},
    {29, OneTarget, "Kurobe Castle", 2},
    {29, TwoTargets, "Kurobe Castle/Other 1", 2},
    {30, Lord, "1", 1},
    {30, NoClan, "0", 0},
    {31, Tier2, "A", 2},
    {31, NoCommander, "", -1},
    {32, Lord, "0", 0},
    {33, Lord, "0", 0},
    {33, NoClan, "0", 0},
    {34, Lord, "1", 1},
    {35, Lord, "0", 0},
    {36, Lord, "0", 0},
    {37, Lord, "0", 0},
    {38, Lord, "1", 1},
    {39, Lord, "0", 0},
    {40, Second, "------", -1},
    {40, Settings, "Yoshiteru Sena", 374},
    {41, Second, "------", -1},
    {42, Settings, "Forbid", 1},
    {42, NoSettings, "---", -1},
    {43, Settings, "Crafts", 2},
    {43, NoSettings, "---", -1},
    {44, Settings, "Allow", 1},
    {44, Second, "Forbid", 0},
    {45, Second, "Forbid", 0},
    {45, NoSettings, "---", -1},
    {46, Seasoned, "Steady", 0},
    {47, Second, "", -1},
    {47, Request, "Invade", 0},
    {47, OwnRequest, "Defend", 2},
    {48, Request, "Kurobe Castle", 2},
    {48, Second, "", -1},
    {49, Request, "40 days", 561730},
    {49, Second, "", -1},
    {50, Lord, "\xC6", kNone},
    {50, Seasoned, "Steady Hand", 0},
    {50, NoSettings, "---", -1},
    {50, NoCommander, "\xC6", -1},
    {51, Lord, "\xC6", kNone},
    {52, Lord, "\xC6", kNone},
    {53, Lord, "0", 0},
    {54, Lord, "0", 0},
    {55, Lord, "\xCC", 375},
    {55, NoClan, "", 200},
    {56, Second, "Tadaoki Kiri", 100},
    {57, Lord, "Aki", 0},
    {57, NoClan, "", -1},
};

TEST(GundanColumnsTest, EveryCaseShowsItsTextAndValue) {
  for (const GoldenCase& c : kGoldenCases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column);
    // A new world for each row keeps one setup's changes from reaching the next, so the rows can
    // stand in any order.
    CorpsWorld w;
    CGundan* corps = c.setup(w);
    const column_desc& desc = *GetGundanColumn(c.column);
    EXPECT_EQ(std::string(GetColumnCellText(desc, corps)), c.text);
    // The text alone does not settle a case: an empty text goes with -1 in column 1, with 200 in
    // column 55 and with no value in column 3.
    EXPECT_EQ(desc.value_getter(corps), c.value);
  }
}

TEST(GundanColumnsTest, EveryColumnHasACase) {
  std::set<std::int32_t> covered;
  // Repeated columns collapse in the set. The loop below runs over the table's own count, so a
  // column added without a golden row fails under its number.
  for (const GoldenCase& c : kGoldenCases) covered.insert(c.column);
  for (std::int32_t id = 0; id < kGundanColumnCount; ++id) EXPECT_TRUE(covered.count(id)) << id;
}

// Takane Castle alone in the lord's corps with 1,000 kokudaka, every rice factor at 100 %, and
// the clan's harvest growth effect at 10 a month: the projection is 1,000 x (g + 100) / 100.
class HarvestWorld : public CorpsWorld {
 public:
  HarvestWorld() {
    params.Set(ParamId::NAISEI_H07_HYOUROU_SHUUNYUU_KEISUU, 100);
    sources.SetSystemOption(2, 1);
    sources.SetSystemOption(3, 1);
    // An adopted policy gives the clan its growth effect.
    CSeisaku* policy = world.World().GetSeisaku(30);
    std::snprintf(policy->name, sizeof policy->name, "Irrigation");
    // Each month of growth adds ten percentage points: five months, counted from April, make 1,000
    // x 150 / 100 = 1,500.
    policy->effect[3] = 10;
    world.Seiryoku(0).SetPolicyAdopted(30, true);
    world.World().GetKyoten(0)->SetKokudaka(1000);
  }
  void SetMonth(std::int32_t month) {
    CGameDate date = world.GameState().GetCurrentDate();
    date.month = static_cast<std::int8_t>(month);
    world.GameState().SetCurrentDate(date);
  }
  fixtures::ParamOverride params;
};

TEST(GundanColumnsTest, TheHarvestProjectionCountsTheMonthsToTheComingAutumn) {
  struct month_case {
    std::int32_t month;
    std::int32_t harvest;
  };
  // Up to July 8 - m + 1 months of growth, from August 20 - m + 1.
  constexpr month_case kMonths[] = {{1, 1800}, {4, 1500}, {7, 1200}, {8, 2300}, {12, 1900}};
  for (const month_case& c : kMonths) {
    HarvestWorld w;
    w.SetMonth(c.month);
    // In July 8 - 7 + 1 = 2 months add 20 %, giving 1,200. In August this year's harvest no longer
    // counts, and 20 - 8 + 1 = 13 months add 130 %, giving 2,300.
    EXPECT_EQ(GetGundanColumn(22)->value_getter(w.lord), c.harvest) << c.month;
    EXPECT_EQ(GetGundanColumn(20)->value_getter(w.lord), 0) << c.month;
  }
}

TEST(GundanColumnsTest, SumsAreCappedButTheNextHarvestIsNot) {
  EXPECT_EQ(CapGundanColumnSum(150000000), kGundanColumnSumCap);
  EXPECT_EQ(CapGundanColumnSum(99999999), 99999999);
  // The cap bounds sums from above only, so a large negative sum comes back unchanged.
  EXPECT_EQ(CapGundanColumnSum(-150000000), -150000000);
  HarvestWorld w;
  w.SetMonth(7);  // summer: the next harvest is the autumn's
  // This rate drives both columns past the cap, so they differ only in applying it: column 22
  // stops at 99,999,999 and column 25 goes on.
  w.sources.SetClanRate(&w.world.Seiryoku(0), ClanRate::Rice, 200000000);
  EXPECT_STREQ(GetGundanColumn(22)->text_getter(w.lord), "99999999");
  const std::int32_t next = GetGundanColumn(25)->value_getter(w.lord);
  EXPECT_GT(next, kGundanColumnSumCap);
  EXPECT_EQ(std::string(GetGundanColumn(25)->text_getter(w.lord)), std::to_string(next));
}

std::vector<const CGundan*> Sorted(const std::vector<CGundan*>& corps, const column_desc& desc,
                                   bool descending) {
  const std::vector<CGundan*> sorted = record_column_sort::SortByColumn(corps, desc, descending);
  return {sorted.begin(), sorted.end()};
}

TEST(GundanColumnsTest, ThePlayersClanFirstAndTheClanlessLastInBothDirections) {
  CorpsWorld w;
  CGundan* sena = Hostile(w);
  CGundan* ine = w.world.CorpsOf(&w.world.Seiryoku(2));
  CGundan* clanless = NoClan(w);
  // The input starts with the clanless corps, so neither expected order can come from leaving the
  // rows as they were.
  const std::vector<CGundan*> corps = {clanless, sena, w.lord, ine};
  for (std::int32_t column : {2, 57}) {
    const column_desc& desc = *GetGundanColumn(column);
    EXPECT_EQ(Sorted(corps, desc, false),
              (std::vector<const CGundan*>{w.lord, ine, sena, clanless}));
    // Only ine and sena change places. Running less on exchanged rows would mirror the whole list
    // and put the clanless corps first, so these columns need a less_desc of their own.
    EXPECT_EQ(Sorted(corps, desc, true),
              (std::vector<const CGundan*>{w.lord, sena, ine, clanless}));
  }
}

TEST(GundanColumnsTest, TheLordsCorpsStaysAfterTheOthersUnderOrders) {
  CorpsWorld w;
  w.second->SetOperationMode(1);
  CGundan* sena = Hostile(w);
  // The mode is set before the corps joins the clan, so the orders expected below also need it to
  // outlast MakeGundanValid and AddGundan.
  w.world.World().GetGundan(101)->SetOperationMode(2);
  const column_desc& desc = *GetGundanColumn(28);
  EXPECT_EQ(desc.value_getter(sena), COLUMN_NO_VALUE);  // every clan's lord corps
  CGundan* other = w.world.World().GetGundan(101);
  w.world.MakeGundanValid(other, &w.world.Seiryoku(0));
  w.world.Seiryoku(0).AddGundan(other, false);
  const std::vector<CGundan*> corps = {w.lord, other, w.second};
  // Modes 1 and 2 swap with the direction. The lord's corps has no value in column 28, so it is
  // appended after them both times, though it comes first in the input.
  EXPECT_EQ(Sorted(corps, desc, false), (std::vector<const CGundan*>{w.second, other, w.lord}));
  EXPECT_EQ(Sorted(corps, desc, true), (std::vector<const CGundan*>{other, w.second, w.lord}));
}

TEST(GundanColumnsTest, InAWatchedGameTheRequestColumnsAreEmpty) {
  CorpsWorld w;
  Request(w);
  // The request is already in place and the clan keeps its player mark, so removing the player's
  // corps has to be enough to empty the three columns.
  w.world.GameState().SetPlayerGundan(nullptr);
  for (std::int32_t column : {47, 48, 49}) {
    EXPECT_STREQ(GetGundanColumn(column)->text_getter(w.second), "") << column;
    EXPECT_EQ(GetGundanColumn(column)->value_getter(w.second), -1) << column;
  }
}

// The full-size world watched: no clan is the player's, so no corps has a request of the
// player's to show, though every corps holds a request target and deadline.
TEST(GundanColumnsTest, AWatchedFullSizeGameShowsNoRequests) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world);
  fixtures::PutFullSizeClansInPlay(world);
  // While clan 0 is the player's, a request shows.
  SetPlayerSeiryoku(&world.Seiryoku(0), true);
  CGundan* first = world.World().GetGundan(0);
  first->SetTarget(world.World().GetKyoten(0));
  // This is the control: if the column were empty already, the loop below would pass without
  // showing anything about watching.
  ASSERT_NE(GetGundanColumn(48)->value_getter(first), -1);
  for (std::int32_t c = 0; c < fixtures::kFullSizeClans; ++c)
    SetPlayerSeiryoku(&world.Seiryoku(c), false);
  world.GameState().SetWatchMode(true);
  for (std::int32_t id = 0; id < fixtures::kFullSizeCorps; ++id) {
    CGundan* corps = world.World().GetGundan(id);
    // The remainder keeps the base index in range for each corps id, with bases shared when the
    // corps outnumber them.
    corps->SetTarget(world.World().GetKyoten(id % fixtures::kFullSizeBases));
    corps->SetTargetDeadline(world.GameState().GetCurrentDate());
    for (std::int32_t column : {47, 48, 49}) {
      ASSERT_STREQ(GetGundanColumn(column)->text_getter(corps), "") << id << " " << column;
      ASSERT_EQ(GetGundanColumn(column)->value_getter(corps), -1) << id << " " << column;
    }
  }
}

TEST(GundanColumnsTest, ACorpsWithoutCommanderOrClanGivesEmptyTexts) {
  CorpsWorld w;
  CGundan* corps = NoClan(w);
  for (std::int32_t column = 0; column < kGundanColumnCount; ++column) {
    const column_desc& desc = *GetGundanColumn(column);
    EXPECT_NE(desc.text_getter(corps), nullptr) << column;
    // The result is dropped: what counts is that each value getter returns for a corps with
    // neither commander nor clan.
    desc.value_getter(corps);
  }
  for (std::int32_t column : {1, 2, 22, 31, 57}) {
    const column_desc& desc = *GetGundanColumn(column);
    // Column 22 is numeric and shows "0" when there is nothing to project, while the other four
    // have nothing to name and stay empty.
    EXPECT_STREQ(desc.text_getter(corps), column == 22 ? "0" : "") << column;
  }
  EXPECT_STREQ(GetGundanColumn(33)->text_getter(corps), "0");
  EXPECT_EQ(GetGundanColumn(31)->value_getter(corps), -1);
}

}  // namespace gundan_columns_test
}  // namespace
